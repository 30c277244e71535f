#include "DateTimeUtils.h"
#include "TSiteListRetry.h"

#include <gtest/gtest.h>

// The waits double from 10 s and stay at 5 minutes; a try is due once per failure.
TEST(SiteListRetry, WaitsGrowToFiveMinutesAndATryIsDueOncePerFailure) {
  TSiteListRetry retry;
  const TDateTime start = EncodeDateTime(2026, 1, 23, 12);
  TDateTime now = start;
  EXPECT_FALSE(retry.Due(now));
  const int expected[] = {10, 20, 40, 80, 160, 300, 300, 300};
  for (const int wait : expected) {
    EXPECT_EQ(retry.Failed(now), wait);
    EXPECT_FALSE(retry.Due(now + (wait - 1) / SecsPerDay)) << wait;
    now += wait / SecsPerDay;
    EXPECT_TRUE(retry.Due(now)) << wait;
    retry.Taken();
    EXPECT_FALSE(retry.Due(now + 1.0)) << "taken: not due again before the next failure";
  }
  // A list taken up: the next failure waits the shortest time again.
  retry.Reset();
  EXPECT_EQ(retry.Failed(now), 10);
  EXPECT_EQ(retry.Failures(), 1);
}
