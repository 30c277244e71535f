#pragma once

#include "SharedRecords.h"
#include "TEEWCatalogue.h"
#include "TLockedQueue.h"
#include "TSojihyoTable.h"

#include <QString>

#include <deque>
#include <functional>
#include <memory>

// One scheduled report of a replay. It holds its event, so the report it points
// to lives as long as the entry, whatever happens to the catalogue meanwhile.
struct TTimeTableRec {
  TDateTime OriginTime = 0;  // the replayed origin time
  TDateTime ReportTime = 0;  // when the report becomes due
  QString ReportID;          // the event's catalogue origin time, "yyyymmddhhnnss"
  int32_t ReportNo = 0;
  const TReportRec* ReportRec = nullptr;
  std::shared_ptr<const TMainListRec> Event;

  bool IsFinal() const { return Event && ReportRec && Event->IsFinal(*ReportRec); }
};

// The replay of one catalogue event as if its warnings were arriving now: the
// time table, the 100 ms tick that makes each report current in turn and posts
// it into the monitor's EEW injection queue, the cancel report and the details
// text. Time is the clock it is given throughout, read once per operation, so a
// test drives it with a time it sets exactly.
//
// Report times keep their signed distance from the event's origin time. Where
// reports lie before the listed origin time (a warning that began on an earlier
// shock, as on 2024-01-01 in Noto), the whole schedule moves later by that lead:
// the first report is due at the start and the replayed origin time follows as
// the catalogue has it. Until the replayed origin time a report has no wave
// fronts.
class TTrainingReplay {
 public:
  enum class TTick { Waiting, Posted, Ended };

  using TNow = std::function<TDateTime()>;
  using TWarningInForce = std::function<bool()>;

  // `now` is the program's clock; `warningInForce` says whether the monitor
  // shows a warning (real or training) now. Unset, none ever is.
  TTrainingReplay(TQueueSlot<TEEWRec>& queue, TNow now, TWarningInForce warningInForce = {});

  // Starts a replay of `event` (Button1Click). Nothing while the monitor shows a
  // warning, nor while a replay runs unless `modifier` (the new reports are then
  // appended to the time table). True when the replay runs afterwards.
  bool Start(const PMainListRec& event, bool modifier);
  // One tick of the replay timer: makes the due report current and posts it.
  // After Ended the timer stays off.
  TTick Tick();
  // Cancels a running replay: a cancel record when a report had been current,
  // and an empty time table. False when no replay ran.
  bool PostCancelReport();

  // The training warning of an entry as the monitor receives it, radii for now.
  std::unique_ptr<TEEWRec> TrainingReport(const TTimeTableRec& entry) const;
  // The text of the details box for an entry.
  QString ReportDetails(const TTimeTableRec& entry) const;

  bool Processing() const { return FProcessing; }
  // The catalogue's own time that the replay has reached at `now` (the event's
  // origin time moved as the schedule moved it); 0 when no replay runs.
  TDateTime RecordedTime(TDateTime now) const;
  int32_t CurrentReportNo() const { return FCurrentReportNo; }
  const std::deque<TTimeTableRec>& TimeTable() const { return FTimeTableList; }
  // Entry 0 while it is current, else null.
  const TTimeTableRec* Current() const {
    return FCurrentReportNo > 0 && !FTimeTableList.empty() ? &FTimeTableList.front() : nullptr;
  }
  // The travel-time table, loaded when first needed.
  void LoadSojihyo();
  bool SojihyoLoaded() const { return FSojihyo != nullptr; }

 private:
  void MakeCurrent(TDateTime now);
  void End();
  // Whole seconds since the replayed origin, and the two radii then (0 before it).
  void Radii(const TTimeTableRec& entry, float& pRadius, float& sRadius) const;

  TQueueSlot<TEEWRec>& FQueue;
  TNow FNow;
  TWarningInForce FWarningInForce;
  std::unique_ptr<TSojihyoList> FSojihyo;
  std::deque<TTimeTableRec> FTimeTableList;
  bool FProcessing = false;
  int32_t FCurrentReportNo = 0;
  TDateTime FNextReportTime = 0;
  TDateTime FNextPostTime = 0;
};
