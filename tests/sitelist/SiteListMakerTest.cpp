/*
 * Checks the way from a feed document to a saved site list: parse the document, match each site to
 * a station by position, correct the matches by order, write the rows. The matches are a vector
 * parallel to the feed's sites, holding a station index or -1; AlignByOrder changes it in place
 * and FileBytes reads it. The built-in list gives the expected names, because a feed made from its
 * positions should get the same names back. The page tests run the whole job against a local
 * server and a temporary folder.
 */
#include "TFeedSiteList.h"
#include "TMakeSpotListForm.h"
#include "TSiteListMaker.h"

#include "TFeedScenario.h"

#include "MiscPlatform.h"
#include "SeismicCalc.h"
#include "THttpTestServer.h"
#include "TOptions.h"
#include "TLayoutCheck.h"
#include "TPageWindow.h"
#include "TSiteListLoader.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QPushButton>


#include <algorithm>
#include <functional>
#include <mutex>
#include <random>

namespace {

using TStation = TSiteListMaker::TStation;

// Latitude comes before longitude here, while TPointF takes longitude first. The area index and
// the prefecture are the same for each station, so the expected rows further down can be written
// out in full.
TStation Station(const char* name, double lat, double lon, int areaCode = 100) {
  return TStation{QString::fromUtf8(name), areaCode, 1, QStringLiteral("北海道中部"), lat, lon};
}

TFeedSiteList Feed(std::initializer_list<std::pair<double, double>> latLons, int64_t id = 20260123000000) {
  TFeedSiteList feed;
  feed.SiteConfigId = id;
  for (const auto& [lat, lon] : latLons) feed.Sites.push_back({lat, lon});
  return feed;
}

// The built-in list, as the feed publishes its positions: rounded to 0.1 degree.
struct TBuiltInSite {
  double Lat, Lon;
  QString Name;
};
std::vector<TBuiltInSite> BuiltInSites() {
  std::vector<TBuiltInSite> sites;
  const QStringList lines = LoadLinesFromResource(QStringLiteral("SiteList"));
  // The first two lines are headings. Column 1 is the longitude and column 2 the latitude, so they
  // change places on the way into Lat and Lon. A row without exactly nine fields is passed over,
  // which would shift the index of the sites after it; the tests therefore check the count of
  // 1550.
  for (qsizetype i = 2; i < lines.size(); ++i) {
    const QStringList f = lines[i].split(u',');
    if (f.size() == 9) sites.push_back({f[2].toDouble(), f[1].toDouble(), f[5]});
  }
  return sites;
}

QByteArray SiteListDocument(const std::vector<TBuiltInSite>& sites, int64_t id) {
  std::vector<TPointF> points;
  for (const TBuiltInSite& s : sites) points.push_back(TPointF{float(s.Lon), float(s.Lat)});
  return TFeedScenario::SiteListDocument(points, id);
}

// Compares by index, so sites and match must be in the same order. An unmatched site counts as not
// the same, and the test for -1 must come before the cast to size_t, which would turn it into a
// huge index.
int SameNames(const std::vector<TBuiltInSite>& sites, const std::vector<TStation>& stations,
              const std::vector<int>& match) {
  int same = 0;
  for (size_t i = 0; i < sites.size() && i < match.size(); ++i)
    if (match[i] >= 0 && stations[size_t(match[i])].Name == sites[i].Name) ++same;
  return same;
}

}  // namespace

