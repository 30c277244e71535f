#include "TKyoshinLayer.h"

#include "AppState.h"
#include "DateTimeUtils.h"
#include "FcmSender.h"
#include "OptionsGlobals.h"
#include "SeismicCalc.h"
#include "TEEWLogWriter.h"
#include "THTTPThread.h"
#include "TLog.h"
#include "TOptions.h"
#include "TRequestThread.h"
#include "TSiteListLoader.h"

#include <QDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

const char* const IndexLabels[3][8] = {
    {"地表最大加速度", "地表リアルタイム震度", "地表最大速度", "地表最大変位", "地表0.125Hz速度応答",
     "地表0.25Hz速度応答", "地表0.5Hz速度応答", "地表0.25Hz速度応答"},
    {"地中最大加速度", "地中リアルタイム震度", "地中最大速度", "地中最大変位", "地中0.125Hz速度応答",
     "地中0.25Hz速度応答", "地中0.5Hz速度応答", "地中0.25Hz速度応答"},
    {"長周期地震動階級", "長周期地震動周期1秒台", "長周期地震動周期2秒台", "長周期地震動周期3秒台",
     "長周期地震動周期4秒台", "長周期地震動周期5秒台", "長周期地震動周期6秒台", "長周期地震動周期7秒台"},
};

QString Message(const std::exception& e) { return QString::fromLocal8Bit(e.what()); }

// Replaces the first occurrence of `token` in any letter case.
QString ReplaceFirst(QString text, const QString& token, const QString& value) {
  const qsizetype at = text.indexOf(token, 0, Qt::CaseInsensitive);
  if (at >= 0) text.replace(at, token.size(), value);
  return text;
}

void DisposeOlder(const TQueueSlot<TResponseRec>& slot) {
  while (QueueCount(slot) > 1) {
    std::unique_ptr<TResponseRec> old = QueuePop(slot);
    if (old) FreeResponseRec(*old);
  }
}

}  // namespace

TKyoshinLayer::TKyoshinLayer(TMonitorHost& host, const QImage& baseMap, bool startFeed)
    : FHost(host), FBaseMap(baseMap) {
  if (TOptions* options = Options()) FSettings = TMonitorSnapshot::FromOptions(*options);

  FTimer = std::make_unique<QTimer>();
  FTimer->setInterval(100);
  QObject::connect(FTimer.get(), &QTimer::timeout, FTimer.get(), [this] { OnTimer(); });

  const QSize size = baseMap.isNull() ? QSize(TMonitorRenderer::PictureWidth, TMonitorRenderer::PictureHeight)
                                      : baseMap.size();
  FBitmap = QImage(size, QImage::Format_ARGB32_Premultiplied);
  FBitmap.fill(Qt::transparent);
  TMonitorRenderer::InitSpotBitmaps(FSpotBitmaps, FSettings.Render.SpotSize);
  TMonitorRenderer::DrawScalePanel(FScaleBitmap);
  FHost.SetScaleImage(FScaleBitmap);
  FFrameBitmap = QImage(TMonitorRenderer::FrameWidth, TMonitorRenderer::FrameHeight, FBitmap.format());
  FFrameBitmap.fill(Qt::transparent);
  FIcons = TMonitorIcons::Load();
  FReportList.clear();

  TSiteListLoader::LoadAreaCodeList();
  TSiteListLoader::LoadSiteList();
  App.ViewIndex = 4;
  App.ViewRect = TMonitorRenderer::DefaultWindow();
  MapPositionChanged = false;
  FScreenshotEEW.clear();

  FFeedConfig.Set(FSettings.Feed);
  if (startFeed) StartFeedThreads();
}

void TKyoshinLayer::StartFeedThreads() {
  const int count = std::clamp(FSettings.HTTPThreadCount, 1, 8);
  for (int i = 0; i < count; ++i) {
    FHTTPThreads.push_back(std::make_unique<THTTPThread>(i, FFeedConfig));
    FHTTPThreads.back()->Start();
  }
  FRequestThread = std::make_unique<TRequestThread>(FFeedConfig);
  FRequestThread->Start();
}

