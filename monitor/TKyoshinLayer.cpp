#include "TKyoshinLayer.h"

#include "DateTimeUtils.h"
#include "FcmSender.h"
#include "MiscPlatform.h"
#include "SeismicCalc.h"
#include "TEEWLogWriter.h"
#include "TLog.h"
#include "TCityLocator.h"
#include "TOptions.h"

#include <QDir>
#include <QPainter>
#include <QStringList>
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

}  // namespace

TKyoshinLayer::TKyoshinLayer(TMonitorHost& host, const QImage& baseMap, const TMonitorContext& context,
                             const TFeedContext& feed, bool startFeed)
    : FHost(host),
      FContext(context),
      FBaseMap(baseMap),
      FRecorder(EpisodeRecording::FolderOf(context.Folders.AppFolder)),
      FTsunami(context.Clock.Now()) {
  if (TOptions* options = FContext.Options) FSettings = TMonitorSnapshot::FromOptions(*options);

  FTimer = std::make_unique<QTimer>();
  FTimer->setInterval(BusyTickMs);
  QObject::connect(FTimer.get(), &QTimer::timeout, FTimer.get(), [this] { OnTimer(); });

  TMonitorRenderer::InitSpotBitmaps(FSpotBitmaps, FSettings.Render.SpotSize);
  TMonitorRenderer::DrawScalePanel(FScaleBitmap);
  FHost.SetScaleImage(FScaleBitmap);
  FIcons = TMonitorIcons::Load();

  // Reads the area and site lists and puts them in use.
  FFeed = std::make_unique<TFeedPipeline>(feed, FSettings.Feed);
  // A document is drawn as soon as it is queued, not at the next tick. The feed's
  // threads end before the timer goes (see the destructor).
  FFeed->SetOnArrival([this] {
    QMetaObject::invokeMethod(
        FTimer.get(),
        [this] {
          if (FTimer->isActive()) OnTimer();
        },
        Qt::QueuedConnection);
  });
  FViewIndex = 4;
  FViewRect = TMonitorRenderer::DefaultWindow();
  MapPositionChanged = false;
  FScreenshotEEW.clear();

  if (startFeed) StartFeedThreads();
}

void TKyoshinLayer::StartFeedThreads() { FFeed->Start(FSettings.HTTPThreadCount); }

bool TKyoshinLayer::UseNewSiteList() {
  try {
    // The new list goes into the slot between two monitor cycles (this runs on the
    // user-interface thread) and the fetch threads go on: they decode their next
    // document on it. What was decoded on the old list carries that list and is
    // drawn on it.
    const bool loaded = FFeed->LoadSiteList();
    FSiteListMakerMode = false;
    FSiteListRetry.Reset();
    AddLogText(ltInfo, QStringLiteral("SiteList in use: ") + QString::number(FFeed->Catalogue()->ConfigID));
    return loaded;
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TKyoshinLayer.UseNewSiteList"), e);
    return false;
  }
}

std::optional<int> TKyoshinLayer::SiteListRefused() {
  if (!FFeed->SiteListOutdated()) return std::nullopt;
  const int wait = FSiteListRetry.Failed(FFeed->Context().Clock.Now());
  AddLogText(ltInfo, QStringLiteral("SiteList not taken up, next try in %1 s").arg(wait));
  return wait;
}

TKyoshinLayer::~TKyoshinLayer() {
  try {
    FFeed.reset();  // each thread is waited for; none can wake the timer after this
    FTimer.reset();
  } catch (...) {
  }
}

void TKyoshinLayer::Start() {
  FContext.Monitoring = true;
  // A feed that never answers shows as stopped too.
  FLastDocumentAt = FContext.Clock.Now();
  FTimer->start();
}

void TKyoshinLayer::Stop() {
  FStopped = true;
  FTimer->stop();
}

bool TKyoshinLayer::TimerEnabled() const { return FTimer->isActive(); }

int TKyoshinLayer::TickInterval() const { return FTimer->interval(); }