TEST(FeedSiteList, ReadsIdAndPositionsAndRefusesAnythingElseWithAReason) {
  const auto good = TFeedSiteList::Parse(R"({"siteConfigId":"20260123000000","items":[[35.3,136.8],[43.1,141.4]]})",
                                         nullptr);
  ASSERT_TRUE(good);
  EXPECT_EQ(good->SiteConfigId, 20260123000000);
  ASSERT_EQ(good->Sites.size(), 2u);
  // A pair in the document is latitude first, then longitude.
  EXPECT_DOUBLE_EQ(good->Sites[1].Lat, 43.1);
  EXPECT_DOUBLE_EQ(good->Sites[1].Lon, 141.4);

  QByteArray huge = R"({"siteConfigId":"20260123000000","items":[)";
  // The comma goes before each entry but the first, so the text stays valid JSON and the refusal
  // has to come from the number of entries.
  for (int i = 0; i < 100000; ++i) huge += i ? ",[35.3,136.8]" : "[35.3,136.8]";
  huge += "]}";
  // Each document is broken in one way and must give its own reason. In "off the globe", for
  // example, the pair is swapped, and 135.3 is no latitude because it is beyond 90.
  struct Case {
    const char* name;
    QByteArray document;
    const char* reason;
  } cases[] = {
      {"empty", "", "empty"},
      {"not JSON", "<html>503</html>", "not JSON"},
      {"an array", "[[35.3,136.8]]", "not a JSON object"},
      {"no id", R"({"items":[[35.3,136.8]]})", "siteConfigId is missing"},
      {"id not digits", R"({"siteConfigId":"2026-01-23","items":[[35.3,136.8]]})", "not an id of digits"},
      {"items a text", R"({"siteConfigId":"1","items":"35.3,136.8"})", "not an array"},
      {"no items", R"({"siteConfigId":"1","items":[]})", "no site"},
      {"item of texts", R"({"siteConfigId":"1","items":[["35.3","136.8"]]})", "item 0 is not a pair"},
      {"short item", R"({"siteConfigId":"1","items":[[35.3,136.8],[35.3]]})", "item 1 is not a pair"},
      {"off the globe", R"({"siteConfigId":"1","items":[[135.3,36.8]]})", "not a position on the globe"},
      {"100,000 entries", huge, "more than 10000"},
  };
  for (const Case& c : cases) {
    QString why;
    EXPECT_FALSE(TFeedSiteList::Parse(c.document, &why)) << c.name;
    // The reason is looked for as a part of the message, so the words around it may change.
    EXPECT_TRUE(why.contains(c.reason)) << c.name << ": " << why.toStdString();
  }
}

TEST(SiteListMaker, FirstMatchComparesPositionsWithOneDecimalAndTheFirstStationWins) {
  const std::vector<TStation> stations = {
      Station("遠い方", 38.4, 140.1),     // 140.1/38.4 with one decimal
      Station("近い方", 38.44, 140.06),   // closer to the site, and rounds to 140.1/38.4 too
      Station("別の所", 38.5, 140.1),
  };
  // The first site prints as 38.4/140.1, as do stations 0 and 1. Station 0 wins although station 1
  // lies exactly on the site. The second site gets station 0 again, so a match does not use a
  // station up. Nothing lies near the third, which gives -1.
  const TFeedSiteList feed = Feed({{38.44, 140.06}, {38.35, 140.1}, {30.0, 130.0}});
  const std::vector<int> match = TSiteListMaker::FirstMatch(feed, stations);
  EXPECT_EQ(match, (std::vector<int>{0, 0, -1}));  // 38.35 prints as 38.4 as well
}

