/*
 * Keeps the time of the next try: Failed sets it, Due compares the clock with it, and Reset clears
 * it along with the failure count.
 */
#include "TSiteListRetry.h"

#include "DateTimeUtils.h"

#include <algorithm>

int TSiteListRetry::Failed(TDateTime now) {
  // The doubling stops well before it could overflow.
  const int wait = std::min(LongestWaitSeconds, FirstWaitSeconds << std::min(FFailures, 10));
  // Counted after the wait is worked out, so the first failure waits 10 s; the sixth would give
  // 320 and is cut to 300.
  ++FFailures;
  FNextTry = now + wait / SecsPerDay;
  return wait;
}

bool TSiteListRetry::Due(TDateTime now) const { return FNextTry && now >= *FNextTry; }

void TSiteListRetry::Reset() {
  FFailures = 0;
  FNextTry.reset();
}
