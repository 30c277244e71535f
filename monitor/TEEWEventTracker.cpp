#include "TEEWEventTracker.h"

#include "DateTimeUtils.h"
#include "SeismicCalc.h"

#include <algorithm>
#include <cmath>

namespace {

// Events no document has carried for this long are forgotten.
constexpr double ForgetAfterSeconds = 600.0;
// The arrival sound is for the moment of arrival, not for a front long gone.
constexpr double ArrivalSoundWindow = 10.0;

// In whole milliseconds, so that "30 s after" does not hinge on the last bit of a day fraction.
double SecondsBetween(TDateTime later, TDateTime earlier) {
  return double(std::llround((later - earlier) * MSecsPerDay)) / 1000.0;
}

}  // namespace

bool TEEWEventTracker::HeldBySWave(const TEvent& e, TDateTime now, const TEEWTimings& t) const {
  return !e.Over && !e.Cancelled && e.ArrivalTime > 0 && SecondsBetween(now, e.ArrivalTime) <= t.AfterSWaveReached;
}

bool TEEWEventTracker::IsOver(const TEvent& e, TDateTime now, const TEEWTimings& t) const {
  // A cancel takes back the warning: nothing is on its way.
  if (e.Cancelled) return SecondsBetween(now, e.FinalAt) > t.AfterLastReport;
  // The timings may lengthen a warning, never cut it short: first the S wave
  // must have passed the user, and new numbers must have stopped coming.
  if (HeldBySWave(e, now, t)) return false;
  if (SecondsBetween(now, e.LastNewAt) > t.AfterEachReport) return true;
  return e.FinalAt > 0 && SecondsBetween(now, e.FinalAt) > t.AfterLastReport;
}

std::set<QString> TEEWEventTracker::Update(std::vector<std::unique_ptr<TEEWRec>>& reports, TDateTime now,
                                           const TEEWTimings& t, const TArrivalAt& arrivalAt) {
  std::set<QString> carried;
  for (const auto& r : reports) {
    TEvent& e = FEvents[r->ReportID];
    e.LastSeen = now;
    carried.insert(r->ReportID);
    if (e.Over) {
      if (r->ReportNo <= e.OverNo) continue;
      // A later number is news again, and its end is counted afresh.
      e.Over = false;
      e.FinalAt = 0;
      e.Cancelled = false;
    }
    if (r->ReportNo > e.LastNo || e.LastNewAt == 0) {
      e.LastNo = r->ReportNo;
      e.LastNewAt = now;
    }
    if ((r->IsFinal || r->IsCancel) && e.FinalAt == 0) e.FinalAt = now;
    if (r->IsCancel) e.Cancelled = true;
    e.Last = *r;
    if (arrivalAt) SetArrival(r->ReportID, arrivalAt(*r), now);
  }
  for (auto& [id, e] : FEvents) {
    if (!e.Over && carried.count(id) && IsOver(e, now, t)) {
      e.Over = true;
      e.OverNo = e.LastNo;
    }
  }
  std::erase_if(reports, [&](const auto& r) { return FEvents[r->ReportID].Over; });
  // Events the feed has let go of stay while their S wave is still to pass the user.
  std::set<QString> held;
  for (const auto& [id, e] : FEvents) {
    if (carried.count(id) || !HeldBySWave(e, now, t) || e.Last.ReportID.isEmpty()) continue;
    auto copy = std::make_unique<TEEWRec>(e.Last);
    copy->IsNewReport = false;
    reports.push_back(std::move(copy));
    held.insert(id);
  }
  std::erase_if(FEvents, [&](const auto& item) {
    return SecondsBetween(now, item.second.LastSeen) > ForgetAfterSeconds && !HeldBySWave(item.second, now, t);
  });
  return held;
}

void TEEWEventTracker::SetArrival(const QString& id, TDateTime arrival, TDateTime now) {
  if (arrival < 0) return;
  auto it = FEvents.find(id);
  if (it == FEvents.end()) return;
  TDateTime& known = it->second.ArrivalTime;
  // Passed without a known time: it passed now, or earlier if known.
  known = arrival > 0 ? arrival : known > 0 && known < now ? known : now;
}

bool TEEWEventTracker::AnyHeldBySWave(TDateTime now, const TEEWTimings& t) const {
  return std::any_of(FEvents.begin(), FEvents.end(), [&](const auto& item) { return HeldBySWave(item.second, now, t); });
}

std::vector<TEEWSound> TEEWEventTracker::Sounds(const TEEWRec& report, float estimate, TDateTime now,
                                                float soundOverInt) {
  std::vector<TEEWSound> sounds;
  auto it = FEvents.find(report.ReportID);
  if (it == FEvents.end() || it->second.Over || report.IsCancel) return sounds;
  TEvent& e = it->second;
  const int warning = ShindoToIconIndex(report.MaxShindoSingle);
  // Only a report that counts as new warns: a late one is shown, not sounded.
  if (report.IsNewReport && warning > e.WarningLevel) {
    e.WarningLevel = warning;
    sounds.push_back(TEEWSound::NewWarning);
  }
  const bool strongEnough = estimate > 0.0f && estimate >= soundOverInt;
  if (strongEnough) {
    const int level = ShindoToIconIndex(estimate);
    if (level > e.OverIntLevel) {
      e.OverIntLevel = level;
      sounds.push_back(TEEWSound::OverIntensity);
    }
  }
  // The arrival matters where the shaking is expected to be felt: with a
  // threshold set, only when the estimate reaches it.
  const bool arrivalMatters = soundOverInt <= 0.0f || strongEnough;
  if (arrivalMatters && !e.ArrivalSounded && e.ArrivalTime > 0 && now >= e.ArrivalTime &&
      SecondsBetween(now, e.ArrivalTime) <= ArrivalSoundWindow) {
    e.ArrivalSounded = true;
    sounds.push_back(TEEWSound::SWaveArrival);
  }
  return sounds;
}

bool TEEWEventTracker::TakeNotification(const TEEWRec& report) {
  auto it = FEvents.find(report.ReportID);
  if (it == FEvents.end() || it->second.Over) return false;
  bool& flag = report.IsCancel ? it->second.CancelNotified : it->second.Notified;
  if (flag) return false;
  flag = true;
  return true;
}

const TEEWEventTracker::TEvent* TEEWEventTracker::Event(const QString& id) const {
  auto it = FEvents.find(id);
  return it == FEvents.end() ? nullptr : &it->second;
}

QString TEEWEventTracker::ClassText(float shindo) {
  static const char* const Texts[] = {"", "-", "0", "1", "2", "3", "4", "5弱", "5強", "6弱", "6強", "7"};
  return QString::fromUtf8(Texts[std::clamp(ShindoToIconIndex(shindo), 1, 11)]);
}