TEST(SiteListMaker, StopAfterTheFirstSiteStillWritesEverySite) {
  const std::vector<TStation> stations = {Station("尾西", 35.2974, 136.7505, 451)};
  const TFeedSiteList feed = Feed({{35.3, 136.8}, {35.3, 136.8}, {35.3, 136.8}});
  // The callback answers false at its first call, which ends the matching after site 0. The other
  // two sites have the same position and would have matched too, so their -1 comes from the stop
  // alone.
  const std::vector<int> match = TSiteListMaker::FirstMatch(feed, stations, [](size_t, bool) { return false; });
  EXPECT_EQ(match, (std::vector<int>{0, -1, -1}));
  const QByteArray bytes = TSiteListMaker::FileBytes(feed, stations, match);
  // The file starts with the three bytes of the UTF-8 byte order mark, which mid(3) cuts off
  // before the text is split.
  ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
  const QStringList lines = QString::fromUtf8(bytes.mid(3)).split("\r\n");
  ASSERT_EQ(lines.size(), 6);  // id line, columns, three sites, the end
  EXPECT_EQ(lines[0], "SiteConfigId,20260123000000");
  EXPECT_EQ(lines[1], "Index,LatLon.X,LatLon.Y,MapXY.X,MapXY.Y,CityName,AreaCode,AreaIndex,Prefecture");
  const TPoint xy = LatLonToMapXY(TPointF{136.8f, 35.3f});
  // The position written is the feed's 136.8/35.3, not the station's 136.7505/35.2974, and the map
  // point is worked out from it. The name and the area come from the station.
  EXPECT_EQ(lines[2], QString("0,136.8,35.3,%1,%2,尾西,451,1,北海道中部").arg(xy.X).arg(xy.Y));
  // An unnamed site keeps its row with its index and position, so site i is found at line i + 2
  // whatever was matched.
  EXPECT_EQ(lines[3], "1,136.8,35.3,0,0,,0,0,");
  EXPECT_EQ(lines[4], "2,136.8,35.3,0,0,,0,0,");
}

TEST(SiteListMaker, AlignInOrderKeepsBothOrders) {
  // Key 7 appears twice in b; the order puts a's second 7 on b's second 7.
  EXPECT_EQ(TSiteListMaker::AlignInOrder({7, 3, 7, 9}, {7, 3, 5, 7, 9}), (std::vector<int>{0, 1, 3, 4}));
  // The result has one entry for each key of the first list, and -1 where the second list has no
  // partner for it.
  EXPECT_EQ(TSiteListMaker::AlignInOrder({1, 2}, {3}), (std::vector<int>{-1, -1}));
}

// The feed numbers its sites as the station list is ordered; where one position
// fits several stations, only the order tells which one a site is.
TEST(SiteListMaker, OrderAlignmentNamesTheBuiltInSitesAsTheBuiltInListDoes) {
  const std::vector<TBuiltInSite> sites = BuiltInSites();
  // The numbers below are measured against exactly 1550 sites.
  ASSERT_EQ(sites.size(), 1550u);
  const auto feed = TFeedSiteList::Parse(SiteListDocument(sites, 20240229000000), nullptr);
  ASSERT_TRUE(feed);
  const std::vector<TStation> stations = TSiteListMaker::BuiltInStations();
  ASSERT_GT(stations.size(), 1700u);
  std::vector<int> match = TSiteListMaker::FirstMatch(*feed, stations);
  // Counted before AlignByOrder, which overwrites the matches in place.
  const int byPosition = SameNames(sites, stations, match);
  const int realigned = TSiteListMaker::AlignByOrder(*feed, stations, match);
  const int byOrder = SameNames(sites, stations, match);
  EXPECT_GT(realigned, 100);
  // Fewer than 1450 of 1550 right means that position alone gets more than 100 sites wrong.
  // Without this bound the next check could pass on data that never needs the order.
  EXPECT_LT(byPosition, 1450);
  // At most one of the 1550 sites may differ from the built-in name.
  EXPECT_GE(byOrder, 1549) << "first match alone: " << byPosition;
}

TEST(SiteListMaker, TheRealFeedSiteListIsNamedAsTheBuiltInListDoes) {
  QFile file(QStringLiteral(KELVOR_REFERENCE_SITELIST));
  // The reference file is optional, so a checkout without it skips this test and does not fail.
  if (!file.open(QIODevice::ReadOnly)) GTEST_SKIP() << "no reference data beside the checkout";
  QString why;
  const auto feed = TFeedSiteList::Parse(file.readAll(), &why);
  ASSERT_TRUE(feed) << why.toStdString();
  EXPECT_EQ(feed->SiteConfigId, 20240229000000);
  const std::vector<TStation> stations = TSiteListMaker::BuiltInStations();
  std::vector<int> match = TSiteListMaker::FirstMatch(*feed, stations);
  TSiteListMaker::AlignByOrder(*feed, stations, match);
  // SameNames compares by index, so this holds only while the reference feed lists its sites in
  // the order of the built-in list.
  EXPECT_GE(SameNames(BuiltInSites(), stations, match), 1549);
}

