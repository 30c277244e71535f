/*
 * Replays a catalogue event's reports against the present clock. Start shifts them into a time
 * table; from then on Tick works on the front entry, making it current when due and pushing it to
 * the queue as a training record. FCurrentReportNo above zero marks the front as current,
 * FNextReportTime says when it gives way, and FNextPostTime from when it is posted. A current
 * report is posted again on each tick, with fresh radii, until it is replaced, too old or
 * cancelled. End stops the replay but keeps the table, while PostCancelReport empties it as well.
 */
#include "TTrainingReplay.h"

#include "DateTimeUtils.h"
#include "SeismicCalc.h"
#include "TEpicenterTable.h"
#include "TLog.h"

#include <cmath>
#include <exception>

namespace {

// How long a final report stays current, and how far the schedule looks ahead for it.
constexpr double CurrentForSeconds = 60.0;
// Longer than CurrentForSeconds on purpose: a last report made current at 12:00:00, when it was
// due, ends by age at 12:01:00, before this hold runs out at 12:03:00.
constexpr int64_t FinalHoldMSecs = 180000;

// Times are fractions of a day, so a difference of exactly 5 s may come out just below 5; the
// small addition keeps floor from turning it into 4. Negative differences round down, so -0.4 s
// gives -1.
int64_t WholeSecondsBetween(TDateTime later, TDateTime earlier) {
  return int64_t(std::floor((later - earlier) * SecsPerDay + 1e-6));
}

}  // namespace

// The queue is kept by reference and must outlive this object.
TTrainingReplay::TTrainingReplay(TQueueSlot<TEEWRec>& queue, TNow now, TWarningInForce warningInForce)
    : FQueue(queue), FNow(std::move(now)), FWarningInForce(std::move(warningInForce)) {}

// Does nothing once a table is held. If FSojihyo is still null afterwards, the next Start tries
// again.
void TTrainingReplay::LoadSojihyo() {
  if (!FSojihyo) TSojihyoTable::LoadSojihyo(FSojihyo);
}

// The result tells whether a replay is running, not whether this call began one: a refused start
// during a replay still returns true.
bool TTrainingReplay::Start(const PMainListRec& event, bool modifier) {
  // The schedule starts at the moment of the click, not after the tables have loaded.
  const TDateTime now = FNow();
  // A real or training warning on the monitor takes precedence over a new drill.
  if (FWarningInForce && FWarningInForce()) return FProcessing;
  if (FProcessing && !modifier) return FProcessing;
  try {
    if (event) {
      // End leaves old entries behind, so a fresh start has to drop them here.
      if (!modifier) FTimeTableList.clear();
      LoadSojihyo();
      const std::vector<TReportRec*> reports = event->Reports();
      TDateTime origin = event->OriginTime;
      // Report times of zero or less count as unset. Without a listed origin time, the earliest
      // report time takes its place and the lead becomes 0.
      TDateTime earliest = origin;
      for (const TReportRec* r : reports)
        if (r->ReportTime > 0 && (earliest <= 0 || r->ReportTime < earliest)) earliest = r->ReportTime;
      if (origin <= 0) origin = earliest;
      // Reports before the listed origin time move the whole schedule later, so
      // the first of them is due now and their order and spacing stay as issued.
      const int64_t leadSeconds = std::max<int64_t>(0, std::llround((origin - earliest) * SecsPerDay));
      // With a listed origin of 10:00:10 and a first report at 10:00:04 the lead is 6 s: the
      // replayed origin is now + 6 s, and that report, 6 s before it, is due now.
      const TDateTime replayOrigin = IncSecond(now, leadSeconds);
      const QString id = FormatDateTime(QStringLiteral("yyyymmddhhnnss"), event->OriginTime);
      for (TReportRec* r : reports) {
        TTimeTableRec entry;
        entry.OriginTime = replayOrigin;
        entry.ReportTime = IncSecond(replayOrigin, std::llround((r->ReportTime - origin) * SecsPerDay));
        entry.ReportID = id;
        entry.ReportNo = r->ReportNo;
        entry.ReportRec = r;
        entry.Event = event;
        // Stored in the catalogue's own report, from where TrainingReport and ReportDetails read
        // it.
        r->EpicenterXY = LatLonToMapXY(r->Epicenter);
        FTimeTableList.push_back(std::move(entry));
      }
    }
    if (!FTimeTableList.empty()) {
      // Number 0 means nothing is current, so the first due Tick takes the front entry instead of
      // popping it. The zero post time holds back posting until MakeCurrent sets it.
      FCurrentReportNo = 0;
      FNextReportTime = FTimeTableList.front().ReportTime;
      FNextPostTime = 0;
      FProcessing = true;
    }
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TTrainingForm.Button1Click"), e);
  }
  return FProcessing;
}