bool TKyoshinLayer::Busy() const { return EEWMode() || FReplay || !FReplayNext.empty(); }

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
  if (FStopped || FContext.Closing.Requested() || !FContext.Monitoring) return;
  FTimer->stop();
  std::unique_ptr<TResponseRec> response;
  try {
    const bool siteListOutdated = FFeed->SiteListOutdated();
    if (siteListOutdated && !FSiteListMakerMode) {
      FSiteListMakerMode = true;
      FHost.GotoPageOf(TMonitorHost::piMakeSiteList);
    } else {
      if (siteListOutdated && FSiteListRetry.Due(FContext.Clock.Now())) {
        FSiteListRetry.Taken();
        FHost.RetrySiteList();
      }
      const bool applied = ReactToAppliedGroup();
      response = ReplayedOr(FFeed->TakeNewest());
      if (response && response->ResponseCode == 200 && response->KyoshinRec) {
        // The settings are read where they are used: once per drawn document, not every tick.
        if (TOptions* options = FContext.Options) FSettings = TMonitorSnapshot::FromOptions(*options);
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
      PlayDueMessages();
    }
    Apply(FTsunami.Tick(FContext.Clock.Now()), FTsunami);
    if (FReplayTsunami) Apply(FReplayTsunami->Tick(FContext.Clock.Now()), *FReplayTsunami);
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TKyoshinLayer.OnTimer"), e);
  }
  if (response) FreeResponseRec(*response);
  response.reset();
  if (!FStopped && !FContext.Closing.Requested()) FTimer->start(Busy() ? BusyTickMs : IdleTickMs);
}

QString TKyoshinLayer::PlayRecordings(std::vector<TRecording> recordings, double speed) {
  FReplay.reset();
  FReplayNext.clear();
  FReplaySpeed = speed > 0 ? speed : 1.0;
  if (!FReplayQueue.Exists()) FReplayQueue.Create();
  QStringList refused;
  for (TRecording& r : recordings) {
    if (r.Documents.empty()) continue;
    // A recording without a site-list id was made before recordings kept it: it is
    // taken as laid out for the list in use, as it was always played.
    PSiteCatalogue sites = r.SiteListID == 0 ? FFeed->Catalogue() : FFeed->CatalogueOfID(r.SiteListID);
    if (!sites || sites->Sites.empty()) {
      // Played on another list, its intensities would land on the wrong sites.
      AddLog(ltInfo, QStringLiteral("TKyoshinLayer.Replay"),
             r.FileName + QStringLiteral(": needs site list %1, which is not here; not played").arg(r.SiteListID));
      refused << QStringLiteral("%1 はサイトリスト %2 で記録されています。このサイトリストがないため再生できません。")
                     .arg(r.FileName)
                     .arg(r.SiteListID);
      continue;
    }
    FReplayNext.push_back({std::move(r), std::move(sites)});
  }
  FReplayRefused = refused.join(u'\n');
  // A replay ticks from now on.
  if (!FReplayNext.empty() && FTimer->isActive()) FTimer->start(BusyTickMs);
  while (QueuePop(FReplayQueue)) {
  }
  // A replay is an episode of its own: the live event memory waits meanwhile,
  // so an event just warned live shows again when its recording plays.
  if (!FReplayNext.empty()) {
    SetLiveMemoryAside(true);
    SetTsunamiAside();
  } else {
    if (FMemoryOfRecording) GiveLiveMemoryBack();  // a catalogue drill keeps its own
    GiveTsunamiBack();
  }
  return FReplayRefused;
}

std::optional<TKyoshinLayer::TReplayInfo> TKyoshinLayer::ReplayInfo() const {
  if (FReplay) return TReplayInfo{FReplay->RecordedSecond(), FReplay->Speed()};
  // Chosen but not yet begun: the first document of the first recording.
  if (!FReplayNext.empty()) return TReplayInfo{FReplayNext.front().Recording.Documents.front().Second, FReplaySpeed};
  return std::nullopt;
}

void TKyoshinLayer::TakeP2P(const TP2PMessage& message, TDateTime arrived, bool fromHistory) {
  bool taken = false;
  switch (message.Code) {
    case 556:  // JMA's EEW warning
      try {
        if (const auto* warning = std::get_if<TP2PEEW>(&message.Body))
          taken = TakeWarning(*warning, arrived, fromHistory, false);
      } catch (const std::exception& e) {
        LogException(QStringLiteral("TKyoshinLayer.TakeP2P"), e);
      }
      break;
    case 552:  // tsunami warnings
      taken = TakeTsunami(message, fromHistory);
      break;
    default:
      return;
  }
  // Pushed messages go into the episode's recording with the documents around
  // them. One read back from the history goes in only when it was news (missed
  // while the connection was down); the others were recorded when they came.
  // Recorded on the documents' time base: beside the document the map showed when it came.
  if (!fromHistory || taken)
    FRecorder.AddMessage(arrived - FFeedLag, message.Text, EEWMode() && !LeaderIsTraining());
}

bool TKyoshinLayer::TakeTsunami(const TP2PMessage& message, bool fromHistory) {
  try {
    // The live state takes it also while a replay shows its own.
    if (const auto* tsunami = std::get_if<TP2PTsunami>(&message.Body)) {
      const TTsunamiMonitor::TOutcome outcome = FTsunami.Take(*tsunami, FContext.Clock.Now(), fromHistory);
      Apply(outcome, FTsunami);
      return outcome.Changed;
    }
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TKyoshinLayer.TakeTsunami"), e);
  }
  return false;
}