namespace {

// The page against a local server that plays the feed operator.
using TAnswer = THttpTestServer::TResponse;

TAnswer Json(const QByteArray& body) {
  TAnswer a;
  a.Body = body;
  return a;
}

TAnswer Status(int status) {
  TAnswer a;
  a.Status = status;
  a.ContentType = "text/html";
  return a;
}

// The order of the members matters. FOptions takes its folders from FFolder, and the server's
// handler uses FLock and FAnswer, so these are built before it and destroyed after it. The handler
// does not look at the request: whatever is asked for, it returns the answer set last.
class MakeSpotListPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FOptions.Yahoo().SetSiteListUrl(FServer.BaseUrl() + "/SiteList/sitelist.json");
    FOptions.NetAccess().SetTimeOut(3000);
  }
  void Answer(const TAnswer& answer) {
    // The handler takes the same lock, so it never copies a half-written answer if the server
    // replies from another thread.
    std::lock_guard guard(FLock);
    FAnswer = answer;
  }
  QStringList SiteListFiles() const { return QDir(FFolder.Path()).entryList({"SiteList_*"}, QDir::Files); }

  TTempAppFolder FFolder;
  std::mutex FLock;
  TAnswer FAnswer;
  THttpTestServer FServer{[this](const THttpTestServer::TRequest&) {
    std::lock_guard guard(FLock);
    return FAnswer;
  }};
  TOptions FOptions{FFolder.Folders()};
};

}  // namespace

TEST_F(MakeSpotListPageTest, BuildsTheFileForANewerListThatTheLoaderThenPrefers) {
  std::vector<TBuiltInSite> sites = BuiltInSites();
  // The operator's newer list: two sites change places and one is added at the end.
  std::swap(sites[10], sites[11]);
  // The copy of site 0 makes 1551 sites, and its index is 1550.
  sites.push_back(sites[0]);
  Answer(Json(SiteListDocument(sites, 20260123000000)));
  TMakeSpotListForm page(FOptions, FFolder.Path());
  QString savedPath;
  int64_t savedId = 0;
  // Set before the click, because the handler is called during the job.
  page.SetSavedHandler([&](const QString& path, int64_t id) {
    savedPath = path;
    savedId = id;
  });
  ASSERT_TRUE(page.Button5Click()) << page.LogText().toStdString();

  EXPECT_EQ(SiteListFiles(), QStringList({"SiteList_20260123000000.csv"}));
  EXPECT_EQ(savedPath, FFolder.FilePath("SiteList_20260123000000.csv"));
  EXPECT_EQ(savedId, 20260123000000);
  EXPECT_TRUE(page.ResultText().contains("新しいサイトリストを保存しました"));
  // The bar ends at 1550, the index of the last site counted from 0, and not at the count of 1551.
  EXPECT_EQ(page.ProgressBar()->value(), 1550);
  const QString log = page.LogText();
  for (const char* line : {"loading YahooSiteList ...", "SiteConfigId 20260123000000", "YahooSiteList.Count= 1551",
                           "loading KyoshinSiteList ...", "Creating a new YahooSiteList ...",
                           "Saving a new YahooSiteList ...", "first match by position named",
                           "order alignment named"})
    EXPECT_TRUE(log.contains(line)) << line;

  const QStringList lines = ReadLines(savedPath);
  // Two heading lines come before the sites, so site i is at lines[2 + i].
  ASSERT_EQ(lines.size(), 2 + 1551);
  // After the swap, sites[10] is the former site 11. The names must follow the feed's new order
  // and not the built-in index.
  EXPECT_TRUE(lines[2 + 10].contains(sites[10].Name));
  EXPECT_TRUE(lines[2 + 11].contains(sites[11].Name));
  EXPECT_TRUE(lines[2 + 1550].startsWith("1550,"));
  int64_t id = 0;
  // The loader hands the id back through its second argument, which is why id starts at 0 and is
  // checked afterwards.
  EXPECT_EQ(TSiteListLoader::FindNewestSiteListFile(FFolder.Path(), id), savedPath);
  EXPECT_EQ(id, 20260123000000);
}

