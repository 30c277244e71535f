#include "DateTimeUtils.h"
#include "KyoshinLayerFixture.h"
#include "MonitorTestSupport.h"
#include "SeismicCalc.h"
#include "TEEWEventTracker.h"
#include "TEEWLogWriter.h"
#include "TFeedScenario.h"
#include "THttpTestServer.h"
#include "TKyoshinLayer.h"
#include "TLog.h"
#include "TOptions.h"
#include "TSojihyoTable.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

TEST_F(KyoshinLayerTest, CreationLoadsTheListsAndHandsOverTheScalePanel) {
  EXPECT_EQ(FLayer->Feed().Catalogue()->Sites.size(), 1550u);
  EXPECT_FALSE(FLayer->Feed().Catalogue()->Areas.empty());
  EXPECT_EQ(FLayer->ViewIndex(), 4);
  EXPECT_EQ(FLayer->ViewRect(), QRect(260, 23, 570, 690));
  EXPECT_FALSE(FLayer->MapPositionChanged);
  EXPECT_FALSE(FLayer->TimerEnabled());
  EXPECT_EQ(FHost.Scale.size(), QSize(256, 80));
  EXPECT_EQ(FLayer->Bitmap().size(), QSize(960, 970));
}

TEST_F(KyoshinLayerTest, EEWModeBeginsWithTheFirstReportAndEndsWithTheFirstDocumentWithoutOnceTheSWavePassed) {
  Process(0, {});
  EXPECT_FALSE(FLayer->EEWMode());
  EXPECT_TRUE(FHost.SubPanels.empty());
  EXPECT_EQ(FHost.JmaLocationCalls, 1);

  // 145E 38N lies in region 5: the view moves there.
  TTestReport r = Report(QStringLiteral("20240101161000"), 1);
  r.Lon = QStringLiteral("E145.0");
  r.Lat = QStringLiteral("N38.0");
  Process(5, {r});
  EXPECT_TRUE(FLayer->EEWMode());
  EXPECT_EQ(FHost.SubPanels, std::vector<TSubPanelItem>{spEEW});
  EXPECT_EQ(FLayer->ViewIndex(), 5);
  EXPECT_EQ(FLayer->ViewRect(), QRect(390, 110, 570, 690));
  EXPECT_EQ(FHost.PanelPosCount, 1);
  EXPECT_EQ(LastPanelReport().ReportID, r.Id);

  r.No = 2;
  Process(6, {r});
  EXPECT_TRUE(FLayer->EEWMode());
  EXPECT_EQ(FHost.SubPanels.size(), 1u);  // no second switch within the episode
  EXPECT_EQ(FHost.EEWPanel.size(), 2u);

  // The feed lets go of it while its S wave is still on the way to Tokyo: it holds.
  Process(7, {});
  EXPECT_TRUE(FLayer->EEWMode());
  EXPECT_EQ(FHost.EEWPanel.size(), 3u);
  EXPECT_EQ(LastPanelReport().ReportNo, 2);
  // The S wave passed Tokyo (about 130 s after the origin) 30 s ago: the first document without ends it.
  Process(170, {});
  EXPECT_FALSE(FLayer->EEWMode());
  EXPECT_EQ(FLayer->ViewIndex(), 4);
  EXPECT_EQ(FLayer->ViewRect(), QRect(260, 23, 570, 690));
  EXPECT_FALSE(FLayer->MapPositionChanged);
  EXPECT_EQ(FHost.PanelPosCount, 2);
  EXPECT_EQ(FHost.SubPanels.back(), spJmaList);
  EXPECT_EQ(FHost.JmaLocationCalls, 2);
  EXPECT_EQ(FHost.EEWPanel.size(), 3u);

  // Without the JMA list under the monitor no sub-page is shown after the episode.
  FHost.JmaList = false;
  r.Id = QStringLiteral("20240101161100");
  Process(200, {r});
  Process(201, {});
  EXPECT_EQ(FHost.SubPanels, (std::vector<TSubPanelItem>{spEEW, spJmaList, spEEW, spNone}));
}

TEST_F(KyoshinLayerTest, SecondsThatFailLeaveTheStateAlone) {
  Process(5, {Report(QStringLiteral("20240101161000"), 1)});
  ASSERT_TRUE(FLayer->EEWMode());
  auto failed = std::make_unique<TResponseRec>();
  InitResponseRec(*failed, nullptr, FClock.Now(), 404);
  QueuePush(Responses(), std::move(failed));
  FLayer->OnTimer();
  EXPECT_TRUE(FLayer->EEWMode());
  EXPECT_EQ(QueueCount(Responses()), 0);
}

struct TLeadCase {
  const char* Name;
  const char* IntensityA;
  const char* MagnitudeA;
  const char* IntensityB;
  const char* MagnitudeB;
  const char* Leader;  // "A" or "B"
};

class LeadingReportTest : public KyoshinLayerTest, public ::testing::WithParamInterface<TLeadCase> {};