void TKyoshinLayer::Apply(const TTsunamiMonitor::TOutcome& outcome, const TTsunamiMonitor& state) {
  const bool drill = state.Drill();
  bool showChange = outcome.Changed;
  if (!drill && outcome.Alarm && FReplayTsunami) {
    // A real warning is never hidden by a replay: the live world comes back, with this telegram in it.
    AddLog(ltInfo, QStringLiteral("TKyoshinLayer.TakeTsunami"),
           QStringLiteral("a live tsunami warning ends the replay"));
    PlayRecordings({});
    showChange = false;  // shown as the live state came back
  }
  if (outcome.Changed) {
    const TTsunamiPanelState& panel = state.Panel();
    const QString head = drill ? QStringLiteral("Tsunami (replay): ") : QStringLiteral("Tsunami: ");
    AddLogText(ltInfo, panel.Visible ? head + panel.Title + QStringLiteral(" (%1 regions)").arg(panel.Rows.size())
                                     : head + QStringLiteral("none in force"));
    // The picture changes now, also while the feed is quiet; a live change under a
    // replay waits until the replay gives the picture back.
    if (showChange && &state == &ShownTsunami()) {
      FScene.Tsunami = state.Coasts();
      PaintPicture();
      FHost.SetTsunamiPanel(panel);
    }
  }
  if (outcome.Alarm) {
    const QString text = outcome.Alarm->Title + QStringLiteral(": ") + outcome.Alarm->Body;
    // A drill is silent unless the user asked for training alarms, and never leaves the machine.
    if (drill && !FSettings.TrainingAlarm) {
      AddLogText(ltInfo, text + QStringLiteral(" (replay, silent)"));
      return;
    }
    AddLogText(drill ? ltInfo : ltAlert, text);
    FHost.PlaySound(TEEWSound::NewWarning);
    if (FSettings.DesktopNotification) FHost.ShowDesktopNotification(outcome.Alarm->Title, outcome.Alarm->Body);
  }
}

void TKyoshinLayer::PlayTsunami(TP2PTsunami telegram, TDateTime shift) {
  if (!FReplayTsunami) return;  // the replay it belonged to has ended
  const auto move = [&](TDateTime& t) {
    if (t > 0) t += shift;
  };
  move(telegram.IssueTime);
  move(telegram.Expire);
  for (TP2PTsunamiArea& area : telegram.Areas) move(area.FirstArrival);
  Apply(FReplayTsunami->Take(telegram, FContext.Clock.Now(), false), *FReplayTsunami);
}

void TKyoshinLayer::SetTsunamiAside() {
  const TTsunamiMonitor& before = ShownTsunami();
  const TTsunamiCoasts coasts = before.Coasts();
  const TTsunamiPanelState panel = before.Panel();
  FReplayTsunami = std::make_unique<TTsunamiMonitor>(FContext.Clock.Now(), TTsunamiStyle{}, true);
  ShowTsunami(coasts, panel);
}

void TKyoshinLayer::GiveTsunamiBack() {
  if (!FReplayTsunami) return;
  const TTsunamiCoasts coasts = FReplayTsunami->Coasts();
  const TTsunamiPanelState panel = FReplayTsunami->Panel();
  FReplayTsunami.reset();
  ShowTsunami(coasts, panel);
}

void TKyoshinLayer::ShowTsunami(const TTsunamiCoasts& coastsBefore, const TTsunamiPanelState& panelBefore) {
  const TTsunamiMonitor& shown = ShownTsunami();
  if (!(shown.Coasts() == coastsBefore)) {
    FScene.Tsunami = shown.Coasts();
    PaintPicture();
  }
  if (!(shown.Panel() == panelBefore)) FHost.SetTsunamiPanel(shown.Panel());
}