// Adds the time elapsed since the replayed origin to the listed one: with origins 16:10:00 listed
// and 12:00:06 replayed, 12:00:16 gives 16:10:10. Without a listed origin the result is the front
// report's own time, which moves only when the front changes.
TDateTime TTrainingReplay::RecordedTime(TDateTime now) const {
  if (!FProcessing || FTimeTableList.empty() || !FTimeTableList.front().Event) return 0;
  const TTimeTableRec& e = FTimeTableList.front();
  if (e.Event->OriginTime <= 0) return e.ReportRec ? e.ReportRec->ReportTime : 0;
  return e.Event->OriginTime + (now - e.OriginTime);
}

// Needs a non-empty table. The post time is set to `now`, so the same Tick goes on to post the
// entry.
void TTrainingReplay::MakeCurrent(TDateTime now) {
  const TTimeTableRec& e = FTimeTableList.front();
  FCurrentReportNo = e.ReportNo;
  FNextPostTime = now;
  FNextReportTime = !e.IsFinal() && FTimeTableList.size() >= 2 ? FTimeTableList[1].ReportTime
                                                                : IncMilliSecond(now, FinalHoldMSecs);
}

// The change of report comes before posting, so a newly due report goes out in the same tick. At
// most one entry is advanced per call; after a delay the table catches up one tick at a time.
TTrainingReplay::TTick TTrainingReplay::Tick() {
  if (!FProcessing) return TTick::Ended;
  const TDateTime now = FNow();
  if (now >= FNextReportTime && !FTimeTableList.empty()) {
    if (FCurrentReportNo == 0) {
      MakeCurrent(now);
    } else if (!FTimeTableList.front().IsFinal()) {
      // A current final report is never replaced; any other gives way to the next.
      FTimeTableList.pop_front();
      if (FTimeTableList.empty()) {
        End();
        return TTick::Ended;
      }
      MakeCurrent(now);
    }
  }
  if (FNextPostTime > 0 && now >= FNextPostTime && !FTimeTableList.empty()) {
    const TTimeTableRec& e = FTimeTableList.front();
    // Age is counted in whole seconds: at 59.9 s the report is still posted, at 60 s the replay
    // ends.
    if (double(std::abs(WholeSecondsBetween(now, e.ReportTime))) < CurrentForSeconds) {
      QueuePush(FQueue, TrainingReport(e));
      return TTick::Posted;
    }
    End();
    return TTick::Ended;
  }
  return TTick::Waiting;
}

// Keeps the time table; Current nevertheless returns null, because the number is 0.
void TTrainingReplay::End() {
  FCurrentReportNo = 0;
  FNextPostTime = 0;
  FNextReportTime = 0;
  FProcessing = false;
}

bool TTrainingReplay::PostCancelReport() {
  if (!FProcessing || FTimeTableList.empty()) return false;
  try {
    // Read before End resets the number. The cancel record also takes its id and number from the
    // front entry, so the table is cleared only after the push.
    const bool hadCurrent = FCurrentReportNo > 0;
    FProcessing = false;
    if (hadCurrent) {
      auto rec = std::make_unique<TEEWRec>();
      rec->ReportID = FTimeTableList.front().ReportID;
      rec->ReportNo = FTimeTableList.front().ReportNo;
      rec->IsCancel = true;
      rec->IsFinal = true;
      rec->Depth = QStringLiteral("0");
      rec->MaxShindo = QStringLiteral("0");
      QueuePush(FQueue, std::move(rec));
    }
    FTimeTableList.clear();
    End();
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TTrainingForm.PostCancelReport;"), e);
  }
  return true;
}

