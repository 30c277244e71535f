/*
 * Steps a TTrainingReplay through recorded events on a clock set by hand and checks which report
 * is on the injection queue at each moment. Events come from text lines or from the built-in
 * catalogue; Start lays their report times out from the current clock time, and Tick posts the
 * report that is current then. The same report is posted again on later ticks until the next one
 * is due, and the final one for sixty seconds more. The clock stands still between calls, so a
 * test must set it before Start and again before each Tick.
 */
#include "DateTimeUtils.h"
#include "SeismicCalc.h"
#include "TTrainingReplay.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// TDateTime counts in days, so 5 * OneSecond is about 0.0000579. Such fractions aren't exact,
// which is why times are compared through Ms.
constexpr double OneSecond = 1.0 / 86400.0;

// A time in whole milliseconds, the finest step the replay's times are compared in.
int64_t Ms(TDateTime t) { return std::llround(t * 86400000.0); }

// A replay on its own injection queue, with a clock the test sets.
class TrainingReplayTest : public ::testing::Test {
 protected:
  // Here the test creates the queue itself, and it must exist before the first tick posts to it.
  void SetUp() override {
    FQueue.Create();
    FStart = EncodeDateTime(2026, 3, 1, 12, 0, 0);
    At(0);
  }
  void TearDown() override { FQueue.Detach(); }
  // Sets the clock to `seconds` after the start of the replay.
  void At(double seconds) { FNow = FStart + seconds * OneSecond; }
  // The returned function reads FNow when it is called, so a later At() reaches a replay that is
  // already running. It points at the fixture and must not outlive it.
  TTrainingReplay::TNow Clock() {
    return [this] { return FNow; };
  }
  // Takes the front of the list, so it relies on each load replacing the events of the one before.
  // The check is an EXPECT because gtest's ASSERT macros can't be used in a function that returns
  // a value.
  PMainListRec Event(const QStringList& lines) {
    EXPECT_TRUE(FCatalogue.LoadList(lines));
    return FCatalogue.EEWList().empty() ? nullptr : FCatalogue.EEWList().front();
  }
  // Three reports 5 s apart; the third is final.
  PMainListRec ThreeReports(const QString& depth = QStringLiteral("10km")) {
    // The last field of a report line is its alert flag, so only report 2 is an alert. Nothing
    // marks report 3 as final; it is final by being the last.
    return Event({QStringLiteral("2024/03/10-12:00:00,X,681,132.4,33.2,6.6,%1,1,3").arg(depth),
                  QStringLiteral("  >>>>,2024/03/10-12:00:05,1,132.4,33.2,5.0,%1,04,0").arg(depth),
                  QStringLiteral("  >>>>,2024/03/10-12:00:10,2,132.4,33.2,6.0,%1,5-,1").arg(depth),
                  QStringLiteral("  >>>>,2024/03/10-12:00:15,3,132.5,33.3,6.6,%1,6-,0").arg(depth)});
  }
  // One tick at `seconds`; the report it queued, if any (the queue is emptied).
  std::unique_ptr<TEEWRec> TickAt(double seconds, TTrainingReplay::TTick* tick = nullptr) {
    // Emptying the queue after each tick keeps an older report from being taken for the one posted
    // by this tick.
    At(seconds);
    const TTrainingReplay::TTick t = FReplay.Tick();
    if (tick) *tick = t;
    std::unique_ptr<TEEWRec> last;
    while (auto rec = QueuePop(FQueue)) last = std::move(rec);
    return last;
  }

  TTempAppFolder FFolder;
  TQueueSlot<TEEWRec> FQueue;
  TDateTime FNow = 0;
  bool FWarningInForce = false;
  // Members are built in the order of their declaration, so FQueue has to stand above the replay
  // that receives it. The two functions only capture the fixture here and read its fields later.
  TTrainingReplay FReplay{FQueue, Clock(), [this] { return FWarningInForce; }};
  TEEWCatalogue FCatalogue;
  TDateTime FStart = 0;
};

}  // namespace

