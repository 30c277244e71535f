// When a warning ends: never before its S wave has passed the user, never
// while new reports keep coming, and back again with a new report number.
// Every test drives the clock offset; nothing sleeps.

#include "KyoshinLayerFixture.h"
#include "TEEWCatalogue.h"
#include "TEEWLogWriter.h"
#include "TEpisodeRecording.h"
#include "TRealTimeDecoder.h"
#include "TSojihyoTable.h"

#include <QDir>
#include <QFile>

#include <map>
#include <set>

namespace {

constexpr auto NewWarning = TEEWSound::NewWarning;
constexpr auto SWaveArrival = TEEWSound::SWaveArrival;

class EEWEndingTest : public KyoshinLayerTest {
 protected:
  void SetUp() override {
    KyoshinLayerTest::SetUp();
    TSojihyoTable::LoadSojihyo(FTable);
  }
  TTestReport Noto(int no, int reportSecond) const {
    TTestReport r = Report(QStringLiteral("20240101161000"), no);
    r.ReportTime = FOrigin + reportSecond * OneSecond;
    return r;
  }
  // Another quake's first report: id, region, position, maximum intensity, magnitude.
  TTestReport Quake(const char* id, const char* name, const char* lon, const char* lat, const char* intensity,
                    const char* magnitude, int reportSecond) const {
    TTestReport r = Noto(1, reportSecond);
    r.Id = QString::fromLatin1(id);
    r.Name = QString::fromUtf8(name);
    r.Lon = QString::fromLatin1(lon);
    r.Lat = QString::fromLatin1(lat);
    r.Intensity = QString::fromLatin1(intensity);
    r.Magnitude = QString::fromLatin1(magnitude);
    return r;
  }
  // Seconds after the origin at which the S wave of a quake at `epicenter`
  // (10 km deep) reaches the user, by the built-in table.
  double ArrivalSecond(TPointF epicenter, int depth = 10) const {
    const double km = GetHubenyDistance(epicenter, FLocation.PointF);
    return TSojihyoTable::STravelTime(FTable.get(), depth, km);
  }
  // The document of `second` with the fronts the feed would send then.
  void Feed(double second, std::vector<TTestReport> reports) {
    for (TTestReport& r : reports) {
      float p = 0, s = 0;
      TSojihyoTable::EEWSecToDistance(FTable.get(), 10, p, s, float(std::floor(second)));
      r.PRadius = QString::number(p, 'f', 1);
      r.SRadius = QString::number(s, 'f', 1);
    }
    Process(second, reports);
  }
  QStringList LoggedNumbers(const QString& id) const {
    QStringList numbers;
    for (const QString& line : ReadLines(TEEWLogWriter::EEWLogPath(FFolder.Path(), id)))
      if (line.startsWith(QStringLiteral("ReportNo="))) numbers << line.mid(9);
    return numbers;
  }

