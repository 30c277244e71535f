#pragma once

#include "FcmSender.h"
#include "SharedRecords.h"
#include "TEEWEventTracker.h"
#include "TEpisodeRecorder.h"
#include "TEpisodeReplay.h"
#include "TFeedConfig.h"
#include "TMonitorHost.h"
#include "TMonitorRenderer.h"
#include "TMonitorSnapshot.h"
#include "TSiteListRetry.h"
#include "TSojihyoTable.h"

#include <QImage>
#include <QString>

#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class QTimer;
class THTTPThread;
class TRequestThread;

// The real-time monitor: owns the feed threads, the site and area lists and the
// monitor picture, and runs the program's main loop, a 100 ms timer on the
// user-interface thread that takes the newest decoded feed document, redraws the
// picture and keeps the EEW state (EEW mode, new reports, the leading report,
// the estimate and the countdown at the user's location, logs, push message and
// screenshot). Training reports come in through the EEW injection queue.
class TKyoshinLayer {
 public:
  // `baseMap` is the Japan base map; it is read at every document, so it must
  // outlive the monitor (the map layer rebuilds it in place). The current
  // location must already be filled. Without `startFeed` no fetch threads or
  // scheduler are made: documents then come only through the response queue.
  TKyoshinLayer(TMonitorHost& host, const QImage& baseMap, bool startFeed = true);
  virtual ~TKyoshinLayer();
  TKyoshinLayer(const TKyoshinLayer&) = delete;
  TKyoshinLayer& operator=(const TKyoshinLayer&) = delete;

  void Start();
  void OnTimer();
  // Takes up the newest site-list file (one just saved by the site-list maker)
  // without a restart; false when it could not be loaded.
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

  // The settings the monitor works with. Taken from the settings object for every
  // processed document and applied group while there is one; without one (tests,
  // tools) they stay as set.
  const TMonitorSnapshot& Settings() const { return FSettings; }
  void SetSettings(const TMonitorSnapshot& settings);

  const QImage& Bitmap() const { return FBitmap; }
  const QImage& FrameBitmap() const { return FFrameBitmap; }
  const QImage& ScaleBitmap() const { return FScaleBitmap; }
  float DistanceBetween() const { return FDistanceBetween; }
  float EstShindo() const { return FEstShindo; }
  int ReportListCount() const { return int(FReportList.size()); }
  int HTTPThreadCount() const { return int(FHTTPThreads.size()); }
  bool TimerEnabled() const;

  // The index label shown above the monitor's time.
  static QString IndexLabel(int category, int item);

  // Why a report cannot be a real warning at `reference` (the time of the
  // document that carries it), or empty when it can: a magnitude, radius,
  // epicentre or origin time no quake has. Such reports are dropped before
  // they could show a countdown or raise an alarm.
  static QString ImplausibleReason(const TEEWRec& report, TDateTime reference);
  // When the S wave of the report reaches a point `distanceKm` from its
  // epicentre: the origin time plus the travel time of the built-in table for
  // the report's depth; where the table has no value, the mean speed of the
  // feed's S front up to `radiusTime`. -1 when neither can say.
  TDateTime SArrivalTime(const TEEWRec& report, double distanceKm, TDateTime radiusTime) const;

  // No document for a while: the information panel says the data has stopped.
  bool FeedStopped() const { return FFeedStopped; }
  // The leading warning is a training report (a drill, not a real warning).
  bool LeaderIsTraining() const { return FLastLeader && FLastLeader->IsTraining; }
  static constexpr double FeedStoppedAfterSeconds = 5.0;
  const TEEWEventTracker& Events() const { return FEvents; }
  // Keeps real episodes in the Records folder of the application folder (none without one).
  const TEpisodeRecorder& Recorder() const { return FRecorder; }
  // Plays recorded episodes one after another in place of the live feed, as a
  // drill (documents the feed threads fetch meanwhile are dropped); an empty list
  // stops a running replay and the live feed shows again.
  void PlayRecordings(std::vector<TRecording> recordings, double speed = 1.0);
  // The replay running now, for pause and seek; nullptr when none.
  TEpisodeReplay* Replay() const { return FReplay.get(); }
  void PauseReplay(bool paused);
  void SeekReplay(double seconds);
  // A replay or a drill runs on an event memory of its own; the live one waits
  // here meanwhile and comes back when it ends.
  bool LiveMemoryAside() const { return FLiveMemory.has_value(); }
  // What a running replay of recordings shows: the recorded second of its
  // current document and its speed. Nothing while the live feed shows.
  struct TReplayInfo {
    TDateTime RecordedTime = 0;
    double Speed = 1.0;
  };
  std::optional<TReplayInfo> ReplayInfo() const;

