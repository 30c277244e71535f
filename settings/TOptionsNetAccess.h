#pragma once

#include "NetSettings.h"
#include "TOptionsItemList.h"

// Section "NetAccess", page "ネットワーク".
// Network settings: time-outs, request headers, the time server, the feed address and the
// ground-amplification service.
// "(date)" and "(datetime)" in YahooURL are filled in per request.
class TOptionsNetAccess : public TOptionsItemList {
 public:
  TOptionsNetAccess(TIniDocument* ini, TOptionsEditorHost* parent, TOptionsChangeEvent onChange);

  int32_t TimeOut() const { return ValueInt("TimeOut"); }
  void SetTimeOut(int32_t v) { SetValueInt("TimeOut", v); }
  int32_t KyoshinTimeOut() const { return ValueInt("KyoshinTimeOut"); }
  void SetKyoshinTimeOut(int32_t v) { SetValueInt("KyoshinTimeOut", v); }
  QString UserAgent() const { return ValueText("UserAgent"); }
  void SetUserAgent(const QString& v) { SetValueText("UserAgent", v); }
  QString AcceptEncoding() const { return ValueText("AcceptEncoding"); }
  void SetAcceptEncoding(const QString& v) { SetValueText("AcceptEncoding", v); }
  QString NTPServerURL() const { return ValueText("NTPServerURL"); }
  void SetNTPServerURL(const QString& v) { SetValueText("NTPServerURL", v); }
  int32_t NTPPort() const { return ValueInt("NTPPort"); }
  void SetNTPPort(int32_t v) { SetValueInt("NTPPort", v); }
  QString YahooURL() const { return ValueText("YahooURL"); }
  void SetYahooURL(const QString& v) { SetValueText("YahooURL", v); }
  int32_t HTTPThreadCount() const { return ValueInt("HTTPThreadCount"); }
  void SetHTTPThreadCount(int32_t v) { SetValueInt("HTTPThreadCount", v); }
  // Where the basic settings page asks for the ground amplification of a point.
  QString JshisURL() const { return ValueText("JshisURL"); }
  void SetJshisURL(const QString& v) { SetValueText("JshisURL", v); }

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