bool TKyoshinLayer::TakeWarning(const TP2PEEW& warning, TDateTime arrived, bool fromHistory, bool training) {
  (void)arrived;
  const TDateTime now = FContext.Clock.Now();
  const TEEWSession::TPlace here{FContext.Location.PointF, FContext.Location.AmpFactor};
  const QString name = QStringLiteral("JMA warning %1 serial %2%3")
                           .arg(warning.EventId.left(40))
                           .arg(warning.Serial)
                           .arg(warning.Cancelled ? QStringLiteral(" (cancel)") : QString());
  if (const QString why = FSession.WarningRefusal(warning, now, fromHistory, here); !why.isEmpty()) {
    AddLog(ltInfo, QStringLiteral("TKyoshinLayer.TakeP2P"), name + QStringLiteral(" not taken: ") + why);
    return false;
  }
  if (training && !LiveMemoryAside()) return false;  // the replay it belonged to has ended
  if (!training) {
    // A real warning is never hidden by a drill or a replay: the live world comes back.
    if (FReplay || !FReplayNext.empty()) PlayRecordings({});
    if (LiveMemoryAside()) GiveLiveMemoryBack();
  }
  QString why;
  if (!FSession.TakeWarning(warning, training, why)) {
    AddLog(ltInfo, QStringLiteral("TKyoshinLayer.TakeP2P"), name + QStringLiteral(" not taken: ") + why);
    return false;
  }
  const TEEWEventTracker::TEvent* event = FSession.Events().Event(warning.EventId);
  if ((!event || event->Last.Source == TEEWSource::P2P) && FAloneLogged.insert(warning.EventId).second) {
    if (FAloneLogged.size() > 1000) FAloneLogged.clear();
    AddLog(ltInfo, QStringLiteral("TKyoshinLayer.TakeP2P"),
           name + QStringLiteral(": no report of the feed has this event id; shown on its own"));
  }
  RelayedCycle();
  if (FTimer->isActive()) FTimer->start(Busy() ? BusyTickMs : IdleTickMs);
  return true;
}

void TKyoshinLayer::PlayDueMessages() {
  std::vector<TEpisodeReplay::TDueMessage> due;
  due.swap(FDueMessages);
  for (const TEpisodeReplay::TDueMessage& m : due) {
    for (TP2PMessage& message : ReadP2PMessages(m.Text).Messages) {
      if (auto* tsunami = std::get_if<TP2PTsunami>(&message.Body)) {
        PlayTsunami(std::move(*tsunami), m.Shift);
        continue;
      }
      auto* warning = std::get_if<TP2PEEW>(&message.Body);
      if (!warning) continue;
      // Its times move with the replay to the present, as the documents' do.
      const auto move = [&](TDateTime& t) {
        if (t > 0) t += m.Shift;
      };
      move(warning->IssueTime);
      move(warning->OriginTime);
      move(warning->ArrivalTime);
      for (TP2PEEWArea& area : warning->Areas) move(area.ArrivalTime);
      TakeWarning(*warning, FContext.Clock.Now(), false, true);
    }
  }
}

void TKyoshinLayer::RelayedCycle() {
  if (TOptions* options = FContext.Options) FSettings = TMonitorSnapshot::FromOptions(*options);
  TResponseRec response;
  response.ResponseCode = 200;
  response.KyoshinRec = std::make_unique<TKyoshinRec>();
  TKyoshinRec& doc = *response.KyoshinRec;
  // The sites stay as the feed last showed them; a feed that has stopped shows none.
  if (FLastDocument && !FFeedStopped) {
    const TKyoshinRec& last = *FLastDocument;
    doc.Catalogue = last.Catalogue;
    doc.DateTime = last.DateTime;
    doc.KyoshinDateTime = last.KyoshinDateTime;
    doc.RealShindo = last.RealShindo;
    if (last.UserSiteRec && !last.RealShindo.empty())
      doc.UserSiteRec = doc.RealShindo.data() + (last.UserSiteRec - last.RealShindo.data());
    // The feed's own reports of that document go on; those held from memory or
    // standing for a warning are made again.
    for (const auto& report : last.EEWList)
      if (!FSession.Held().count(report->ReportID) && !FSession.Relayed().count(report->ReportID) &&
          report->Source == TEEWSource::Feed && report->IsTraining == LiveMemoryAside())
        doc.EEWList.push_back(std::make_unique<TEEWRec>(*report));
  }
  ResponseReceiver(response, true);
  if (!FScreenshotEEW.empty()) SaveEEWScreenshot(doc.UserSiteRec);
  FLastDocument = std::move(response.KyoshinRec);
}