bool TKyoshinLayer::UseNewSiteList() {
  try {
    // The fetch threads are the only other readers of the site list: they stop
    // before it changes and start again on the new one. This runs on the
    // user-interface thread, so no monitor cycle is half done meanwhile.
    const bool feedRunning = FRequestThread != nullptr;
    FRequestThread.reset();
    FHTTPThreads.clear();
    // What was fetched or decoded for the old list is of no use any more.
    while (QueuePop(App.RequestQueue)) {
    }
    while (QueuePop(App.ResponseQueue)) {
    }
    App.SiteList.clear();
    TSiteListLoader::LoadSiteList();
    App.SiteListOutdated = false;
    App.SiteListMakerMode = false;
    if (feedRunning) StartFeedThreads();
    AddLogText(ltInfo, QStringLiteral("SiteList in use: ") + QString::number(App.SiteConfigID.load()));
    return !App.SiteList.empty();
  } catch (const std::exception& e) {
    AddErrorLog(QStringLiteral("TKyoshinLayer.UseNewSiteList"), Message(e));
    return false;
  }
}

TKyoshinLayer::~TKyoshinLayer() {
  try {
    FTimer.reset();
    FHTTPThreads.clear();  // each waits for its thread
    FRequestThread.reset();
    App.AreaList.clear();
    App.SiteList.clear();
  } catch (...) {
  }
}

void TKyoshinLayer::Start() {
  App.IsMonitoring = true;
  FTimer->start();
}

bool TKyoshinLayer::TimerEnabled() const { return FTimer->isActive(); }

void TKyoshinLayer::SetSettings(const TMonitorSnapshot& settings) {
  const bool spotsChanged = settings.Render.SpotSize != FSettings.Render.SpotSize;
  FSettings = settings;
  if (spotsChanged) TMonitorRenderer::InitSpotBitmaps(FSpotBitmaps, FSettings.Render.SpotSize);
}

QString TKyoshinLayer::IndexLabel(int category, int item) {
  if (category < 0 || category > 2 || item < 0 || item > 7) return {};
  return QString::fromUtf8(IndexLabels[category][item]);
}

void TKyoshinLayer::OnTimer() {
  if (App.IsClosing || !App.IsMonitoring) return;
  FTimer->stop();
  std::unique_ptr<TResponseRec> response;
  try {
    if (App.SiteListOutdated && !App.SiteListMakerMode) {
      App.SiteListMakerMode = true;
      FHost.GotoPageOf(TMonitorHost::piMakeSiteList);
    } else {
      ReactToAppliedGroup();
      DisposeOlder(App.ResponseQueue);
      response = QueuePop(App.ResponseQueue);
      if (response && response->ResponseCode == 200 && response->KyoshinRec) {
        // The settings are read where they are used: once per drawn document, not every tick.
        if (TOptions* options = Options()) FSettings = TMonitorSnapshot::FromOptions(*options);
        ResponseReceiver(*response);
        if (!FScreenshotEEW.isEmpty()) SaveEEWScreenshot();
      }
      PruneReportList();
    }
  } catch (const std::exception& e) {
    AddErrorLog(QStringLiteral("TKyoshinLayer.OnTimer"), Message(e));
  }
  if (response) FreeResponseRec(*response);
  response.reset();
  if (!App.IsClosing) FTimer->start();
}

void TKyoshinLayer::ReactToAppliedGroup() {
  TOptions* options = Options();
  if (!options) return;
  const TOptionsItemList* group = TakeLastAppliedGroup();
  if (!group) return;
  FSettings = TMonitorSnapshot::FromOptions(*options);
  if (group == &options->NetAccess()) {
    FFeedConfig.Set(FSettings.Feed);
    for (auto& thread : FHTTPThreads) thread->Reconfigure = true;
  } else if (group == &options->KyoshinBasic()) {
    TMonitorRenderer::InitSpotBitmaps(FSpotBitmaps, FSettings.Render.SpotSize);
  } else if (group == &options->JapanMap() || group == &options->LabelOnMap()) {
    FHost.RedrawMap();
  }
}

