#pragma once

#include "FcmSender.h"
#include "P2PMessage.h"
#include "SharedRecords.h"
#include "TEEWEventTracker.h"
#include "TEEWSession.h"
#include "TEpisodeRecorder.h"
#include "TEpisodeReplay.h"
#include "TFeedConfig.h"
#include "TFeedPipeline.h"
#include "TMonitorContext.h"
#include "TMonitorHost.h"
#include "TMonitorRenderer.h"
#include "TMonitorScene.h"
#include "TMonitorView.h"
#include "TMonitorSnapshot.h"
#include "TSiteListRetry.h"
#include "TTsunamiMonitor.h"
#include "TSojihyoTable.h"
#include "TWarningAreaLayer.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class QTimer;

// The real-time monitor: owns the feed threads, the site and area lists and the
// monitor picture, and runs the program's main loop, a 100 ms timer on the
// user-interface thread that takes the newest decoded feed document, redraws the
// picture and keeps the EEW state (EEW mode, new reports, the leading report,
// the estimate and the countdown at the user's location, logs, push message and
// screenshot). The warning's rules live in the EEW session; the monitor carries
// out what the session asks for through its host. Training reports come in
// through the EEW injection queue.
class TKyoshinLayer {
 public:
  // `baseMap` is the Japan base map; it is read at every document, so it must
  // outlive the monitor (the map layer rebuilds it in place). The current
  // location must already be filled. `feed` is what the feed pipeline is handed;
  // the layer puts the site list in its catalogue slot. Without `startFeed` no fetch
  // threads or scheduler are made: documents then come only through the feed's
  // response queue.
  TKyoshinLayer(TMonitorHost& host, const QImage& baseMap, const TMonitorContext& context, const TFeedContext& feed,
                bool startFeed = true);
  virtual ~TKyoshinLayer();
  TKyoshinLayer(const TKyoshinLayer&) = delete;
  TKyoshinLayer& operator=(const TKyoshinLayer&) = delete;

  void Start();
  // Ends the main loop for good: the program is closing and what the monitor
  // works with (the settings object first) is about to go.
  void Stop();
  void OnTimer();
  // Takes up the newest site-list file (one just saved by the site-list maker)
  // without a restart and without stopping the fetch threads; false when it could
  // not be loaded.
  bool UseNewSiteList();
  // The maker could not take up the list the feed moved to: it is asked again
  // (TMonitorHost::RetrySiteList) after a wait that grows with every failure.
  // Returns that wait in seconds; nothing when the feed needs no new list.
  std::optional<int> SiteListRefused();
  const TSiteListRetry& SiteListRetry() const { return FSiteListRetry; }
  // Chooses the view index and window for an epicentre (see TMonitorRenderer).
  void RecalcMapRect(TPointF epicenter);

  // The view index changed; the main window must move its panels.
  bool MapPositionChanged = false;
  // The region of the base map the window shows (see TMonitorRenderer::MapWindow).
  int ViewIndex() const { return FViewIndex; }
  const QRect& ViewRect() const { return FViewRect; }
  // The user chose another region; the picture moves at the next document.
  void SetViewIndex(int index);
  // At least one warned event is in force.
  bool EEWMode() const { return FSession.EEWMode(); }
  const TEEWSession& Session() const { return FSession; }

  // The settings the monitor works with. Taken from the settings object for every
  // processed document and applied group while there is one; without one (tests,
  // tools) they stay as set.
  const TMonitorSnapshot& Settings() const { return FSettings; }
  void SetSettings(const TMonitorSnapshot& settings);