// Reads the clock itself and works in whole seconds, so calls within one second of the replay give
// the same radii. A failed table lookup sets both to 0, leaving no half-filled pair.
void TTrainingReplay::Radii(const TTimeTableRec& entry, float& pRadius, float& sRadius) const {
  pRadius = sRadius = 0.0f;
  const int64_t seconds = WholeSecondsBetween(FNow(), entry.OriginTime);
  // Before the replayed origin there is no front to draw.
  if (seconds <= 0 || !entry.ReportRec) return;
  if (!TSojihyoTable::EEWSecToDistance(FSojihyo.get(), entry.ReportRec->DepthInt, pRadius, sRadius, float(seconds)))
    pRadius = sRadius = 0.0f;
}

// Report and origin times come from the entry, moved to the present; magnitude, place, depth and
// intensity come from the catalogue unchanged.
std::unique_ptr<TEEWRec> TTrainingReplay::TrainingReport(const TTimeTableRec& entry) const {
  try {
    if (!entry.ReportRec || !entry.Event) return nullptr;
    const TReportRec& r = *entry.ReportRec;
    const TMainListRec& v = *entry.Event;
    auto rec = std::make_unique<TEEWRec>();
    rec->ReportID = entry.ReportID;
    rec->IsCancel = false;
    rec->IsFinal = v.IsFinal(r);
    rec->IsTraining = true;
    rec->IsAlert = r.IsAlert;
    rec->ReportNo = r.ReportNo;
    rec->ReportTime = entry.ReportTime;
    rec->OriginTime = entry.OriginTime;
    rec->Magnitude = r.Magnitude;
    rec->EpicenterCode = v.EpicenterCode;
    rec->EpicenterName = TEpicenterTable::NameOf(v.EpicenterCode);
    rec->Epicenter = r.Epicenter;
    rec->EpicenterXY = r.EpicenterXY;
    rec->Depth = r.Depth;
    rec->DepthInt = r.DepthInt;
    rec->MaxShindo = r.MaxShindo;
    rec->MaxShindoSingle = ShindoTextToValue(r.MaxShindo);
    // Has to precede the two map radii, which are computed from these values.
    Radii(entry, rec->PWaveRadius, rec->SWaveRadius);
    rec->PWaveRadiusInMap = float(RadiusToMapPixels(r.Epicenter, rec->PWaveRadius));
    rec->SWaveRadiusInMap = float(RadiusToMapPixels(r.Epicenter, rec->SWaveRadius));
    return rec;
  } catch (...) {
    // A report that cannot be built is simply not posted this tick.
    return nullptr;
  }
}

// Shows the replayed times, not the catalogue's. The radii are worked out at the moment of the
// call, so the text for one entry changes as the replay runs.
QString TTrainingReplay::ReportDetails(const TTimeTableRec& entry) const {
  if (!entry.ReportRec || !entry.Event) return {};
  const TReportRec& r = *entry.ReportRec;
  const TMainListRec& v = *entry.Event;
  float p = 0, s = 0;
  Radii(entry, p, s);
  const auto flag = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
  const QString stamp = QStringLiteral("yyyy-mm-dd hh:nn:ss");
  const QStringList lines{
      QStringLiteral("Final:") + flag(v.IsFinal(r)),
      QStringLiteral("Alert:") + flag(r.IsAlert),
      QStringLiteral("ReportNo:") + QString::number(r.ReportNo),
      QStringLiteral("ReportTime:") + FormatDateTime(stamp, entry.ReportTime),
      QStringLiteral("OriginTime:") + FormatDateTime(stamp, entry.OriginTime),
      QStringLiteral("Magnitude:") + QString::number(double(r.Magnitude), 'f', 1),
      QStringLiteral("EpicenterCode:") + QString::number(v.EpicenterCode),
      QStringLiteral("EpicenterName:") + TEpicenterTable::NameOf(v.EpicenterCode),
      QStringLiteral("Epicenter:") + QString::number(double(r.Epicenter.Y), 'f', 1) + QStringLiteral("N ") +
          QString::number(double(r.Epicenter.X), 'f', 1) + QStringLiteral("E,") + QStringLiteral("EpicenterXY:") +
          QString::number(r.EpicenterXY.X) + u'-' + QString::number(r.EpicenterXY.Y),
      QStringLiteral("Depth:") + r.Depth,
      QStringLiteral("DepthInt:") + QString::number(r.DepthInt),
      QStringLiteral("MaxShindo:") + r.MaxShindo,
      QStringLiteral("PWaveRadius:") + QString::number(double(p), 'f', 3),
      QStringLiteral("SWaveRadius:") + QString::number(double(s), 'f', 3)};
  return lines.join(QStringLiteral("\r\n"));
}
