#include "KyoshinLayerFixture.h"

#include "TEpisodeRecording.h"

#include <gtest/gtest.h>

namespace {

// The main loop waits for documents once a second (a fetch thread that queues
// one wakes it at once) and ticks every 100 ms while there is more to do.
TEST_F(KyoshinLayerTest, TheLoopTicksOnceASecondWhileWaitingAndFasterWhileAWarningOrAReplayRuns) {
  FLayer->Start();
  ASSERT_TRUE(FLayer->TimerEnabled());
  Process(1, {});
  EXPECT_EQ(FLayer->TickInterval(), TKyoshinLayer::IdleTickMs);
  FLayer->OnTimer();  // nothing queued
  EXPECT_EQ(FLayer->TickInterval(), TKyoshinLayer::IdleTickMs);

  Process(5, {Report(QStringLiteral("20240101161000"), 1)});
  ASSERT_TRUE(FLayer->EEWMode());
  EXPECT_EQ(FLayer->TickInterval(), TKyoshinLayer::BusyTickMs);
  // The feed falls silent in EEW mode: the fronts and the countdown go on once a second.
  SetClock(FOrigin + 8 * OneSecond);
  FLayer->OnTimer();
  EXPECT_EQ(FLayer->TickInterval(), TKyoshinLayer::BusyTickMs);

  // Two minutes on, the warning is over: waiting again.
  Process(200, {});
  ASSERT_FALSE(FLayer->EEWMode());
  EXPECT_EQ(FLayer->TickInterval(), TKyoshinLayer::IdleTickMs);

  // A recording chosen for a replay ticks at once.
  TRecording recording;
  recording.FileName = QStringLiteral("20240101-161000.kvrec");
  recording.Documents.push_back({FOrigin + 300 * OneSecond, MonitorDocument(FOrigin + 300 * OneSecond, {}), 0, 0});
  FLayer->PlayRecordings({recording});
  EXPECT_EQ(FLayer->TickInterval(), TKyoshinLayer::BusyTickMs);
  FLayer->Stop();
}

}  // namespace