  // The full-size monitor picture: base map and everything drawn over it. The
  // window is drawn without it; it is made when asked for.
  const QImage& Bitmap() const;
  const QImage& FrameBitmap() const { return FView.Frame(); }
  const QImage& ScaleBitmap() const { return FScaleBitmap; }
  float DistanceBetween() const { return FSession.DistanceBetween(); }
  float EstShindo() const { return FSession.EstShindo(); }
  int ReportListCount() const { return FSession.ReportListCount(); }
  int HTTPThreadCount() const { return FFeed->HTTPThreadCount(); }
  // The feed threads, their queues and the site list in use.
  TFeedPipeline& Feed() { return *FFeed; }
  const TFeedPipeline& Feed() const { return *FFeed; }
  bool TimerEnabled() const;
  // How often the main loop ticks: every 100 ms while a warning is in force or a
  // replay runs, else once a second; a fetch thread that queued a document wakes
  // it at once either way.
  static constexpr int BusyTickMs = 100;
  static constexpr int IdleTickMs = 1000;
  int TickInterval() const;

  // The index label shown above the monitor's time.
  static QString IndexLabel(int category, int item);

  // Why a report cannot be a real warning at `reference` (the time of the
  // document that carries it), or empty when it can: a magnitude, radius,
  // epicentre or origin time no quake has. Such reports are dropped before
  // they could show a countdown or raise an alarm.
  static QString ImplausibleReason(const TEEWRec& report, TDateTime reference) {
    return TEEWSession::ImplausibleReason(report, reference);
  }
  // When the S wave of the report reaches a point `distanceKm` from its
  // epicentre: the origin time plus the travel time of the built-in table for
  // the report's depth; where the table has no value, the mean speed of the
  // feed's S front up to `radiusTime`. -1 when neither can say.
  TDateTime SArrivalTime(const TEEWRec& report, double distanceKm, TDateTime radiusTime) const {
    return FSession.SArrivalTime(report, distanceKm, radiusTime);
  }

  // No document for a while: the information panel says the data has stopped.
  bool FeedStopped() const { return FFeedStopped; }
  // The leading warning is a training report (a drill, not a real warning).
  bool LeaderIsTraining() const { return FSession.LeaderIsTraining(); }
  static constexpr double FeedStoppedAfterSeconds = 5.0;
  const TEEWEventTracker& Events() const { return FSession.Events(); }
  // A message of JMA's telegrams relayed by P2P地震情報 (the window's client hands
  // over each one once, with the time it arrived on the program's clock):
  // JMA's EEW warning (556) joins the warning in force or starts one, tsunami
  // warnings (552) replace those in force. Quake reports (551) are the JMA list's.
  // `fromHistory`: read from the relay's history (at start or after a reconnect),
  // not pushed as it was issued.
  void TakeP2P(const TP2PMessage& message, TDateTime arrived, bool fromHistory);
  // The live tsunami warnings in force. Their coasts are on the picture and their
  // rows in the panel, except while a replay runs: it plays its recorded telegrams
  // on a tsunami state of its own (a drill), and the live one comes back when it ends.
  const TTsunamiMonitor& Tsunami() const { return FTsunami; }
  // The tsunami state on the picture and the panel: the replay's while one runs.
  const TTsunamiMonitor& ShownTsunami() const { return FReplayTsunami ? *FReplayTsunami : FTsunami; }
  // Keeps real episodes in the Records folder of the application folder (none without one).
  const TEpisodeRecorder& Recorder() const { return FRecorder; }
  // Plays recorded episodes one after another in place of the live feed, as a
  // drill (documents the feed threads fetch meanwhile are dropped); an empty list
  // stops a running replay and the live feed shows again. Each recording is decoded
  // on the site list it was recorded with; one whose list is not here is not played.
  // Returns what to tell the user about those (empty when all can play).
  QString PlayRecordings(std::vector<TRecording> recordings, double speed = 1.0);
  // What the last PlayRecordings could not play and why, for the user; empty when none.
  const QString& ReplayRefused() const { return FReplayRefused; }
  // The replay running now, for pause and seek; nullptr when none.
  TEpisodeReplay* Replay() const { return FReplay.get(); }
  void PauseReplay(bool paused);
  // The areas' outlines, from the window's address lookup, for drawing warned areas;
  // without them they are read from the built-in tables at the first warning.
  // Must outlive the layer or be set back to nullptr.
  void SetAreaShapes(const TCityLocator* shapes) { FAreaShapes = shapes; }
  // Moves the replay; what it showed starts afresh and its messages up to there play again.
  void SeekReplay(double seconds);
  // A replay or a drill runs on an event memory of its own; the live one waits
  // here meanwhile and comes back when it ends.
  bool LiveMemoryAside() const { return FSession.LiveMemoryAside(); }
  // What a running replay of recordings shows: the recorded second of its
  // current document and its speed. Nothing while the live feed shows.
  struct TReplayInfo {
    TDateTime RecordedTime = 0;
    double Speed = 1.0;
  };
  std::optional<TReplayInfo> ReplayInfo() const;