void TKyoshinLayer::ShowWarningAreas(const TKyoshinRec& doc) {
  QStringList names;
  if (EEWMode())
    for (const auto& [id, warning] : FSession.Warnings())
      if (!warning.Cancelled)
        for (const TP2PEEWArea& area : warning.Areas) names << area.Name;
  const QString key = names.join(u'\n');
  if (key != FOutlinesKey) {
    FOutlinesKey = key;
    FOutlines.reset();
    if (!names.isEmpty()) {
      if (!FAreaLayer)
        FAreaLayer = std::make_unique<TWarningAreaLayer>(FFeed->Catalogue()->Areas,
                                                         FAreaShapes ? *FAreaShapes : TCityLocator());
      QStringList unknown;
      FOutlines = FAreaLayer->Outlines(names, &unknown);
      for (const QString& area : unknown)
        if (FUnknownAreas.insert(area).second)
          AddLog(ltInfo, QStringLiteral("TKyoshinLayer.WarningAreas"),
                 QStringLiteral("area \"%1\" matches no seismic-intensity area: listed, not drawn").arg(area.left(40)));
    }
  }
  FScene.WarningOutlines = FOutlines;
  // The panel lists the areas of the event it shows.
  const TP2PEEW* shown = EEWMode() && !doc.EEWList.empty() ? FSession.Warning(doc.EEWList.front()->ReportID) : nullptr;
  FHost.SetEEWWarningAreas(shown && !shown->Cancelled ? shown->Areas : std::vector<TP2PEEWArea>{});
}

void TKyoshinLayer::PauseReplay(bool paused) {
  if (!FReplay) return;
  if (paused)
    FReplay->Pause(FContext.Clock.Now());
  else
    FReplay->Resume(FContext.Clock.Now());
}

void TKyoshinLayer::SeekReplay(double seconds) {
  if (!FReplay) return;
  FReplay->Seek(seconds, FContext.Clock.Now());
  // What the replay showed belongs to another moment of it: its events, warnings
  // and tsunami start afresh, and its messages up to the new position play again.
  FDueMessages.clear();
  SetLiveMemoryAside(true);
  SetTsunamiAside();
}

std::unique_ptr<TResponseRec> TKyoshinLayer::ReplayedOr(std::unique_ptr<TResponseRec> live) {
  if (!FReplay && FReplayNext.empty()) return live;
  if (live) FreeResponseRec(*live);
  const TDateTime now = FFeed->Context().Clock.Now();
  if (!FReplay || FReplay->Finished()) {
    FReplay.reset();
    // The live feed takes over from the next tick, with the live event memory.
    if (FReplayNext.empty()) {
      GiveTsunamiBack();
      return nullptr;
    }
    SetLiveMemoryAside(true);  // each recording starts afresh
    SetTsunamiAside();
    FReplay = std::make_unique<TEpisodeReplay>(FReplayQueue, std::move(FReplayNext.front().Recording),
                                               std::move(FReplayNext.front().Sites));
    FReplayNext.pop_front();
    AddLog(ltInfo, QStringLiteral("TKyoshinLayer.Replay"), FReplay->Recording().FileName);
    FReplay->Start(now, FReplaySpeed);
  }
  FReplay->Tick(now);
  std::vector<TEpisodeReplay::TDueMessage> due = FReplay->TakeDueMessages(now);
  FDueMessages.insert(FDueMessages.end(), due.begin(), due.end());
  return QueuePop(FReplayQueue);
}

bool TKyoshinLayer::ReactToAppliedGroup() {
  TOptions* options = FContext.Options;
  if (!options) return false;
  const TOptionsItemList* group = options->TakeLastAppliedGroup();
  if (!group) return false;
  FSettings = TMonitorSnapshot::FromOptions(*options);
  if (group == &options->NetAccess()) {
    FFeed->Reconfigure(FSettings.Feed, FSettings.HTTPThreadCount);
  } else if (group == &options->KyoshinBasic()) {
    TMonitorRenderer::InitSpotBitmaps(FSpotBitmaps, FSettings.Render.SpotSize);
  } else if (group == &options->JapanMap() || group == &options->LabelOnMap()) {
    FHost.RedrawMap();
  }
  return true;
}

void TKyoshinLayer::RedrawPicture() {
  try {
    NewScene();
    if (FLastDocument && !FLastDocument->RealShindo.empty()) DrawSites(*FLastDocument);
    DrawUserMarker();
    if (EEWMode() && FLastDocument)
      for (const auto& report : FLastDocument->EEWList) FScene.Reports.push_back(*report);
    PaintPicture();
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TKyoshinLayer.RedrawPicture"), e);
  }
}

std::vector<std::unique_ptr<TAreaCodeRec>>& TKyoshinLayer::AreaWork(const PSiteCatalogue& catalogue) {
  if (FAreaWorkOf != catalogue) {
    FAreaWork.clear();
    for (const TAreaCodeRec& area : catalogue->Areas) FAreaWork.push_back(std::make_unique<TAreaCodeRec>(area));
    FAreaWorkOf = catalogue;
  }
  return FAreaWork;
}

