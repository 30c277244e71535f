#include "TEEWSession.h"

#include "DateTimeUtils.h"
#include "EEWMagnitudeText.h"
#include "SeismicCalc.h"
#include "TEEWLogWriter.h"
#include "TLog.h"

#include <algorithm>
#include <cmath>

namespace {

TEEWEffects::TAlarm AlarmOf(TEEWEffects::TAlarm::TKind kind, TEEWSound sound = TEEWSound::NewWarning,
                            QString title = {}, QString body = {}) {
  TEEWEffects::TAlarm alarm;
  alarm.Kind = kind;
  alarm.Sound = sound;
  alarm.Title = std::move(title);
  alarm.Body = std::move(body);
  return alarm;
}

}  // namespace

void TEEWEffects::Add(const TEEWEffects& later) {
  Entered = Entered || later.Entered;
  Left = Left || later.Left;
  if (later.StayOnTop) StayOnTop = later.StayOnTop;
  if (later.MoveMapTo) MoveMapTo = later.MoveMapTo;
  Alarms.insert(Alarms.end(), later.Alarms.begin(), later.Alarms.end());
  Screenshots.insert(Screenshots.end(), later.Screenshots.begin(), later.Screenshots.end());
  History.insert(History.end(), later.History.begin(), later.History.end());
  Logs.insert(Logs.end(), later.Logs.begin(), later.Logs.end());
}

TEEWSession::TEEWSession() { TSojihyoTable::LoadSojihyo(FSojihyo); }

TEEWEffects TEEWSession::Arrange(TKyoshinRec& doc, bool fromReplay, bool& training) {
  TEEWEffects effects;
  if (!fromReplay && FMemoryOfRecording) effects.Add(GiveLiveMemoryBack());  // the first live document after a replay
  if (training && !fromReplay && !FLiveMemory) {
    if (FEEWMode) {
      // A live warning still in force is never hidden by a drill.
      doc.EEWList.clear();
      training = false;
    } else {
      effects.Add(SetLiveMemoryAside(false));
    }
  }
  if (FLiveMemory && !fromReplay && !training && !doc.EEWList.empty()) effects.Add(GiveLiveMemoryBack());
  return effects;
}

TEEWEffects TEEWSession::Take(TKyoshinRec& doc, TDateTime now, TDateTime radiusTime, bool fromReplay,
                              const TPlace& here, const TMonitorSnapshot& settings) {
  TEEWEffects effects;
  MergeWarnings(doc, radiusTime);
  DropImplausible(doc, radiusTime);
  // Events that are over no longer count, even while the feed still carries
  // them; those in force that the feed has let go of come from memory, with
  // fronts computed from the travel-time table.
  FHeld = FEvents.Update(doc.EEWList, now, settings.Timings,
                         [&](const TEEWRec& r) { return ArrivalAt(r, here.Point, radiusTime); });
  for (auto& report : doc.EEWList)
    if (FHeld.count(report->ReportID)) ComputeFronts(*report, radiusTime);
  PruneWarnings();

  FFirstOfEpisode = false;
  EnterOrLeaveEEWMode(doc, FFirstOfEpisode, settings, effects);
  if (FLiveMemory && !fromReplay && !FEEWMode) effects.Add(GiveLiveMemoryBack());
  return effects;
}