 private:
  // One monitor cycle on a document. `relayed`: no feed document but one made
  // when JMA's warning came, of the last document's sites and the warning: it
  // neither counts as the feed's nor is recorded.
  void ResponseReceiver(TResponseRec& response, bool relayed = false);
  // JMA's EEW warning (556) at `arrived`; `training` for a replayed one.
  // True when taken (not refused as implausible, stale or out of date).
  bool TakeWarning(const TP2PEEW& warning, TDateTime arrived, bool fromHistory, bool training);
  // The recorded messages a replay has due, played as drill messages.
  void PlayDueMessages();
  // The picture and panels again with the warnings just taken.
  void RelayedCycle();
  // The outlines and the panel's areas of the warnings in force.
  void ShowWarningAreas(const TKyoshinRec& doc);
  // Takes up the group applied last; true when there was one.
  bool ReactToAppliedGroup();
  // Draws the picture again from the last document (if it is still shown) with the
  // current settings, the base map and the user's marker, and shows it.
  void RedrawPicture();
  // The site marks, area icons and intensity panel of a document.
  void DrawSites(const TKyoshinRec& doc);
  // A new picture: nothing over the base map yet.
  void NewScene();
  void DrawUserMarker();
  // Carries out what the EEW session asked for: EEW mode's panels, the map
  // window, alarms and push message.
  void Apply(const TEEWEffects& effects);
  // Ticks without a document: the stale-feed indicator, the countdown running
  // on, and the end of EEW mode after the configured silence.
  void CheckFeed();
  // The fronts of the events shown last, grown to `now` by the travel-time
  // table and drawn dashed: computed, not received.
  void DrawComputedFronts(TDateTime now);
  // See TEEWSession::SetLiveMemoryAside.
  void SetLiveMemoryAside(bool forRecording) { Apply(FSession.SetLiveMemoryAside(forRecording)); }
  void GiveLiveMemoryBack() { Apply(FSession.GiveLiveMemoryBack()); }
  void PaintPicture();
  // A tsunami telegram (552): replaces the warnings in force.
  // True when it changed what is in force.
  bool TakeTsunami(const TP2PMessage& message, bool fromHistory);
  // Shows what a tsunami telegram (or its expiry) changed in `state` (when it is
  // the one shown) and raises its alarm: a live one at once (ending a replay), a
  // replayed one by the drill's rules.
  void Apply(const TTsunamiMonitor::TOutcome& outcome, const TTsunamiMonitor& state);
  // A replayed tsunami telegram (552), its times moved by `shift` to the present.
  void PlayTsunami(TP2PTsunami telegram, TDateTime shift);
  // A replay's recording starts on a tsunami state of its own, with nothing in force.
  void SetTsunamiAside();
  // The replay has ended: the live tsunami state is shown again.
  void GiveTsunamiBack();
  // The coasts and the panel of the tsunami state shown now, when they are not what was shown.
  void ShowTsunami(const TTsunamiCoasts& coastsBefore, const TTsunamiPanelState& panelBefore);
  void UpdateMainForm(TResponseRec& response, int i);
  void DoNotification(const TEEWEffects::TAlarm& push);
  void SaveEEWScreenshot(const TSiteRec* site);
  void PruneReportList();
  void StartFeedThreads();
  // The main loop has more to do than wait for documents.
  bool Busy() const;
  // The areas of the document's site list, for summing up its intensities (the
  // catalogue itself is shared and never changes).
  std::vector<std::unique_ptr<TAreaCodeRec>>& AreaWork(const PSiteCatalogue& catalogue);