TEST_P(LeadingReportTest, TheStrongestIntensityLeadsThenTheLargerMagnitude) {
  const TLeadCase& c = GetParam();
  TTestReport a = Report(QStringLiteral("20240101161000"), 1), b = Report(QStringLiteral("20240101161005"), 1);
  a.Intensity = QString::fromUtf8(c.IntensityA);
  a.Magnitude = QString::fromLatin1(c.MagnitudeA);
  b.Intensity = QString::fromUtf8(c.IntensityB);
  b.Magnitude = QString::fromLatin1(c.MagnitudeB);
  const QString leader = QString::fromLatin1(c.Leader) == u"A" ? a.Id : b.Id;
  Process(5, {a, b});
  EXPECT_EQ(LastPanelReport().ReportID, leader);
  Process(6, {b, a});  // the feed's order does not matter
  EXPECT_EQ(LastPanelReport().ReportID, leader);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LeadingReportTest,
    ::testing::Values(TLeadCase{"IntensityBeatsMagnitude", "5弱", "6.1", "5", "5.0", "B"},
                      TLeadCase{"HigherIntensityFirst", "6+", "5.0", "4", "7.5", "A"},
                      TLeadCase{"TieGoesToMagnitude", "5+", "6.0", "5強", "6.5", "B"},
                      TLeadCase{"TieOtherWay", "3", "4.8", "3", "4.1", "A"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(KyoshinLayerTest, AReportCarriedOnAndOnEndsEEWModeOnceItsSWavePassedAndIsNotNewAgain) {
  Configure([](TMonitorSnapshot& s) { s.AddToLog = true; });
  const TTestReport r = Report(QStringLiteral("20240101161000"), 3);
  // The feed carries the same report for 250 seconds. It is first seen at 5.3 s;
  // the later seconds are processed at .8.
  Process(5, {r});
  QList<int> modeOn;
  for (int t = 6; t < 255; ++t) {
    Process(t + 0.5, {r});
    if (FLayer->EEWMode()) modeOn << t;
  }
  // No new number for 60 s may end EEW mode, but only once the S wave has
  // passed Tokyo (by the table) by 30 s; the report list forgets the report
  // after 200 s, but the event stays over: it neither counts as new again nor
  // brings EEW mode back.
  std::unique_ptr<TSojihyoList> table;
  TSojihyoTable::LoadSojihyo(table);
  const double arrival =
      TSojihyoTable::STravelTime(table.get(), 10, GetHubenyDistance({137.2f, 37.5f}, FLocation.PointF));
  ASSERT_GT(arrival + 30, 65.8);
  EXPECT_EQ(modeOn.first(), 6);
  EXPECT_EQ(modeOn.last(), int(std::floor(arrival + 30 - 0.8)));
  EXPECT_EQ(modeOn.size(), modeOn.last() - 5);
  const QStringList debug = ReadLines(TEEWLogWriter::DebugLogPath(FFolder.Path(), r.Id));
  EXPECT_EQ(debug.size(), modeOn.size() + 1);
  EXPECT_EQ(debug.filter(QStringLiteral("IsNewReport:1,")).size(), 1);
  const QStringList log = ReadLines(TEEWLogWriter::EEWLogPath(FFolder.Path(), r.Id));
  EXPECT_EQ(log.count(QStringLiteral("----")), 1);
  EXPECT_TRUE(log.contains(QStringLiteral("ReportNo=3")));
  EXPECT_TRUE(log.contains(QStringLiteral("EpicenterName=石川県能登地方")));
  EXPECT_EQ(FHost.SubPanels, (std::vector<TSubPanelItem>{spEEW, spJmaList}));

  // A later number of the same event is news: it brings EEW mode back and is logged.
  TTestReport later = r;
  later.No = 4;
  later.ReportTime = FOrigin + 255 * OneSecond;
  Process(255, {later});
  EXPECT_TRUE(FLayer->EEWMode());
  EXPECT_TRUE(LastPanelReport().IsNewReport);
  EXPECT_EQ(ReadLines(TEEWLogWriter::EEWLogPath(FFolder.Path(), r.Id)).count(QStringLiteral("ReportNo=4")), 1);
}

TEST(EEWEventTrackerTest, AnEventThatTimedOutComesBackWithAHigherNumberOnly) {
  TEEWEventTracker tracker;
  const TEEWTimings timings;
  const TDateTime t0 = 45000.0;
  const auto document = [&](int no, double second) {
    std::vector<std::unique_ptr<TEEWRec>> list;
    list.push_back(std::make_unique<TEEWRec>());
    list.back()->ReportID = QStringLiteral("A");
    list.back()->ReportNo = no;
    tracker.Update(list, t0 + second * OneSecond, timings);
    return list.size();
  };
  EXPECT_EQ(document(1, 0), 1u);
  EXPECT_EQ(document(1, 60), 1u);
  EXPECT_EQ(document(1, 61), 0u);  // 60 s without a new number
  EXPECT_EQ(document(1, 62), 0u);
  EXPECT_EQ(document(2, 63), 1u);  // news again
  EXPECT_EQ(document(2, 100), 1u);
  EXPECT_EQ(document(2, 124), 0u);
}

TEST_F(KyoshinLayerTest, EachReportNumberIsLoggedOnceAndEverySecondGetsADebugLine) {
  Configure([](TMonitorSnapshot& s) { s.AddToLog = true; });
  TTestReport r = Report(QStringLiteral("20240101161000"), 1);
  r.PRadius = QStringLiteral("150.512");
  r.SRadius = QStringLiteral("85.204");
  r.ReportTime = FOrigin + 5 * OneSecond;
  Process(5, {r});
  Process(6, {r});
  Process(7, {r});
  r.No = 2;
  Process(8, {r});

  const QStringList log = ReadLines(TEEWLogWriter::EEWLogPath(FFolder.Path(), r.Id));
  EXPECT_EQ(log.count(QStringLiteral("----")), 2);
  EXPECT_EQ(log.count(QStringLiteral("ReportNo=1")), 1);
  EXPECT_EQ(log.count(QStringLiteral("ReportNo=2")), 1);

  const QStringList debug = ReadLines(TEEWLogWriter::DebugLogPath(FFolder.Path(), r.Id));
  ASSERT_EQ(debug.size(), 4);
  const TPoint xy = LatLonToMapXY({137.2f, 37.5f});
  const int pMap = RadiusToMapPixels({137.2f, 37.5f}, 150.512f), sMap = RadiusToMapPixels({137.2f, 37.5f}, 85.204f);
  EXPECT_EQ(debug[0], QStringLiteral("IsNewReport:1,2024-01-01 16:10:05-,1,1,石川県能登地方,%1-%2,PWR:150.512,"
                                     "SWR:85.204,PWRM:%3.0,SWRM:%4.0")
                          .arg(xy.X)
                          .arg(xy.Y)
                          .arg(pMap)
                          .arg(sMap));
  EXPECT_TRUE(debug[1].startsWith(QStringLiteral("IsNewReport:0,2024-01-01 16:10:05-,1,0,")));
  EXPECT_TRUE(debug[3].startsWith(QStringLiteral("IsNewReport:1,2024-01-01 16:10:05-,2,1,")));
}

TEST_F(KyoshinLayerTest, TheEEWLogIsWrittenOnlyWhenSwitchedOn) {
  const TTestReport r = Report(QStringLiteral("20240101161000"), 1);
  Process(5, {r});
  EXPECT_FALSE(QFile::exists(TEEWLogWriter::EEWLogPath(FFolder.Path(), r.Id)));
  EXPECT_EQ(ReadLines(TEEWLogWriter::DebugLogPath(FFolder.Path(), r.Id)).size(), 1);
}

TEST_F(KyoshinLayerTest, ReportIdsFromTheFeedNeverLeaveTheLogAndPictureFolders) {
  Configure([](TMonitorSnapshot& s) {
    s.AddToLog = true;
    s.Screenshot = true;
  });
  QImage shot(40, 30, QImage::Format_ARGB32);
  shot.fill(Qt::red);
  FHost.ScreenShot = shot;
  const TTestReport r = Report(QStringLiteral("../../etc/x:1\\y"), 1);
  Process(5, {r});

  const QString safe = QStringLiteral("______etc_x_1_y");
  EXPECT_EQ(TEEWLogWriter::SafeFileID(r.Id), safe);
  EXPECT_TRUE(QFile::exists(FFolder.FilePath(QStringLiteral("EEW_Log/") + safe + QStringLiteral(".log"))));
  EXPECT_TRUE(QFile::exists(FFolder.FilePath(QStringLiteral("EEW_Log/Debug_EEW_") + safe + QStringLiteral(".log"))));
  const QString picture = FFolder.FilePath(QStringLiteral("Pictures/EEW_") + safe + QStringLiteral("_1.png"));
  ASSERT_TRUE(QFile::exists(picture));
  EXPECT_EQ(QImage(picture).pixel(3, 3), QColor(Qt::red).rgba());

  // Nothing else was written anywhere in or above the application folder.
  QStringList files;
  QDirIterator it(FFolder.Path(), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = QDir(FFolder.Path()).relativeFilePath(it.next());
    if (!file.startsWith(QStringLiteral("Kelvor"))) files << file;  // the program's own logs
  }
  files.sort();
  EXPECT_EQ(files, (QStringList{QStringLiteral("EEW_Log/Debug_EEW_") + safe + QStringLiteral(".log"),
                                QStringLiteral("EEW_Log/") + safe + QStringLiteral(".log"),
                                QStringLiteral("Pictures/EEW_") + safe + QStringLiteral("_1.png")}));
  EXPECT_FALSE(QFile::exists(QDir(FFolder.Path()).filePath(QStringLiteral("../etc"))));
}

TEST_F(KyoshinLayerTest, AScreenshotIsTakenForEachNewLeadingReportOnly) {
  Configure([](TMonitorSnapshot& s) { s.Screenshot = true; });
  QImage shot(20, 20, QImage::Format_ARGB32);
  shot.fill(Qt::blue);
  FHost.ScreenShot = shot;
  TTestReport r = Report(QStringLiteral("20240101161000"), 1);
  Process(5, {r});
  const QString first = FFolder.FilePath(QStringLiteral("Pictures/EEW_20240101161000_1.png"));
  ASSERT_TRUE(QFile::exists(first));
  QFile::remove(first);
  Process(6, {r});
  EXPECT_FALSE(QFile::exists(first));
  r.No = 2;
  Process(7, {r});
  EXPECT_TRUE(QFile::exists(FFolder.FilePath(QStringLiteral("Pictures/EEW_20240101161000_2.png"))));

  // A window that gives no picture leaves no file.
  FHost.ScreenShot.reset();
  r.No = 3;
  Process(8, {r});
  EXPECT_FALSE(QFile::exists(FFolder.FilePath(QStringLiteral("Pictures/EEW_20240101161000_3.png"))));
}

TEST_F(KyoshinLayerTest, OnlyTheNewestTrainingReportIsUsedAndOnlyWhenTheFeedHasNone) {
  const auto push = [&](const QString& id) {
    auto rec = std::make_unique<TEEWRec>();
    InitEEWRec(*rec, id);
    rec->ReportNo = 1;
    rec->OriginTime = FOrigin;
    rec->Epicenter = {135.0f, 34.0f};
    rec->EpicenterXY = LatLonToMapXY(rec->Epicenter);
    rec->MaxShindoSingle = 4.0f;
    rec->Magnitude = 5.5f;
    QueuePush(FInjection, std::move(rec));
  };
  push(QStringLiteral("T1"));
  push(QStringLiteral("T2"));
  push(QStringLiteral("T3"));
  Process(5, {});
  EXPECT_TRUE(FLayer->EEWMode());
  EXPECT_EQ(QueueCount(FInjection), 0);
  EXPECT_EQ(LastPanelReport().ReportID, QStringLiteral("T3"));
  EXPECT_TRUE(LastPanelReport().IsTraining);
  EXPECT_FALSE(QFile::exists(TEEWLogWriter::DebugLogPath(FFolder.Path(), QStringLiteral("T1"))));
  EXPECT_FALSE(QFile::exists(TEEWLogWriter::DebugLogPath(FFolder.Path(), QStringLiteral("T2"))));

  // The feed's own report wins; the training report is dropped.
  push(QStringLiteral("T4"));
  const TTestReport real = Report(QStringLiteral("20240101161000"), 1);
  Process(6, {real});
  EXPECT_EQ(QueueCount(FInjection), 0);
  EXPECT_EQ(LastPanelReport().ReportID, real.Id);
  EXPECT_FALSE(LastPanelReport().IsTraining);
  EXPECT_FALSE(QFile::exists(TEEWLogWriter::DebugLogPath(FFolder.Path(), QStringLiteral("T4"))));

  // The feed lets go of its report while the S wave is still on its way to
  // Tokyo: that warning holds, and no drill hides it.
  push(QStringLiteral("T5"));
  Process(7, {});
  EXPECT_TRUE(FLayer->EEWMode());
  EXPECT_EQ(LastPanelReport().ReportID, real.Id);
  EXPECT_FALSE(QFile::exists(TEEWLogWriter::DebugLogPath(FFolder.Path(), QStringLiteral("T5"))));

  // Long after: a report is used once; without a fresh push the drill ends
  // (its S wave passed Tokyo long ago).
  Process(200, {});
  ASSERT_FALSE(FLayer->EEWMode());
  push(QStringLiteral("T6"));
  Process(201, {});
  EXPECT_TRUE(FLayer->EEWMode());
  EXPECT_EQ(LastPanelReport().ReportID, QStringLiteral("T6"));
  Process(202, {});
  EXPECT_FALSE(FLayer->EEWMode());
}

TEST_F(KyoshinLayerTest, OnlyTheNewestQueuedDocumentIsDrawn) {
  for (int t = 1; t <= 3; ++t) QueueDocument(MonitorDocument(FOrigin + t * OneSecond, {}));
  FLayer->OnTimer();
  EXPECT_EQ(QueueCount(Responses()), 0);
  EXPECT_EQ(FHost.DateTimeText, QStringLiteral("2024-01-01 16:10:03"));
  EXPECT_EQ(FHost.JmaLocationCalls, 1);
}

TEST_F(KyoshinLayerTest, TheLabelsShowTheDocumentTimeAndTheChosenIndex) {
  Configure([](TMonitorSnapshot& s) {
    s.IndexCategory = 2;
    s.IndexItem = 3;
  });
  Process(12, {});
  EXPECT_EQ(FHost.DateTimeText, QStringLiteral("2024-01-01 16:10:12"));
  EXPECT_EQ(FHost.IndexText, QStringLiteral("長周期地震動周期3秒台"));
  EXPECT_EQ(TKyoshinLayer::IndexLabel(0, 1), QStringLiteral("地表リアルタイム震度"));
  EXPECT_EQ(TKyoshinLayer::IndexLabel(1, 0), QStringLiteral("地中最大加速度"));
}

TEST_F(KyoshinLayerTest, AnOutdatedSiteListOpensTheSiteListMakerOnceAndLeavesTheQueue) {
  // Two seconds laid out for a newer site list than the one in use, then one for it.
  QByteArray newer = MonitorDocument(FOrigin, {});
  newer.replace(QByteArray::number(qlonglong(FLayer->Feed().Catalogue()->ConfigID)), "20990101000000");
  QueueDocument(newer);
  QueueDocument(newer);
  EXPECT_TRUE(FLayer->Feed().SiteListOutdated());
  EXPECT_EQ(FLayer->Feed().NewerFeedSiteList(), 20990101000000);
  QueueDocument(MonitorDocument(FOrigin, {}));
  FLayer->OnTimer();
  FLayer->OnTimer();
  FLayer->OnTimer();
  EXPECT_EQ(FHost.Pages, std::vector<TPageItems>{piMakeSiteList});
  EXPECT_EQ(QueueCount(Responses()), 0);  // the second tick processed it
  EXPECT_EQ(FHost.JmaLocationCalls, 1);
  // Said once, not every second the feed sends it.
  EXPECT_EQ(LogLines(ltInfo).filter(QStringLiteral("SiteConfigIdError-new id:20990101000000")).size(), 1);
}

TEST_F(KyoshinLayerTest, NothingRunsWhileNotMonitoringOrClosing) {
  QueueDocument(MonitorDocument(FOrigin, {}));
  FMonitoring = false;
  FLayer->OnTimer();
  EXPECT_EQ(QueueCount(Responses()), 1);
  FMonitoring = true;
  FLayer->OnTimer();
  EXPECT_EQ(QueueCount(Responses()), 0);
  EXPECT_TRUE(FLayer->TimerEnabled());
  QueueDocument(MonitorDocument(FOrigin + OneSecond, {}));
  FClosing.Request();
  FLayer->OnTimer();
  EXPECT_EQ(QueueCount(Responses()), 1);
}

TEST_F(KyoshinLayerTest, AFailureInsideADocumentIsLoggedWithItsStep) {
  // A file where the log folder belongs: the debug line of the report cannot be written.
  QFile blocker(FFolder.FilePath(QStringLiteral("EEW_Log")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  Process(5, {Report(QStringLiteral("20240101161000"), 1)});
  const QStringList errors = LogLines(ltError);
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains(QStringLiteral("-TKyoshinLayer.ResponseReceiver(7):"))) << errors[0].toStdString();
  // The next document is processed normally (the S wave passed Tokyo long ago).
  Process(200, {});
  EXPECT_FALSE(FLayer->EEWMode());
  EXPECT_EQ(LogLines(ltError).size(), 1);
}

TEST_F(KyoshinLayerTest, TheInsetIsShownOnlyInTheDefaultWindowOutsideEEWMode) {
  // The inset's white right edge lands at the right end of the information
  // panel's width, just below the panel (150 wide, bottom at 64).
  const auto insetEdgeShown = [&] {
    const QColor c = QColor::fromRgba(FHost.Paint.pixel(149, 90));
    return c.red() > 0x20 + 60 && c.green() > 0x30 + 60 && c.blue() > 0x40 + 60;
  };
  Process(1, {});
  const int repaints = FHost.RepaintCount;
  EXPECT_TRUE(insetEdgeShown());
  EXPECT_EQ(QColor::fromRgba(FHost.Paint.pixel(300, 400)).rgb(), QColor::fromRgb(0x203040).rgb());
  TTestReport r = Report(QStringLiteral("20240101161000"), 1);
  r.Lon = QStringLiteral("E138.0");  // region 4: the default window stays
  r.Lat = QStringLiteral("N36.0");
  r.Wave = false;
  Process(5, {r});
  EXPECT_EQ(FLayer->ViewIndex(), 4);
  EXPECT_FALSE(insetEdgeShown());
  Process(80, {});  // the S wave passed Tokyo more than 30 s ago: the episode is over
  EXPECT_TRUE(insetEdgeShown());
  EXPECT_EQ(FHost.RepaintCount, repaints + 2);
}

TEST_F(KyoshinLayerTest, EveryDocumentStartsFromTheBaseMapAsItIsNow) {
  Process(1, {});
  EXPECT_EQ(FLayer->Bitmap().pixel(5, 5), 0xFF203040u);
  // The map layer rebuilds its bitmap in place (new colours applied).
  FBase.fill(0xFF806040u);
  Process(2, {});
  EXPECT_EQ(FLayer->Bitmap().pixel(5, 5), 0xFF806040u);
  EXPECT_EQ(FLayer->Bitmap().pixel(955, 965), 0xFF806040u);
}

TEST_F(KyoshinLayerTest, TheUsersMarkerLiesAboveTheSiteMarks) {
  // The user stands on a site that shakes strongly.
  const TSiteRec& site = FLayer->Feed().Catalogue()->Sites[100];
  FLocation.PointF = site.LatLon;
  FLocation.PointXY = site.MapXY;
  const auto render = [&](QChar code) {
    QString intensity(qsizetype(FLayer->Feed().Catalogue()->Sites.size()), u'c');
    intensity[100] = code;
    QueueDocument(MonitorDocument(FOrigin, {}, intensity));
    FLayer->OnTimer();
    return FLayer->Bitmap().copy();
  };
  const QImage markerOnly = render(u'c'), withSite = render(u'u');
  const QImage icon = TMonitorIcons::Load().Location1.scaled(36, 36).convertToFormat(QImage::Format_ARGB32);
  ASSERT_FALSE(icon.isNull());
  const int x0 = site.MapXY.X - 18, y0 = site.MapXY.Y - 18;
  int overMark = 0;
  for (int y = 0; y < 36; ++y)
    for (int x = 0; x < 36; ++x) {
      if (qAlpha(icon.pixel(x, y)) < 255) continue;
      EXPECT_EQ(withSite.pixel(x0 + x, y0 + y), markerOnly.pixel(x0 + x, y0 + y)) << x << "," << y;
      // The mark fills the 16-pixel square up and left of the point.
      overMark += x0 + x >= site.MapXY.X - 16 && x0 + x < site.MapXY.X && y0 + y >= site.MapXY.Y - 16 &&
                  y0 + y < site.MapXY.Y;
    }
  EXPECT_GT(overMark, 20);
}

TEST_F(KyoshinLayerTest, RecalcMapRectMovesTheViewAndFlagsOnlyAChange) {
  struct TCase {
    TPointF Epicentre;
    int Index;
    QRect Window;
    bool Changed;
  };
  const TCase cases[] = {
      {{129.0f, 45.0f}, 0, QRect(260, 23, 570, 690), true},    // from the start index 4
      {{145.0f, 38.0f}, 5, QRect(390, 110, 570, 690), true},
      {{146.0f, 39.0f}, 5, QRect(390, 110, 570, 690), false},  // same region again
      {{100.0f, 10.0f}, 4, QRect(260, 23, 570, 690), true},    // outside the bounds
  };
  for (const TCase& c : cases) {
    FLayer->RecalcMapRect(c.Epicentre);
    EXPECT_EQ(FLayer->ViewIndex(), c.Index) << c.Epicentre.X;
    EXPECT_EQ(FLayer->ViewRect(), c.Window) << c.Epicentre.X;
    EXPECT_EQ(FLayer->MapPositionChanged, c.Changed) << c.Epicentre.X;
  }
}

TEST_F(KyoshinLayerTest, AGeneratedM7PlaysThroughTheMonitor) {
  Configure([](TMonitorSnapshot& s) { s.AddToLog = true; });
  TScenarioQuake quake;
  quake.OriginTime = FOrigin;
  quake.Magnitude = 7.0f;
  std::vector<TPointF> sites;
  for (const TSiteRec& site : FLayer->Feed().Catalogue()->Sites) sites.push_back(site.LatLon);
  const TFeedScenario scenario(quake, sites, FLayer->Feed().Catalogue()->ConfigID);
  QList<int> modeOn, carried;
  QImage at20;
  for (int t = -5; t <= 130; ++t) {
    if (scenario.ReportNoAt(FOrigin + t * OneSecond) > 0) carried << t;
    SetClock(FOrigin + (t + 0.4) * OneSecond);
    QueueDocument(scenario.Document(FOrigin + t * OneSecond));
    FLayer->OnTimer();
    if (FLayer->EEWMode()) modeOn << t;
    if (t == 20) at20 = FLayer->Bitmap();
  }
  // EEW mode begins with the first report and ends 30 s after the S wave
  // passed Tokyo: later than 30 s after the final report (26 s), and than the
  // 40 s the feed carries it.
  // The clock keeps running while a cycle is processed, so on a busy machine the
  // end can fall a second earlier.
  std::unique_ptr<TSojihyoList> table;
  TSojihyoTable::LoadSojihyo(table);
  const int end = int(std::floor(
      TSojihyoTable::STravelTime(table.get(), 10, GetHubenyDistance({137.2f, 37.5f}, FLocation.PointF)) +
      30 - 0.4));
  ASSERT_GT(end, 66);
  ASSERT_FALSE(modeOn.isEmpty());
  EXPECT_EQ(modeOn.first(), 5);
  EXPECT_GE(modeOn.last(), end - 1);
  EXPECT_LE(modeOn.last(), end);
  EXPECT_EQ(modeOn.size(), modeOn.last() - modeOn.first() + 1);  // without a gap
  EXPECT_EQ(carried.last(), 65);
  EXPECT_EQ(FHost.SubPanels, (std::vector<TSubPanelItem>{spEEW, spJmaList}));
  EXPECT_EQ(FLayer->ViewIndex(), 4);
  // Each of the eight report numbers was new once and logged once.
  const QString id = QStringLiteral("20240101161000");
  const QStringList debug = ReadLines(TEEWLogWriter::DebugLogPath(FFolder.Path(), id));
  EXPECT_EQ(debug.size(), modeOn.size());
  EXPECT_EQ(debug.filter(QStringLiteral("IsNewReport:1,")).size(), 8);
  EXPECT_EQ(ReadLines(TEEWLogWriter::EEWLogPath(FFolder.Path(), id)).count(QStringLiteral("----")), 8);

  // At 20 s: strong (red) marks near the epicentre, quiet sites far away, the S front drawn.
  ASSERT_FALSE(at20.isNull());
  const TPoint epi = LatLonToMapXY({137.2f, 37.5f});
  int red = 0;
  for (int y = epi.Y - 40; y < epi.Y + 40; ++y)
    for (int x = epi.X - 40; x < epi.X + 40; ++x) {
      const QColor c = QColor::fromRgba(at20.pixel(x, y));
      red += c.red() > 200 && c.green() < 80 && c.blue() < 80;
    }
  EXPECT_GT(red, 100);
}

TEST_F(KyoshinLayerTest, TwoOverlappingQuakesPlayThroughTheMonitor) {
  TScenarioQuake noto;
  noto.OriginTime = FOrigin;
  const TScenarioQuake fukushima = TFeedScenario::OverlappingQuake(noto);
  std::vector<TPointF> sites;
  for (const TSiteRec& site : FLayer->Feed().Catalogue()->Sites) sites.push_back(site.LatLon);
  const TFeedScenario a(noto, sites, FLayer->Feed().Catalogue()->ConfigID), b(fukushima, sites, FLayer->Feed().Catalogue()->ConfigID);
  QList<int> modeOn;
  QStringList leaders;
  for (int t = 0; t <= 150; ++t) {
    SetClock(FOrigin + (t + 0.4) * OneSecond);
    QueueDocument(TFeedScenario::Compose({&a, &b}, FOrigin + t * OneSecond));
    FLayer->OnTimer();
    EXPECT_EQ(FHost.DateTimeText, FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), FOrigin + t * OneSecond)) << t;
    if (FLayer->EEWMode()) modeOn << t;
    if (FLayer->EEWMode() && !FHost.EEWPanel.empty() && FHost.EEWPanel.back())
      leaders << FHost.EEWPanel.back()->EpicenterName;
  }
  EXPECT_FALSE(FLayer->FeedStopped());
  // Noto leads while it lasts, then the Fukushima quake, seen before, leads to the end.
  ASSERT_FALSE(leaders.isEmpty());
  EXPECT_EQ(leaders.first(), QStringLiteral("石川県能登地方"));
  EXPECT_EQ(leaders.last(), QStringLiteral("福島県沖"));
  EXPECT_EQ(modeOn.first(), 5);
  // Not the last second the feed carries the Fukushima report (80 s): 30 s
  // after its S wave passed Tokyo, which is after Noto's.
  std::unique_ptr<TSojihyoList> table;
  TSojihyoTable::LoadSojihyo(table);
  const TPointF tokyo = FLocation.PointF;
  const double notoArrival = TSojihyoTable::STravelTime(table.get(), 10, GetHubenyDistance({137.2f, 37.5f}, tokyo));
  const double fukushimaArrival =
      12 + TSojihyoTable::STravelTime(table.get(), 50, GetHubenyDistance(fukushima.Epicenter, tokyo));
  ASSERT_GT(fukushimaArrival, notoArrival);
  EXPECT_GE(modeOn.last(), int(std::floor(fukushimaArrival + 30 - 0.4)) - 1);
  EXPECT_LE(modeOn.last(), int(std::floor(fukushimaArrival + 30 - 0.4)));
  EXPECT_EQ(modeOn.size(), modeOn.last() - 4);
  EXPECT_EQ(FHost.SubPanels, (std::vector<TSubPanelItem>{spEEW, spJmaList}));
  // Both events' reports are in the history: the leader's through the panel, the rest beside it.
  EXPECT_FALSE(FHost.History.empty());
}

// ---- settings ----

TEST(MonitorSnapshotTest, TheDefaultsAreTheCataloguesDefaults) {
  TTempAppFolder folder;
  TOptions options(folder.Folders());
  const TMonitorSnapshot taken = TMonitorSnapshot::FromOptions(options);
  const TMonitorSnapshot defaults;
  EXPECT_EQ(taken.Render, defaults.Render);
  EXPECT_EQ(taken.Render.SpotSize, 16);  // "大"
  EXPECT_EQ(taken.EstShindoEnabled, defaults.EstShindoEnabled);
  EXPECT_EQ(taken.CountDownEnabled, defaults.CountDownEnabled);
  EXPECT_EQ(taken.Screenshot, defaults.Screenshot);
  EXPECT_EQ(taken.AddToLog, defaults.AddToLog);
  EXPECT_EQ(taken.Push.SendEnabled, defaults.Push.SendEnabled);
  EXPECT_EQ(taken.Push.ToTopic, defaults.Push.ToTopic);
  EXPECT_EQ(taken.Push.Title, defaults.Push.Title);
  EXPECT_EQ(taken.Push.Body, defaults.Push.Body);
  EXPECT_EQ(taken.HTTPThreadCount, defaults.HTTPThreadCount);
  EXPECT_EQ(taken.Feed.AccessDelayMs, defaults.Feed.AccessDelayMs);
  EXPECT_EQ(taken.Feed.YahooURL, defaults.Feed.YahooURL);
  EXPECT_EQ(taken.Feed.Net.TimeOutMs, 8000);
  // EEW mode: 60 s after each report, 30 s after the final one or the S arrival,
  // 200 s without documents; reports up to 30 s late are new.
  EXPECT_EQ(taken.Timings, defaults.Timings);
  EXPECT_EQ(taken.Timings, (TEEWTimings{60, 30, 30, 200, 30}));
  EXPECT_EQ(taken.SoundOverInt, defaults.SoundOverInt);
  EXPECT_EQ(taken.MoveAndZoomMap, defaults.MoveAndZoomMap);
  EXPECT_EQ(taken.Wakeup, defaults.Wakeup);
  EXPECT_EQ(taken.StayOnTop, defaults.StayOnTop);
  EXPECT_TRUE(taken.DesktopNotification);
  EXPECT_FALSE(taken.TrainingAlarm);
}

TEST(MonitorSnapshotTest, TheEEWSettingsAreTakenByName) {
  TTempAppFolder folder;
  TOptions options(folder.Folders());
  TOptionsEEW& eew = options.EEW();
  eew.SetAfterEachReport(90);
  eew.SetAfterLastReport(20);
  eew.SetAfterSWaveReached(40);
  eew.SetAfterLastUpdate(300);
  eew.SetAcceptableReportDelay(10);
  eew.SetSoundOverInt(4.5f);
  eew.SetMoveAndZoomMap(false);
  eew.SetWakeup(false);
  eew.SetStayOnTop(false);
  eew.SetDesktopNotification(false);
  eew.SetTrainingAlarm(true);
  const TMonitorSnapshot s = TMonitorSnapshot::FromOptions(options);
  EXPECT_EQ(s.Timings, (TEEWTimings{90, 20, 40, 300, 10}));
  EXPECT_FLOAT_EQ(s.SoundOverInt, 4.5f);
  EXPECT_FALSE(s.MoveAndZoomMap);
  EXPECT_FALSE(s.Wakeup);
  EXPECT_FALSE(s.StayOnTop);
  EXPECT_FALSE(s.DesktopNotification);
  EXPECT_TRUE(s.TrainingAlarm);
}

class AppliedSettingsTest : public KyoshinLayerTest {
 protected:
  void SetUp() override {
    KyoshinLayerTest::SetUp();
    FOptions = std::make_unique<TOptions>(FFolder.Folders());
    FSettingsObject = FOptions.get();
    FLayer.reset();  // the monitor made without a settings object
    FLayer = std::make_unique<TKyoshinLayer>(FHost, FBase, Context(), FeedContext(), false);
  }
  void TearDown() override {
    FLayer.reset();
    FOptions.reset();
    KyoshinLayerTest::TearDown();
  }
  std::unique_ptr<TOptions> FOptions;
};

TEST_F(AppliedSettingsTest, MapGroupsRedrawTheBaseMapOnce) {
  FOptions->SetLastAppliedGroup(&FOptions->JapanMap());
  FLayer->OnTimer();
  FLayer->OnTimer();
  EXPECT_EQ(FHost.RedrawCount, 1);
  FOptions->SetLastAppliedGroup(&FOptions->LabelOnMap());
  FLayer->OnTimer();
  FOptions->SetLastAppliedGroup(&FOptions->EEW());  // nothing to do for this one
  FLayer->OnTimer();
  EXPECT_EQ(FHost.RedrawCount, 2);
  EXPECT_EQ(FOptions->LastAppliedGroup(), nullptr);
}

TEST_F(AppliedSettingsTest, MonitorBasicsRebuildTheSiteMarks) {
  FOptions->KyoshinBasic().SetShindoIcon(false);
  FOptions->Location().SetDrawOnMap(false);
  const TPoint xy = FLayer->Feed().Catalogue()->Sites[0].MapXY;
  QString intensity(qsizetype(FLayer->Feed().Catalogue()->Sites.size()), u'c');
  intensity[0] = u'u';
  const auto drawn = [&] {
    QueueDocument(MonitorDocument(FOrigin, {}, intensity));
    FLayer->OnTimer();
    // The centres of a 4-pixel and of a 16-pixel mark (the first lies outside the round 16-pixel mark).
    return std::pair{FLayer->Bitmap().pixel(xy.X - 2, xy.Y - 2) == TMonitorRenderer::SpotColor(20),
                     FLayer->Bitmap().pixel(xy.X - 8, xy.Y - 8) == TMonitorRenderer::SpotColor(20)};
  };
  EXPECT_EQ(drawn(), std::pair(false, true));  // 16 pixels
  FOptions->KyoshinBasic().SetSpotSize(0);
  EXPECT_EQ(drawn(), std::pair(false, true));  // not applied yet: the old marks
  FOptions->SetLastAppliedGroup(&FOptions->KyoshinBasic());
  EXPECT_EQ(drawn(), std::pair(true, false));  // 4 pixels
}

TEST_F(AppliedSettingsTest, TheNumberOfFetchThreadsComesFromTheSettings) {
  FOptions->NetAccess().SetHTTPThreadCount(2);
  FLayer.reset();
  FLayer = std::make_unique<TKyoshinLayer>(FHost, FBase, Context(), FeedContext());
  EXPECT_EQ(FLayer->HTTPThreadCount(), 2);
  EXPECT_EQ(FLayer->Feed().Catalogue()->Sites.size(), 1550u);
}

TEST_F(AppliedSettingsTest, AnAppliedNumberOfFetchThreadsIsTakenUpByTheRunningFeed) {
  // Nothing answers on the discard port: the feed runs without reaching out.
  FOptions->NetAccess().SetYahooURL(QStringLiteral("http://127.0.0.1:9/RealTimeData/(date)/(datetime).json"));
  FLayer.reset();
  FLayer = std::make_unique<TKyoshinLayer>(FHost, FBase, Context(), FeedContext());
  ASSERT_EQ(FLayer->HTTPThreadCount(), 4);
  for (const int count : {2, 6, 1, 8}) {
    FOptions->NetAccess().SetHTTPThreadCount(count);
    FLayer->OnTimer();
    EXPECT_EQ(FLayer->HTTPThreadCount(), 4) << "not applied yet";
    FOptions->SetLastAppliedGroup(&FOptions->NetAccess());
    FLayer->OnTimer();
    EXPECT_EQ(FLayer->HTTPThreadCount(), count);
    FOptions->NetAccess().SetHTTPThreadCount(4);
    FOptions->SetLastAppliedGroup(&FOptions->NetAccess());
    FLayer->OnTimer();
    EXPECT_EQ(FLayer->HTTPThreadCount(), 4);
  }
}

// ---- countdown and estimate ----

struct TCountdownCase {
  const char* Name;
  bool Enabled;
  double AtSecond;      // processing time after the origin
  const char* Depth;    // the report's depth text
  const char* SRadius;  // km
  double UserKm;        // user's distance from the epicentre
  double Expected;      // seconds after the origin; -1 and 0 as the values themselves
  bool Absolute;        // Expected is the value itself, not an offset from the origin
};

class CountdownTest : public KyoshinLayerTest, public ::testing::WithParamInterface<TCountdownCase> {
 protected:
  // Due south of the epicentre, adjusted until the program's own distance is right.
  static TPointF UserAt(TPointF epicentre, double km) {
    TPointF user = Vincenty(epicentre, float(km), 180.0f);
    for (int i = 0; i < 5; ++i) user = Vincenty(epicentre, float(km * km / GetHubenyDistance(epicentre, user)), 180.0f);
    return user;
  }
};

TEST_P(CountdownTest, ArrivalTimeAtTheUsersLocation) {
  const TCountdownCase& c = GetParam();
  Configure([&](TMonitorSnapshot& s) { s.CountDownEnabled = c.Enabled; });
  FLocation.PointF = UserAt({137.2f, 37.5f}, c.UserKm);
  TTestReport r = Report(QStringLiteral("20240101161000"), 1);
  r.Depth = QString::fromLatin1(c.Depth);
  r.SRadius = QString::fromLatin1(c.SRadius);
  SetClock(FOrigin + c.AtSecond * OneSecond);
  QueueDocument(MonitorDocument(FOrigin + std::floor(c.AtSecond) * OneSecond, {r}));
  FLayer->OnTimer();
  EXPECT_NEAR(FLayer->DistanceBetween(), c.UserKm, 0.5);
  const double expected = c.Absolute ? c.Expected : FOrigin + c.Expected * OneSecond;
  // The user stands within 0.5 km of the distance: 0.15 s of S travel.
  EXPECT_NEAR(LastPanelReport().ArrivalTime, expected, 0.2 * OneSecond);
}

// The S travel times of the JMA2001 table (tjma2001) for the report's depth
// and the user's distance; the feed's S radius only says whether it has passed.
INSTANTIATE_TEST_SUITE_P(
    Cases, CountdownTest,
    ::testing::Values(
        TCountdownCase{"Depth10At300km", true, 20.3, "10km", "60", 300, 77.426, false},
        TCountdownCase{"Depth40At300km", true, 20.3, "40km", "60", 300, 73.904, false},
        TCountdownCase{"Depth100At300km", true, 30.3, "100km", "20", 300, 74.633, false},
        TCountdownCase{"Depth10At150km", true, 10.5, "10km", "30", 150, 42.392, false},
        TCountdownCase{"Depth100At220km", true, 30.3, "100km", "20", 220, 57.500, false},
        // The case seen live: 14 s after a 40 km deep origin the mean speed of the
        // small S front gave 288 s; the table says 164.
        TCountdownCase{"Depth40At700kmEarly", true, 14.2, "40km", "12", 700, 163.820, false},
        TCountdownCase{"Depth40At600km", true, 40.2, "40km", "120", 600, 141.394, false},
        TCountdownCase{"Depth100At1000km", true, 40.2, "100km", "100", 1000, 228.859, false},
        // Before any S front or in the origin second the table still answers.
        TCountdownCase{"NoSFrontYet", true, 3.2, "10km", "0", 300, 77.426, false},
        TCountdownCase{"OriginSecond", true, 0.4, "10km", "0", 40, 12.203, false},
        TCountdownCase{"PassedIsZero", true, 40.2, "10km", "160", 150, 0, true},
        TCountdownCase{"SwitchedOff", false, 20.3, "10km", "120", 300, -1, true}),
    [](const auto& info) { return std::string(info.param.Name); });

struct TTravelCase {
  int DepthKm;
  int DistanceKm;
  double Seconds;  // tjma2001
};

TEST(TravelTimeTest, TheTableGivesTheJMA2001STravelTimes) {
  std::unique_ptr<TSojihyoList> table;
  TSojihyoTable::LoadSojihyo(table);
  const TTravelCase cases[] = {{10, 0, 3.007},    {10, 50, 15.027},   {10, 150, 42.392},  {10, 300, 77.426},
                               {10, 600, 145.032}, {10, 2000, 449.702}, {40, 0, 10.735},    {40, 50, 17.049},
                               {40, 150, 39.799},  {40, 450, 107.696},  {40, 1000, 231.014}, {100, 0, 24.341},
                               {100, 150, 43.245}, {100, 600, 140.706}, {100, 2000, 438.997}};
  for (const TTravelCase& c : cases)
    EXPECT_NEAR(TSojihyoTable::STravelTime(table.get(), c.DepthKm, c.DistanceKm), c.Seconds, 0.002)
        << c.DepthKm << " km deep, " << c.DistanceKm << " km";
  // Between rows: linear, within a few hundredths of the table's neighbours (107.696 .. 109.945).
  EXPECT_NEAR(TSojihyoTable::STravelTime(table.get(), 40, 455), (107.696 + 109.945) / 2, 0.01);
  // Between depth columns: between the two columns' values.
  const double at45 = TSojihyoTable::STravelTime(table.get(), 45, 300);
  EXPECT_GT(at45, std::min(TSojihyoTable::STravelTime(table.get(), 40, 300), TSojihyoTable::STravelTime(table.get(), 50, 300)));
  EXPECT_LT(at45, std::max(TSojihyoTable::STravelTime(table.get(), 40, 300), TSojihyoTable::STravelTime(table.get(), 50, 300)));
  // Where the table has no value.
  EXPECT_EQ(TSojihyoTable::STravelTime(table.get(), 200, 300), -1.0);
  EXPECT_EQ(TSojihyoTable::STravelTime(table.get(), 10, 2500), -1.0);
  EXPECT_EQ(TSojihyoTable::STravelTime(table.get(), -5, 300), -1.0);
  EXPECT_EQ(TSojihyoTable::STravelTime(nullptr, 10, 300), -1.0);
  EXPECT_EQ(TSojihyoTable::STravelTime(table.get(), 10, std::nan("")), -1.0);
}

// Beyond the table (a 200 km deep quake) the mean speed of the feed's S front
// gives the arrival. The feed's fronts belong to the document's second, two
// seconds behind the clock with the default access delay; a training report's
// fronts belong to the clock.
TEST_F(KyoshinLayerTest, BeyondTheTableTheCountdownMeasuresTheFrontAtTheTimeOfItsRadius) {
  const TPointF epicentre{137.2f, 37.5f};
  TPointF user = Vincenty(epicentre, 300.0f, 180.0f);
  for (int i = 0; i < 5; ++i) user = Vincenty(epicentre, 300.0f * 300.0f / GetHubenyDistance(epicentre, user), 180.0f);
  FLocation.PointF = user;

  // 108 km at 18 s is 6 km/s: 300 km are reached 50 s after the origin, although the
  // document is processed at 20.3 s (108 km / 20 s would give 56 s).
  TTestReport r = Report(QStringLiteral("20240101161000"), 1);
  r.Depth = QStringLiteral("200km");
  r.SRadius = QStringLiteral("108");
  SetClock(FOrigin + 20.3 * OneSecond);
  QueueDocument(MonitorDocument(FOrigin + 18 * OneSecond, {r}));
  FLayer->OnTimer();
  EXPECT_NEAR(LastPanelReport().ArrivalTime, FOrigin + 50 * OneSecond, 1e-3 * OneSecond);

  // A training report computed for the clock (120 km at 20 s) keeps the clock's time.
  Process(90, {});  // the episode ends 30 s after the S wave passed the user
  ASSERT_FALSE(FLayer->EEWMode());
  auto rec = std::make_unique<TEEWRec>();
  InitEEWRec(*rec, QStringLiteral("T1"));
  rec->ReportNo = 1;
  rec->OriginTime = FOrigin + 90 * OneSecond;
  rec->Epicenter = epicentre;
  rec->EpicenterXY = LatLonToMapXY(epicentre);
  rec->DepthInt = 200;
  rec->SWaveRadius = 120.0f;
  QueuePush(FInjection, std::move(rec));
  SetClock(FOrigin + 110.3 * OneSecond);
  QueueDocument(MonitorDocument(FOrigin + 108 * OneSecond, {}));
  FLayer->OnTimer();
  EXPECT_NEAR(LastPanelReport().ArrivalTime, FOrigin + 140 * OneSecond, 1e-3 * OneSecond);
}

TEST_F(KyoshinLayerTest, TheEstimateIsMadeWhenTheLeadingReportIsNewAndKeptForItsUpdates) {
  Configure([](TMonitorSnapshot& s) { s.EstShindoEnabled = true; });
  TTestReport r = Report(QStringLiteral("20240101161000"), 1);
  r.Magnitude = QStringLiteral("7.0");
  Process(5, {r});
  const float expected = GetShindo({137.2f, 37.5f}, 10, FLocation.PointF, 1.0f, 7.0f);
  ASSERT_GT(expected, 1.0f);
  EXPECT_FLOAT_EQ(LastPanelReport().EstShindo, expected);
  // The same report again, now with another magnitude: its estimate stays.
  r.Magnitude = QStringLiteral("5.0");
  Process(6, {r});
  EXPECT_FLOAT_EQ(LastPanelReport().EstShindo, expected);
  // Switched off, the report keeps its own (zero) estimate.
  Configure([](TMonitorSnapshot& s) { s.EstShindoEnabled = false; });
  Process(7, {r});
  EXPECT_FLOAT_EQ(LastPanelReport().EstShindo, 0.0f);
}

// ---- push message ----

class NotificationTest : public KyoshinLayerTest {
 protected:
  void SetUp() override {
    KyoshinLayerTest::SetUp();
    FServer = StartPushServer();
    Configure([&](TMonitorSnapshot& s) {
      s.Push.Title = QStringLiteral("EEW %TIME%");
      s.Push.Body = QStringLiteral("M%magnitude% %Epicenter% %Depth% %Depth%");
    });
  }
  void TearDown() override {
    FServer->Stop();
    KyoshinLayerTest::TearDown();
  }
  // Lets a push message that was started arrive.
  void Settle(int expected) {
    WaitUntil([&] { return FServer->RequestCount() >= expected; }, std::chrono::milliseconds(3000));
    WaitUntil([] { return false; }, std::chrono::milliseconds(300));
  }
  std::unique_ptr<THttpTestServer> FServer;
};

TEST_F(NotificationTest, OnlyTheFirstReportOfAnEpisodeIsSent) {
  TTestReport r = Report(QStringLiteral("20240101161000"), 1);
  r.Depth = QStringLiteral("10km");
  Process(5, {r});
  Settle(1);
  ASSERT_EQ(FServer->RequestCount(), 1);
  const QByteArray body = FServer->Requests()[0].Body;
  const QString text = QString::fromUtf8(body);
  EXPECT_TRUE(text.contains(QStringLiteral("\"title\":\"EEW 16:10:05\""))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("\"body\":\"M7.0 石川県能登地方 10km %Depth%\""))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("KelvorEEW")));  // to the topic
  EXPECT_EQ(FServer->Requests()[0].Header("authorization"), QByteArray("key=test-key"));
  EXPECT_TRUE(WaitUntil([&] { return LogLines(ltInfo).filter(QStringLiteral("Notification: Success")).size() == 1; }));

  // Later numbers of the same episode, and a second report leading, send nothing.
  r.No = 2;
  Process(6, {r});
  TTestReport other = Report(QStringLiteral("20240101161004"), 1);
  other.Intensity = QStringLiteral("7");
  Process(7, {r, other});
  Settle(2);
  EXPECT_EQ(FServer->RequestCount(), 1);

  // A new episode sends again (the first ends 30 s after its S wave passed Tokyo).
  Process(130, {});
  ASSERT_FALSE(FLayer->EEWMode());
  TTestReport next = Report(QStringLiteral("20240101161040"), 1);
  next.ReportTime = FOrigin + 140 * OneSecond;
  Process(140, {next});
  Settle(2);
  EXPECT_EQ(FServer->RequestCount(), 2);
}

