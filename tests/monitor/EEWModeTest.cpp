#include "KyoshinLayerFixture.h"
#include "TEEWEventTracker.h"
#include "TSojihyoTable.h"

#include <QFile>

#include <limits>

namespace {

constexpr auto NewWarning = TEEWSound::NewWarning;
constexpr auto OverIntensity = TEEWSound::OverIntensity;
constexpr auto SWaveArrival = TEEWSound::SWaveArrival;

// Two quakes: one off Noto that the user (Tokyo) feels, one far off Sanriku that
// leads while it is in the feed (higher intensity).
class EEWModeTest : public KyoshinLayerTest {
 protected:
  TTestReport Noto(int no) const {
    TTestReport r = Report(QStringLiteral("20240101161000"), no);
    r.Intensity = QStringLiteral("5-");
    r.Magnitude = QStringLiteral("7.0");
    return r;
  }
  TTestReport Sanriku(int no) const {
    TTestReport r = Report(QStringLiteral("20240101161003"), no);
    r.Name = QStringLiteral("三陸沖");
    r.Lon = QStringLiteral("E145.0");  // view region 5
    r.Lat = QStringLiteral("N38.0");
    r.Depth = QStringLiteral("40km");
    r.Intensity = QStringLiteral("6-");
    r.Magnitude = QStringLiteral("6.0");
    return r;
  }
  double TableArrival(int depth, double km) const {
    std::unique_ptr<TSojihyoList> table;
    TSojihyoTable::LoadSojihyo(table);
    return FOrigin + TSojihyoTable::STravelTime(table.get(), depth, km) * OneSecond;
  }
  // Runs the documents of seconds [from, to) with the given reports, processed at .5;
  // the first at .55: the clock runs on while a document is processed, and a timing
  // that ends a whole number of seconds after the first would otherwise end on the
  // very millisecond of a later document, before or after it by chance.
  QList<int> Run(int from, int to, const std::vector<TTestReport>& reports) {
    QList<int> on;
    for (int t = from; t < to; ++t) {
      Process(t + (t == from ? 0.25 : 0.2), reports);
      if (FLayer->EEWMode()) on << t;
    }
    return on;
  }
};

TEST_F(EEWModeTest, TheLeaderGoingBackToASeenReportBringsBackItsDistanceEstimateAndWindow) {
  Configure([](TMonitorSnapshot& s) { s.EstShindoEnabled = true; });
  const TPointF noto{137.2f, 37.5f}, sanriku{145.0f, 38.0f};
  const TPointF tokyo = FLocation.PointF;
  Process(5, {Noto(1)});
  const float notoKm = GetHubenyDistance(noto, tokyo);
  const float notoEst = GetShindo(noto, 10, tokyo, 1.0f, 7.0f);
  EXPECT_FLOAT_EQ(FLayer->DistanceBetween(), notoKm);
  EXPECT_EQ(FLayer->ViewIndex(), 4);

  // The other quake leads while the feed carries it.
  Process(6, {Noto(1), Sanriku(1)});
  EXPECT_EQ(LastPanelReport().ReportID, Sanriku(1).Id);
  EXPECT_FLOAT_EQ(FLayer->DistanceBetween(), GetHubenyDistance(sanriku, tokyo));
  EXPECT_EQ(FLayer->ViewIndex(), 5);

  // It is cancelled: Noto leads again with a report seen before (not new).
  TTestReport cancel = Sanriku(2);
  cancel.Cancel = true;
  Process(7, {Noto(1), cancel});
  const TEEWRec back = LastPanelReport();
  EXPECT_EQ(back.ReportID, Noto(1).Id);
  EXPECT_FALSE(back.IsNewReport);
  EXPECT_FLOAT_EQ(FLayer->DistanceBetween(), notoKm);
  EXPECT_FLOAT_EQ(back.EstShindo, notoEst);
  EXPECT_NEAR(back.ArrivalTime, TableArrival(10, notoKm), 0.002 * OneSecond);
  EXPECT_EQ(FLayer->ViewIndex(), 4);
  EXPECT_EQ(FLayer->ViewRect(), QRect(260, 23, 570, 690));

  // The user moves to Osaka while the same report leads: worked out again.
  const TPointF osaka{135.50f, 34.69f};
  FLocation.PointF = osaka;
  Process(8, {Noto(1)});
  EXPECT_FLOAT_EQ(FLayer->DistanceBetween(), GetHubenyDistance(noto, osaka));
  EXPECT_FLOAT_EQ(LastPanelReport().EstShindo, GetShindo(noto, 10, osaka, 1.0f, 7.0f));
}

TEST_F(EEWModeTest, EveryNewReportOfTheOtherEventGoesIntoTheHistoryAndTheScreenshots) {
  Configure([](TMonitorSnapshot& s) { s.Screenshot = true; });
  QImage shot(20, 20, QImage::Format_ARGB32);
  shot.fill(Qt::blue);
  FHost.ScreenShot = shot;
  Process(5, {Noto(1)});
  Process(6, {Noto(2), Sanriku(1)});
  Process(7, {Noto(2), Sanriku(1)});
  Process(8, {Noto(3), Sanriku(2)});
  // Sanriku leads from 6 s: the panel got its reports, the history the others.
  ASSERT_EQ(FHost.History.size(), 2u);
  EXPECT_EQ(FHost.History[0].ReportID, Noto(2).Id);
  EXPECT_EQ(FHost.History[0].ReportNo, 2);
  EXPECT_EQ(FHost.History[1].ReportNo, 3);
  for (const char* name : {"EEW_20240101161000_1", "EEW_20240101161000_2", "EEW_20240101161000_3",
                           "EEW_20240101161003_1", "EEW_20240101161003_2"})
    EXPECT_TRUE(QFile::exists(FFolder.FilePath(QStringLiteral("Pictures/%1.png").arg(QString::fromLatin1(name)))))
        << name;
}

TEST_F(EEWModeTest, ACancelShowsNoCountdownNoCirclesAndEndsEEWMode) {
  TTestReport r = Noto(1);
  r.SRadius = QStringLiteral("40");
  r.PRadius = QStringLiteral("80");
  Process(5, {r});
  ASSERT_GT(LastPanelReport().ArrivalTime, FOrigin);
  const TPoint epi = LatLonToMapXY({137.2f, 37.5f});
  const int sPixels = RadiusToMapPixels({137.2f, 37.5f}, 40.0f);
  const auto redOnTheSCircle = [&] {
    const QColor c = QColor::fromRgba(FLayer->Bitmap().pixel(epi.X, epi.Y - sPixels));
    return c.red() > 150 && c.green() < 100;
  };
  EXPECT_TRUE(redOnTheSCircle());

  TTestReport cancel = r;
  cancel.No = 2;
  cancel.Cancel = true;
  cancel.ReportTime = FOrigin + 6 * OneSecond;
  Process(6, {cancel});
  const TEEWRec shown = LastPanelReport();
  EXPECT_TRUE(shown.IsCancel);
  EXPECT_EQ(shown.ArrivalTime, -1.0);
  EXPECT_FALSE(redOnTheSCircle());
  // The feed carries the cancel on; EEW mode ends 30 s after it.
  const QList<int> on = Run(7, 60, {cancel});
  ASSERT_FALSE(on.isEmpty());
  EXPECT_EQ(on.last(), 35);  // the cancel came at 6.3 s, 35.5 is the last second within 30 s
  EXPECT_EQ(FHost.SubPanels.back(), spJmaList);
  // No alarm for the cancel beyond the first warning's.
  EXPECT_EQ(FHost.Sounds, std::vector<TEEWSound>{NewWarning});
}

TEST_F(EEWModeTest, ASilentFeedShowsAsStoppedAndEndsEEWMode) {
  Configure([](TMonitorSnapshot& s) { s.Timings.AfterLastUpdate = 180; });
  Process(5, {Noto(1)});
  const size_t panelCalls = FHost.EEWPanel.size();
  // Ticks without documents, driven by the clock.
  const auto tickAt = [&](double second) {
    SetClock(FOrigin + second * OneSecond);
    FLayer->OnTimer();
  };
  tickAt(9.0);
  EXPECT_FALSE(FLayer->FeedStopped());
  EXPECT_EQ(FHost.StoppedCalls, 0);
  tickAt(10.5);
  EXPECT_TRUE(FLayer->FeedStopped());
  EXPECT_TRUE(FHost.Stopped);
  EXPECT_EQ(FHost.StoppedAt, QStringLiteral("16:10:05"));
  // The countdown runs on once a second while the warning holds.
  tickAt(11.6);
  tickAt(11.8);
  tickAt(12.6);
  EXPECT_EQ(FHost.EEWPanel.size(), panelCalls + 3);
  EXPECT_TRUE(FLayer->EEWMode());
  tickAt(184.0);
  EXPECT_TRUE(FLayer->EEWMode());
  FHost.PanelVisible = true;
  tickAt(186.0);
  EXPECT_FALSE(FLayer->EEWMode());
  EXPECT_FALSE(FHost.PanelVisible);  // the intensity list of the last document goes too
  EXPECT_EQ(FHost.SubPanels.back(), spJmaList);
  EXPECT_EQ(FLayer->ViewIndex(), 4);
  // The circles are gone from the picture.
  const TPoint epi = LatLonToMapXY({137.2f, 37.5f});
  EXPECT_EQ(FLayer->Bitmap().pixel(epi.X, epi.Y), 0xFF203040u);
  // Documents again: the indicator goes.
  Process(200, {});
  EXPECT_FALSE(FLayer->FeedStopped());
  EXPECT_FALSE(FHost.Stopped);
  EXPECT_EQ(FHost.StoppedCalls, 2);
}

TEST_F(EEWModeTest, FailedFetchesCountAsSilence) {
  Process(5, {});
  for (int t = 6; t <= 12; ++t) {
    SetClock(FOrigin + t * OneSecond);
    auto failed = std::make_unique<TResponseRec>();
    InitResponseRec(*failed, nullptr, FClock.Now(), 404);
    QueuePush(Responses(), std::move(failed));
    FLayer->OnTimer();
  }
  EXPECT_TRUE(FHost.Stopped);
}

// ---- bad input ----

struct TBadCase {
  const char* Name;
  std::function<void(TEEWRec&, TDateTime origin)> Spoil;
};

class BadReportTest : public EEWModeTest, public ::testing::WithParamInterface<TBadCase> {};

TEST_P(BadReportTest, NeverShowsACountdownOrRaisesAnAlarm) {
  Configure([](TMonitorSnapshot& s) { s.EstShindoEnabled = true; });
  SetClock(FOrigin + 5.3 * OneSecond);
  QueueDocument(MonitorDocument(FOrigin + 5 * OneSecond, {Noto(1)}),
                [&](TKyoshinRec& doc) { GetParam().Spoil(*doc.EEWList.at(0), FOrigin); });
  FLayer->OnTimer();
  EXPECT_FALSE(FLayer->EEWMode());
  for (const auto& shown : FHost.EEWPanel) EXPECT_FALSE(shown && shown->ArrivalTime > 0);
  EXPECT_TRUE(FHost.Sounds.empty());
  EXPECT_TRUE(FHost.Notifications.empty());
  EXPECT_EQ(FHost.Wakeups, 0);
  // Logged once, not every second.
  Process(6, {});
  SetClock(FOrigin + 7.3 * OneSecond);
  QueueDocument(MonitorDocument(FOrigin + 7 * OneSecond, {Noto(1)}),
                [&](TKyoshinRec& doc) { GetParam().Spoil(*doc.EEWList.at(0), FOrigin); });
  FLayer->OnTimer();
  EXPECT_EQ(LogLines(ltError).filter(QStringLiteral("TKyoshinLayer.CheckReport")).size(), 1);
}

constexpr double Nan = std::numeric_limits<double>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Cases, BadReportTest,
    ::testing::Values(
        TBadCase{"OriginTwoHoursAgo", [](TEEWRec& r, TDateTime o) { r.OriginTime = o - 2.0 / 24.0; }},
        TBadCase{"OriginTenMinutesAhead", [](TEEWRec& r, TDateTime o) { r.OriginTime = o + 600 * OneSecond; }},
        TBadCase{"OriginNotANumber", [](TEEWRec& r, TDateTime) { r.OriginTime = Nan; }},
        TBadCase{"NegativeRadius", [](TEEWRec& r, TDateTime) { r.SWaveRadius = -30.0f; }},
        TBadCase{"HugeRadius", [](TEEWRec& r, TDateTime) { r.PWaveRadius = 1.0e7f; }},
        TBadCase{"InfiniteRadius", [](TEEWRec& r, TDateTime) { r.SWaveRadius = Inf; }},
        TBadCase{"MagnitudeNotANumber", [](TEEWRec& r, TDateTime) { r.Magnitude = float(Nan); }},
        TBadCase{"InfiniteMagnitude", [](TEEWRec& r, TDateTime) { r.Magnitude = Inf; }}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ImplausibleReportTest, ASoundReportAndACancelPass) {
  TEEWRec r;
  r.ReportID = QStringLiteral("1");
  r.OriginTime = 45000.0;
  r.Magnitude = 6.5f;
  r.PWaveRadius = 1600.0f;  // long after the origin, still a front
  EXPECT_EQ(TKyoshinLayer::ImplausibleReason(r, 45000.0 + 300 * OneSecond), QString());
  // A cancel may carry anything else.
  r.IsCancel = true;
  r.Magnitude = float(Nan);
  EXPECT_EQ(TKyoshinLayer::ImplausibleReason(r, 45000.0), QString());
}

// ---- the settings of EEW mode ----

TEST_F(EEWModeTest, EachTimingEndsEEWModeAsItsCaptionSaysOnceTheSWaveHasPassed) {
  struct TCase {
    const char* Name;
    TPointF User;
    std::function<void(TEEWTimings&)> Set;
    std::vector<TTestReport> Reports;
    int LastOn;  // the last second in EEW mode; 0: when the S wave has passed Tokyo by 30 s
  };
  TTestReport plain = Noto(1), last = Noto(1);
  last.Final = true;
  // Next to the epicentre the S wave has passed at once, and 10 s later the timings may end the warning.
  const TPointF near{137.2f, 37.45f}, tokyo = FLocation.PointF;
  const auto sTen = [](TEEWTimings& t) { t.AfterSWaveReached = 10; };
  const TCase cases[] = {
      {"AfterEachReport60", near, sTen, {plain}, 64},
      {"AfterEachReport90", near, [&](TEEWTimings& t) { sTen(t); t.AfterEachReport = 90; }, {plain}, 94},
      {"AfterLastReport30", near, sTen, {last}, 34},
      {"AfterLastReport10", near, [&](TEEWTimings& t) { sTen(t); t.AfterLastReport = 10; }, {last}, 14},
      // In Tokyo the S wave is still on its way when they run out: they cannot cut the warning short.
      {"AfterEachReport60InTokyo", tokyo, [](TEEWTimings&) {}, {plain}, 0},
      {"AfterLastReport10InTokyo", tokyo, [](TEEWTimings& t) { t.AfterLastReport = 10; }, {last}, 0},
  };
  for (const TCase& c : cases) {
    FLayer.reset();
    FHost = TRecordingHost();
    FLocation.PointF = c.User;
    FLayer = std::make_unique<TKyoshinLayer>(FHost, FBase, Context(), FeedContext(), false);
    Configure([&](TMonitorSnapshot& s) { c.Set(s.Timings); });
    const QList<int> on = Run(4, 200, c.Reports);
    ASSERT_FALSE(on.isEmpty()) << c.Name;
    EXPECT_EQ(on.first(), 4) << c.Name;
    const double arrival = (TableArrival(10, GetHubenyDistance({137.2f, 37.5f}, tokyo)) - FOrigin) / OneSecond;
    EXPECT_EQ(on.last(), c.LastOn ? c.LastOn : int(std::floor(arrival + 30 - 0.5))) << c.Name;
    EXPECT_EQ(on.size(), on.last() - 3) << c.Name;
  }
}

TEST_F(EEWModeTest, EEWModeEndsAfterTheSWaveReachedTheUser) {
  // The user 150 km from a 10 km deep quake: the S wave arrives at 42.4 s.
  FLocation.PointF = {137.2f, 36.15f};
  for (const int after : {30, 10}) {
    FLayer.reset();
    FHost = TRecordingHost();
    FLayer = std::make_unique<TKyoshinLayer>(FHost, FBase, Context(), FeedContext(), false);
    Configure([&](TMonitorSnapshot& s) { s.Timings.AfterSWaveReached = after; });
    TTestReport r = Noto(1);
    r.SRadius = QStringLiteral("0");  // the front says nothing; the table does
    QList<int> on;
    for (int t = 4; t < 100; ++t) {
      TTestReport now = r;
      // A new number every 3 s up to the final one at 19 s, which the feed then carries on.
      now.No = 1 + std::min(t, 19) / 3;
      now.Final = t >= 19;
      now.ReportTime = FOrigin + std::min(t, 19) * OneSecond;
      Process(t + 0.2, {now});
      if (FLayer->EEWMode()) on << t;
    }
    const double arrival = (TableArrival(10, FLayer->DistanceBetween()) - FOrigin) / OneSecond;
    ASSERT_FALSE(on.isEmpty());
    // Processed at t + 0.5: the last second within `after` of the arrival
    // (later than 30 s after the final report).
    EXPECT_EQ(on.last(), int(std::floor(arrival + after - 0.5))) << after;
  }
}

TEST_F(EEWModeTest, AReportOlderThanTheAcceptableDelayIsNotNew) {
  Configure([](TMonitorSnapshot& s) {
    s.Timings.AcceptableReportDelay = 10;
    s.Screenshot = true;
  });
  QImage shot(20, 20, QImage::Format_ARGB32);
  shot.fill(Qt::blue);
  FHost.ScreenShot = shot;
  TTestReport r = Noto(1);
  r.ReportTime = FOrigin;  // issued at the origin, received 12 s later
  Process(12, {r});
  EXPECT_TRUE(FLayer->EEWMode());
  EXPECT_FALSE(LastPanelReport().IsNewReport);
  EXPECT_TRUE(FHost.Sounds.empty());
  EXPECT_FALSE(QFile::exists(FFolder.FilePath(QStringLiteral("Pictures/EEW_20240101161000_1.png"))));
  // 8 s late is acceptable.
  r.No = 2;
  r.ReportTime = FOrigin + 5 * OneSecond;
  Process(13, {r});
  EXPECT_TRUE(LastPanelReport().IsNewReport);
  EXPECT_TRUE(QFile::exists(FFolder.FilePath(QStringLiteral("Pictures/EEW_20240101161000_2.png"))));
}

TEST_F(EEWModeTest, MoveAndZoomMapKeepsTheWindowWhenOff) {
  Configure([](TMonitorSnapshot& s) { s.MoveAndZoomMap = false; });
  Process(5, {Sanriku(1)});  // region 5, away from the default window
  EXPECT_EQ(FLayer->ViewIndex(), 4);
  EXPECT_EQ(FHost.PanelPosCount, 0);
  Process(6, {});
  Configure([](TMonitorSnapshot& s) { s.MoveAndZoomMap = true; });
  TTestReport next = Sanriku(1);
  next.Id = QStringLiteral("20240101161030");
  next.ReportTime = FOrigin + 30 * OneSecond;
  Process(30, {next});
  EXPECT_EQ(FLayer->ViewIndex(), 5);
}

TEST_F(EEWModeTest, StayOnTopLastsAsLongAsEEWMode) {
  Process(5, {Noto(1)});
  Process(6, {Noto(1)});
  EXPECT_EQ(FHost.OnTop, (std::vector<bool>{true}));
  // The feed has let go of it; it ends once its S wave has passed Tokyo by 30 s.
  Process(7, {});
  EXPECT_EQ(FHost.OnTop, (std::vector<bool>{true}));
  Process(130, {});
  EXPECT_EQ(FHost.OnTop, (std::vector<bool>{true, false}));
  Configure([](TMonitorSnapshot& s) { s.StayOnTop = false; });
  TTestReport next = Noto(1);
  next.Id = QStringLiteral("20240101161030");
  next.ReportTime = FOrigin + 140 * OneSecond;
  Process(140, {next});
  Process(141, {});
  EXPECT_EQ(FHost.OnTop.size(), 2u);
}

TEST_F(EEWModeTest, WakeupComesWithEachNewWarningOnlyWhenSwitchedOn) {
  Process(5, {Noto(1)});
  Process(6, {Noto(2)});  // the same warning again: no second wake-up
  EXPECT_EQ(FHost.Wakeups, 1);
  Process(7, {Noto(2), Sanriku(1)});
  EXPECT_EQ(FHost.Wakeups, 2);
  Process(8, {});
  Configure([](TMonitorSnapshot& s) { s.Wakeup = false; });
  TTestReport next = Noto(1);
  next.Id = QStringLiteral("20240101161030");
  next.ReportTime = FOrigin + 30 * OneSecond;
  Process(30, {next});
  EXPECT_EQ(FHost.Wakeups, 2);
  EXPECT_EQ(FHost.Sounds.back(), NewWarning);  // the sound still plays
}

TEST_F(EEWModeTest, TheSoundsPlayOncePerEventAndLevel) {
  Configure([](TMonitorSnapshot& s) {
    s.EstShindoEnabled = true;
    s.SoundOverInt = 3.0f;
  });
  // A user close to the Noto quake: a strong estimate, the S wave there at 12.2 s.
  FLocation.PointF = {137.2f, 37.14f};
  TTestReport r = Noto(1);
  r.SRadius = QStringLiteral("0");
  Process(5, {r});
  ASSERT_GE(LastPanelReport().EstShindo, 3.0f);
  EXPECT_EQ(FHost.Sounds, (std::vector<TEEWSound>{NewWarning, OverIntensity}));
  for (int t = 6; t < 12; ++t) Process(t, {r});
  EXPECT_EQ(FHost.Sounds.size(), 2u);
  Process(12.5, {r});
  Process(13.5, {r});
  EXPECT_EQ(FHost.Sounds, (std::vector<TEEWSound>{NewWarning, OverIntensity, SWaveArrival}));
  // The maximum intensity rises a class: the warning sound again, once.
  r.No = 2;
  r.Intensity = QStringLiteral("6-");
  r.ReportTime = FOrigin + 14 * OneSecond;
  Process(14, {r});
  Process(15, {r});
  EXPECT_EQ(FHost.Sounds, (std::vector<TEEWSound>{NewWarning, OverIntensity, SWaveArrival, NewWarning}));
}

TEST_F(EEWModeTest, BelowSoundOverIntThereIsNoIntensityOrArrivalSound) {
  Configure([](TMonitorSnapshot& s) {
    s.EstShindoEnabled = true;
    s.SoundOverInt = 6.5f;
  });
  FLocation.PointF = {137.2f, 37.14f};
  TTestReport r = Noto(1);
  r.SRadius = QStringLiteral("0");
  for (int t = 5; t < 20; ++t) Process(t, {r});
  EXPECT_EQ(FHost.Sounds, std::vector<TEEWSound>{NewWarning});
}

TEST_F(EEWModeTest, TrainingSoundsOnlyWhenAsked) {
  const auto drill = [&](const QString& id, int second) {
    auto rec = std::make_unique<TEEWRec>();
    InitEEWRec(*rec, id);
    rec->ReportNo = 1;
    rec->OriginTime = FOrigin + second * OneSecond;
    rec->ReportTime = rec->OriginTime;
    rec->Epicenter = {137.2f, 37.5f};
    rec->EpicenterXY = LatLonToMapXY(rec->Epicenter);
    rec->Magnitude = 6.0f;
    rec->MaxShindoSingle = 4.5f;
    QueuePush(FInjection, std::move(rec));
    Process(second, {});
  };
  drill(QStringLiteral("T1"), 5);
  EXPECT_TRUE(FHost.Sounds.empty());
  EXPECT_TRUE(FHost.Notifications.empty());
  Process(6, {});
  Configure([](TMonitorSnapshot& s) { s.TrainingAlarm = true; });
  drill(QStringLiteral("T2"), 30);
  EXPECT_EQ(FHost.Sounds, std::vector<TEEWSound>{NewWarning});
  ASSERT_EQ(FHost.Notifications.size(), 1u);
  EXPECT_TRUE(FHost.Notifications[0].first.startsWith(QStringLiteral("【訓練】")));
}

TEST_F(EEWModeTest, ADesktopNotificationForAWarningAndForItsCancelUnlessSwitchedOff) {
  Process(5, {Noto(1)});
  Process(6, {Noto(2)});
  ASSERT_EQ(FHost.Notifications.size(), 1u);
  EXPECT_EQ(FHost.Notifications[0].first, QStringLiteral("緊急地震速報（予報）"));
  const QString body = FHost.Notifications[0].second;
  EXPECT_TRUE(body.startsWith(QStringLiteral("石川県能登地方 M7.0 最大震度5弱 到達まであと"))) << body.toStdString();
  EXPECT_TRUE(body.endsWith(QStringLiteral("秒（強震モニタ）"))) << body.toStdString();
  TTestReport cancel = Noto(3);
  cancel.Cancel = true;
  cancel.ReportTime = FOrigin + 7 * OneSecond;
  Process(7, {cancel});
  Process(8, {cancel});
  ASSERT_EQ(FHost.Notifications.size(), 2u);
  EXPECT_EQ(FHost.Notifications[1].first, QStringLiteral("緊急地震速報（取消）"));
  EXPECT_EQ(FHost.Notifications[1].second, QStringLiteral("石川県能登地方の緊急地震速報は取り消されました（強震モニタ）"));

  Process(9, {});
  Configure([](TMonitorSnapshot& s) { s.DesktopNotification = false; });
  TTestReport next = Noto(1);
  next.Id = QStringLiteral("20240101161030");
  next.ReportTime = FOrigin + 30 * OneSecond;
  Process(30, {next});
  EXPECT_EQ(FHost.Notifications.size(), 2u);
}

}  // namespace
