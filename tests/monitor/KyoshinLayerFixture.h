#pragma once

// The monitor cycle's test fixture, shared by the cycle test files.

#include "DateTimeUtils.h"
#include "MonitorTestSupport.h"
#include "SeismicCalc.h"
#include "TKyoshinLayer.h"
#include "THttpTestServer.h"
#include "TLog.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <functional>
#include <memory>

using TSubPanelItem = TMonitorHost::TSubPanelItem;
using TPageItems = TMonitorHost::TPageItems;
inline constexpr auto spNone = TMonitorHost::spNone;
inline constexpr auto spEEW = TMonitorHost::spEEW;
inline constexpr auto spJmaList = TMonitorHost::spJmaList;
inline constexpr auto piMakeSiteList = TMonitorHost::piMakeSiteList;
inline constexpr double OneSecond = 1.0 / 86400.0;

// The monitor on the built-in site and area lists, fed through the response
// queue with documents in the feed's layout; no fetch threads.
class KyoshinLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FLocation.PointF = {139.6922f, 35.6896f};  // Tokyo
    FLocation.PointXY = LatLonToMapXY(FLocation.PointF);
    FLocation.AmpFactor = 1.0f;
    FFolders.AppFolder = FFolder.Path();
    FInjection.Create();
    FMonitoring = true;
    FBase = QImage(960, 970, QImage::Format_ARGB32);
    FBase.fill(0xFF203040u);
    FOrigin = EncodeDateTime(2024, 1, 1, 16, 10, 0);
    SetClock(FOrigin);
    FLayer = std::make_unique<TKyoshinLayer>(FHost, FBase, Context(), FeedContext(), false);
  }
  void TearDown() override {
    FLayer.reset();
    FInjection.Detach();
  }

  TMonitorContext Context() {
    return TMonitorContext{FClock, FClosing, FFolders, FSettingsObject, FLocation, FInjection, FMonitoring};
  }
  TFeedContext FeedContext() {
    return TFeedContext{FSites, FClock, FClosing, FFolders.AppFolder, FLocation, FActive, FMonitoring, FDebug};
  }
  // The monitor's clock; the log stamps its lines with the test folder's clock, so both move.
  void SetClock(TDateTime now) {
    FClock.SetOffset(now - SystemNow());
    FFolder.Clock().SetOffset(now - SystemNow());
  }

  // The document of `second` seconds after the origin, processed at that time (+0.3 s).
  void Process(double second, const std::vector<TTestReport>& reports) {
    SetClock(FOrigin + second * OneSecond + 0.3 * OneSecond);
    QueueDocument(MonitorDocument(FOrigin + std::floor(second) * OneSecond, reports));
    FLayer->OnTimer();
  }
  // Decoded as the feed's fetch threads do and queued for the monitor.
  void QueueDocument(const QByteArray& document, const std::function<void(TKyoshinRec&)>& change = {}) {
    ::QueueDocument(FLayer->Feed(), document, FClock.Now(), change);
  }
  const TQueueSlot<TResponseRec>& Responses() const { return FLayer->Feed().Responses(); }
  // A feed document for the site list in use.
  QByteArray MonitorDocument(TDateTime dataTime, const std::vector<TTestReport>& reports, QString intensity = {}) const {
    return ::MonitorDocument(*FLayer->Feed().Catalogue(), dataTime, reports, std::move(intensity));
  }
  TTestReport Report(const QString& id, int no) const {
    TTestReport r;
    r.Id = id;
    r.No = no;
    r.Origin = FOrigin;
    return r;
  }
  void Configure(const std::function<void(TMonitorSnapshot&)>& change) {
    TMonitorSnapshot s = FLayer->Settings();
    change(s);
    FLayer->SetSettings(s);
  }
  // A push service on 127.0.0.1 that takes every message, and the monitor set to send to it.
  std::unique_ptr<THttpTestServer> StartPushServer() {
    auto server = std::make_unique<THttpTestServer>([](const THttpTestServer::TRequest&) {
      THttpTestServer::TResponse r;
      r.Body = "{\"message_id\":1}";
      return r;
    });
    const QString url = server->BaseUrl() + QStringLiteral("/fcm/send");
    Configure([&](TMonitorSnapshot& s) {
      s.Push.SendEnabled = true;
      s.Push.Fcm.ServerKey = QStringLiteral("test-key");
      s.Push.Fcm.SendUrl = url;
    });
    return server;
  }
  // The report the EEW panel was given last.
  TEEWRec LastPanelReport() const {
    EXPECT_FALSE(FHost.EEWPanel.empty());
    if (FHost.EEWPanel.empty() || !FHost.EEWPanel.back()) return {};
    return *FHost.EEWPanel.back();
  }
  QStringList LogLines(TLogType type) const { return ReadLines(FFolder.FilePath(LogFileName(type))); }

  TTempAppFolder FFolder;
  TClock FClock;
  TClosing FClosing;
  TAppFolders FFolders;
  TCurrentLocation FLocation;
  TQueueSlot<TEEWRec> FInjection;
  TSiteCatalogueSlot FSites;
  std::atomic<bool> FActive{true}, FMonitoring{false}, FDebug{false};
  TOptions* FSettingsObject = nullptr;  // none: the settings stay as the test sets them
  TRecordingHost FHost;
  QImage FBase;
  TDateTime FOrigin = 0;
  std::unique_ptr<TKyoshinLayer> FLayer;
};