TEST_F(TrainingReplayTest, ReportsFiveSecondsApartHandOverAtTheirTimes) {
  ASSERT_TRUE(FReplay.Start(ThreeReports(), false));
  ASSERT_EQ(FReplay.TimeTable().size(), 3u);
  // (second of the tick, report number posted; 0 for none)
  const struct {
    double At;
    int Posted;
  } ticks[] = {{0.1, 0}, {4.8, 0}, {5.2, 1}, {7.0, 1}, {9.8, 1}, {10.2, 2}, {14.8, 2}, {15.2, 3}, {40.0, 3}};
  // Reports are due at 5, 10 and 15 s. The tick at 4.8 s is too early for report 1, 5.2 s posts
  // it, and 7.0 s and 9.8 s post it again. At 40 s report 3 is still within its sixty seconds.
  for (const auto& t : ticks) {
    const std::unique_ptr<TEEWRec> rec = TickAt(t.At);
    EXPECT_EQ(rec ? rec->ReportNo : 0, t.Posted) << t.At;
    EXPECT_EQ(FReplay.CurrentReportNo(), t.Posted) << t.At;
    if (!rec) continue;
    // The record carries the time at which the report was due, not the time of the tick: the tick
    // at 7.0 s still gives 12:00:05.
    EXPECT_EQ(Ms(rec->ReportTime), Ms(FStart + (5.0 * t.Posted) * OneSecond)) << t.At;
    EXPECT_EQ(rec->IsFinal, t.Posted == 3);
    EXPECT_EQ(rec->IsAlert, t.Posted == 2);
  }
}

TEST_F(TrainingReplayTest, TheReportCarriesTheEventAndTheRadiiOfItsSecond) {
  ASSERT_TRUE(FReplay.Start(ThreeReports(), false));
  // Makes report 1 current first, so the tick that follows has to step on to report 2.
  TickAt(5.2);
  const std::unique_ptr<TEEWRec> rec = TickAt(10.3);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->ReportID, QStringLiteral("20240310120000"));  // the catalogue's origin time, not field 1
  EXPECT_TRUE(rec->IsTraining);
  EXPECT_FALSE(rec->IsCancel);
  // The recorded origin of 12:00:00 in 2024 is moved to the moment the replay was started.
  EXPECT_EQ(Ms(rec->OriginTime), Ms(FStart));
  EXPECT_FLOAT_EQ(rec->Magnitude, 6.0f);
  EXPECT_EQ(rec->EpicenterCode, 681);
  // This name is nowhere in the loaded lines, which give only the code 681 and a position.
  EXPECT_EQ(rec->EpicenterName, QStringLiteral("豊後水道"));
  EXPECT_EQ(rec->EpicenterXY, LatLonToMapXY(TPointF{132.4f, 33.2f}));
  EXPECT_EQ(rec->MaxShindo, QStringLiteral("5-"));
  // As a number, "5-" lies half a step below 5.
  EXPECT_FLOAT_EQ(rec->MaxShindoSingle, 4.5f);
  EXPECT_EQ(rec->DepthInt, 10);
  // Ten whole seconds after the origin at 10 km: the table's radii.
  EXPECT_NEAR(rec->PWaveRadius, 57.0f, 0.06f);
  EXPECT_NEAR(rec->SWaveRadius, 32.1f, 0.06f);
  EXPECT_EQ(rec->SWaveRadiusInMap, float(RadiusToMapPixels(rec->Epicenter, rec->SWaveRadius)));
  // The comparison above would also hold if both sides were zero; this rules that out.
  EXPECT_GT(rec->SWaveRadiusInMap, 0.0f);
}

TEST_F(TrainingReplayTest, TheFinalReportStaysCurrentForSixtySecondsThenTheReplayEnds) {
  ASSERT_TRUE(FReplay.Start(ThreeReports(), false));
  for (double t : {5.2, 10.2, 15.2}) TickAt(t);
  TTrainingReplay::TTick tick{};
  // Report 3 was due at 15 s, so its sixty seconds end at 75 s: the tick at 74.8 s still posts and
  // the one at 75.2 s ends the replay.
  std::unique_ptr<TEEWRec> rec = TickAt(15.0 + 59.8, &tick);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->ReportNo, 3);
  EXPECT_EQ(tick, TTrainingReplay::TTick::Posted);
  EXPECT_TRUE(FReplay.Processing());
  rec = TickAt(15.0 + 60.2, &tick);
  EXPECT_EQ(rec, nullptr);
  EXPECT_EQ(tick, TTrainingReplay::TTick::Ended);
  EXPECT_FALSE(FReplay.Processing());
  // 0 means that no report is current.
  EXPECT_EQ(FReplay.CurrentReportNo(), 0);
  // The final entry stays in the table; nothing more is posted.
  ASSERT_EQ(FReplay.TimeTable().size(), 1u);
  EXPECT_EQ(FReplay.TimeTable().front().ReportNo, 3);
  EXPECT_EQ(TickAt(80.0), nullptr);
}

