// The training replay through the real monitor cycle: what the monitor shows,
// and that a drill never reaches the push service.

#include "KyoshinLayerFixture.h"
#include "TEEWCatalogue.h"
#include "THttpTestServer.h"
#include "TTrainingReplay.h"

namespace {

class TrainingReplayMonitorTest : public KyoshinLayerTest {
 protected:
  void SetUp() override {
    KyoshinLayerTest::SetUp();
    FServer = StartPushServer();
    ASSERT_TRUE(FCatalogue.LoadBuiltIn());
  }
  void TearDown() override {
    FServer->Stop();
    KyoshinLayerTest::TearDown();
  }
  // One feed second: the replay ticks every 100 ms up to the document, which the monitor then processes.
  void Second(int second) {
    for (int tick = 0; tick < 3; ++tick) {
      SetClock(FOrigin + (second + 0.1 * tick) * OneSecond);
      FReplay.Tick();
    }
    Process(second, {});
  }
  // Gives a push message that may have been started the time to arrive.
  void Settle(int expected) {
    WaitUntil([&] { return FServer->RequestCount() >= expected; }, std::chrono::milliseconds(3000));
    WaitUntil([] { return false; }, std::chrono::milliseconds(300));
  }

  std::unique_ptr<THttpTestServer> FServer;
  TEEWCatalogue FCatalogue;
  TTrainingReplay FReplay{FInjection, [this] { return FClock.Now(); }, [this] { return FLayer && FLayer->EEWMode(); }};
};

}  // namespace

TEST_F(TrainingReplayMonitorTest, TheNotoReplayIsShownAsADrillAndNeverPushed) {
  SetClock(FOrigin);
  ASSERT_TRUE(FReplay.Start(FCatalogue.EEWList().front(), false));
  Second(0);
  ASSERT_TRUE(FLayer->EEWMode());
  TEEWRec shown = LastPanelReport();
  EXPECT_TRUE(shown.IsTraining);
  EXPECT_EQ(shown.ReportID, QStringLiteral("20240101161022"));
  EXPECT_EQ(shown.ReportNo, 3);  // the three reports of its first second, one per tick
  EXPECT_EQ(shown.EpicenterName, QStringLiteral("石川県能登地方"));
  for (int s = 1; s <= 30; ++s) Second(s);
  shown = LastPanelReport();
  EXPECT_TRUE(shown.IsTraining);
  EXPECT_GT(shown.ReportNo, 20);
  EXPECT_GT(shown.SWaveRadius, 0.0f);  // the fronts grow from the replayed origin, 6 s after the start
  Settle(1);
  EXPECT_EQ(FServer->RequestCount(), 0);

  // Cancelled, the drill ends; a real warning afterwards is pushed as ever.
  ASSERT_TRUE(FReplay.PostCancelReport());
  Process(31, {});
  EXPECT_TRUE(LastPanelReport().IsCancel);
  Process(32, {});
  EXPECT_FALSE(FLayer->EEWMode());
  TTestReport real = Report(QStringLiteral("20240101161030"), 1);
  real.ReportTime = FOrigin + 33 * OneSecond;
  Process(33, {real});
  Settle(1);
  EXPECT_EQ(FServer->RequestCount(), 1);
}

TEST_F(TrainingReplayMonitorTest, ADrillRightAfterALiveWarningOfTheSameEventShowsItAfresh) {
  // A live warning with the id the catalogue gives the Noto event, final at number 46.
  TTestReport live = Report(QStringLiteral("20240101161022"), 46);
  live.Final = true;
  live.ReportTime = FOrigin + 5 * OneSecond;
  int t = 5;
  for (; t < 300; ++t) {
    Process(t, {live});
    if (!FLayer->EEWMode()) break;
  }
  ASSERT_LT(t, 300);
  FHost.EEWPanel.clear();
  // The drill starts at once: its reports are not the live event's, whatever their numbers.
  SetClock(FOrigin + (t + 1) * OneSecond);
  ASSERT_TRUE(FReplay.Start(FCatalogue.EEWList().front(), false));
  Second(t + 1);
  ASSERT_TRUE(FLayer->EEWMode());
  EXPECT_TRUE(FLayer->LiveMemoryAside());
  EXPECT_TRUE(LastPanelReport().IsTraining);
  EXPECT_TRUE(LastPanelReport().IsNewReport);
  EXPECT_EQ(LastPanelReport().ReportID, live.Id);
  // Cancelled, the drill ends and the live memory is given back.
  ASSERT_TRUE(FReplay.PostCancelReport());
  Process(t + 2, {});
  Process(t + 3, {});
  EXPECT_FALSE(FLayer->EEWMode());
  EXPECT_FALSE(FLayer->LiveMemoryAside());
  ASSERT_NE(FLayer->Events().Event(live.Id), nullptr);
  EXPECT_EQ(FLayer->Events().Event(live.Id)->LastNo, 46);
}
