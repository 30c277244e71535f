#pragma once

#include "P2PMessage.h"
#include "PushMessage.h"
#include "SharedRecords.h"
#include "TEEWEventTracker.h"
#include "TMonitorHost.h"
#include "TMonitorSnapshot.h"
#include "TSojihyoTable.h"

#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

// What the warning asks of the world around it, in the order it asks: the
// monitor carries these out through its host; the session itself neither draws,
// plays nor sends anything.
struct TEEWEffects {
  // EEW mode began (the EEW panel shows, the window may stay on top) or ended
  // (the home panel shows, the map goes back to the whole country).
  bool Entered = false;
  bool Left = false;
  std::optional<bool> StayOnTop;
  // The leader asks for the map window around its epicentre.
  std::optional<TPointF> MoveMapTo;

  struct TAlarm {
    enum class TKind { Push, Sound, Wakeup, Notification };
    TKind Kind = TKind::Sound;
    TEEWSound Sound = TEEWSound::NewWarning;
    QString Title;  // Notification
    QString Body;   // Notification
    TPushMessage Push;
    QString Recipient;  // Push: a device token, empty for the topic
  };
  std::vector<TAlarm> Alarms;

  // One picture per new report: its file name part ("EEW_" + Name + ".png"),
  // and the report itself when it is not the leading one.
  struct TShot {
    QString Name;
    std::optional<TEEWRec> Report;
  };
  std::vector<TShot> Screenshots;
  // New reports of events other than the leading one, for the EEW history.
  std::vector<TEEWRec> History;
  // Per report of the document: its line in the debug EEW log, and its entry in
  // the EEW log when `ToEEWLog`.
  struct TLogEntry {
    TEEWRec Report;
    bool ToEEWLog = false;
  };
  std::vector<TLogEntry> Logs;

  void Add(const TEEWEffects& later);
};

// The warning itself: which reports are new, which events are in force and for
// how long, which one leads, the estimate and the countdown at the user, what
// is rejected as implausible, the event memory a replay or a drill sets aside,
// and which alarms, messages, pictures and log entries each document asks for.
// Time comes in with every call; the settings it reads come in as a value.
class TEEWSession {
 public:
  TEEWSession();

  // The user's place as the estimate needs it.
  struct TPlace {
    TPointF Point;
    float AmpFactor = 0.0f;
  };

  // Before a document's reports are looked at: a drill runs on an event memory
  // of its own and a real warning, or the end of the drill, gives the live one
  // back. `fromReplay`: the document comes from a replayed recording;
  // `training`: its report was injected by the training page. A drill while a
  // live warning is in force is dropped (`training` set false, the list
  // emptied): a live warning is never hidden by a drill.
  TEEWEffects Arrange(TKyoshinRec& document, bool fromReplay, bool& training);
  // Drops implausible reports, notes the document's events at `now` (fronts of
  // events held from memory computed for `radiusTime`, the time of the feed's
  // fronts), and enters or leaves EEW mode.
  TEEWEffects Take(TKyoshinRec& document, TDateTime now, TDateTime radiusTime, bool fromReplay, const TPlace& here,
                   const TMonitorSnapshot& settings);
  // In EEW mode, once the document's picture is drawn: orders the reports
  // (the leader first), marks new ones, works out estimates and countdowns and
  // asks for alarms, push message, screenshots, history and log entries.
  TEEWEffects Lead(TKyoshinRec& document, TDateTime now, TDateTime radiusTime, const TPlace& here,
                   const TMonitorSnapshot& settings);
  // No document for `silentSeconds`: true when that ends EEW mode (then `effects` says so).
  bool EndsBySilence(double silentSeconds, TDateTime now, const TMonitorSnapshot& settings, TEEWEffects& effects);
  // Forgets report numbers older than 200 s.
  void Prune(TDateTime now);

  // `forRecording`: until the first live document after the replay, else until
  // the drill's EEW mode ends or a real warning comes.
  TEEWEffects SetLiveMemoryAside(bool forRecording);
  TEEWEffects GiveLiveMemoryBack();
  bool LiveMemoryAside() const { return FLiveMemory.has_value(); }
  const bool& MemoryOfRecording() const { return FMemoryOfRecording; }

  bool EEWMode() const { return FEEWMode; }
  const TEEWEventTracker& Events() const { return FEvents; }
  // Events in force that the last document did not carry: shown from memory.
  const std::set<QString>& Held() const { return FHeld; }
  const std::optional<TEEWRec>& Leader() const { return FLastLeader; }
  bool LeaderIsTraining() const { return FLastLeader && FLastLeader->IsTraining; }
  float EstShindo() const { return FEstShindo; }
  float DistanceBetween() const { return FDistanceBetween; }
  int ReportListCount() const { return int(FReportList.size()); }