TEST_F(NotificationTest, AnEpisodeThatStartsWithAReportAlreadySeenSendsNothing) {
  Configure([](TMonitorSnapshot& s) { s.Timings.AcceptableReportDelay = 60; });
  // Next to the epicentre: the S wave has passed at once, and the episode ends
  // with the first document without a report 30 s later.
  FLocation.PointF = {137.2f, 37.45f};
  TTestReport r = Report(QStringLiteral("20240101161000"), 1);
  r.ReportTime = FOrigin + 5 * OneSecond;
  Process(5, {r});
  Settle(1);
  ASSERT_EQ(FServer->RequestCount(), 1);
  Process(40, {});
  ASSERT_FALSE(FLayer->EEWMode());
  Process(41, {r});  // the same number again within 200 s: not new
  ASSERT_TRUE(FLayer->EEWMode());
  Settle(2);
  EXPECT_EQ(FServer->RequestCount(), 1);
}

TEST_F(NotificationTest, ADeviceTokenIsUsedOnlyWhenNotSendingToTheTopic) {
  Configure([](TMonitorSnapshot& s) {
    s.Push.ToTopic = false;
    s.Push.ToDeviceToken = QStringLiteral("device-123");
  });
  Process(5, {Report(QStringLiteral("20240101161000"), 1)});
  Settle(1);
  ASSERT_EQ(FServer->RequestCount(), 1);
  const QString text = QString::fromUtf8(FServer->Requests()[0].Body);
  EXPECT_TRUE(text.contains(QStringLiteral("\"to\":\"device-123\""))) << text.toStdString();
}