TEST_F(MakeSpotListPageTest, ABadOrMissingListIsToldAndNoFileIsWritten) {
  // The first case fails at the download, the other two at the parsing. In the last one the id is
  // a bare number and not a text, yet the reason shown is the item.
  struct Case {
    const char* name;
    TAnswer answer;
    const char* shown;
  } cases[] = {
      {"404", Status(404), "取得できませんでした"},
      {"not JSON", Json("<html>maintenance</html>"), "読めませんでした（the document is not JSON）"},
      {"wrong types", Json(R"({"siteConfigId":20260123000000,"items":[["a","b"]]})"),
       "item 0 is not a pair of numbers"},
  };
  for (const Case& c : cases) {
    Answer(c.answer);
    // A new page for each case, so no text of an earlier failure can satisfy the checks.
    TMakeSpotListForm page(FOptions, FFolder.Path());
    EXPECT_FALSE(page.Button5Click()) << c.name;
    EXPECT_TRUE(page.ResultText().contains(c.shown)) << c.name << ": " << page.ResultText().toStdString();
    EXPECT_TRUE(page.ResultText().contains("今のサイトリストをそのまま使います")) << c.name;
    // After a failure the user must be able to try again without opening the page anew.
    EXPECT_TRUE(page.StartButton()->isEnabled()) << c.name;
  }
  // One check after the loop covers all three cases, since they share the folder.
  EXPECT_TRUE(SiteListFiles().isEmpty());
}

// The local feed's newer site lists are ones the maker reads and names.
TEST(SiteListMaker, TheScenarioFeedsSiteListsAreReadAndNamed) {
  std::vector<TPointF> builtIn;
  // TPointF holds floats with the longitude first, so the positions are narrowed and turned round
  // here.
  for (const TBuiltInSite& s : BuiltInSites()) builtIn.push_back(TPointF{float(s.Lon), float(s.Lat)});
  const std::vector<TStation> stations = TSiteListMaker::BuiltInStations();
  struct Case {
    const char* order;
    size_t sites;
  } cases[] = {{"", 1550}, {"shuffled", 1550}, {"extended", 1581}};
  for (const Case& c : cases) {
    const std::vector<TPointF> sites = TFeedScenario::RearrangedSites(builtIn, c.order);
    QString why;
    const auto feed = TFeedSiteList::Parse(TFeedScenario::SiteListDocument(sites, 20260123000000), &why);
    ASSERT_TRUE(feed) << c.order << ": " << why.toStdString();
    EXPECT_EQ(feed->SiteConfigId, 20260123000000);
    ASSERT_EQ(feed->Sites.size(), c.sites) << c.order;
    // Only the number of named sites is checked here, not which name each one got, so the matches
    // are not aligned by order.
    const std::vector<int> match = TSiteListMaker::FirstMatch(*feed, stations);
    // Only the site without a station in the built-in list stays unnamed (twice when extended copies it).
    EXPECT_GE(std::count_if(match.begin(), match.end(), [](int s) { return s >= 0; }), int(c.sites) - 2) << c.order;
  }
  // Makes sure that "shuffled" really changes the order; otherwise that case would test nothing
  // new.
  EXPECT_NE(TFeedScenario::RearrangedSites(builtIn, "shuffled"), builtIn);
}

