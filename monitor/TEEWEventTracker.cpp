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

bool TEEWEventTracker::IsOver(const TEvent& e, TDateTime now, const TEEWTimings& t) const {
  if (SecondsBetween(now, e.LastNewAt) > t.AfterEachReport) return true;
  if (e.FinalAt > 0 && SecondsBetween(now, e.FinalAt) > t.AfterLastReport) return true;
  return e.ArrivalTime > 0 && SecondsBetween(now, e.ArrivalTime) > t.AfterSWaveReached;
}

void TEEWEventTracker::Update(std::vector<std::unique_ptr<TEEWRec>>& reports, TDateTime now, const TEEWTimings& t) {
  for (const auto& r : reports) {
    TEvent& e = FEvents[r->ReportID];
    e.LastSeen = now;
    if (e.Over) {
      if (r->ReportNo <= e.OverNo) continue;
      e.Over = false;  // a later number is news again
    }
    if (r->ReportNo > e.LastNo || e.LastNewAt == 0) {
      e.LastNo = r->ReportNo;
      e.LastNewAt = now;
    }
    if ((r->IsFinal || r->IsCancel) && e.FinalAt == 0) e.FinalAt = now;
  }
  for (auto& [id, e] : FEvents) {
    if (!e.Over && e.LastSeen == now && IsOver(e, now, t)) {
      e.Over = true;
      e.OverNo = e.LastNo;
    }
  }
  std::erase_if(reports, [&](const auto& r) { return FEvents[r->ReportID].Over; });
  std::erase_if(FEvents, [&](const auto& item) { return SecondsBetween(now, item.second.LastSeen) > ForgetAfterSeconds; });
}

void TEEWEventTracker::SetArrival(const QString& id, TDateTime arrival) {
  auto it = FEvents.find(id);
  if (it != FEvents.end()) it->second.ArrivalTime = arrival;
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