TEST_F(NotificationTest, TheMessageGoesToTheTopicOfTheSettings) {
  TTempAppFolder folder;
  TOptions options(FFolder.Folders());
  options.Notification().SetTopic(QStringLiteral("KelvorDrill"));
  const QString url = FServer->BaseUrl() + QStringLiteral("/fcm/send");
  Configure([&](TMonitorSnapshot& s) {
    s.Push.Fcm = TMonitorSnapshot::FromOptions(options).Push.Fcm;
    s.Push.Fcm.ServerKey = QStringLiteral("test-key");
    s.Push.Fcm.SendUrl = url;
  });
  Process(5, {Report(QStringLiteral("20240101161000"), 1)});
  Settle(1);
  ASSERT_EQ(FServer->RequestCount(), 1);
  const QJsonObject sent = QJsonDocument::fromJson(FServer->Requests()[0].Body).object();
  EXPECT_EQ(sent.value(QStringLiteral("condition")).toString(), QStringLiteral("'KelvorDrill' in topics"));
}

TEST_F(NotificationTest, NothingIsSentWhenSwitchedOffOrWithoutAKey) {
  for (int variant = 0; variant < 2; ++variant) {
    Configure([&](TMonitorSnapshot& s) {
      s.Push.SendEnabled = variant != 0;
      s.Push.Fcm.ServerKey = variant == 0 ? QStringLiteral("test-key") : QString();
    });
    Process(5 + 200 * variant, {Report(QStringLiteral("2024010116100%1").arg(variant), 1)});
    Process(150 + 200 * variant, {});  // after the S wave passed Tokyo: the episode is over
    ASSERT_FALSE(FLayer->EEWMode());
  }
  Settle(1);
  EXPECT_EQ(FServer->RequestCount(), 0);
}