namespace {

// Takes the longitude first, as the columns of the file do, unlike Station above.
std::unique_ptr<TSiteRec> InUseSite(int index, float lon, float lat, int x, int y, const char* name, int areaCode,
                                    int areaIndex, const char* pref) {
  auto rec = std::make_unique<TSiteRec>();
  rec->Index = index;
  rec->LatLon = TPointF{lon, lat};
  rec->MapXY = TPoint{x, y};
  rec->CityName = QString::fromUtf8(name);
  rec->AreaCode = areaCode;
  rec->AreaIndex = areaIndex;
  rec->AreaName = QString::fromUtf8(pref);
  return rec;
}

}  // namespace

// A site no station names keeps what the list in use knows of the same site, when
// both give the same position with one decimal; otherwise it stays at 0,0 unnamed.
TEST(SiteListMaker, ASiteWithoutAStationKeepsTheSameSiteOfTheListInUse) {
  const std::vector<TStation> stations = {Station("尾西", 35.2974, 136.7505, 451)};
  const TFeedSiteList feed = Feed({
      {35.3, 136.8},   // 0: named by its station
      {34.6, 135.0},   // 1: no station; the list in use has it at the same index
      {34.7, 135.0},   // 2: no station; the list in use has another position at this index
      {34.64, 134.96}, // 3: no station; at index 1 of the list in use (a site was added before it)
  });
  // The records live in owned; inUse and kept hold bare pointers to them, so owned must outlive
  // both.
  std::vector<std::unique_ptr<TSiteRec>> owned;
  owned.push_back(InUseSite(0, 136.8f, 35.3f, 1, 2, "尾西", 451, 1, "愛知県"));
  owned.push_back(InUseSite(1, 135.0f, 34.6f, 460, 532, "淡路市付近", 535, 119, "兵庫県"));
  owned.push_back(InUseSite(2, 135.1f, 34.7f, 470, 520, "よその町", 536, 120, "兵庫県"));
  std::vector<const TSiteRec*> inUse;
  for (const auto& r : owned) inUse.push_back(r.get());
  const std::vector<int> match = TSiteListMaker::FirstMatch(feed, stations);
  ASSERT_EQ(match, (std::vector<int>{0, -1, -1, -1}));
  const std::vector<const TSiteRec*> kept = TSiteListMaker::KeptSites(feed, match, inUse);
  // One entry for each site of the feed. Site 0 has a station and needs no record. Site 2 gets
  // null because 135.0 is not 135.1. Site 3 rounds from 34.64/134.96 to 34.6/135.0 and so finds
  // record 1, though its own index is 3.
  EXPECT_EQ(kept, (std::vector<const TSiteRec*>{nullptr, inUse[1], nullptr, inUse[1]}));

  const QStringList lines = QString::fromUtf8(TSiteListMaker::FileBytes(feed, stations, match, kept).mid(3)).split("\r\n");
  ASSERT_EQ(lines.size(), 2 + 4 + 1);
  const TPoint xy = LatLonToMapXY(TPointF{136.8f, 35.3f});
  // The station wins over the list in use: the row has the station's prefecture and a fresh map
  // point, not the 1,2 and 愛知県 of record 0.
  EXPECT_EQ(lines[2], QString("0,136.8,35.3,%1,%2,尾西,451,1,北海道中部").arg(xy.X).arg(xy.Y));
  EXPECT_EQ(lines[3], "1,135.0,34.6,460,532,淡路市付近,535,119,兵庫県");
  EXPECT_EQ(lines[4], "2,135.0,34.7,0,0,,0,0,");
  // The index and the position are the feed's own; the map point, the name and the area are copied
  // from record 1.
  EXPECT_EQ(lines[5], "3,135.0,34.6,460,532,淡路市付近,535,119,兵庫県");
  // Without a list in use the sites stay unnamed.
  EXPECT_TRUE(QString::fromUtf8(TSiteListMaker::FileBytes(feed, stations, match)).contains("\r\n1,135.0,34.6,0,0,,0,0,\r\n"));
}