TEST_F(TrainingReplayTest, AnEventWithOneReportEndsSixtySecondsAfterIt) {
  ASSERT_TRUE(FReplay.Start(Event({QStringLiteral("2024/03/10-12:00:00,X,681,132.4,33.2,6.6,10km,0,1"),
                                   QStringLiteral("  >>>>,2024/03/10-12:00:08,1,132.4,33.2,5.0,10km,04,0")}),
                            false));
  // The only report is first and final at once. It is due at 8 s, so its time runs out at 68 s,
  // between the last two ticks.
  EXPECT_EQ(TickAt(7.5), nullptr);
  ASSERT_NE(TickAt(8.2), nullptr);
  EXPECT_NE(TickAt(67.8), nullptr);
  EXPECT_EQ(TickAt(68.2), nullptr);
  EXPECT_FALSE(FReplay.Processing());
}

TEST_F(TrainingReplayTest, CancellingQueuesARecordOnlyOnceAReportWasCurrent) {
  const struct {
    double CancelAt;
    int CancelledNo;  // 0: nothing queued
  } cases[] = {{3.0, 0}, {5.2, 1}, {11.0, 2}};
  for (const auto& c : cases) {
    // Must come before Start, which takes the clock's current time as the beginning. The replay
    // can be reused for each case because cancelling empties its table.
    At(0);
    ASSERT_TRUE(FReplay.Start(ThreeReports(), false));
    TickAt(0.1);
    // Only ticks that lie before the cancelling are run. They also empty the queue, so whatever is
    // popped later comes from the cancelling.
    if (c.CancelAt >= 5.0) TickAt(5.2);
    if (c.CancelAt >= 10.0) TickAt(10.2);
    At(c.CancelAt);
    // True means that a running replay was stopped, not that a record was queued: the case at 3.0
    // s returns true and queues nothing.
    EXPECT_TRUE(FReplay.PostCancelReport());
    EXPECT_FALSE(FReplay.Processing());
    EXPECT_TRUE(FReplay.TimeTable().empty());
    std::unique_ptr<TEEWRec> rec = QueuePop(FQueue);
    if (c.CancelledNo == 0) {
      EXPECT_EQ(rec, nullptr) << c.CancelAt;
    } else {
      ASSERT_NE(rec, nullptr) << c.CancelAt;
      EXPECT_TRUE(rec->IsCancel);
      EXPECT_TRUE(rec->IsFinal);
      EXPECT_EQ(rec->ReportNo, c.CancelledNo);
      EXPECT_EQ(rec->ReportID, QStringLiteral("20240310120000"));
      // A cancel record names the event and the report number, but its code, depth and intensity
      // are all zero.
      EXPECT_EQ(rec->EpicenterCode, 0);
      EXPECT_EQ(rec->Depth, QStringLiteral("0"));
      EXPECT_EQ(rec->MaxShindo, QStringLiteral("0"));
    }
    EXPECT_EQ(QueuePop(FQueue), nullptr);
    // Nothing more comes, and a second cancel does nothing.
    EXPECT_EQ(TickAt(c.CancelAt + 1), nullptr);
    EXPECT_FALSE(FReplay.PostCancelReport());
  }
}

TEST_F(TrainingReplayTest, ADepthOverOneHundredFiftyKilometresGivesZeroRadii) {
  const struct {
    QString Depth;
    bool Circles;
  } cases[] = {{QStringLiteral("10km"), true}, {QStringLiteral("150km"), true}, {QStringLiteral("151km"), false},
               {QStringLiteral("400km"), false}};
  for (const auto& c : cases) {
    // Each case has its own queue and replay, because a replay that is still running would not
    // start the next event.
    TQueueSlot<TEEWRec> queue;
    queue.Create();
    TTrainingReplay replay(queue, Clock());
    At(0);
    // The report comes as late as 55 s because waves from 150 km down need tens of seconds to
    // reach the surface. Earlier, a radius of zero would say nothing about the depth limit.
    ASSERT_TRUE(replay.Start(Event({QStringLiteral("2024/03/10-12:00:00,X,681,132.4,33.2,6.6,%1,0,1").arg(c.Depth),
                                    QStringLiteral("  >>>>,2024/03/10-12:00:55,1,132.4,33.2,6.6,%1,04,0").arg(c.Depth)}),
                             false));
    for (double t : {55.2, 60.2, 90.2}) {
      At(t);
      replay.Tick();
      const std::unique_ptr<TEEWRec> rec = QueuePop(queue);
      ASSERT_NE(rec, nullptr) << c.Depth.toStdString() << " " << t;
      // For 150 km and less all four radii must be positive, so the limit itself still gets its
      // circles.
      EXPECT_EQ(rec->PWaveRadius > 0 && rec->SWaveRadius > 0 && rec->PWaveRadiusInMap > 0 && rec->SWaveRadiusInMap > 0,
                c.Circles)
          << c.Depth.toStdString() << " " << t;
      if (!c.Circles) {
        EXPECT_EQ(rec->PWaveRadius, 0.0f);
        EXPECT_EQ(rec->SWaveRadius, 0.0f);
        EXPECT_EQ(rec->PWaveRadiusInMap, 0.0f);
        EXPECT_EQ(rec->SWaveRadiusInMap, 0.0f);
      }
    }
  }
}

