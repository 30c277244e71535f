#include "TClock.h"

#include "DateTimeUtils.h"

#include <algorithm>

TDateTime TClock::Now() const { return SystemNow() + Offset(); }

void TClock::SetOffset(double days) {
  FOffset.store(days, std::memory_order_relaxed);
  // Called under the lock, so that a watch being destroyed is never called after.
  std::lock_guard lock(FWatchLock);
  for (const TWatcher& w : FWatchers) w.Changed();
}

TClockWatch::TClockWatch(const TClock& clock, std::function<void()> changed) : FClock(clock) {
  std::lock_guard lock(clock.FWatchLock);
  FId = ++clock.FLastWatchId;
  clock.FWatchers.push_back({FId, std::move(changed)});
}

TClockWatch::~TClockWatch() {
  std::lock_guard lock(FClock.FWatchLock);
  std::erase_if(FClock.FWatchers, [this](const TClock::TWatcher& w) { return w.Id == FId; });
}