TEEWEffects TEEWSession::Lead(TKyoshinRec& doc, TDateTime now, TDateTime radiusTime, const TPlace& here,
                              const TMonitorSnapshot& settings) {
  TEEWEffects effects;
  if (!FEEWMode || doc.EEWList.empty()) return effects;
  if (doc.EEWList.size() >= 2)
    std::stable_sort(doc.EEWList.begin(), doc.EEWList.end(), [](const auto& a, const auto& b) {
      if (a->IsCancel != b->IsCancel) return b->IsCancel;  // a warning in force before a cancelled one
      if (a->MaxShindoSingle != b->MaxShindoSingle) return a->MaxShindoSingle > b->MaxShindoSingle;
      if (a->OriginTime != b->OriginTime) return a->OriginTime > b->OriginTime;  // the newest
      return a->Magnitude > b->Magnitude;
    });
  const double acceptable = settings.Timings.AcceptableReportDelay;
  for (size_t i = 0; i < doc.EEWList.size(); ++i) {
    TEEWRec& report = *doc.EEWList[i];
    // A report that reaches us long after it was issued is shown but raises nothing;
    // one held from memory was new when the feed carried it.
    const bool late = report.ReportTime > 0 && (radiusTime - report.ReportTime) * SecsPerDay > acceptable;
    report.IsNewReport = !FHeld.count(report.ReportID) && CheckIsNewReport(report, now) && !late;
    if (i == 0) continue;
    // Every event carries its own estimate and countdown, for its log entry and its picture.
    if (settings.EstShindoEnabled && !report.IsCancel)
      report.EstShindo = GetShindo(report.Epicenter, report.DepthInt, here.Point, here.AmpFactor, report.Magnitude);
    if (settings.CountDownEnabled) report.ArrivalTime = std::max(ArrivalAt(report, here.Point, radiusTime), -1.0);
  }
  LeadingReport(*doc.EEWList.front(), FFirstOfEpisode, now, radiusTime, here, settings, effects);
  FFirstOfEpisode = false;
  for (size_t i = 0; i < doc.EEWList.size(); ++i) {
    const TEEWRec& report = *doc.EEWList[i];
    // The picture of a report shows its own event in the panel.
    if (report.IsNewReport && settings.Screenshot)
      effects.Screenshots.push_back({TEEWLogWriter::FileID(report) + u'_' + QString::number(report.ReportNo),
                                     i == 0 ? std::nullopt : std::optional<TEEWRec>(report)});
  }
  RaiseAlarms(doc, now, settings, effects);
  // Every new report of every event goes into the history, not only the leader's.
  for (size_t i = 1; i < doc.EEWList.size(); ++i)
    if (doc.EEWList[i]->IsNewReport) effects.History.push_back(*doc.EEWList[i]);
  for (const auto& report : doc.EEWList)
    effects.Logs.push_back({*report, settings.AddToLog && report->IsNewReport});
  return effects;
}

bool TEEWSession::EndsBySilence(double silent, TDateTime now, const TMonitorSnapshot& settings,
                                TEEWEffects& effects) {
  if (!FEEWMode) return false;
  // Silence ends a warning only once no S wave is still on its way to the user.
  if (silent > settings.Timings.AfterLastUpdate && !FEvents.AnyHeldBySWave(now, settings.Timings)) {
    LeaveEEWMode(effects);
    return true;
  }
  return false;
}

void TEEWSession::Prune(TDateTime now) {
  for (auto i = FReportList.size(); i-- > 0;) {
    const TIDRec& rec = FReportList[i];
    if (std::abs(now - rec.DateTime) * SecsPerDay > 200.0 || rec.ID.isEmpty())
      FReportList.erase(FReportList.begin() + std::ptrdiff_t(i));
  }
}