TEST_F(TrainingReplayTest, NothingStartsWhileTheMonitorShowsAWarningOrAReplayRuns) {
  FWarningInForce = true;
  EXPECT_FALSE(FReplay.Start(ThreeReports(), false));
  EXPECT_TRUE(FReplay.TimeTable().empty());
  FWarningInForce = false;
  ASSERT_TRUE(FReplay.Start(ThreeReports(), false));
  TickAt(5.2);
  // Without a modifier a second start changes nothing; with one the reports are appended.
  FReplay.Start(FCatalogue.EEWList().front(), false);
  // The entry of the current report stays in the table until the next report takes over, so there
  // are still three.
  EXPECT_EQ(FReplay.TimeTable().size(), 3u);
  EXPECT_EQ(FReplay.CurrentReportNo(), 1);
  FReplay.Start(FCatalogue.EEWList().front(), true);
  // The three entries already there plus three appended ones.
  EXPECT_EQ(FReplay.TimeTable().size(), 6u);
}

TEST_F(TrainingReplayTest, EntriesOutliveTheCatalogueTheyCameFrom) {
  ASSERT_TRUE(FReplay.Start(ThreeReports(), false));
  TickAt(5.2);
  // Discard, reload and release all drop the catalogue's hold on its events.
  FCatalogue.ClearEEWList();
  // Loading another event makes sure that a report read through the catalogue would show the wrong
  // values.
  ASSERT_TRUE(FCatalogue.LoadList({QStringLiteral("2020/01/01-00:00:00,Y,100,141.0,43.0,3.0,20km,0,1")}));
  const std::unique_ptr<TEEWRec> rec = TickAt(10.2);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->ReportNo, 2);
  EXPECT_FLOAT_EQ(rec->Magnitude, 6.0f);
  EXPECT_EQ(rec->EpicenterName, QStringLiteral("豊後水道"));
  ASSERT_FALSE(FReplay.TimeTable().empty());
  // Each entry holds its event, so the report's ParentRec still leads to a living record after the
  // catalogue has dropped it.
  EXPECT_EQ(FReplay.TimeTable().front().ReportRec->ParentRec, FReplay.TimeTable().front().Event.get());
}

// The 2024-01-01 Noto warning began on an earlier shock: its first eleven
// reports lie before the listed origin time (16:10:22).
TEST_F(TrainingReplayTest, ReportsBeforeTheOriginTimeKeepTheirOrderAndHaveNoFrontsBeforeIt) {
  TEEWCatalogue builtIn;
  ASSERT_TRUE(builtIn.LoadBuiltIn());
  const PMainListRec noto = builtIn.EEWList().front();
  ASSERT_EQ(noto->ReportID, QStringLiteral("20240101161010"));
  // The first report is earlier than the origin, so the replay begins with it: FStart stands for
  // 16:10:16 and the origin follows at FStart + 6 s. ThreeReports begins with its origin instead.
  ASSERT_TRUE(FReplay.Start(noto, false));
  // The first report (16:10:16) is due at once; the origin follows 6 s later.
  const std::unique_ptr<TEEWRec> first = TickAt(0.2);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->ReportNo, 1);
  // Made from the origin time 16:10:22, unlike the catalogue's own ID, which ends in 161010.
  EXPECT_EQ(first->ReportID, QStringLiteral("20240101161022"));
  EXPECT_EQ(Ms(first->OriginTime), Ms(FStart + 6 * OneSecond));
  EXPECT_EQ(first->PWaveRadius, 0.0f);
  EXPECT_EQ(first->SWaveRadius, 0.0f);
  // Tick by tick the report numbers never go back, and each report comes at its own second.
  int last = 1;
  // Ticks every tenth of a second give the same report several times in a row, so equal numbers
  // are allowed and only a step back fails.
  for (double t = 0.3; t < 9.0; t += 0.1) {
    const std::unique_ptr<TEEWRec> rec = TickAt(t);
    ASSERT_NE(rec, nullptr) << t;
    EXPECT_GE(rec->ReportNo, last) << t;
    last = rec->ReportNo;
    // Report numbers start at 1 and the list index at 0.
    const TReportRec& r = *noto->FReports[size_t(rec->ReportNo - 1)];
    // Subtracting two day fractions leaves a small error, so the distance is rounded to whole
    // seconds before it is added to the start.
    EXPECT_EQ(Ms(rec->ReportTime), Ms(FStart + std::round((r.ReportTime - noto->FReports[0]->ReportTime) / OneSecond) * OneSecond));
    EXPECT_LE(rec->ReportTime, FStart + t * OneSecond) << t;
    // The origin lies 6 s into the replay, so no wave can have spread before then.
    if (t < 6.0) {
      EXPECT_EQ(rec->SWaveRadius, 0.0f) << t;
    }
  }
  // 16:10:24 is 8 s after the first report: report 14 is current by then.
  EXPECT_EQ(last, 14);
  EXPECT_GT(TickAt(10.2)->PWaveRadius, 0.0f);
}