  // The base map in the picture's own pixel format, converted again only when
  // the map layer has rebuilt it (its cache key then changes).
  const QImage& PictureBase() const;
  QSize PictureSize() const;

  TMonitorHost& FHost;
  const TMonitorContext FContext;
  // The EEW push messages in flight; stopped when the layer goes.
  TPushSender FPushSender;
  const QImage& FBaseMap;
  mutable QImage FBaseCopy;
  mutable qint64 FBaseCopyKey = 0;
  std::unique_ptr<QTimer> FTimer;
  bool FStopped = false;
  // What the picture shows now; the full-size picture is drawn from it only when
  // asked for (FPictureStale until then).
  TMonitorScene FScene;
  mutable QImage FBitmap;
  mutable bool FPictureStale = false;
  TMonitorView FView;
  // What the window's bitmap was last painted with: an unchanged quiet picture
  // is neither painted nor shown again.
  struct TPainted {
    bool Valid = false;
    TMonitorScene Scene;
    qint64 TargetKey = 0;
    qint64 BaseKey = 0;
    QRect View;
    bool Inset = false;
    QRectF InfoPanel;
  };
  TPainted FPainted;
  TSpotBitmaps FSpotBitmaps;
  QImage FScaleBitmap;
  TMonitorIcons FIcons;
  TMonitorSnapshot FSettings;
  std::unique_ptr<TFeedPipeline> FFeed;
  // The site-list maker was opened for the feed's newer list and has not taken it up yet.
  bool FSiteListMakerMode = false;
  std::vector<std::unique_ptr<TAreaCodeRec>> FAreaWork;
  PSiteCatalogue FAreaWorkOf;
  int FViewIndex = 4;
  QRect FViewRect;
  // The screenshots still to be taken, one per new report.
  std::vector<TEEWEffects::TShot> FScreenshotEEW;

  TEEWSession FSession;
  // Whether the event memory in use is a replay's (read by the replay's start and end).
  const bool& FMemoryOfRecording = FSession.MemoryOfRecording();
  // The reports drawn with the last document.
  std::vector<TEEWRec> FShown;
  // The last processed document: clock time and the feed's second.
  TDateTime FLastDocumentAt = 0;
  TDateTime FLastDocumentTime = 0;
  // The document the picture shows, for drawing it again with new settings.
  std::unique_ptr<TKyoshinRec> FLastDocument;
  bool FFeedStopped = false;
  int64_t FStoppedSecond = 0;
  TSiteListRetry FSiteListRetry;
  // The seismic-intensity areas' outlines, made when the first warning comes.
  const TCityLocator* FAreaShapes = nullptr;
  // The last live document's arrival after its feed second (day fraction, at most MaxFeedLagSec).
  TDateTime FFeedLag = 0;
  static constexpr double MaxFeedLagSec = 30.0;
  std::unique_ptr<TWarningAreaLayer> FAreaLayer;
  QString FOutlinesKey;
  TWarningAreaLayer::TOutlines FOutlines;
  std::set<QString> FUnknownAreas;  // names already logged as matching no area
  std::set<QString> FAloneLogged;   // warnings already logged as matching no feed report
  TEpisodeRecorder FRecorder;
  // The next replayed document when a replay runs, else `live` as it is.
  std::unique_ptr<TResponseRec> ReplayedOr(std::unique_ptr<TResponseRec> live);
  TQueueSlot<TResponseRec> FReplayQueue;
  std::unique_ptr<TEpisodeReplay> FReplay;
  std::vector<TEpisodeReplay::TDueMessage> FDueMessages;
  struct TQueuedRecording {
    TRecording Recording;
    PSiteCatalogue Sites;  // the site list it was recorded with
  };
  std::deque<TQueuedRecording> FReplayNext;
  QString FReplayRefused;
  double FReplaySpeed = 1.0;
  TTsunamiMonitor FTsunami;
  // The tsunami warnings of the running replay; none without one.
  std::unique_ptr<TTsunamiMonitor> FReplayTsunami;
};
