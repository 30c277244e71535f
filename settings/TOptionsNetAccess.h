#pragma once

#include "NetSettings.h"
#include "TOptionsItemList.h"

// Section "NetAccess", page "ネットワーク".
// Network settings: time-outs, request headers, the time server and the feed address.
// "(date)" and "(datetime)" in YahooURL are filled in per request.
class TOptionsNetAccess : public TOptionsItemList {
 public:
  TOptionsNetAccess(TIniDocument* ini, TOptionsEditorHost* parent, TOptionsChangeEvent onChange);

  int32_t TimeOut() const { return ValueInt(0); }
  void SetTimeOut(int32_t v) { SetValueInt(0, v); }
  int32_t KyoshinTimeOut() const { return ValueInt(1); }
  void SetKyoshinTimeOut(int32_t v) { SetValueInt(1, v); }
  QString UserAgent() const { return ValueText(2); }
  void SetUserAgent(const QString& v) { SetValueText(2, v); }
  QString AcceptEncoding() const { return ValueText(3); }
  void SetAcceptEncoding(const QString& v) { SetValueText(3, v); }
  QString NTPServerURL() const { return ValueText(4); }
  void SetNTPServerURL(const QString& v) { SetValueText(4, v); }
  int32_t NTPPort() const { return ValueInt(5); }
  void SetNTPPort(int32_t v) { SetValueInt(5, v); }
  QString YahooURL() const { return ValueText(6); }
  void SetYahooURL(const QString& v) { SetValueText(6, v); }
  int32_t HTTPThreadCount() const { return ValueInt(7); }
  void SetHTTPThreadCount(int32_t v) { SetValueInt(7, v); }

  // What an HTTP client takes from this page: its headers and the general
  // time-out, or the feed's shorter one.
  TNetSettings Net() const { return NetWithTimeOut(TimeOut()); }
  TNetSettings FeedNet() const { return NetWithTimeOut(KyoshinTimeOut()); }

 private:
  TNetSettings NetWithTimeOut(int timeOutMs) const {
    TNetSettings s;
    s.UserAgent = UserAgent();
    s.AcceptEncoding = AcceptEncoding();
    s.TimeOutMs = timeOutMs;
    return s;
  }
};
