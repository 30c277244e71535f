#pragma once

#include "SharedRecords.h"
#include "TMonitorHost.h"
#include "TMonitorSnapshot.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

// The life of every warned event (one report id) across feed documents: when
// its latest new number and its final report came, when its S wave reaches the
// user, whether it is over, and which alarms it has already raised. EEW mode
// lasts while at least one event is in force.
//
// An event stays in force while new report numbers keep coming and at least
// until its S wave has passed the user plus `AfterSWaveReached`, also when the
// feed no longer carries it; only after both may the timing settings end it.
// A cancel ends as the settings say, whatever the S wave.
class TEEWEventTracker {
 public:
  struct TEvent {
    int LastNo = 0;
    TDateTime LastNewAt = 0;    // clock time of its latest new number
    TDateTime FinalAt = 0;      // first final or cancelling report, 0 none yet
    TDateTime ArrivalTime = 0;  // S arrival at the user, 0 unknown
    TDateTime LastSeen = 0;
    bool Over = false;
    int OverNo = 0;  // the number it was on when it ended
    bool Cancelled = false;
    // Its latest report, which stands in for it while it is in force without the feed.
    TEEWRec Last;
    // Alarms already raised: the highest classes sounded, once-only flags.
    int WarningLevel = 0;
    int OverIntLevel = 0;
    bool ArrivalSounded = false;
    bool Notified = false;
    bool CancelNotified = false;
  };

  // When the S wave of a report reaches the user: a time, 0 when it has passed
  // already, negative when nothing can say.
  using TArrivalAt = std::function<TDateTime(const TEEWRec&)>;

  // Notes one document's reports at clock time `now`, removes those whose
  // event is over, so that they neither show nor keep EEW mode alive, and
  // appends the latest report of every event still in force that the document
  // does not carry (not new). An event that is over comes back only with a
  // higher report number. Returns the ids of the appended reports.
  std::set<QString> Update(std::vector<std::unique_ptr<TEEWRec>>& reports, TDateTime now, const TEEWTimings& timings,
                           const TArrivalAt& arrivalAt = {});
  // Where the S wave of the event reaches the user: a time, or 0 for "passed"
  // (which keeps an earlier known arrival, else takes `now`); negative changes nothing.
  void SetArrival(const QString& id, TDateTime arrival, TDateTime now);
  // An event whose S wave has not yet passed the user by `AfterSWaveReached`:
  // no setting may end EEW mode while there is one.
  bool AnyHeldBySWave(TDateTime now, const TEEWTimings& timings) const;
  // The sounds due now for a report (`estimate`: the estimate at the user for
  // it, 0 without one). Each plays once per event and level: the warning sound
  // again only when the maximum intensity rises to a higher class, the
  // intensity sound when the estimate does, the arrival sound once.
  std::vector<TEEWSound> Sounds(const TEEWRec& report, float estimate, TDateTime now, float soundOverInt);
  // True once per event for its first warning, and once for its cancel.
  bool TakeNotification(const TEEWRec& report);

  const TEvent* Event(const QString& id) const;
  // An intensity as its JMA class: "3", "5弱", "6強", "7"; "-" below 0.
  static QString ClassText(float shindo);
  void Clear() { FEvents.clear(); }

 private:
  bool HeldBySWave(const TEvent& event, TDateTime now, const TEEWTimings& timings) const;
  bool IsOver(const TEvent& event, TDateTime now, const TEEWTimings& timings) const;

  std::map<QString, TEvent> FEvents;
};