  // See TKyoshinLayer::ImplausibleReason and SArrivalTime.
  static QString ImplausibleReason(const TEEWRec& report, TDateTime reference);
  TDateTime SArrivalTime(const TEEWRec& report, double distanceKm, TDateTime radiusTime) const;
  // When the report's S wave reaches `here`: a time, 0 passed, negative unknown.
  TDateTime ArrivalAt(const TEEWRec& report, TPointF here, TDateTime radiusTime) const;
  // The report's P and S fronts at `at` from the travel-time table.
  void ComputeFronts(TEEWRec& report, TDateTime at) const;

  // JMA's EEW warning as P2P地震情報 relays it. Why it cannot count at `now`
  // (empty when it can): no quake has its values, or, read from the relay's
  // history, its S wave can no longer be on its way to the user.
  QString WarningRefusal(const TP2PEEW& warning, TDateTime now, bool fromHistory, const TPlace& here) const;
  // Keeps the warning for its event, in the event memory in use (a drill's or a
  // replay's has its own). From the next document on, the event's report is
  // JMA's warning: the feed's report of the same event id carries its alert
  // and areas; where the feed has no report of it as new as the warning, the
  // warning stands in for it. False when it brings nothing new (an older or the
  // same serial, or the cancel of an event never warned); `why` says so.
  bool TakeWarning(const TP2PEEW& warning, bool training, QString& why);
  // The warning in force for an event id; nullptr when none.
  const TP2PEEW* Warning(const QString& eventId) const;
  const std::map<QString, TP2PEEW>& Warnings() const { return FWarnings; }
  // The reports of the last document that stand for a warning without the feed:
  // their fronts come from the travel-time table.
  const std::set<QString>& Relayed() const { return FRelayed; }
  // The warning's report as the monitor shows it: epicentre, origin time, depth and
  // magnitude from JMA; the largest forecast intensity of its areas.
  static TEEWRec WarningReport(const TP2PEEW& warning, bool training);

  // The desktop notification's text for a report.
  static QString NotificationTitle(const TEEWRec& report);
  static QString NotificationBody(const TEEWRec& report, bool leading, TDateTime now);

 private:
  void DropImplausible(TKyoshinRec& document, TDateTime reference);
  // Puts the warnings in force into the document (see TakeWarning).
  void MergeWarnings(TKyoshinRec& document, TDateTime radiusTime);
  // Forgets the warnings whose event is over.
  void PruneWarnings();
  void EnterOrLeaveEEWMode(const TKyoshinRec& document, bool& firstOfEpisode, const TMonitorSnapshot& settings,
                           TEEWEffects& effects);
  void LeaveEEWMode(TEEWEffects& effects);
  void LeadingReport(TEEWRec& report, bool firstOfEpisode, TDateTime now, TDateTime radiusTime, const TPlace& here,
                     const TMonitorSnapshot& settings, TEEWEffects& effects);
  void RaiseAlarms(const TKyoshinRec& document, TDateTime now, const TMonitorSnapshot& settings,
                   TEEWEffects& effects);
  bool CheckIsNewReport(TEEWRec& report, TDateTime now);
  TEEWEffects StartFreshMemory();

  std::unique_ptr<TSojihyoList> FSojihyo;
  bool FEEWMode = false;
  TEEWEventTracker FEvents;
  std::vector<TIDRec> FReportList;
  struct TEventMemory {
    TEEWEventTracker Events;
    std::vector<TIDRec> ReportList;
    std::map<QString, TP2PEEW> Warnings;
  };
  std::optional<TEventMemory> FLiveMemory;
  bool FMemoryOfRecording = false;
  std::set<QString> FHeld;
  // What the leader's distance, estimate and window were computed for.
  std::optional<TEEWRec> FLastLeader;
  TPointF FLeaderLocation;
  float FLeaderAmp = 0.0f;
  float FEstShindo = 0.0f;
  float FDistanceBetween = 0.0f;
  bool FOnTop = false;
  // The first document of an episode, between Take and Lead.
  bool FFirstOfEpisode = false;
  std::set<QString> FRejected;  // reports already logged as implausible
  // JMA's warnings in force, by event id, and whether each came from a drill.
  std::map<QString, TP2PEEW> FWarnings;
  std::set<QString> FTrainingWarnings;
  std::set<QString> FRelayed;
};