  std::unique_ptr<TSojihyoList> FTable;
};

TEST_F(EEWEndingTest, AFinalReportDoesNotEndTheWarningBeforeTheSWaveHasPassedTheUser) {
  // The user in Tokyo, about 300 km from the quake: the S wave needs well over a minute.
  const double arrival = ArrivalSecond({137.2f, 37.5f});
  ASSERT_GT(arrival, 70.0);
  const int finalAt = int(std::floor(arrival)) - 40;  // final + 30 s is still 10 s before the arrival
  for (const int after : {30, 10}) {
    SCOPED_TRACE(after);
    FLayer.reset();
    FHost = TRecordingHost();
    FLayer = std::make_unique<TKyoshinLayer>(FHost, FBase, Context(), FeedContext(), false);
    Configure([&](TMonitorSnapshot& s) { s.Timings.AfterSWaveReached = after; });
    QList<int> on;
    for (int t = 4; t < 200; ++t) {
      // A new number every 4 s up to the final one, which the feed then carries on.
      TTestReport r = Noto(std::min(t, finalAt) / 4 + 1, std::min(t, finalAt));
      r.Final = t >= finalAt;
      Feed(t, {r});
      if (FLayer->EEWMode()) on << t;
      if (t == finalAt + 30) {
        // 30 s after the final report, 10 s to go: still counting down.
        ASSERT_TRUE(FLayer->EEWMode());
        const TEEWRec shown = LastPanelReport();
        EXPECT_TRUE(shown.IsFinal);
        EXPECT_GT(shown.ArrivalTime, FClock.Now());
        EXPECT_NEAR((shown.ArrivalTime - FClock.Now()) / OneSecond, 10.0, 1.0);
      }
    }
    ASSERT_FALSE(on.isEmpty());
    EXPECT_EQ(on.first(), 4);
    EXPECT_EQ(on.size(), on.last() - 3);  // never left in between
    // Processed at t + 0.3: the last second within `after` of the arrival.
    EXPECT_EQ(on.last(), int(std::floor(arrival + after - 0.3)));
  }
}

TEST_F(EEWEndingTest, TheWarningStaysWhileTheFeedDropsItBeforeTheSWaveHasPassed) {
  const double arrival = ArrivalSecond({137.2f, 37.5f});
  for (int t = 4; t <= 10; ++t) Feed(t, {Noto(t - 3, t)});
  const int panelCalls = int(FHost.EEWPanel.size());
  // The feed lets go of the quake at once; its warning holds from memory,
  // counting down, with fronts computed from the table.
  QList<int> on;
  for (int t = 11; t < 150; ++t) {
    Feed(t, {});
    if (FLayer->EEWMode()) on << t;
  }
  ASSERT_FALSE(on.isEmpty());
  EXPECT_EQ(on.first(), 11);
  EXPECT_EQ(on.last(), int(std::floor(arrival + 30 - 0.3)));
  EXPECT_EQ(on.size(), on.last() - 10);
  ASSERT_GT(int(FHost.EEWPanel.size()), panelCalls + 60);
  const TEEWRec held = *FHost.EEWPanel[size_t(panelCalls) + 50];
  EXPECT_EQ(held.ReportNo, 7);
  EXPECT_FALSE(held.IsNewReport);
  float p = 0, s = 0;
  ASSERT_TRUE(TSojihyoTable::EEWSecToDistance(FTable.get(), 10, p, s, 61.0f));
  EXPECT_NEAR(held.SWaveRadius, s, 0.01f);  // for the document's second, 61 s after the origin
  // Held reports are neither logged nor new again.
  EXPECT_EQ(LoggedNumbers(Noto(1, 4).Id).size(), 0);  // logging is off by default
  // The arrival sound still plays for it.
  EXPECT_EQ(FHost.Sounds, (std::vector<TEEWSound>{NewWarning, SWaveArrival}));
}

TEST_F(EEWEndingTest, NewNumbersKeepAWarningLongAfterItsSWavePassedAndEachOneIsLogged) {
  Configure([](TMonitorSnapshot& s) { s.AddToLog = true; });
  // The user next to the epicentre: the S wave passes within seconds.
  FLocation.PointF = {137.2f, 37.45f};
  ASSERT_LT(ArrivalSecond({137.2f, 37.5f}), 5.0);
  QList<int> off;
  int no = 0;
  for (int t = 4; t <= 440; ++t) {
    // A new number every 20 s, as Noto's last reports came, up to 364 s.
    if (t <= 364 && (t - 4) % 20 == 0) ++no;
    // After the last number the documents come at .8, clear of the 60 s boundary.
    Feed(t + (t > 364 ? 0.5 : 0.0), {Noto(no, 4 + (no - 1) * 20)});
    if (!FLayer->EEWMode()) off << t;
  }
  ASSERT_EQ(no, 19);
  // Ended only 60 s (AfterEachReport) after the last new number.
  ASSERT_FALSE(off.isEmpty());
  EXPECT_EQ(off.first(), 424);
  QStringList all;
  for (int i = 1; i <= no; ++i) all << QString::number(i);
  EXPECT_EQ(LoggedNumbers(Noto(1, 4).Id), all);
}

TEST_F(EEWEndingTest, AStrongerWarningIsNotReplacedByAWeakerOneWhileItIsStillComing) {
  // A 6強 off Sanriku whose S wave reaches Tokyo late, and a newer, weaker one nearby that keeps being reported.
  TTestReport strong = Quake("20240101161000", "三陸沖", "E143.0", "N39.0", "6+", "7.2", 2);
  strong.Final = true;
  TTestReport weak = Quake("20240101161010", "茨城県南部", "E140.0", "N36.0", "4", "5.0", 10);
  weak.Origin = FOrigin + 10 * OneSecond;
  const double arrival = ArrivalSecond({143.0f, 39.0f});
  ASSERT_GT(arrival, 100.0);
  std::map<int, QString> leader;
  for (int t = 4; t < 220; ++t) {
    std::vector<TTestReport> reports;
    if (t < 40) reports.push_back(strong);  // final from the start, carried 36 s
    if (t >= 12) {
      TTestReport w = weak;
      w.No = 1 + (t - 12) / 5;  // still being reported
      w.ReportTime = FOrigin + t * OneSecond;
      reports.push_back(w);
    }
    Process(t, reports);
    ASSERT_TRUE(FLayer->EEWMode()) << t;
    leader[t] = LastPanelReport().EpicenterName;
  }
  for (int t = 4; t <= int(std::floor(arrival + 30 - 0.3)); ++t) EXPECT_EQ(leader[t], QStringLiteral("三陸沖")) << t;
  EXPECT_EQ(leader[int(std::floor(arrival + 30 - 0.3)) + 1], QStringLiteral("茨城県南部"));
}

TEST_F(EEWEndingTest, AnEndedWarningComesBackWithANewReportNumber) {
  Configure([](TMonitorSnapshot& s) {
    s.AddToLog = true;
    s.Screenshot = true;
  });
  QImage shot(20, 20, QImage::Format_ARGB32);
  shot.fill(Qt::blue);
  FHost.ScreenShot = shot;
  FLocation.PointF = {137.2f, 37.45f};
  // The feed carries the report with its text, as fetched, so that the episode is recorded.
  const auto feedWithText = [&](int t, const TTestReport& r) {
    // The first document at .8, the others at .3: no end falls on the boundary of a second.
    SetClock(FOrigin + (t + (t == 4 ? 0.8 : 0.3)) * OneSecond);
    auto response = std::make_unique<TResponseRec>();
    response->Body = MonitorDocument(FOrigin + t * OneSecond, {r});
    InitResponseRec(*response, FLayer->Feed().Decode(response->Body), FClock.Now(), 200);
    response->ReportTime = FOrigin + t * OneSecond;
    QueuePush(Responses(), std::move(response));
    FLayer->OnTimer();
  };
  TTestReport r = Noto(1, 4);
  r.Final = true;
  int endedAt = 0;
  for (int t = 4; t < 80 && !endedAt; ++t) {
    feedWithText(t, r);
    if (!FLayer->EEWMode()) endedAt = t;
  }
  ASSERT_EQ(endedAt, 35);  // final at 4.8 s, S wave long passed: 30 s later
  for (int t = 36; t < 260; ++t) feedWithText(t, r);  // the feed still carries the old number
  EXPECT_FALSE(FLayer->EEWMode());
  EXPECT_FALSE(FLayer->Recorder().Recording());  // two minutes after the episode

  TTestReport next = Noto(2, 260);
  next.Final = true;
  feedWithText(260, next);
  EXPECT_TRUE(FLayer->EEWMode());
  EXPECT_EQ(LastPanelReport().ReportNo, 2);
  EXPECT_TRUE(LastPanelReport().IsNewReport);
  EXPECT_EQ(LoggedNumbers(r.Id), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
  EXPECT_TRUE(QFile::exists(FFolder.FilePath(QStringLiteral("Pictures/EEW_20240101161000_2.png"))));
  EXPECT_TRUE(FLayer->Recorder().Recording());
  // The same class: no second alarm (the S wave passed the user at the first report).
  const std::vector<TEEWSound> before{NewWarning, SWaveArrival};
  EXPECT_EQ(FHost.Sounds, before);
  // A higher class is a new alarm.
  TTestReport higher = Noto(3, 262);
  higher.Intensity = QStringLiteral("6-");
  feedWithText(262, higher);
  EXPECT_EQ(FHost.Sounds, (std::vector<TEEWSound>{NewWarning, SWaveArrival, NewWarning}));
}

TEST_F(EEWEndingTest, EachReportIsLoggedAndPicturedWithItsOwnEvent) {
  Configure([](TMonitorSnapshot& s) {
    s.AddToLog = true;
    s.Screenshot = true;
    s.EstShindoEnabled = true;
  });
  QImage shot(20, 20, QImage::Format_ARGB32);
  shot.fill(Qt::blue);
  FHost.ScreenShot = shot;
  const TTestReport noto = Noto(1, 5);
  // Not leading: a lower maximum intensity.
  const TTestReport sanriku = Quake("20240101161003", "三陸沖", "E143.5", "N38.5", "4", "6.9", 6);
  Process(5, {noto});
  Process(6, {noto, sanriku});
  ASSERT_EQ(LastPanelReport().ReportID, noto.Id);
  const TPointF tokyo = FLocation.PointF;
  const auto logged = [&](const QString& id) {
    for (const QString& line : ReadLines(TEEWLogWriter::EEWLogPath(FFolder.Path(), id)))
      if (line.startsWith(QStringLiteral("EstShindo="))) return line;
    return QString();
  };
  const auto expected = [](float estimate) {
    TEEWRec r;
    r.EstShindo = estimate;
    for (const QString& line : EEWRecToText(r).split(QStringLiteral("\r\n")))
      if (line.startsWith(QStringLiteral("EstShindo="))) return line;
    return QString();
  };
  const float sanrikuEst = GetShindo({143.5f, 38.5f}, 10, tokyo, 1.0f, 6.9f);
  ASSERT_GE(sanrikuEst, 0.5f);
  EXPECT_EQ(logged(sanriku.Id), expected(sanrikuEst));
  EXPECT_EQ(logged(noto.Id), expected(GetShindo({137.2f, 37.5f}, 10, tokyo, 1.0f, 7.0f)));
  // The picture of the Sanriku report was taken with Sanriku in the panel,
  // which then shows the leading report again.
  ASSERT_EQ(FHost.ShotReports.size(), 2u);
  EXPECT_EQ(FHost.ShotReports[0], noto.Id);
  EXPECT_EQ(FHost.ShotReports[1], sanriku.Id);
  EXPECT_EQ(FHost.PanelShows, noto.Id);
  EXPECT_TRUE(QFile::exists(FFolder.FilePath(QStringLiteral("Pictures/EEW_20240101161003_1.png"))));
}

TEST_F(EEWEndingTest, OnAStoppedFeedTheFrontsGrowFromTheTableDrawnDashed) {
  Feed(5, {Noto(1, 5)});
  const TPoint epi = LatLonToMapXY({137.2f, 37.5f});
  const auto redAt = [&](double angle, int radius) {
    const int x = epi.X + int(std::lround(radius * std::cos(angle)));
    const int y = epi.Y + int(std::lround(radius * std::sin(angle)));
    const QColor c = QColor::fromRgba(FLayer->Bitmap().pixel(x, y));
    return c.red() > 120 && c.green() < 90 && c.blue() < 90;
  };
  // The red pixels found around the epicentre at one radius, over 360 directions.
  const auto redCount = [&](int radius) {
    int red = 0;
    for (int i = 0; i < 360; ++i) red += redAt(i * M_PI / 180.0, radius) ? 1 : 0;
    return red;
  };
  const auto frontPixels = [&](float seconds) {
    float p = 0, s = 0;
    EXPECT_TRUE(TSojihyoTable::EEWSecToDistance(FTable.get(), 10, p, s, seconds));
    return RadiusToMapPixels({137.2f, 37.5f}, s);
  };
  const auto onCircle = [&](int radius) {
    return std::max({redCount(radius - 1), redCount(radius), redCount(radius + 1)});
  };
  const int r30 = frontPixels(30.0f), r40 = frontPixels(40.0f);
  ASSERT_GT(r30, 25);  // clear of the epicentre's icon
  ASSERT_GT(r40, r30 + 5);
  // No document after 5 s: the S front is where the table puts it, second by second.
  for (const double second : {9.0, 12.0, 20.0, 30.0}) {
    SetClock(FOrigin + second * OneSecond);
    FLayer->OnTimer();
  }
  ASSERT_TRUE(FLayer->FeedStopped());
  const int at30 = onCircle(r30);
  // Drawn, but dashed: a good part of the circle, not all of it.
  EXPECT_GT(at30, 90);
  EXPECT_LT(at30, 300);
  SetClock(FOrigin + 40 * OneSecond);
  FLayer->OnTimer();
  const int at40 = onCircle(r40);
  EXPECT_GT(at40, 90);
  EXPECT_LT(at40, 300);
  EXPECT_LT(redCount(r30), 10);  // the front of ten seconds before is gone
}

// The real 2024-01-01 Noto sequence from the built-in catalogue, as the feed carried it:
// each second the newest report of that second, the final one (46) for a minute more.
class NotoSequenceTest : public EEWEndingTest, public ::testing::WithParamInterface<std::pair<const char*, TPointF>> {};

TEST_P(NotoSequenceTest, EveryReportIsLoggedAndTheWarningLastsUntilTheSWavePassedTheUser) {
  FLocation.PointF = GetParam().second;
  FLocation.PointXY = LatLonToMapXY(FLocation.PointF);
  Configure([](TMonitorSnapshot& s) { s.AddToLog = true; });
  TEEWCatalogue catalogue;
  ASSERT_TRUE(catalogue.LoadBuiltIn());
  PMainListRec noto;
  for (const PMainListRec& e : catalogue.EEWList())
    if (e->ReportCount == 46 && std::abs(e->Epicenter.X - 137.2f) < 0.01f) noto = e;
  ASSERT_TRUE(noto);
  const std::vector<TReportRec*> reports = noto->Reports();
  ASSERT_EQ(reports.size(), 46u);
  const TDateTime origin = noto->OriginTime;
  const auto second = [&](TDateTime t) { return int(std::llround((t - origin) * SecsPerDay)); };
  // The feed's report of each second: the newest issued by then.
  std::map<int, const TReportRec*> bySecond;
  for (const TReportRec* r : reports) bySecond[second(r->ReportTime)] = r;
  const int first = bySecond.begin()->first, last = bySecond.rbegin()->first;
  const double arrival =
      TSojihyoTable::STravelTime(FTable.get(), 10, GetHubenyDistance({137.2f, 37.5f}, GetParam().second));
  ASSERT_GT(arrival, 0.0);
  std::set<int> carried;
  const TReportRec* current = nullptr;
  QList<int> on;
  const int end = std::max(last + 60, int(arrival) + 60);
  for (int t = first; t <= end; ++t) {
    if (bySecond.count(t)) current = bySecond[t];
    std::vector<TTestReport> doc;
    if (t <= last + 60) {
      TTestReport r;
      r.Id = QStringLiteral("20240101161013");
      r.No = current->ReportNo;
      r.Origin = origin;
      r.ReportTime = current->ReportTime;
      r.Lon = QStringLiteral("E%1").arg(current->Epicenter.X, 0, 'f', 1);
      r.Lat = QStringLiteral("N%1").arg(current->Epicenter.Y, 0, 'f', 1);
      r.Depth = current->Depth;
      r.Intensity = current->MaxShindo;
      r.Magnitude = QString::number(current->Magnitude, 'f', 1);
      r.Final = current->ReportNo == 46;
      float p = 0, s = 0;
      if (t > 0) TSojihyoTable::EEWSecToDistance(FTable.get(), current->DepthInt, p, s, float(t));
      r.PRadius = QString::number(p, 'f', 1);
      r.SRadius = QString::number(s, 'f', 1);
      doc.push_back(r);
      carried.insert(r.No);
    }
    SetClock(origin + (t + 0.3) * OneSecond);
    QueueDocument(MonitorDocument(origin + t * OneSecond, doc));
    FLayer->OnTimer();
    if (FLayer->EEWMode()) on << t;
  }
  // Every report the feed carried, from the first to the final one, is logged once.
  QStringList expected;
  for (const int no : carried) expected << QString::number(no);
  EXPECT_TRUE(carried.count(46));
  for (int no = 38; no <= 46; ++no) EXPECT_TRUE(carried.count(no)) << no;
  EXPECT_EQ(LoggedNumbers(QStringLiteral("20240101161013")), expected);
  // EEW mode from the first report without a break until the S wave passed the user (and 30 s more).
  ASSERT_FALSE(on.isEmpty());
  EXPECT_EQ(on.first(), first);
  EXPECT_EQ(on.size(), on.last() - first + 1);
  EXPECT_GE(on.last(), int(std::floor(arrival + 30 - 0.3)));
  // The final report's 30 s run out in second last + 30 itself (the clock moves on a
  // few milliseconds while a second is processed), so the mode lasts through last + 29.
  EXPECT_GE(on.last(), last + 29);
}

INSTANTIATE_TEST_SUITE_P(Users, NotoSequenceTest,
                         ::testing::Values(std::make_pair("Tokyo", TPointF{139.6922f, 35.6896f}),
                                           std::make_pair("Naha", TPointF{127.6809f, 26.2124f})),
                         [](const auto& info) { return std::string(info.param.first); });

}  // namespace
