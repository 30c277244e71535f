/*
 * Checks that the indicator's watchdogs, the delayed jobs that hide it, act only for the latest
 * start. The delay queue's thread is not run: the tests take the queued jobs out and inspect them
 * or call them by hand, which fixes the order in which they fall due.
 */
#include "TAniIndicator.h"

#include "TDelayExecute.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The watchdogs queued so far, taken out of the delayed-execution queue.
std::vector<std::unique_ptr<TExecuteRec>> TakeWatchdogs(const TDelayExecute& delay) {
  // Popping empties the queue and hands the jobs to the caller, oldest first, so jobs[1] belongs
  // to the second Start.
  std::vector<std::unique_ptr<TExecuteRec>> jobs;
  while (auto job = QueuePop(delay.Jobs())) jobs.push_back(std::move(job));
  return jobs;
}

}  // namespace

TEST(AniIndicatorTest, StartedTwiceKeepsOnlyTheSecondWatchdogAndEndingCancelsIt) {
  TTempAppFolder folder;
  TDelayExecute delay(folder.Clock());  // the queue, without running the thread
  std::vector<bool> shown;
  TAniIndicator indicator([&shown](bool visible) { shown.push_back(visible); }, &delay);

  indicator.Start();
  indicator.Start();
  const auto jobs = TakeWatchdogs(delay);
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(indicator.WatchdogIndex(), jobs[1]->Index);
  // Times are in days, so the difference is multiplied by 86400 to get seconds. Index 0 is left
  // out of the range because it means that no watchdog is set.
  for (const auto& job : jobs) {
    EXPECT_GE(job->Index, 1);
    EXPECT_LE(job->Index, 100000);
    // Due 30 s after the start.
    EXPECT_NEAR((job->FExecuteDateTime - folder.Clock().Now()) * 86400.0, 30.0, 1.0);
  }

  indicator.End();
  EXPECT_EQ(delay.DeleteIndex.load(), jobs[1]->Index);
  EXPECT_EQ(indicator.WatchdogIndex(), 0);
  EXPECT_FALSE(indicator.Visible());
  // The second Start reports true again although the indicator is already visible.
  EXPECT_EQ(shown, (std::vector<bool>{true, true, false}));
}

TEST(AniIndicatorTest, OnlyTheWatchdogOfTheLatestStartHidesTheIndicator) {
  TTempAppFolder folder;
  TDelayExecute delay(folder.Clock());
  TAniIndicator indicator([](bool) {}, &delay);
  indicator.Start();
  indicator.Start();
  const auto jobs = TakeWatchdogs(delay);
  ASSERT_EQ(jobs.size(), 2u);
  // Equal indexes would make the two watchdogs indistinguishable, and the first would rightly hide
  // the indicator.
  if (jobs[0]->Index == jobs[1]->Index) GTEST_SKIP() << "both starts drew the same index";

  // The first start's watchdog falls due first; the indicator of the second start stays.
  jobs[0]->ExecuteProc(jobs[0]->AMessage);
  EXPECT_TRUE(indicator.Visible());
  EXPECT_EQ(indicator.WatchdogIndex(), jobs[1]->Index);

  jobs[1]->ExecuteProc(jobs[1]->AMessage);
  EXPECT_FALSE(indicator.Visible());
  EXPECT_EQ(indicator.WatchdogIndex(), 0);
}