void TKyoshinLayer::DrawSites(const TKyoshinRec& doc) {
  // A document is drawn on the site list it was decoded with, even when a newer
  // one has been taken up since; one that names none, on the list in use.
  const PSiteCatalogue catalogue = doc.Catalogue ? doc.Catalogue : FFeed->Catalogue();
  const std::optional<TShindoPanelState> panel = TMonitorRenderer::SummariseRealShindo(
      doc, catalogue->Sites.size(), AreaWork(catalogue), FSettings.Render, FScene);
  if (!panel) return;
  if (panel->Visible) {
    for (int row = 0; row < 4; ++row) FHost.SetShindoPanelRow(row, panel->Rows[size_t(row)]);
    FHost.SetShindoPanelHeight(panel->Height);
  }
  FHost.SetShindoPanelVisible(panel->Visible);
}

void TKyoshinLayer::NewScene() {
  FScene.Marks.clear();
  FScene.AreaIcons.clear();
  FScene.UserMarker = false;
  FScene.Reports.clear();
  FScene.Computed.clear();
  FScene.Render = FSettings.Render;
  FScene.Tsunami = ShownTsunami().Coasts();
  FPictureStale = true;
}

// Over the site marks: a strong site next to the user must not hide where the user is.
void TKyoshinLayer::DrawUserMarker() {
  FScene.UserMarker = FSettings.Render.DrawOnMap;
  FScene.User = FContext.Location.PointXY;
  FScene.MarkerType = FSettings.Render.MarkerType;
}

void TKyoshinLayer::PruneReportList() { FSession.Prune(FContext.Clock.Now()); }

void TKyoshinLayer::ResponseReceiver(TResponseRec& response, bool relayed) {
  int s = 0;
  try {
    TKyoshinRec& doc = *response.KyoshinRec;
    if (!relayed) {
      FLastDocumentAt = FContext.Clock.Now();
      FLastDocumentTime = doc.KyoshinDateTime;
      if (!FReplay && response.ArrivedAt > 0) {
        FHost.FeedDocumentArrived(doc.KyoshinDateTime > 0 ? doc.KyoshinDateTime : response.ReportTime, response.ArrivedAt);
        // How far the feed's seconds lag the clock, for putting messages among its documents.
        if (response.ReportTime > 0)
          FFeedLag = std::clamp(response.ArrivedAt - response.ReportTime, 0.0, MaxFeedLagSec / SecsPerDay);
      }
      if (FFeedStopped) {
        FFeedStopped = false;
        FHost.SetFeedStopped(false, QString());
      }
    }
    FScreenshotEEW.clear();
    NewScene();

    s = 1;
    if (!doc.RealShindo.empty()) DrawSites(doc);
    DrawUserMarker();

    s = 2;
    // Training reports stand in only for seconds in which the feed has none of its own.
    bool trainingReport = false;
    if (!relayed)
      while (QueueCount(FContext.Injection) > 1) QueuePop(FContext.Injection);
    if (std::unique_ptr<TEEWRec> injected = relayed ? nullptr : QueuePop(FContext.Injection);
        injected && doc.EEWList.empty()) {
      injected->IsTraining = true;
      doc.EEWList.push_back(std::move(injected));
      trainingReport = true;
    }
    const TDateTime now = FContext.Clock.Now();
    const bool fromReplay = FReplay != nullptr;
    Apply(FSession.Arrange(doc, fromReplay, trainingReport));
    // The feed's wave fronts are those of the document's second, which lags the
    // clock by the access delay; a training report's are computed for the clock.
    const TDateTime radiusTime =
        relayed || trainingReport || doc.KyoshinDateTime == 0 ? now : doc.KyoshinDateTime;
    const TEEWSession::TPlace here{FContext.Location.PointF, FContext.Location.AmpFactor};

    s = 3;
    Apply(FSession.Take(doc, now, radiusTime, fromReplay, here, FSettings));

    s = 4;
    FShown.clear();
    TEEWEffects effects;
    if (EEWMode()) {
      for (const auto& report : doc.EEWList) FScene.Reports.push_back(*report);
      FScene.Computed = FSession.Held();
      FScene.Computed.insert(FSession.Relayed().begin(), FSession.Relayed().end());
      effects = FSession.Lead(doc, now, radiusTime, here, FSettings);
      for (const auto& report : doc.EEWList) FShown.push_back(*report);
      FScreenshotEEW = effects.Screenshots;
      Apply(effects);
    }
    ShowWarningAreas(doc);
    // Only real warnings are worth keeping; replays and drills come without a text or as training.
    FRecorder.SetOptions(FSettings.RecordEpisodes, qint64(FSettings.RecordsMaxMB) * 1024 * 1024);
    if (!relayed)
      FRecorder.Add(response.ReportTime > 0 ? response.ReportTime : doc.KyoshinDateTime, response.Body,
                    EEWMode() && !LeaderIsTraining(), doc.Catalogue ? doc.Catalogue->ConfigID : 0);

    s = 5;
    UpdateMainForm(response, 0);
    for (const TEEWRec& report : effects.History) FHost.AddEEWHistory(report);
    s = 6;
    const QString& folder = FContext.Folders.AppFolder;
    for (const TEEWEffects::TLogEntry& entry : effects.Logs) {
      if (entry.ToEEWLog) TEEWLogWriter::AddToEEWLog(folder, entry.Report);
      s = 7;
      TEEWLogWriter::AddToDebugLog(folder, entry.Report);
    }
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TKyoshinLayer.ResponseReceiver(%1)").arg(s), e);
  }
}