 private:
  void ResponseReceiver(TResponseRec& response);
  // Takes up the group applied last; true when there was one.
  bool ReactToAppliedGroup();
  // Draws the picture again from the last document (if it is still shown) with the
  // current settings, the base map and the user's marker, and shows it.
  void RedrawPicture();
  // The site marks, area icons and intensity panel of a document.
  void DrawSites(const TKyoshinRec& doc);
  void EnterOrLeaveEEWMode(const TKyoshinRec& document, bool& firstOfEpisode);
  void LeaveEEWMode();
  void DropImplausible(TKyoshinRec& document, TDateTime reference);
  void LeadingReport(TEEWRec& report, bool firstOfEpisode, TDateTime radiusTime);
  void RaiseAlarms(const TKyoshinRec& document, TDateTime now);
  QString NotificationBody(const TEEWRec& report, bool leading, TDateTime now) const;
  // Ticks without a document: the stale-feed indicator, the countdown running
  // on, and the end of EEW mode after the configured silence.
  void CheckFeed();
  // The fronts of the events shown last, grown to `now` by the travel-time
  // table and drawn dashed: computed, not received.
  void DrawComputedFronts(TDateTime now);
  // When the report's S wave reaches the user: a time, 0 passed, negative unknown.
  TDateTime ArrivalAtUser(const TEEWRec& report, TDateTime radiusTime) const;
  // The report's P and S fronts at `at` from the travel-time table.
  void ComputeFronts(TEEWRec& report, TDateTime at) const;
  // `forRecording`: until the first live document after the replay, else until
  // the drill's EEW mode ends or a real warning comes.
  void SetLiveMemoryAside(bool forRecording);
  void StartFreshMemory();
  void GiveLiveMemoryBack();
  void PaintPicture();
  bool CheckIsNewReport(TEEWRec& report);
  void UpdateMainForm(TResponseRec& response, int i);
  void DoNotification(const QString& epicenterName, const QString& magnitude, const QString& depth);
  void SaveEEWScreenshot(const TSiteRec* site);
  void PruneReportList();
  void StartFeedThreads();

  // The base map in the picture's own pixel format, converted again only when
  // the map layer has rebuilt it (its cache key then changes).
  const QImage& PictureBase();

  TMonitorHost& FHost;
  // The EEW push messages in flight; stopped when the layer goes.
  TPushSender FPushSender;
  const QImage& FBaseMap;
  QImage FBaseCopy;
  qint64 FBaseCopyKey = 0;
  std::unique_ptr<QTimer> FTimer;
  QImage FBitmap;
  TSpotBitmaps FSpotBitmaps;
  QImage FScaleBitmap;
  QImage FFrameBitmap;
  TMonitorIcons FIcons;
  std::vector<TIDRec> FReportList;
  TMonitorSnapshot FSettings;
  TFeedConfig FFeedConfig;
  std::vector<std::unique_ptr<THTTPThread>> FHTTPThreads;
  std::unique_ptr<TRequestThread> FRequestThread;
  float FDistanceBetween = 0.0f;
  float FEstShindo = 0.0f;
  // The screenshots still to be taken, one per new report: its name part, and
  // the report itself when it is not the leading one (the panel shows it for the picture).
  struct TShot {
    QString Name;
    std::optional<TEEWRec> Report;
  };
  std::vector<TShot> FScreenshotEEW;

  std::unique_ptr<TSojihyoList> FSojihyo;
  TEEWEventTracker FEvents;
  struct TEventMemory {
    TEEWEventTracker Events;
    std::vector<TIDRec> ReportList;
  };
  std::optional<TEventMemory> FLiveMemory;
  bool FMemoryOfRecording = false;
  // Events in force that the last document did not carry: shown from memory.
  std::set<QString> FHeld;
  // The reports drawn with the last document, and the picture under their fronts.
  std::vector<TEEWRec> FShown;
  QImage FSiteLayer;
  // What the leader's distance, estimate and window were computed for.
  std::optional<TEEWRec> FLastLeader;
  TPointF FLeaderLocation;
  float FLeaderAmp = 0.0f;
  bool FOnTop = false;
  // The last processed document: clock time and the feed's second.
  TDateTime FLastDocumentAt = 0;
  TDateTime FLastDocumentTime = 0;
  // The document the picture shows, for drawing it again with new settings.
  std::unique_ptr<TKyoshinRec> FLastDocument;
  bool FFeedStopped = false;
  int64_t FStoppedSecond = 0;
  std::set<QString> FRejected;  // reports already logged as implausible
  TSiteListRetry FSiteListRetry;
  TEpisodeRecorder FRecorder;
  // The next replayed document when a replay runs, else `live` as it is.
  std::unique_ptr<TResponseRec> ReplayedOr(std::unique_ptr<TResponseRec> live);
  TQueueSlot<TResponseRec> FReplayQueue;
  std::unique_ptr<TEpisodeReplay> FReplay;
  std::deque<TRecording> FReplayNext;
  double FReplaySpeed = 1.0;
};
