#include "TKyoshinLayer.h"
#include "EEWMagnitudeText.h"

#include "AppState.h"
#include "DateTimeUtils.h"
#include "FcmSender.h"
#include "MiscPlatform.h"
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
    : FHost(host),
      FBaseMap(baseMap),
      FRecorder(EpisodeRecording::FolderOf(App.Folders.AppFolder)) {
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
  TSojihyoTable::LoadSojihyo(FSojihyo);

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
    while (auto old = QueuePop(App.ResponseQueue)) FreeResponseRec(*old);
    App.SiteList.clear();
    FLastDocument.reset();  // its sites are those of the old list
    TSiteListLoader::LoadSiteList();
    App.SiteListOutdated = false;
    App.SiteListMakerMode = false;
    if (feedRunning) StartFeedThreads();
    FSiteListRetry.Reset();
    AddLogText(ltInfo, QStringLiteral("SiteList in use: ") + QString::number(App.SiteConfigID.load()));
    return !App.SiteList.empty();
  } catch (const std::exception& e) {
    AddErrorLog(QStringLiteral("TKyoshinLayer.UseNewSiteList"), Message(e));
    return false;
  }
}

std::optional<int> TKyoshinLayer::SiteListRefused() {
  if (!App.SiteListOutdated) return std::nullopt;
  const int wait = FSiteListRetry.Failed(ClockNow());
  AddLogText(ltInfo, QStringLiteral("SiteList not taken up, next try in %1 s").arg(wait));
  return wait;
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
  // A feed that never answers shows as stopped too.
  FLastDocumentAt = ClockNow();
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
      if (App.SiteListOutdated && FSiteListRetry.Due(ClockNow())) {
        FSiteListRetry.Taken();
        FHost.RetrySiteList();
      }
      const bool applied = ReactToAppliedGroup();
      DisposeOlder(App.ResponseQueue);
      response = ReplayedOr(QueuePop(App.ResponseQueue));
      if (response && response->ResponseCode == 200 && response->KyoshinRec) {
        // The settings are read where they are used: once per drawn document, not every tick.
        if (TOptions* options = Options()) FSettings = TMonitorSnapshot::FromOptions(*options);
        ResponseReceiver(*response);
        if (!FScreenshotEEW.empty()) SaveEEWScreenshot(response->KyoshinRec->UserSiteRec);
        // Kept for drawing again when settings change while no document comes.
        FLastDocument = std::move(response->KyoshinRec);
      } else {
        // New settings show at once, also while the feed is silent or stopped.
        if (applied) RedrawPicture();
        // A paused replay is no silent feed: its picture and EEW state stay as they are.
        if (!FReplay || !FReplay->Paused()) CheckFeed();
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

void TKyoshinLayer::PlayRecordings(std::vector<TRecording> recordings, double speed) {
  FReplay.reset();
  FReplayNext.clear();
  FReplaySpeed = speed > 0 ? speed : 1.0;
  if (!FReplayQueue.Exists()) FReplayQueue.Create();
  for (TRecording& r : recordings)
    if (!r.Documents.empty()) FReplayNext.push_back(std::move(r));
  while (QueuePop(FReplayQueue)) {
  }
  // A replay is an episode of its own: the live event memory waits meanwhile,
  // so an event just warned live shows again when its recording plays.
  if (!FReplayNext.empty())
    SetLiveMemoryAside(true);
  else if (FMemoryOfRecording)  // a catalogue drill keeps its own
    GiveLiveMemoryBack();
}

std::optional<TKyoshinLayer::TReplayInfo> TKyoshinLayer::ReplayInfo() const {
  if (FReplay) return TReplayInfo{FReplay->RecordedSecond(), FReplay->Speed()};
  // Chosen but not yet begun: the first document of the first recording.
  if (!FReplayNext.empty()) return TReplayInfo{FReplayNext.front().Documents.front().Second, FReplaySpeed};
  return std::nullopt;
}

void TKyoshinLayer::PauseReplay(bool paused) {
  if (!FReplay) return;
  if (paused)
    FReplay->Pause(ClockNow());
  else
    FReplay->Resume(ClockNow());
}

void TKyoshinLayer::SeekReplay(double seconds) {
  if (FReplay) FReplay->Seek(seconds, ClockNow());
}

std::unique_ptr<TResponseRec> TKyoshinLayer::ReplayedOr(std::unique_ptr<TResponseRec> live) {
  if (!FReplay && FReplayNext.empty()) return live;
  if (live) FreeResponseRec(*live);
  const TDateTime now = ClockNow();
  if (!FReplay || FReplay->Finished()) {
    FReplay.reset();
    // The live feed takes over from the next tick, with the live event memory.
    if (FReplayNext.empty()) return nullptr;
    SetLiveMemoryAside(true);  // each recording starts afresh
    FReplay = std::make_unique<TEpisodeReplay>(FReplayQueue, std::move(FReplayNext.front()));
    FReplayNext.pop_front();
    AddLog(ltInfo, QStringLiteral("TKyoshinLayer.Replay"), FReplay->Recording().FileName);
    FReplay->Start(now, FReplaySpeed);
  }
  FReplay->Tick(now);
  return QueuePop(FReplayQueue);
}

bool TKyoshinLayer::ReactToAppliedGroup() {
  TOptions* options = Options();
  if (!options) return false;
  const TOptionsItemList* group = TakeLastAppliedGroup();
  if (!group) return false;
  FSettings = TMonitorSnapshot::FromOptions(*options);
  if (group == &options->NetAccess()) {
    FFeedConfig.Set(FSettings.Feed);
    for (auto& thread : FHTTPThreads) thread->Reconfigure = true;
    // A running feed takes a new number of fetch threads at once: surplus ones
    // stop (each waits for its thread), missing ones start on the new settings.
    if (FRequestThread) {
      const size_t count = size_t(std::clamp(FSettings.HTTPThreadCount, 1, 8));
      while (FHTTPThreads.size() > count) FHTTPThreads.pop_back();
      while (FHTTPThreads.size() < count) {
        FHTTPThreads.push_back(std::make_unique<THTTPThread>(int(FHTTPThreads.size()), FFeedConfig));
        FHTTPThreads.back()->Start();
      }
    }
  } else if (group == &options->KyoshinBasic()) {
    TMonitorRenderer::InitSpotBitmaps(FSpotBitmaps, FSettings.Render.SpotSize);
  } else if (group == &options->JapanMap() || group == &options->LabelOnMap()) {
    FHost.RedrawMap();
  }
  return true;
}

void TKyoshinLayer::RedrawPicture() {
  try {
    const TRenderSettings& render = FSettings.Render;
    TMonitorRenderer::ClearBitmap(FBitmap, PictureBase());
    if (FLastDocument && !FLastDocument->RealShindo.empty()) DrawSites(*FLastDocument);
    if (render.DrawOnMap)
      TMonitorRenderer::DrawUserLocation(FBitmap, App.CurrentLocation.PointXY, render.MarkerType, FIcons);
    if (App.IsEEWMode && FLastDocument) TMonitorRenderer::DrawREEWInfo(FBitmap, FLastDocument->EEWList, FIcons, render);
    if (!App.IsEEWMode && App.ViewIndex == 4) TMonitorRenderer::MakeFrame(FBitmap, FFrameBitmap);
    PaintPicture();
  } catch (const std::exception& e) {
    AddErrorLog(QStringLiteral("TKyoshinLayer.RedrawPicture"), Message(e));
  }
}

void TKyoshinLayer::DrawSites(const TKyoshinRec& doc) {
  const std::optional<TShindoPanelState> panel = TMonitorRenderer::DrawRealShindo(
      FBitmap, doc, App.SiteList.size(), App.AreaList, FSpotBitmaps, FIcons, FSettings.Render);
  if (!panel) return;
  if (panel->Visible) {
    for (int row = 0; row < 4; ++row) FHost.SetShindoPanelRow(row, panel->Rows[size_t(row)]);
    FHost.SetShindoPanelHeight(panel->Height);
  }
  FHost.SetShindoPanelVisible(panel->Visible);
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
    FLastDocumentAt = ClockNow();
    FLastDocumentTime = doc.KyoshinDateTime;
    if (FFeedStopped) {
      FFeedStopped = false;
      FHost.SetFeedStopped(false, QString());
    }
    FScreenshotEEW.clear();
    TMonitorRenderer::ClearBitmap(FBitmap, PictureBase());

    s = 1;
    if (!doc.RealShindo.empty()) DrawSites(doc);
    // Over the site marks: a strong site next to the user must not hide where the user is.
    if (render.DrawOnMap)
      TMonitorRenderer::DrawUserLocation(FBitmap, App.CurrentLocation.PointXY, render.MarkerType, FIcons);

    s = 2;
    // Training reports stand in only for seconds in which the feed has none of its own.
    while (QueueCount(App.EEWInjectionQueue) > 1) QueuePop(App.EEWInjectionQueue);
    bool trainingReport = false;
    if (std::unique_ptr<TEEWRec> injected = QueuePop(App.EEWInjectionQueue); injected && doc.EEWList.empty()) {
      injected->IsTraining = true;
      doc.EEWList.push_back(std::move(injected));
      trainingReport = true;
    }
    const TDateTime now = ClockNow();
    // A drill runs on an event memory of its own; a real warning, or the end
    // of the drill, gives the live one back.
    const bool fromReplay = FReplay != nullptr;
    if (!fromReplay && FMemoryOfRecording) GiveLiveMemoryBack();  // the first live document after a replay
    if (trainingReport && !fromReplay && !FLiveMemory) {
      if (App.IsEEWMode) {
        // A live warning still in force is never hidden by a drill.
        doc.EEWList.clear();
        trainingReport = false;
      } else {
        SetLiveMemoryAside(false);
      }
    }
    if (FLiveMemory && !fromReplay && !trainingReport && !doc.EEWList.empty()) GiveLiveMemoryBack();
    // The feed's wave fronts are those of the document's second, which lags the
    // clock by the access delay; a training report's are computed for the clock.
    const TDateTime radiusTime = trainingReport || doc.KyoshinDateTime == 0 ? now : doc.KyoshinDateTime;
    DropImplausible(doc, radiusTime);
    // Events that are over no longer count, even while the feed still carries
    // them; those in force that the feed has let go of come from memory, with
    // fronts computed from the travel-time table.
    FHeld = FEvents.Update(doc.EEWList, now, FSettings.Timings,
                           [&](const TEEWRec& r) { return ArrivalAtUser(r, radiusTime); });
    for (auto& report : doc.EEWList)
      if (FHeld.count(report->ReportID)) ComputeFronts(*report, radiusTime);

    s = 3;
    bool firstOfEpisode = false;
    EnterOrLeaveEEWMode(doc, firstOfEpisode);
    if (FLiveMemory && !fromReplay && !App.IsEEWMode) GiveLiveMemoryBack();

    s = 4;
    FShown.clear();
    if (App.IsEEWMode) {
      // What lies under the fronts, to draw them again while the feed is silent.
      FSiteLayer = FBitmap.copy();
      TMonitorRenderer::DrawREEWInfo(FBitmap, doc.EEWList, FIcons, render, &FHeld);
      if (doc.EEWList.size() >= 2)
        std::stable_sort(doc.EEWList.begin(), doc.EEWList.end(), [](const auto& a, const auto& b) {
          if (a->IsCancel != b->IsCancel) return b->IsCancel;  // a warning in force before a cancelled one
          if (a->MaxShindoSingle != b->MaxShindoSingle) return a->MaxShindoSingle > b->MaxShindoSingle;
          if (a->OriginTime != b->OriginTime) return a->OriginTime > b->OriginTime;  // the newest
          return a->Magnitude > b->Magnitude;
        });
      const double acceptable = FSettings.Timings.AcceptableReportDelay;
      for (size_t i = 0; i < doc.EEWList.size(); ++i) {
        TEEWRec& report = *doc.EEWList[i];
        // A report that reaches us long after it was issued is shown but raises nothing;
        // one held from memory was new when the feed carried it.
        const bool late = report.ReportTime > 0 && (radiusTime - report.ReportTime) * SecsPerDay > acceptable;
        report.IsNewReport = !FHeld.count(report.ReportID) && CheckIsNewReport(report) && !late;
        if (i == 0) continue;
        // Every event carries its own estimate and countdown, for its log entry and its picture.
        if (FSettings.EstShindoEnabled && !report.IsCancel)
          report.EstShindo = GetShindo(report.Epicenter, report.DepthInt, App.CurrentLocation.PointF,
                                       App.CurrentLocation.AmpFactor, report.Magnitude);
        if (FSettings.CountDownEnabled) report.ArrivalTime = std::max(ArrivalAtUser(report, radiusTime), -1.0);
      }
      LeadingReport(*doc.EEWList.front(), firstOfEpisode, radiusTime);
      for (size_t i = 0; i < doc.EEWList.size(); ++i) {
        const TEEWRec& report = *doc.EEWList[i];
        FShown.push_back(report);
        // The picture of a report shows its own event in the panel.
        if (report.IsNewReport && FSettings.Screenshot)
          FScreenshotEEW.push_back({TEEWLogWriter::FileID(report) + u'_' + QString::number(report.ReportNo),
                                    i == 0 ? std::nullopt : std::optional<TEEWRec>(report)});
      }
      RaiseAlarms(doc, now);
    }
    if (!App.IsEEWMode && App.ViewIndex == 4) TMonitorRenderer::MakeFrame(FBitmap, FFrameBitmap);
    // Only real warnings are worth keeping; replays and drills come without a text or as training.
    FRecorder.SetOptions(FSettings.RecordEpisodes, qint64(FSettings.RecordsMaxMB) * 1024 * 1024);
    FRecorder.Add(response.ReportTime > 0 ? response.ReportTime : doc.KyoshinDateTime, response.Body, App.IsEEWMode && !LeaderIsTraining());

    s = 5;
    UpdateMainForm(response, 0);
    if (App.IsEEWMode) {
      // Every new report of every event goes into the history, not only the leader's.
      for (size_t i = 1; i < doc.EEWList.size(); ++i)
        if (doc.EEWList[i]->IsNewReport) FHost.AddEEWHistory(*doc.EEWList[i]);
    }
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

QString TKyoshinLayer::ImplausibleReason(const TEEWRec& r, TDateTime reference) {
  if (r.ReportID.isEmpty()) return QStringLiteral("no report id");
  // A cancel needs nothing else: it is shown whatever its other fields hold.
  if (r.IsCancel) return {};
  if (!std::isfinite(r.Magnitude) || r.Magnitude < 0.0f || r.Magnitude > 10.0f)
    return QStringLiteral("magnitude %1").arg(double(r.Magnitude));
  if (!std::isfinite(r.Epicenter.X) || !std::isfinite(r.Epicenter.Y)) return QStringLiteral("epicentre not a number");
  // Half the earth's circumference: no front on the map is wider.
  constexpr float MaxRadiusKm = 20000.0f;
  for (const float radius : {r.PWaveRadius, r.SWaveRadius})
    if (!(radius >= 0.0f && radius <= MaxRadiusKm)) return QStringLiteral("radius %1 km").arg(double(radius));
  for (const float radius : {r.PWaveRadiusInMap, r.SWaveRadiusInMap})
    if (!std::isfinite(radius) || radius < 0.0f) return QStringLiteral("map radius %1").arg(double(radius));
  // A warning lasts minutes; it is never issued before its quake.
  constexpr double MaxAgeSeconds = 1800.0, MaxAheadSeconds = 60.0;
  const double age = (reference - r.OriginTime) * SecsPerDay;
  if (!std::isfinite(r.OriginTime) || r.OriginTime <= 0 || !std::isfinite(age) || age > MaxAgeSeconds ||
      age < -MaxAheadSeconds)
    return QStringLiteral("origin time %1 s from the document's time").arg(-age, 0, 'f', 0);
  return {};
}

void TKyoshinLayer::DropImplausible(TKyoshinRec& doc, TDateTime reference) {
  std::erase_if(doc.EEWList, [&](const auto& report) {
    const QString reason = ImplausibleReason(*report, reference);
    if (reason.isEmpty()) return false;
    // One line per report number, not one per second.
    const QString key = report->ReportID + u'/' + QString::number(report->ReportNo);
    if (FRejected.size() > 1000) FRejected.clear();
    if (FRejected.insert(key).second)
      AddErrorLog(QStringLiteral("TKyoshinLayer.CheckReport"),
                  QStringLiteral("report %1 ignored: %2").arg(key.left(64), reason));
    return true;
  });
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
    LeaveEEWMode();
  } else if (!document.EEWList.empty() && !App.IsEEWMode) {
    App.IsEEWMode = true;
    FEstShindo = 0;
    FHost.SetSubPanel(TMonitorHost::spEEW);
    firstOfEpisode = true;
    if (FSettings.StayOnTop) {
      FOnTop = true;
      FHost.SetStayOnTop(true);
    }
  }
}

void TKyoshinLayer::LeaveEEWMode() {
  App.IsEEWMode = false;
  App.ViewIndex = 4;
  App.ViewRect = TMonitorRenderer::DefaultWindow();
  MapPositionChanged = true;
  FLastLeader.reset();
  FShown.clear();
  FHost.SetSubPanel(FHost.JmaListOnHome() ? TMonitorHost::spJmaList : TMonitorHost::spNone);
  if (FOnTop) {
    FOnTop = false;
    FHost.SetStayOnTop(false);
  }
}

TDateTime TKyoshinLayer::SArrivalTime(const TEEWRec& report, double distanceKm, TDateTime radiusTime) const {
  const double travel = TSojihyoTable::STravelTime(FSojihyo.get(), report.DepthInt, distanceKm);
  if (travel >= 0) return IncMilliSecond(report.OriginTime, std::llround(travel * 1000.0));
  // Beyond the table (deep quakes, far away): the front's mean speed so far.
  // It needs a front and some elapsed time; the time is that of the radius.
  const double elapsed = std::floor(std::abs(radiusTime - report.OriginTime) * SecsPerDay + 1e-3);
  if (!(report.SWaveRadius > 0.0f) || elapsed < 1.0) return -1.0;
  const double speed = double(report.SWaveRadius) / elapsed;
  return IncSecond(report.OriginTime, int64_t(std::nearbyint(distanceKm / speed)));
}

TDateTime TKyoshinLayer::ArrivalAtUser(const TEEWRec& report, TDateTime radiusTime) const {
  if (report.IsCancel) return -1.0;
  const double km = GetHubenyDistance(report.Epicenter, App.CurrentLocation.PointF);
  // The S wave has passed the user once the front is beyond them.
  return report.SWaveRadius > km ? 0 : SArrivalTime(report, km, radiusTime);
}

void TKyoshinLayer::ComputeFronts(TEEWRec& report, TDateTime at) const {
  float p = 0.0f, s = 0.0f;
  const double seconds = (at - report.OriginTime) * SecsPerDay;
  if (seconds <= 0 || !TSojihyoTable::EEWSecToDistance(FSojihyo.get(), report.DepthInt, p, s, float(seconds)))
    p = s = 0.0f;
  report.PWaveRadius = p;
  report.SWaveRadius = s;
  report.PWaveRadiusInMap = float(RadiusToMapPixels(report.Epicenter, p));
  report.SWaveRadiusInMap = float(RadiusToMapPixels(report.Epicenter, s));
}

void TKyoshinLayer::SetLiveMemoryAside(bool forRecording) {
  if (!FLiveMemory) FLiveMemory.emplace(TEventMemory{std::move(FEvents), std::move(FReportList)});
  FMemoryOfRecording = forRecording;
  StartFreshMemory();
}

void TKyoshinLayer::StartFreshMemory() {
  FEvents.Clear();
  FReportList.clear();
  FShown.clear();
  FHeld.clear();
  // Whatever was in force belongs to the other world.
  if (App.IsEEWMode) LeaveEEWMode();
}

void TKyoshinLayer::GiveLiveMemoryBack() {
  if (!FLiveMemory) return;
  StartFreshMemory();
  FEvents = std::move(FLiveMemory->Events);
  FReportList = std::move(FLiveMemory->ReportList);
  FLiveMemory.reset();
  FMemoryOfRecording = false;
}

void TKyoshinLayer::LeadingReport(TEEWRec& report, bool firstOfEpisode, TDateTime radiusTime) {
  const TCurrentLocation& here = App.CurrentLocation;
  // Everything that depends on the leader is worked out again whenever the
  // leader changes, to a new report or back to one seen before, and when the
  // user's location changes; later seconds of the same report keep it.
  const bool changed = report.IsNewReport || !FLastLeader || FLastLeader->ReportID != report.ReportID ||
                       FLastLeader->ReportNo != report.ReportNo || !(FLeaderLocation == here.PointF) ||
                       FLeaderAmp != here.AmpFactor;
  if (changed) {
    if (FSettings.MoveAndZoomMap) RecalcMapRect(report.Epicenter);
    FEstShindo = FSettings.EstShindoEnabled && !report.IsCancel
                     ? GetShindo(report.Epicenter, report.DepthInt, here.PointF, here.AmpFactor, report.Magnitude)
                     : 0.0f;
    FDistanceBetween = GetHubenyDistance(report.Epicenter, here.PointF);
    FLeaderLocation = here.PointF;
    FLeaderAmp = here.AmpFactor;
  }
  // A push message leaves the machine: never for a drill or a cancel.
  if (report.IsNewReport && firstOfEpisode && !report.IsTraining && !report.IsCancel && FSettings.SendEnabled &&
      !FSettings.Fcm.ServerKey.isEmpty())
    DoNotification(report.EpicenterName, EEWMagnitudeText(report), report.Depth);
  if (FSettings.EstShindoEnabled) report.EstShindo = FEstShindo;

  // The S wave has passed the user once the feed's front is beyond them.
  TDateTime arrival = report.SWaveRadius > FDistanceBetween ? 0 : SArrivalTime(report, FDistanceBetween, radiusTime);
  if (report.IsCancel) {
    arrival = -1.0;
  } else {
    FEvents.SetArrival(report.ReportID, arrival, ClockNow());
  }
  report.ArrivalTime = FSettings.CountDownEnabled ? arrival : -1.0;
  FLastLeader = report;
}

void TKyoshinLayer::RaiseAlarms(const TKyoshinRec& doc, TDateTime now) {
  for (size_t i = 0; i < doc.EEWList.size(); ++i) {
    const TEEWRec& report = *doc.EEWList[i];
    if (report.IsTraining && !FSettings.TrainingAlarm) continue;  // a drill is silent unless asked
    const bool leading = i == 0;
    for (const TEEWSound sound : FEvents.Sounds(report, leading ? FEstShindo : 0.0f, now, FSettings.SoundOverInt)) {
      FHost.PlaySound(sound);
      if (sound == TEEWSound::NewWarning && FSettings.Wakeup) FHost.Wakeup();
    }
    if (FSettings.DesktopNotification && report.IsNewReport && FEvents.TakeNotification(report)) {
      QString title = report.IsCancel  ? QStringLiteral("緊急地震速報（取消）")
                      : report.IsAlert ? QStringLiteral("緊急地震速報（警報）")
                                       : QStringLiteral("緊急地震速報（予報）");
      if (report.IsTraining) title = QStringLiteral("【訓練】") + title;
      FHost.ShowDesktopNotification(title, NotificationBody(report, leading, now));
    }
  }
}

QString TKyoshinLayer::NotificationBody(const TEEWRec& report, bool leading, TDateTime now) const {
  if (report.IsCancel) return report.EpicenterName + QStringLiteral("の緊急地震速報は取り消されました");
  QString body = report.EpicenterName + QStringLiteral(" M") + EEWMagnitudeText(report) +
                 QStringLiteral(" 最大震度") + TEEWEventTracker::ClassText(report.MaxShindoSingle);
  if (leading && report.ArrivalTime > 0 && now < report.ArrivalTime && report.DepthInt < 150)
    body += QStringLiteral(" 到達まであと%1秒").arg(std::llround((report.ArrivalTime - now) * MSecsPerDay) / 1000);
  else if (leading && report.ArrivalTime >= 0 && report.DepthInt < 150)
    body += QStringLiteral(" S波到達");
  return body;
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

void TKyoshinLayer::PaintPicture() {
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
}

void TKyoshinLayer::UpdateMainForm(TResponseRec& response, int i) {
  try {
    TKyoshinRec& doc = *response.KyoshinRec;
    PaintPicture();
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

void TKyoshinLayer::CheckFeed() {
  if (FLastDocumentAt == 0) return;
  const TDateTime now = ClockNow();
  const double silent = (now - FLastDocumentAt) * SecsPerDay;
  if (silent < FeedStoppedAfterSeconds) return;
  if (!FFeedStopped) {
    FFeedStopped = true;
    FStoppedSecond = 0;
    const QString last = FLastDocumentTime > 0 ? FormatDateTime(QStringLiteral("hh:nn:ss"), FLastDocumentTime)
                                               : QStringLiteral("--:--:--");
    AddLogText(ltInfo, QStringLiteral("Feed stopped after ") + last);
    FHost.SetFeedStopped(true, last);
  }
  if (!App.IsEEWMode) return;
  // Silence ends a warning only once no S wave is still on its way to the user.
  if (silent > FSettings.Timings.AfterLastUpdate && !FEvents.AnyHeldBySWave(now, FSettings.Timings)) {
    // Without documents nothing says the warning still holds: end it rather
    // than freeze a countdown, and take its circles off the picture.
    LeaveEEWMode();
    FLastDocument.reset();  // its marks and circles are no longer shown
    TMonitorRenderer::ClearBitmap(FBitmap, PictureBase());
    if (FSettings.Render.DrawOnMap)
      TMonitorRenderer::DrawUserLocation(FBitmap, App.CurrentLocation.PointXY, FSettings.Render.MarkerType, FIcons);
    TMonitorRenderer::MakeFrame(FBitmap, FFrameBitmap);
    PaintPicture();
    FHost.SetShindoPanelVisible(false);  // its rows are as old as the last document
    FHost.SetJmaListCurrentLocation(nullptr);
    return;
  }
  // The S wave does not wait for the feed: the countdown runs on once a second,
  // and so do the fronts, computed from the travel-time table.
  const auto second = int64_t(std::floor(now * SecsPerDay));
  if (second != FStoppedSecond) {
    FStoppedSecond = second;
    DrawComputedFronts(now);
    if (FLastLeader) {
      TEEWRec shown = *FLastLeader;
      shown.IsNewReport = false;
      FHost.SetEEWInfoPanel(nullptr, &shown);
    }
  }
}

void TKyoshinLayer::DrawComputedFronts(TDateTime now) {
  if (FSiteLayer.isNull() || FShown.empty()) return;
  std::vector<std::unique_ptr<TEEWRec>> reports;
  std::set<QString> computed;
  for (const TEEWRec& shown : FShown) {
    auto report = std::make_unique<TEEWRec>(shown);
    ComputeFronts(*report, now);
    computed.insert(report->ReportID);
    reports.push_back(std::move(report));
  }
  FBitmap = FSiteLayer.copy();
  TMonitorRenderer::DrawREEWInfo(FBitmap, reports, FIcons, FSettings.Render, &computed);
  PaintPicture();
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
    FPushSender.Send(recipient, title, callback, QString(), body, FSettings.Fcm, FSettings.Net);
  } catch (const std::exception& e) {
    AddErrorLog(QStringLiteral("TKyoshinLayer.oNotification"), Message(e));
  }
}

void TKyoshinLayer::SaveEEWScreenshot(const TSiteRec* site) {
  try {
    const QString folder =
        App.Folders.PicturesFolder.isEmpty() ? QDir(App.Folders.AppFolder).filePath(QStringLiteral("Pictures")) : App.Folders.PicturesFolder;
    if (!QDir().mkpath(folder)) {
      AddErrorLog(QStringLiteral("TKyoshinLayer.SaveEEWScreenshot"), QStringLiteral("cannot create ") + folder);
      return;
    }
    // One picture for every report that was new in this document, each with
    // its own event in the panel; the names were built from the sanitised ids
    // when they were set.
    std::optional<QImage> leaderPicture;
    bool otherShown = false;
    for (const TShot& shot : FScreenshotEEW) {
      std::optional<QImage> picture;
      if (shot.Report) {
        FHost.ShowEEWReportForShot(site, *shot.Report);
        otherShown = true;
        picture = FHost.ScreenShotForm();
      } else {
        if (!leaderPicture) leaderPicture = FHost.ScreenShotForm();
        picture = leaderPicture;
      }
      if (!picture || picture->isNull()) continue;
      const QString path = QDir(folder).filePath(QStringLiteral("EEW_") + shot.Name + QStringLiteral(".png"));
      QString error;
      if (!SaveImageFile(*picture, path, "PNG", &error))
        AddErrorLog(QStringLiteral("TKyoshinLayer.SaveEEWScreenshot"),
                    QStringLiteral("cannot write ") + path + QStringLiteral(": ") + error);
    }
    if (otherShown && FLastLeader) FHost.ShowEEWReportForShot(site, *FLastLeader);
  } catch (const std::exception& e) {
    AddErrorLog(QStringLiteral("TKyoshinLayer.SaveEEWScreenshot"), Message(e));
  }
}