void TKyoshinLayer::Apply(const TEEWEffects& effects) {
  if (effects.Left) {
    FViewIndex = 4;
    FViewRect = TMonitorRenderer::DefaultWindow();
    MapPositionChanged = true;
    FShown.clear();
    FOutlinesKey.clear();
    FOutlines.reset();
    FScene.WarningOutlines.reset();
    FHost.SetEEWWarningAreas({});
    FHost.SetSubPanel(FHost.JmaListOnHome() ? TMonitorHost::spJmaList : TMonitorHost::spNone);
  }
  if (effects.Entered) {
    FHost.SetSubPanel(TMonitorHost::spEEW);
  }
  if (effects.StayOnTop) FHost.SetStayOnTop(*effects.StayOnTop);
  if (effects.MoveMapTo) RecalcMapRect(*effects.MoveMapTo);
  using TKind = TEEWEffects::TAlarm::TKind;
  for (const TEEWEffects::TAlarm& alarm : effects.Alarms) {
    switch (alarm.Kind) {
      case TKind::Push: DoNotification(alarm); break;
      case TKind::Sound: FHost.PlaySound(alarm.Sound); break;
      case TKind::Wakeup: FHost.Wakeup(); break;
      case TKind::Notification: FHost.ShowDesktopNotification(alarm.Title, alarm.Body); break;
    }
  }
}

const QImage& TKyoshinLayer::PictureBase() const {
  if (FBaseMap.format() == QImage::Format_ARGB32_Premultiplied) return FBaseMap;
  if (FBaseCopy.isNull() || FBaseCopyKey != FBaseMap.cacheKey()) {
    FBaseCopy = FBaseMap.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    FBaseCopyKey = FBaseMap.cacheKey();
  }
  return FBaseCopy;
}

QSize TKyoshinLayer::PictureSize() const {
  return FBaseMap.isNull() ? QSize(TMonitorRenderer::PictureWidth, TMonitorRenderer::PictureHeight) : FBaseMap.size();
}

const QImage& TKyoshinLayer::Bitmap() const {
  // The window is drawn without the full-size picture (nearly 4 MB): it is made at
  // the first request (screenshots, tools, tests).
  if (FBitmap.isNull()) {
    FBitmap = QImage(PictureSize(), QImage::Format_ARGB32_Premultiplied);
    FBitmap.fill(Qt::transparent);
  }
  if (FPictureStale) {
    FPictureStale = false;
    try {
      TMonitorRenderer::ClearBitmap(FBitmap, PictureBase());
      QPainter p(&FBitmap);
      TTsunamiLayer::Draw(p, TPictureMapping::Whole(FBitmap.size()), FScene.Tsunami);
      TMonitorRenderer::DrawScene(p, TPictureMapping::Whole(FBitmap.size()), FBitmap.size(), FScene, FSpotBitmaps,
                                  FSpotBitmaps[0].width(), FIcons);
    } catch (const std::exception& e) {
      LogException(QStringLiteral("TKyoshinLayer.Bitmap"), e);
    }
  }
  return FBitmap;
}

void TKyoshinLayer::RecalcMapRect(TPointF epicenter) {
  MapPositionChanged = false;
  const int index = TMonitorRenderer::ViewIndexOf(epicenter);
  FViewRect = TMonitorRenderer::MapWindow(index);
  if (index != FViewIndex) {
    FViewIndex = index;
    MapPositionChanged = true;
  }
}

void TKyoshinLayer::SetViewIndex(int index) {
  FViewIndex = index;
  FViewRect = TMonitorRenderer::MapWindow(index);
  MapPositionChanged = true;
}