QString TEEWSession::ImplausibleReason(const TEEWRec& r, TDateTime reference) {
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

void TEEWSession::DropImplausible(TKyoshinRec& doc, TDateTime reference) {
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

void TEEWSession::EnterOrLeaveEEWMode(const TKyoshinRec& document, bool& firstOfEpisode,
                                      const TMonitorSnapshot& settings, TEEWEffects& effects) {
  if (document.EEWList.empty() && FEEWMode) {
    LeaveEEWMode(effects);
  } else if (!document.EEWList.empty() && !FEEWMode) {
    FEEWMode = true;
    FEstShindo = 0;
    effects.Entered = true;
    firstOfEpisode = true;
    if (settings.StayOnTop) {
      FOnTop = true;
      effects.StayOnTop = true;
    }
  }
}

void TEEWSession::LeaveEEWMode(TEEWEffects& effects) {
  FEEWMode = false;
  FLastLeader.reset();
  effects.Left = true;
  if (FOnTop) {
    FOnTop = false;
    effects.StayOnTop = false;
  }
}

TEEWEffects TEEWSession::SetLiveMemoryAside(bool forRecording) {
  if (!FLiveMemory)
    FLiveMemory.emplace(TEventMemory{std::move(FEvents), std::move(FReportList), std::move(FWarnings)});
  FMemoryOfRecording = forRecording;
  return StartFreshMemory();
}

TEEWEffects TEEWSession::StartFreshMemory() {
  TEEWEffects effects;
  FEvents.Clear();
  FReportList.clear();
  FHeld.clear();
  FWarnings.clear();
  FTrainingWarnings.clear();
  FRelayed.clear();
  // Whatever was in force belongs to the other world.
  if (FEEWMode) LeaveEEWMode(effects);
  return effects;
}

TEEWEffects TEEWSession::GiveLiveMemoryBack() {
  if (!FLiveMemory) return {};
  TEEWEffects effects = StartFreshMemory();
  FEvents = std::move(FLiveMemory->Events);
  FReportList = std::move(FLiveMemory->ReportList);
  FWarnings = std::move(FLiveMemory->Warnings);
  FLiveMemory.reset();
  FMemoryOfRecording = false;
  return effects;
}

void TEEWSession::LeadingReport(TEEWRec& report, bool firstOfEpisode, TDateTime now, TDateTime radiusTime,
                                const TPlace& here, const TMonitorSnapshot& settings, TEEWEffects& effects) {
  // Everything that depends on the leader is worked out again whenever the
  // leader changes, to a new report or back to one seen before, and when the
  // user's location changes; later seconds of the same report keep it.
  const bool changed = report.IsNewReport || !FLastLeader || FLastLeader->ReportID != report.ReportID ||
                       FLastLeader->ReportNo != report.ReportNo || !(FLeaderLocation == here.Point) ||
                       FLeaderAmp != here.AmpFactor;
  if (changed) {
    if (settings.MoveAndZoomMap) effects.MoveMapTo = report.Epicenter;
    FEstShindo = settings.EstShindoEnabled && !report.IsCancel
                     ? GetShindo(report.Epicenter, report.DepthInt, here.Point, here.AmpFactor, report.Magnitude)
                     : 0.0f;
    FDistanceBetween = GetHubenyDistance(report.Epicenter, here.Point);
    FLeaderLocation = here.Point;
    FLeaderAmp = here.AmpFactor;
  }
  // A push message leaves the machine: never for a drill or a cancel.
  if (report.IsNewReport && firstOfEpisode && !report.IsTraining && !report.IsCancel && settings.Push.SendEnabled &&
      !settings.Push.Fcm.ServerKey.isEmpty()) {
    TEEWEffects::TAlarm push;
    push.Kind = TEEWEffects::TAlarm::TKind::Push;
    push.Push = BuildPushMessage(settings.Push.Title, settings.Push.Body, report, now);
    push.Recipient = settings.Push.Recipient();
    effects.Alarms.push_back(std::move(push));
  }
  if (settings.EstShindoEnabled) report.EstShindo = FEstShindo;

  // The S wave has passed the user once the feed's front is beyond them.
  TDateTime arrival = report.SWaveRadius > FDistanceBetween ? 0 : SArrivalTime(report, FDistanceBetween, radiusTime);
  if (report.IsCancel) {
    arrival = -1.0;
  } else {
    FEvents.SetArrival(report.ReportID, arrival, now);
  }
  report.ArrivalTime = settings.CountDownEnabled ? arrival : -1.0;
  FLastLeader = report;
}

void TEEWSession::RaiseAlarms(const TKyoshinRec& doc, TDateTime now, const TMonitorSnapshot& settings,
                              TEEWEffects& effects) {
  using TKind = TEEWEffects::TAlarm::TKind;
  for (size_t i = 0; i < doc.EEWList.size(); ++i) {
    const TEEWRec& report = *doc.EEWList[i];
    if (report.IsTraining && !settings.TrainingAlarm) continue;  // a drill is silent unless asked
    const bool leading = i == 0;
    for (const TEEWSound sound : FEvents.Sounds(report, leading ? FEstShindo : 0.0f, now, settings.SoundOverInt)) {
      effects.Alarms.push_back(AlarmOf(TKind::Sound, sound));
      if (sound == TEEWSound::NewWarning && settings.Wakeup) effects.Alarms.push_back(AlarmOf(TKind::Wakeup));
    }
    if (settings.DesktopNotification && report.IsNewReport && FEvents.TakeNotification(report))
      effects.Alarms.push_back(AlarmOf(TKind::Notification, TEEWSound::NewWarning, NotificationTitle(report),
                                       NotificationBody(report, leading, now)));
  }
}

QString TEEWSession::NotificationTitle(const TEEWRec& report) {
  QString title = report.IsCancel  ? QStringLiteral("緊急地震速報（取消）")
                  : report.IsAlert ? QStringLiteral("緊急地震速報（警報）")
                                   : QStringLiteral("緊急地震速報（予報）");
  if (report.IsTraining) title = QStringLiteral("【訓練】") + title;
  return title;
}

QString TEEWSession::NotificationBody(const TEEWRec& report, bool leading, TDateTime now) {
  // Every notice names its source: the feed, or JMA's warning relayed by P2P地震情報.
  const QString source = QStringLiteral("（") + TEEWLogWriter::SourceName(report.Source) + QStringLiteral("）");
  if (report.IsCancel) return report.EpicenterName + QStringLiteral("の緊急地震速報は取り消されました") + source;
  QString body = report.EpicenterName + QStringLiteral(" M") + EEWMagnitudeText(report) +
                 QStringLiteral(" 最大震度") + TEEWEventTracker::ClassText(report.MaxShindoSingle);
  if (leading && report.ArrivalTime > 0 && now < report.ArrivalTime && report.DepthInt < 150)
    body += QStringLiteral(" 到達まであと%1秒").arg(std::llround((report.ArrivalTime - now) * MSecsPerDay) / 1000);
  else if (leading && report.ArrivalTime >= 0 && report.DepthInt < 150)
    body += QStringLiteral(" S波到達");
  return body + source;
}

bool TEEWSession::CheckIsNewReport(TEEWRec& report, TDateTime now) {
  for (auto i = FReportList.size(); i-- > 0;) {
    const TIDRec& rec = FReportList[i];
    if (rec.ID == report.ReportID && rec.ReportNo == report.ReportNo) return false;
  }
  FReportList.push_back(TIDRec{now, report.ReportID, report.ReportNo});
  report.IsNewReport = true;
  return true;
}

TDateTime TEEWSession::SArrivalTime(const TEEWRec& report, double distanceKm, TDateTime radiusTime) const {
  const double travel = TSojihyoTable::STravelTime(FSojihyo.get(), report.DepthInt, distanceKm);
  if (travel >= 0) return IncMilliSecond(report.OriginTime, std::llround(travel * 1000.0));
  // Beyond the table (deep quakes, far away): the front's mean speed so far.
  // It needs a front and some elapsed time; the time is that of the radius.
  const double elapsed = std::floor(std::abs(radiusTime - report.OriginTime) * SecsPerDay + 1e-3);
  if (!(report.SWaveRadius > 0.0f) || elapsed < 1.0) return -1.0;
  const double speed = double(report.SWaveRadius) / elapsed;
  return IncSecond(report.OriginTime, int64_t(std::nearbyint(distanceKm / speed)));
}

TDateTime TEEWSession::ArrivalAt(const TEEWRec& report, TPointF here, TDateTime radiusTime) const {
  if (report.IsCancel) return -1.0;
  const double km = GetHubenyDistance(report.Epicenter, here);
  // The S wave has passed the user once the front is beyond them.
  return report.SWaveRadius > km ? 0 : SArrivalTime(report, km, radiusTime);
}

void TEEWSession::ComputeFronts(TEEWRec& report, TDateTime at) const {
  float p = 0.0f, s = 0.0f;
  const double seconds = (at - report.OriginTime) * SecsPerDay;
  if (seconds <= 0 || !TSojihyoTable::EEWSecToDistance(FSojihyo.get(), report.DepthInt, p, s, float(seconds)))
    p = s = 0.0f;
  report.PWaveRadius = p;
  report.SWaveRadius = s;
  report.PWaveRadiusInMap = float(RadiusToMapPixels(report.Epicenter, p));
  report.SWaveRadiusInMap = float(RadiusToMapPixels(report.Epicenter, s));
}

TEEWRec TEEWSession::WarningReport(const TP2PEEW& w, bool training) {
  TEEWRec r;
  r.Source = TEEWSource::P2P;
  r.IsTraining = training;
  r.IsCancel = w.Cancelled;
  r.IsAlert = !w.Cancelled;
  r.ReportID = w.EventId;
  r.ReportNo = w.Serial;
  r.ReportTime = w.IssueTime;
  r.OriginTime = w.OriginTime;
  r.EpicenterName = w.HypocenterName;
  r.Epicenter = TPointF{float(w.Longitude), float(w.Latitude)};
  if (w.Latitude > 0 && w.Longitude > 0) r.EpicenterXY = LatLonToMapXY(r.Epicenter);
  if (w.Depth >= 0) {
    r.DepthInt = w.Depth;
    r.Depth = QString::number(w.Depth) + QStringLiteral("km");
  }
  r.MagnitudeKnown = w.Magnitude >= 0;
  r.Magnitude = r.MagnitudeKnown ? float(w.Magnitude) : 0.0f;
  // The panel's maximum intensity is the strongest forecast of the areas; "5弱以上"
  // counts as 5弱.
  float most = -1.0f;
  for (const TP2PEEWArea& area : w.Areas)
    most = std::max(most, P2PScaleShindo(area.ScaleTo == 99 ? area.ScaleFrom : area.ScaleTo));
  if (most >= 0) {
    r.MaxShindoSingle = most;
    r.MaxShindo = QString::number(double(most));
  }
  return r;
}

QString TEEWSession::WarningRefusal(const TP2PEEW& w, TDateTime now, bool fromHistory, const TPlace& here) const {
  if (w.EventId.isEmpty()) return QStringLiteral("no event id");
  if (w.Cancelled) return {};
  TEEWRec report = WarningReport(w, false);
  if (const QString reason = ImplausibleReason(report, now); !reason.isEmpty()) return reason;
  if (!fromHistory) return {};
  // A warning read back from the history is news only while its S wave can still
  // be on its way: one of an event long over must not start EEW mode.
  const TDateTime arrival = SArrivalTime(report, GetHubenyDistance(report.Epicenter, here.Point), now);
  if (arrival < 0 || arrival <= now) return QStringLiteral("from the history, its S wave has passed");
  return {};
}

bool TEEWSession::TakeWarning(const TP2PEEW& w, bool training, QString& why) {
  auto known = FWarnings.find(w.EventId);
  if (known != FWarnings.end() && known->second.Serial >= w.Serial &&
      !(w.Cancelled && !known->second.Cancelled && known->second.Serial == w.Serial)) {
    why = QStringLiteral("serial %1 after %2").arg(w.Serial).arg(known->second.Serial);
    return false;
  }
  // A cancel takes back a warning or a report in force; of an event never seen there is nothing to take back.
  if (w.Cancelled && known == FWarnings.end() && !FEvents.Event(w.EventId)) {
    why = QStringLiteral("cancel of an event not in force");
    return false;
  }
  FWarnings[w.EventId] = w;
  if (training)
    FTrainingWarnings.insert(w.EventId);
  else
    FTrainingWarnings.erase(w.EventId);
  return true;
}

const TP2PEEW* TEEWSession::Warning(const QString& eventId) const {
  auto it = FWarnings.find(eventId);
  return it == FWarnings.end() ? nullptr : &it->second;
}

void TEEWSession::MergeWarnings(TKyoshinRec& doc, TDateTime radiusTime) {
  FRelayed.clear();
  for (const auto& item : FWarnings) {
    const QString& id = item.first;
    const TP2PEEW& w = item.second;
    auto it = std::find_if(doc.EEWList.begin(), doc.EEWList.end(),
                           [&](const auto& report) { return report->ReportID == id; });
    // The feed's report of the event is as new as JMA's warning: it is that
    // warning, one event, with its alert.
    if (it != doc.EEWList.end() && (*it)->ReportNo >= w.Serial) {
      if (!(*it)->IsCancel) (*it)->IsAlert = true;
      continue;
    }
    auto report = std::make_unique<TEEWRec>(WarningReport(w, FTrainingWarnings.count(id) > 0));
    ComputeFronts(*report, radiusTime);
    FRelayed.insert(id);
    if (it != doc.EEWList.end())
      *it = std::move(report);
    else
      doc.EEWList.push_back(std::move(report));
  }
}

void TEEWSession::PruneWarnings() {
  for (auto it = FWarnings.begin(); it != FWarnings.end();) {
    const TEEWEventTracker::TEvent* event = FEvents.Event(it->first);
    if (!event || event->Over) {
      FTrainingWarnings.erase(it->first);
      FRelayed.erase(it->first);
      it = FWarnings.erase(it);
    } else {
      ++it;
    }
  }
}
