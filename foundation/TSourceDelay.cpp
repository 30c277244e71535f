/*
 * Turns pairs of issue and arrival times into delays in seconds, kept in a bounded queue for the
 * last value and the median. The time last heard is kept apart from them, so an item with an
 * unusable stamp still shows the source as live.
 */
#include "TSourceDelay.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kSecondsPerDay = 86400.0;

}  // namespace

void TSourceDelay::Arrived(TDateTime issued, TDateTime arrived) {
  Heard(arrived);
  // Zero stands for a missing time.
  if (issued <= 0 || arrived <= 0) return;
  const double delay = (arrived - issued) * kSecondsPerDay;
  // An item stamped a day away from its arrival is a wrong stamp, not a delay.
  if (!std::isfinite(delay) || std::abs(delay) > kSecondsPerDay) return;
  FDelays.push_back(delay);
  if (FDelays.size() > kKept) FDelays.pop_front();
}

void TSourceDelay::Heard(TDateTime at) {
  // Moves forward only, so reports out of order cannot age the source.
  if (at > FLastHeard) FLastHeard = at;
}

std::optional<double> TSourceDelay::LastSec() const {
  if (FDelays.empty()) return std::nullopt;
  return FDelays.back();
}

std::optional<double> TSourceDelay::MedianSec() const {
  if (FDelays.empty()) return std::nullopt;
  // Sorts a copy, since FDelays must stay in order of arrival. For 2, 4, 6 and 10 the median is 5.
  std::vector<double> sorted(FDelays.begin(), FDelays.end());
  std::sort(sorted.begin(), sorted.end());
  const size_t n = sorted.size();
  return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0;
}

bool TSourceDelay::Live(TDateTime now) const {
  return FLastHeard > 0 && (now - FLastHeard) * kSecondsPerDay <= FSilentAfterSec;
}

QString TSourceDelay::Text(std::optional<double> seconds) {
  if (!seconds) return QStringLiteral("—");
  return QString::number(*seconds, 'f', 1) + QStringLiteral("秒");
}