TEST_F(NotificationTest, ATrainingReportNeverSendsAPushMessage) {
  // A drill opens the episode, with its screenshot and logs switched on.
  Configure([](TMonitorSnapshot& s) {
    s.Screenshot = true;
    s.AddToLog = true;
  });
  QImage shot(20, 20, QImage::Format_ARGB32);
  shot.fill(Qt::green);
  FHost.ScreenShot = shot;
  for (int t = 5; t <= 8; ++t) {
    auto rec = std::make_unique<TEEWRec>();
    InitEEWRec(*rec, QStringLiteral("20110311144618"));
    rec->ReportNo = t - 4;
    rec->OriginTime = FOrigin;
    rec->ReportTime = FOrigin + t * OneSecond;
    rec->Epicenter = {142.9f, 38.1f};
    rec->EpicenterXY = LatLonToMapXY(rec->Epicenter);
    rec->Magnitude = 7.9f;
    rec->MaxShindoSingle = 5.0f;
    QueuePush(FInjection, std::move(rec));
    Process(t, {});
  }
  ASSERT_TRUE(FLayer->EEWMode());
  EXPECT_TRUE(LastPanelReport().IsTraining);
  Settle(1);
  EXPECT_EQ(FServer->RequestCount(), 0);
  EXPECT_TRUE(LogLines(ltInfo).filter(QStringLiteral("Notification")).isEmpty());
  // Its files say what it was.
  EXPECT_TRUE(QFile::exists(FFolder.FilePath(QStringLiteral("Pictures/EEW_Training_20110311144618_1.png"))));
  EXPECT_FALSE(QFile::exists(FFolder.FilePath(QStringLiteral("Pictures/EEW_20110311144618_1.png"))));
  EXPECT_TRUE(QFile::exists(FFolder.FilePath(QStringLiteral("EEW_Log/Training_20110311144618.log"))));
  EXPECT_TRUE(QFile::exists(FFolder.FilePath(QStringLiteral("EEW_Log/Debug_EEW_Training_20110311144618.log"))));
  EXPECT_FALSE(QFile::exists(TEEWLogWriter::EEWLogPath(FFolder.Path(), QStringLiteral("20110311144618"))));
  // Nor does a drill sound or notify unless asked.
  EXPECT_TRUE(FHost.Sounds.empty());
  EXPECT_TRUE(FHost.Notifications.empty());
  EXPECT_EQ(FHost.Wakeups, 0);

  // A real report afterwards, in a new episode, still goes out.
  Process(30, {});
  TTestReport real = Report(QStringLiteral("20240101161040"), 1);
  real.ReportTime = FOrigin + 40 * OneSecond;
  Process(40, {real});
  Settle(1);
  EXPECT_EQ(FServer->RequestCount(), 1);
}

}  // namespace