TEST_F(TrainingReplayTest, TheDetailsText) {
  ASSERT_TRUE(FReplay.Start(ThreeReports(), false));
  TickAt(5.2);
  At(10.3);
  FReplay.Tick();
  ASSERT_NE(FReplay.Current(), nullptr);
  const TPoint xy = LatLonToMapXY(TPointF{132.4f, 33.2f});
  const QStringList lines = FReplay.ReportDetails(*FReplay.Current()).split(QStringLiteral("\r\n"));
  // Fourteen lines, with Epicenter and EpicenterXY sharing one. A line break at the end would add
  // an empty fifteenth.
  ASSERT_EQ(lines.size(), 14);
  EXPECT_EQ(lines.mid(0, 12).join(u'|'),
            QStringLiteral("Final:0|Alert:1|ReportNo:2|ReportTime:2026-03-01 12:00:10|OriginTime:2026-03-01 12:00:00|"
                           "Magnitude:6.0|EpicenterCode:681|EpicenterName:豊後水道|"
                           "Epicenter:33.2N 132.4E,EpicenterXY:%1-%2|Depth:10km|DepthInt:10|MaxShindo:5-")
                .arg(xy.X)
                .arg(xy.Y));
  // Three decimals, the radii ten seconds after the origin.
  ASSERT_TRUE(lines[12].startsWith(QStringLiteral("PWaveRadius:")));
  ASSERT_TRUE(lines[13].startsWith(QStringLiteral("SWaveRadius:")));
  // Counts the characters after the decimal point.
  EXPECT_EQ(lines[12].section(u'.', 1).size(), 3);
  // The label "PWaveRadius:" is 12 characters long, as is the one for the S wave, so the number
  // starts at index 12.
  EXPECT_NEAR(lines[12].mid(12).toDouble(), 57.0, 0.06);
  EXPECT_NEAR(lines[13].mid(12).toDouble(), 32.1, 0.06);
}

TEST_F(TrainingReplayTest, TheRecordedTimeFollowsTheCataloguesOwnClock) {
  EXPECT_EQ(FReplay.RecordedTime(FNow), 0.0);  // no replay, no recorded time
  TEEWCatalogue builtIn;
  ASSERT_TRUE(builtIn.LoadBuiltIn());
  const struct {
    PMainListRec Event;
    double At;
    TDateTime Recorded;
  } cases[] = {
      {ThreeReports(), 7.0, EncodeDateTime(2024, 3, 10, 12, 0, 7)},
      // Noto begins with reports before its listed origin: the first (16:10:16) is due at once.
      {builtIn.EEWList().front(), 3.0, EncodeDateTime(2024, 1, 1, 16, 10, 19)},
  };
  for (const auto& c : cases) {
    // A new replay for each case, since one that is running doesn't take a second event. No tick
    // is made, so the shared queue stays unused.
    TTrainingReplay replay(FQueue, Clock());
    At(0);
    ASSERT_TRUE(replay.Start(c.Event, false));
    At(c.At);
    // For the first case 7 s are added to the origin, 12:00:00, giving 12:00:07. For the second, 3
    // s are added to the first report, 16:10:16, giving 16:10:19.
    EXPECT_EQ(Ms(replay.RecordedTime(FNow)), Ms(c.Recorded)) << c.At;
  }
}