void TKyoshinLayer::PruneReportList() {
  const TDateTime now = ClockNow();
  for (auto i = FReportList.size(); i-- > 0;) {
    const TIDRec& rec = FReportList[i];
    if (std::abs(now - rec.DateTime) * SecsPerDay > 200.0 || rec.ID.isEmpty())
      FReportList.erase(FReportList.begin() + std::ptrdiff_t(i));
  }
}

void TKyoshinLayer::ResponseReceiver(TResponseRec& response) {
  int s = 0;
  try {
    TKyoshinRec& doc = *response.KyoshinRec;
    const TRenderSettings& render = FSettings.Render;
    FScreenshotEEW.clear();
    TMonitorRenderer::ClearBitmap(FBitmap, PictureBase());
    if (render.DrawOnMap)
      TMonitorRenderer::DrawUserLocation(FBitmap, App.CurrentLocation.PointXY, render.MarkerType, FIcons);

    s = 1;
    if (!doc.RealShindo.empty()) {
      const std::optional<TShindoPanelState> panel = TMonitorRenderer::DrawRealShindo(
          FBitmap, doc, App.SiteList.size(), App.AreaList, FSpotBitmaps, FIcons, render);
      if (panel) {
        if (panel->Visible) {
          for (int row = 0; row < 4; ++row) FHost.SetShindoPanelRow(row, panel->Rows[size_t(row)]);
          FHost.SetShindoPanelHeight(panel->Height);
        }
        FHost.SetShindoPanelVisible(panel->Visible);
      }
    }

    s = 2;
    // Training reports stand in only for seconds in which the feed has none of its own.
    while (QueueCount(App.EEWInjectionQueue) > 1) QueuePop(App.EEWInjectionQueue);
    bool trainingReport = false;
    if (std::unique_ptr<TEEWRec> injected = QueuePop(App.EEWInjectionQueue); injected && doc.EEWList.empty()) {
      injected->IsTraining = true;
      doc.EEWList.push_back(std::move(injected));
      trainingReport = true;
    }

    s = 3;
    bool firstOfEpisode = false;
    EnterOrLeaveEEWMode(doc, firstOfEpisode);

    s = 4;
    if (App.IsEEWMode) {
      TMonitorRenderer::DrawREEWInfo(FBitmap, doc.EEWList, FIcons, render);
      if (doc.EEWList.size() >= 2)
        std::stable_sort(doc.EEWList.begin(), doc.EEWList.end(), [](const auto& a, const auto& b) {
          if (a->MaxShindoSingle != b->MaxShindoSingle) return a->MaxShindoSingle > b->MaxShindoSingle;
          return a->Magnitude > b->Magnitude;
        });
      for (auto& report : doc.EEWList) report->IsNewReport = CheckIsNewReport(*report);
      // The feed's wave fronts are those of the document's second, which lags the
      // clock by the access delay; a training report's are computed for the clock.
      const TDateTime radiusTime = trainingReport || doc.KyoshinDateTime == 0 ? ClockNow() : doc.KyoshinDateTime;
      LeadingReport(*doc.EEWList.front(), firstOfEpisode, radiusTime);
    }
    if (!App.IsEEWMode && App.ViewIndex == 4) TMonitorRenderer::MakeFrame(FBitmap, FFrameBitmap);

    s = 5;
    UpdateMainForm(response, 0);
    s = 6;
    if (App.IsEEWMode) {
      for (const auto& report : doc.EEWList) {
        if (FSettings.AddToLog && report->IsNewReport) TEEWLogWriter::AddToEEWLog(*report);
        s = 7;
        TEEWLogWriter::AddToDebugLog(*report);
      }
    }
  } catch (const std::exception& e) {
    AddErrorLog(QStringLiteral("TKyoshinLayer.ResponseReceiver(%1)").arg(s), Message(e));
  }
}