// The page before Start, after a saved list and once the list is in use: the banner
// says what the result line says, the bar is idle until Start, and the log wraps.
TEST_F(MakeSpotListPageTest, TheBannerFollowsTheJobAndSite377KeepsItsPlace) {
  // The list in use is the built-in one, which knows 淡路市付近.
  const PSiteCatalogue inUse = TSiteListLoader::LoadCatalogue(FFolder.Path(), {139.6922f, 35.6896f}, {});
  // The list is loaded before the job writes a file into the same folder, so the count is that of
  // the built-in list.
  ASSERT_EQ(inUse->Sites.size(), 1550u);
  Answer(Json(SiteListDocument(BuiltInSites(), 20260123000000)));
  TMakeSpotListForm page(FOptions, FFolder.Path());
  page.SetSitesInUse([inUse] { return inUse; });
  // The narrow width of 320 is what puts the wrapping of the log to the test further down.
  const TPageWindow window(&page, QSize(320, 600));
  const auto expectClean = [&](const char* when) {
    // Pending layout events must run first, or the check would measure the widgets at their old
    // sizes.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const QStringList findings = TLayoutCheck().Findings(&page);
    EXPECT_TRUE(findings.isEmpty()) << when << ":\n" << findings.join(u'\n').toStdString();
  };
  expectClean("before Start");
  EXPECT_TRUE(page.BannerText().contains("［スタート］"));
  // Qt shows a busy bar when minimum and maximum are both 0, so an idle bar needs a real range.
  EXPECT_LT(page.ProgressBar()->minimum(), page.ProgressBar()->maximum()) << "busy stripes before Start";
  EXPECT_EQ(page.ProgressBar()->value(), page.ProgressBar()->minimum());

  // The handler captures this by reference, so setting it later changes the second run without a
  // new handler. In the first run it stays false, ShowInUse is not called, and the page asks for a
  // restart.
  bool takeUp = false;
  page.SetSavedHandler([&](const QString&, int64_t id) {
    if (takeUp) page.ShowInUse(id);
  });
  ASSERT_TRUE(page.Button5Click());
  EXPECT_FALSE(page.BannerText().contains("［スタート］")) << page.BannerText().toStdString();
  EXPECT_TRUE(page.BannerText().contains("再起動してください"));
  const QStringList lines = ReadLines(FFolder.FilePath("SiteList_20260123000000.csv"));
  ASSERT_EQ(lines.size(), 2 + 1550);
  // This row can only come from the list in use: without its record, site 377 would end in
  // 0,0,,0,0, as an unnamed site does.
  EXPECT_EQ(lines[2 + 377], "377,135.0,34.6,460,532,淡路市付近,535,119,兵庫県");
  EXPECT_TRUE(page.LogText().contains("377: kept from the list in use as 淡路市付近"));
  expectClean("saved");

  // The log's longest line (the saved path) wraps within the page.
  auto* log = page.findChild<QPlainTextEdit*>();
  ASSERT_NE(log, nullptr);
  QCoreApplication::processEvents();
  // A maximum of 0 means that there is nothing to scroll to sideways, so no line is wider than the
  // view.
  EXPECT_EQ(log->horizontalScrollBar()->maximum(), 0);

  // Taken up at once: no restart, on the banner as on the result line.
  takeUp = true;
  // The second run uses the same page, so the banner still asks for a restart when it begins, and
  // the last check shows that this text was replaced.
  ASSERT_TRUE(page.Button5Click());
  EXPECT_TRUE(page.ResultText().contains("再起動は要りません"));
  EXPECT_TRUE(page.BannerText().contains("再起動は要りません")) << page.BannerText().toStdString();
  EXPECT_FALSE(page.BannerText().contains("再起動してください"));
}