void TKyoshinLayer::PaintPicture() {
  FPictureStale = true;
  if (MapPositionChanged) {
    FViewRect = TMonitorRenderer::MapWindow(FViewIndex);
    FHost.SetPanelPos();
    MapPositionChanged = false;
  }
  QImage* target = FHost.MainPaintBitmap();
  if (!target || target->isNull()) return;
  const bool inset = !EEWMode() && FViewIndex == 4 && FViewRect == TMonitorRenderer::DefaultWindow();
  const QRectF infoPanel = FHost.KyoshinInfoPanelRect();
  const QImage& base = PictureBase();
  if (FPainted.Valid && FPainted.TargetKey == target->cacheKey() && FPainted.BaseKey == base.cacheKey() &&
      FPainted.View == FViewRect && FPainted.Inset == inset && FPainted.InfoPanel == infoPanel &&
      FScene.SameQuietPicture(FPainted.Scene))
    return;
  FView.Paint(*target, base, PictureSize(), FViewRect, FScene, FSpotBitmaps, FIcons, inset, infoPanel);
  FPainted.Valid = true;
  FPainted.Scene = FScene;
  FPainted.TargetKey = target->cacheKey();
  FPainted.BaseKey = base.cacheKey();
  FPainted.View = FViewRect;
  FPainted.Inset = inset;
  FPainted.InfoPanel = infoPanel;
  FHost.RepaintMap();
}

void TKyoshinLayer::UpdateMainForm(TResponseRec& response, int i) {
  try {
    TKyoshinRec& doc = *response.KyoshinRec;
    PaintPicture();
    if (doc.KyoshinDateTime > 0)
      FHost.SetKyoshinDateTime(FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), doc.KyoshinDateTime));
    FHost.SetKyoshinIndexStr(IndexLabel(FSettings.IndexCategory, FSettings.IndexItem));
    if (EEWMode()) {
      const TEEWRec* report = i >= 0 && size_t(i) < doc.EEWList.size() ? doc.EEWList[size_t(i)].get() : nullptr;
      FHost.SetEEWInfoPanel(doc.UserSiteRec, report);
    } else {
      FHost.SetJmaListCurrentLocation(doc.UserSiteRec);
    }
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TKyoshinLayer.UpdateMainForm"), e);
  }
}

void TKyoshinLayer::CheckFeed() {
  if (FLastDocumentAt == 0) return;
  const TDateTime now = FContext.Clock.Now();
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
  if (!EEWMode()) return;
  if (TEEWEffects ended; FSession.EndsBySilence(silent, now, FSettings, ended)) {
    // Without documents nothing says the warning still holds: end it rather
    // than freeze a countdown, and take its circles off the picture.
    Apply(ended);
    FLastDocument.reset();  // its marks and circles are no longer shown
    NewScene();
    DrawUserMarker();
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
    if (FSession.Leader()) {
      TEEWRec shown = *FSession.Leader();
      shown.IsNewReport = false;
      FHost.SetEEWInfoPanel(nullptr, &shown);
    }
  }
}

void TKyoshinLayer::DrawComputedFronts(TDateTime now) {
  // The marks and the user's marker of the last document stay; only the fronts move.
  if (FShown.empty()) return;
  FScene.Reports = FShown;
  FScene.Computed.clear();
  for (TEEWRec& report : FScene.Reports) {
    FSession.ComputeFronts(report, now);
    FScene.Computed.insert(report.ReportID);
  }
  FScene.Render = FSettings.Render;
  PaintPicture();
}

void TKyoshinLayer::DoNotification(const TEEWEffects::TAlarm& push) {
  try {
    const THTTPResult callback = [](const QString& text, int status) {
      AddLogText(ltInfo, status == 200 ? QStringLiteral("Notification: Success") : QStringLiteral("Notification: Error"));
      AddLogText(ltMessage, text);
    };
    FPushSender.Send(push.Recipient, push.Push.Title, callback, push.Push.Data, push.Push.Body, FSettings.Push.Fcm,
                      FSettings.Push.Net);
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TKyoshinLayer.oNotification"), e);
  }
}

void TKyoshinLayer::SaveEEWScreenshot(const TSiteRec* site) {
  try {
    const QString folder = FContext.Folders.Pictures();
    if (!QDir().mkpath(folder)) {
      AddErrorLog(QStringLiteral("TKyoshinLayer.SaveEEWScreenshot"), QStringLiteral("cannot create ") + folder);
      return;
    }
    // One picture for every report that was new in this document, each with
    // its own event in the panel; the names were built from the sanitised ids
    // when they were set.
    std::optional<QImage> leaderPicture;
    bool otherShown = false;
    for (const TEEWEffects::TShot& shot : FScreenshotEEW) {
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
    if (otherShown && FSession.Leader()) FHost.ShowEEWReportForShot(site, *FSession.Leader());
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TKyoshinLayer.SaveEEWScreenshot"), e);
  }
}