const QImage& TKyoshinLayer::PictureBase() {
  if (FBaseMap.format() == QImage::Format_ARGB32_Premultiplied) return FBaseMap;
  if (FBaseCopy.isNull() || FBaseCopyKey != FBaseMap.cacheKey()) {
    FBaseCopy = FBaseMap.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    FBaseCopyKey = FBaseMap.cacheKey();
  }
  return FBaseCopy;
}

void TKyoshinLayer::EnterOrLeaveEEWMode(const TKyoshinRec& document, bool& firstOfEpisode) {
  if (document.EEWList.empty() && App.IsEEWMode) {
    App.IsEEWMode = false;
    App.ViewIndex = 4;
    App.ViewRect = TMonitorRenderer::DefaultWindow();
    MapPositionChanged = true;
    FHost.SetSubPanel(FHost.JmaListOnHome() ? TMonitorHost::spJmaList : TMonitorHost::spNone);
  } else if (!document.EEWList.empty() && !App.IsEEWMode) {
    App.IsEEWMode = true;
    FEstShindo = 0;
    FHost.SetSubPanel(TMonitorHost::spEEW);
    firstOfEpisode = true;
  }
}

void TKyoshinLayer::LeadingReport(TEEWRec& report, bool firstOfEpisode, TDateTime radiusTime) {
  const TCurrentLocation& here = App.CurrentLocation;
  if (report.IsNewReport) {
    if (FSettings.Screenshot)
      FScreenshotEEW = TEEWLogWriter::SafeFileID(report.ReportID) + u'_' + QString::number(report.ReportNo);
    RecalcMapRect(report.Epicenter);
    if (FSettings.EstShindoEnabled)
      FEstShindo = GetShindo(report.Epicenter, report.DepthInt, here.PointF, here.AmpFactor, report.Magnitude);
    FDistanceBetween = GetHubenyDistance(report.Epicenter, here.PointF);
    if (firstOfEpisode && FSettings.SendEnabled && !FSettings.Fcm.ServerKey.isEmpty())
      DoNotification(report.EpicenterName, QString::number(double(report.Magnitude), 'f', 1), report.Depth);
  }
  // Later numbers of a report keep the estimate made when it was new.
  if (FSettings.EstShindoEnabled) report.EstShindo = FEstShindo;

  if (!FSettings.CountDownEnabled) {
    report.ArrivalTime = -1.0;
  } else if (report.SWaveRadius > FDistanceBetween) {
    report.ArrivalTime = 0;  // the S wave has passed the user
  } else {
    // The front's mean speed so far needs a front and some elapsed time: without
    // them (no S front yet, or still the origin second) there is no countdown
    // this second, shown as for a switched-off countdown. The time is that of the
    // radius: measured against the clock, a front seen two seconds late would give
    // too low a speed and a countdown that runs long.
    const double elapsed = std::floor(std::abs(radiusTime - report.OriginTime) * SecsPerDay + 1e-3);
    if (report.SWaveRadius <= 0.0f || elapsed < 1.0) {
      report.ArrivalTime = -1.0;
    } else {
      const double speed = double(report.SWaveRadius) / elapsed;
      report.ArrivalTime = IncSecond(report.OriginTime, int64_t(std::nearbyint(double(FDistanceBetween) / speed)));
    }
  }
}

bool TKyoshinLayer::CheckIsNewReport(TEEWRec& report) {
  for (auto i = FReportList.size(); i-- > 0;) {
    const TIDRec& rec = FReportList[i];
    if (rec.ID == report.ReportID && rec.ReportNo == report.ReportNo) return false;
  }
  FReportList.push_back(TIDRec{ClockNow(), report.ReportID, report.ReportNo});
  report.IsNewReport = true;
  return true;
}

void TKyoshinLayer::RecalcMapRect(TPointF epicenter) {
  MapPositionChanged = false;
  const int index = TMonitorRenderer::ViewIndexOf(epicenter);
  App.ViewRect = TMonitorRenderer::MapWindow(index);
  if (index != App.ViewIndex) {
    App.ViewIndex = index;
    MapPositionChanged = true;
  }
}

void TKyoshinLayer::UpdateMainForm(TResponseRec& response, int i) {
  try {
    TKyoshinRec& doc = *response.KyoshinRec;
    if (MapPositionChanged) {
      App.ViewRect = TMonitorRenderer::MapWindow(App.ViewIndex);
      FHost.SetPanelPos();
      MapPositionChanged = false;
    }
    if (QImage* target = FHost.MainPaintBitmap()) {
      const bool inset = !App.IsEEWMode && App.ViewIndex == 4 && App.ViewRect == TMonitorRenderer::DefaultWindow();
      TMonitorRenderer::PaintView(*target, FBitmap, App.ViewRect, inset ? &FFrameBitmap : nullptr,
                                  FHost.KyoshinInfoPanelRect());
      FHost.RepaintMap();
    }
    FHost.SetKyoshinDateTime(FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), doc.KyoshinDateTime));
    FHost.SetKyoshinIndexStr(IndexLabel(FSettings.IndexCategory, FSettings.IndexItem));
    if (App.IsEEWMode) {
      const TEEWRec* report = i >= 0 && size_t(i) < doc.EEWList.size() ? doc.EEWList[size_t(i)].get() : nullptr;
      FHost.SetEEWInfoPanel(doc.UserSiteRec, report);
    } else {
      FHost.SetJmaListCurrentLocation(doc.UserSiteRec);
    }
  } catch (const std::exception& e) {
    AddErrorLog(QStringLiteral("TKyoshinLayer.UpdateMainForm"), Message(e));
  }
}

void TKyoshinLayer::DoNotification(const QString& epicenterName, const QString& magnitude, const QString& depth) {
  try {
    const QString title = ReplaceFirst(FSettings.Title, QStringLiteral("%Time%"),
                                       FormatDateTime(QStringLiteral("hh:nn:ss"), ClockNow()));
    QString body = ReplaceFirst(FSettings.Body, QStringLiteral("%Magnitude%"), magnitude);
    body = ReplaceFirst(body, QStringLiteral("%Epicenter%"), epicenterName);
    body = ReplaceFirst(body, QStringLiteral("%Depth%"), depth);
    const QString recipient = !FSettings.ToTopic && !FSettings.ToDeviceToken.isEmpty() ? FSettings.ToDeviceToken : QString();
    const THTTPResult callback = [](const QString& text, int status) {
      AddLogText(ltInfo, status == 200 ? QStringLiteral("Notification: Success") : QStringLiteral("Notification: Error"));
      AddLogText(ltMessage, text);
    };
    SendFcmMessage(recipient, title, callback, QString(), body, FSettings.Fcm, FSettings.Net);
  } catch (const std::exception& e) {
    AddErrorLog(QStringLiteral("TKyoshinLayer.oNotification"), Message(e));
  }
}

void TKyoshinLayer::SaveEEWScreenshot() {
  try {
    const QString folder = QDir(App.AppFolder).filePath(QStringLiteral("Pictures"));
    if (!QDir().mkpath(folder)) {
      AddErrorLog(QStringLiteral("TKyoshinLayer.SaveEEWScreenshot"), QStringLiteral("cannot create ") + folder);
      return;
    }
    const std::optional<QImage> picture = FHost.ScreenShotForm();
    if (!picture || picture->isNull()) return;
    // The name was built from the sanitised id when it was set.
    const QString path = QDir(folder).filePath(QStringLiteral("EEW_") + FScreenshotEEW + QStringLiteral(".png"));
    if (!picture->save(path, "PNG"))
      AddErrorLog(QStringLiteral("TKyoshinLayer.SaveEEWScreenshot"), QStringLiteral("cannot write ") + path);
  } catch (const std::exception& e) {
    AddErrorLog(QStringLiteral("TKyoshinLayer.SaveEEWScreenshot"), Message(e));
  }
}
