/*
 * Checks how TSiteListLoader picks, reads and refuses site lists, and how it reads the area list.
 * A test writes SiteList_<id>.csv files into a temporary application folder, or none, loads a
 * catalogue for a user position, then compares the sites, the id and the nearest site with
 * expected values. The log files in the same folder are the second half of the result: they tell a
 * loaded file from a fallback to the built-in list. Files and the user position must be in place
 * before the load call, since the choice of list and the distances are made there. The area line
 * tests at the end call the line reader directly, without a folder.
 */
#include "SeismicCalc.h"
#include "TLog.h"
#include "TSiteListLoader.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>

namespace {

// Nine column names, matching the nine fields a site line must have. Longitude (X) comes before
// latitude (Y) here, the reverse of the area lines further down.
const QString kHeader = QStringLiteral("Index,LatLon.X,LatLon.Y,MapXY.X,MapXY.Y,CityName,AreaCode,AreaIndex,Prefecture");

// Googletest builds a new fixture object for each test, so files, logs and a changed FHere do not
// carry over from one test to the next.
class SiteListLoaderTest : public ::testing::Test {
 protected:
  // The site list of `folder` (the fixture's application folder when empty) for a user at FHere.
  PSiteCatalogue Load(const QString& folder = {}) const {
    return TSiteListLoader::LoadCatalogue(folder.isEmpty() ? FFolder.Path() : folder, FHere, {});
  }

  // A site-list file; `lines` are the site lines after the two header lines.
  void WriteSiteFile(const QString& name, const QStringList& lines, bool bom = true) {
    // The ASSERT below returns from this helper alone, not from the calling test. The file is
    // closed when `file` goes out of scope, so the bytes are on disk before the caller loads.
    QFile file(FFolder.FilePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray bytes = bom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    // The id in this header line is all zeros while tests expect the id in the file name, so a
    // loader that took ConfigID from the header would fail them.
    bytes += "SiteConfigId,00000000000000\r\n" + kHeader.toUtf8() + "\r\n";
    for (const QString& line : lines) bytes += line.toUtf8() + "\r\n";
    file.write(bytes);
  }
  QStringList LogTexts(TLogType type) const {
    QStringList texts;
    // Cuts the first 20 characters of each log line, so that the message behind them can be
    // compared exactly.
    for (const QString& line : ReadLines(FFolder.FilePath(LogFileName(type)))) texts << line.mid(20);
    return texts;
  }

  TTempAppFolder FFolder;
  // X is the longitude and Y the latitude. A test that needs another position assigns it before
  // calling Load.
  TPointF FHere{139.6922f, 35.6896f};
};

// SiteLine(0, 139.7, 35.7, "A") gives 0,139.7000,35.7000,600,480,A,350,72 and the prefecture.
// Coordinates keep four decimals. The name is filled in last, so a percent sign in it cannot be
// taken for a placeholder.
QString SiteLine(int index, double lon, double lat, const QString& name) {
  return QStringLiteral("%1,%2,%3,600,480,%4,350,72,東京都").arg(index).arg(lon, 0, 'f', 4).arg(lat, 0, 'f', 4).arg(name);
}

}  // namespace

TEST_F(SiteListLoaderTest, BuiltInListHasEveryFeedSiteInOrderWithItsId) {
  const PSiteCatalogue c = Load();
  ASSERT_EQ(c->Sites.size(), 1550u);
  EXPECT_EQ(c->ConfigID, 20240229000000);
  EXPECT_TRUE(c->Source.isEmpty());
  // A site's Index must equal its position in the vector, because the feed's characters are
  // matched to sites by position.
  for (size_t i = 0; i < c->Sites.size(); ++i) ASSERT_EQ(c->Sites[i].Index, int32_t(i));
  const TSiteRec& first = c->Sites.front();
  EXPECT_EQ(first.CityName, QStringLiteral("尾西"));
  EXPECT_EQ(first.AreaName, QStringLiteral("愛知県"));
  EXPECT_FLOAT_EQ(first.LatLon.X, 136.7505f);
  EXPECT_FLOAT_EQ(first.LatLon.Y, 35.2974f);
  EXPECT_EQ(LogTexts(ltInfo), QStringList{QStringLiteral("SiteList loaded (1550)")});
  EXPECT_TRUE(LogTexts(ltDebug).isEmpty());
  EXPECT_TRUE(LogTexts(ltError).isEmpty());
}

TEST_F(SiteListLoaderTest, UserSiteAtTheDefaultLocationIsInShinjukuArea) {
  const PSiteCatalogue c = Load();
  // Stops the test before UserSiteIndex is used as a subscript if the list did not load whole.
  ASSERT_EQ(c->Sites.size(), 1550u);
  const TSiteRec& user = c->Sites[size_t(c->UserSiteIndex)];
  // 千駄ヶ谷 lies just east of Shinjuku station; 新宿 itself is the runner-up, 2.4 km away.
  EXPECT_EQ(user.CityName, QStringLiteral("千駄ヶ谷"));
  EXPECT_EQ(user.AreaCode, 350);
  EXPECT_LT(user.Distance, 2.0f);
  // Not less, rather than greater: the loop also meets the user's own site, and a tie would be
  // allowed.
  for (const TSiteRec& site : c->Sites) ASSERT_GE(site.Distance, user.Distance);
  const auto shinjuku = std::find_if(c->Sites.begin(), c->Sites.end(),
                                     [](const TSiteRec& s) { return s.CityName == QStringLiteral("新宿"); });
  ASSERT_NE(shinjuku, c->Sites.end());
  EXPECT_NEAR(shinjuku->Distance, 2.44f, 0.05f);
}

TEST_F(SiteListLoaderTest, FileChoice) {
  // A file is used only if its id is larger than the built-in one; an equal id keeps the built-in
  // list. In the last case SiteList_new.csv sorts after SiteList_2025... as text, so picking the
  // last name alphabetically would choose the wrong file.
  const struct {
    const char* what;
    QStringList files;
    int64_t id;
    const char* loaded;  // file whose sites are loaded, nullptr for the built-in list
  } cases[] = {
      {"no file", {}, 20240229000000, nullptr},
      {"two newer files: the larger id",
       {QStringLiteral("SiteList_20251201000000.csv"), QStringLiteral("SiteList_20260123000000.csv")},
       20260123000000,
       "SiteList_20260123000000.csv"},
      {"older than the built-in list", {QStringLiteral("SiteList_20230101000000.csv")}, 20240229000000, nullptr},
      {"same id as the built-in list", {QStringLiteral("SiteList_20240229000000.csv")}, 20240229000000, nullptr},
      {"name not ending in 14 digits", {QStringLiteral("SiteList_new.csv")}, 20240229000000, nullptr},
      {"non-numeric beside a newer file",
       {QStringLiteral("SiteList_new.csv"), QStringLiteral("SiteList_20250301000000.csv")},
       20250301000000,
       "SiteList_20250301000000.csv"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each case, so files and log lines of earlier cases cannot affect the
    // choice.
    TTempAppFolder folder;
    for (const QString& name : c.files) {
      QFile file(folder.FilePath(name));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      // The only site is named after its file, so the CityName of the loaded list shows which file
      // was read. The header id of 0 again leaves the file name as the source of the id.
      file.write(("SiteConfigId,0\r\n" + kHeader + "\r\n" + SiteLine(0, 139.7, 35.7, name) + "\r\n").toUtf8());
    }
    const PSiteCatalogue list = Load(folder.Path());
    EXPECT_EQ(list->ConfigID, c.id);
    const QStringList debug = ReadLines(folder.FilePath(LogFileName(ltDebug)));
    // Loading from a file leaves one debug line with the id; using the built-in list leaves none.
    if (c.loaded) {
      ASSERT_EQ(list->Sites.size(), 1u);
      EXPECT_EQ(list->Sites[0].CityName, QString::fromLatin1(c.loaded));
      EXPECT_EQ(list->Source, folder.FilePath(QString::fromLatin1(c.loaded)));
      ASSERT_EQ(debug.size(), 1);
      EXPECT_EQ(debug[0].mid(20), QStringLiteral("TKyoshinLayer.LoadSiteListFromFile:%1").arg(c.id));
    } else {
      EXPECT_EQ(list->Sites.size(), 1550u);
      EXPECT_TRUE(debug.isEmpty());
    }
  }
}

TEST_F(SiteListLoaderTest, AFileWithALineThatDoesNotReadIsRefusedForTheBuiltInList) {
  // Skipping a line would move every later site onto its neighbour's character of the
  // feed, so the whole file goes; the built-in list is older, and the feed's next
  // document opens the site-list maker.
  const struct {
    QString line;  // the third site line; sites 0, 1 and 3 are good
    // The part of the log message between the file name and "; the file is refused".
    const char* error;
  } cases[] = {
      {QStringLiteral("2,139.72,35.72,600,480,C,350,72"), "line 5: 8 fields instead of 9"},
      {QStringLiteral("2,139.72,35.72,600,480,C,350,72,東京都,extra"), "line 5: 10 fields instead of 9"},
      {QStringLiteral("2,abc,35.72,600,480,C,350,72,東京都"), "line 5: 'abc' is not a valid floating point value"},
      {QStringLiteral("2,139.72,1e39,600,480,C,350,72,東京都"), "line 5: '1e39' is not a valid floating point value"},
      {QStringLiteral("2,139.72,95.5,600,480,C,350,72,東京都"), "line 5: '95.5' is out of range"},
      // A comma written in a number splits it into two fields.
      {QStringLiteral("2,139,720,35.72,600,480,C,350,72"), "line 5: '720' is out of range"},
      {QStringLiteral("2,139.72,35.72,600,480x,C,350,72,東京都"), "line 5: '480x' is not a valid integer value"},
      {QStringLiteral("4,139.72,35.72,600,480,C,350,72,東京都"), "line 5: Index 4 where 2 was due"},
      {QStringLiteral("1,139.72,35.72,600,480,C,350,72,東京都"), "line 5: Index 1 where 2 was due"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line.toStdString());
    TTempAppFolder folder;
    QFile file(folder.FilePath(QStringLiteral("SiteList_20260123000000.csv")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(("SiteConfigId,20260123000000\r\n" + kHeader + "\r\n" + SiteLine(0, 139.70, 35.70, QStringLiteral("A")) + "\r\n" +
                SiteLine(1, 139.71, 35.71, QStringLiteral("B")) + "\r\n" + c.line + "\r\n" +
                SiteLine(3, 139.73, 35.73, QStringLiteral("D")) + "\r\n")
                   .toUtf8());
    // Closed before Load, as buffered bytes might otherwise not be on disk yet when the loader
    // opens the file.
    file.close();
    const PSiteCatalogue list = Load(folder.Path());
    // Nothing of the file may remain: sites, id and nearest site must all be those of the built-in
    // list, although sites 0 and 1 were good.
    EXPECT_EQ(list->Sites.size(), 1550u);
    EXPECT_EQ(list->Sites[0].CityName, QStringLiteral("尾西"));
    EXPECT_EQ(list->ConfigID, TSiteListLoader::BuiltInSiteConfigID);
    EXPECT_EQ(list->Sites[size_t(list->UserSiteIndex)].CityName, QStringLiteral("千駄ヶ谷"));
    const QStringList errors = ReadLines(folder.FilePath(LogFileName(ltError)));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].mid(20), QStringLiteral("TKyoshinLayer.LoadSiteList:SiteList_20260123000000.csv %1; the file is refused")
                                     .arg(QString::fromUtf8(c.error)));
    // value(0) gives an empty string when there is no info line, so a missing message fails the
    // comparison instead of indexing past the end.
    EXPECT_EQ(ReadLines(folder.FilePath(LogFileName(ltInfo))).value(0).mid(20), QStringLiteral("SiteList loaded (1550)"));
  }
}

TEST_F(SiteListLoaderTest, EmptyLinesTakeNoPosition) {
  WriteSiteFile(QStringLiteral("SiteList_20260123000000.csv"),
                {SiteLine(0, 139.70, 35.70, QStringLiteral("A")), QString(), SiteLine(1, 139.73, 35.73, QStringLiteral("B")), QString()});
  const PSiteCatalogue c = Load();
  ASSERT_EQ(c->Sites.size(), 2u);
  EXPECT_EQ(c->Sites[1].CityName, QStringLiteral("B"));
  // The blank line between the two sites is not counted, so B is due at Index 1 and is accepted.
  // Counting it would make 2 the due index and refuse the file.
  EXPECT_EQ(c->Sites[1].Index, 1);
  EXPECT_EQ(c->ConfigID, 20260123000000);
  EXPECT_TRUE(LogTexts(ltError).isEmpty());
  EXPECT_EQ(LogTexts(ltInfo), QStringList{QStringLiteral("SiteList loaded (2)")});
}

TEST_F(SiteListLoaderTest, EveryFieldIsReadFromAFileWithoutByteOrderMark) {
  WriteSiteFile(QStringLiteral("SiteList_20260123000000.csv"),
                {QStringLiteral("0,127.6811,26.2125,330,930,那覇,911,180,沖縄県"),
                 QStringLiteral("1,141.3544,43.0621,760,160,札幌,101,4,北海道")},
                false);
  // Near the second site, so that the expected UserSiteIndex of 1 differs from a default of 0.
  FHere = TPointF{141.0f, 42.0f};
  const PSiteCatalogue c = Load();
  ASSERT_EQ(c->Sites.size(), 2u);
  const TSiteRec& s = c->Sites[1];
  EXPECT_EQ(s.Index, 1);
  EXPECT_FLOAT_EQ(s.LatLon.X, 141.3544f);
  EXPECT_FLOAT_EQ(s.LatLon.Y, 43.0621f);
  EXPECT_EQ(s.MapXY, (TPoint{760, 160}));
  EXPECT_EQ(s.CityName, QStringLiteral("札幌"));
  EXPECT_EQ(s.AreaCode, 101);
  EXPECT_EQ(s.AreaIndex, 4);
  EXPECT_EQ(s.AreaName, QStringLiteral("北海道"));
  // About 118 km north and 29 km east, which together make roughly 122 km.
  EXPECT_NEAR(s.Distance, 122.0f, 5.0f);  // Sapporo to 42N 141E
  EXPECT_EQ(c->UserSiteIndex, 1);
}

TEST_F(SiteListLoaderTest, FileWithOnlyItsHeaderGivesAnEmptyListWithItsId) {
  QFile file(FFolder.FilePath(QStringLiteral("SiteList_20260123000000.csv")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("SiteConfigId,20260123000000\r\n" + kHeader.toUtf8() + "\r\n");
  file.close();
  const PSiteCatalogue c = Load();
  // A file without sites is still a valid list and does not fall back to the built-in one. No
  // value of UserSiteIndex is a valid subscript here, so code using the catalogue must check for
  // an empty list first.
  EXPECT_TRUE(c->Sites.empty());
  EXPECT_EQ(c->ConfigID, 20260123000000);
  EXPECT_EQ(LogTexts(ltInfo), QStringList{QStringLiteral("SiteList loaded (0)")});
}

TEST_F(SiteListLoaderTest, NearestSiteWinsAndTheEarlierOneKeepsATie) {
  // From here site 0 is about 56 km away, sites 1 and 2 about 9 km, and site 3 about 27 km. The
  // first site is not the nearest, so the search has to move on from it.
  FHere = TPointF{139.0f, 35.0f};
  // Sites 1 and 2 lie at the same distance (mirror images across the meridian); 3 is farther.
  WriteSiteFile(QStringLiteral("SiteList_20260123000000.csv"),
                {SiteLine(0, 139.0, 35.5, QStringLiteral("far")), SiteLine(1, 138.9, 35.0, QStringLiteral("west")),
                 SiteLine(2, 139.1, 35.0, QStringLiteral("east")), SiteLine(3, 139.3, 35.0, QStringLiteral("farther"))});
  const PSiteCatalogue c = Load();
  ASSERT_EQ(c->Sites.size(), 4u);
  // The distances must be exactly equal as floats; otherwise the next check would not be testing a
  // tie.
  ASSERT_EQ(c->Sites[1].Distance, c->Sites[2].Distance);
  // A later site replaces the current choice only when it is strictly nearer.
  EXPECT_EQ(c->UserSiteIndex, 1);
}

TEST_F(SiteListLoaderTest, BuiltInAreasLoadInCodeOrderWithTheirMapPoints) {
  const std::vector<TAreaCodeRec> areas = TSiteListLoader::LoadAreaCodeList();
  ASSERT_EQ(areas.size(), 188u);
  EXPECT_EQ(LogTexts(ltInfo), QStringList{QStringLiteral("AreaCodeList loaded (188)")});
  for (size_t i = 0; i < areas.size(); ++i) {
    ASSERT_EQ(areas[i].Index, int32_t(i));
    if (i > 0) {
      // Strictly ascending, which also rules out duplicate codes.
      ASSERT_LT(areas[i - 1].AreaCode, areas[i].AreaCode);
    }
  }
  const auto tokyo = std::find_if(areas.begin(), areas.end(), [](const TAreaCodeRec& a) { return a.AreaCode == 350; });
  ASSERT_NE(tokyo, areas.end());
  EXPECT_EQ(tokyo->AreaName, QStringLiteral("東京都２３区"));
  EXPECT_NEAR(tokyo->LatLon.Y, 35.69f, 0.01f);
  EXPECT_NEAR(tokyo->LatLon.X, 139.74f, 0.01f);
  // Intensity and cities are not part of the loaded data; an area starts with zero and an empty
  // list.
  EXPECT_EQ(tokyo->Shindo, 0.0f);
  EXPECT_TRUE(tokyo->Cities.isEmpty());
}

TEST(AreaCodeLinesTest, FieldCountsDecideTheMapPoint) {
  // Area lines put latitude before longitude. Six fields carry their own map point; with four or
  // five it is computed from the coordinates, and a lone fifth field such as 99 is ignored.
  const QStringList lines = {
      QStringLiteral("100,石狩地方北部,43.4152,141.4953,700,150"),
      QString(),                                      // empty: skipped, but still a line number
      QStringLiteral("101,石狩地方中部,43.0109"),     // three fields: skipped
      QStringLiteral("102,石狩地方南部,42.8402,141.4969"),
      QStringLiteral("105,渡島地方北部,42.4,140.3,99"),
  };
  std::vector<TAreaCodeRec> list;
  // An empty return value means that no line failed to read. Skipped lines are not errors.
  EXPECT_TRUE(TSiteListLoader::ReadAreaCodeLines(lines, list).isEmpty());
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].MapXY, (TPoint{700, 150}));
  // Index is the zero-based position in the input, with skipped lines counted: code 102 is the
  // second area kept but stands at position 3. Site lists differ here, as their empty lines take
  // no position.
  EXPECT_EQ(list[1].Index, 3);
  EXPECT_EQ(list[1].AreaCode, 102);
  EXPECT_EQ(list[1].MapXY, LatLonToMapXY(TPointF{141.4969f, 42.8402f}));
  EXPECT_EQ(list[2].Index, 4);
  EXPECT_EQ(list[2].MapXY, LatLonToMapXY(TPointF{140.3f, 42.4f}));
}

TEST(AreaCodeLinesTest, NonNumericFieldEndsTheReading) {
  const QStringList lines = {QStringLiteral("100,石狩地方北部,43.4,141.5,700,150"),
                             QStringLiteral("x101,石狩地方中部,43.0,141.3,690,170"),
                             QStringLiteral("102,石狩地方南部,42.8,141.5,700,180")};
  std::vector<TAreaCodeRec> list;
  // The reader returns the message instead of logging it, and stops at the bad line: code 102
  // after it is not read, while code 100 stays in the list.
  EXPECT_EQ(TSiteListLoader::ReadAreaCodeLines(lines, list), QStringLiteral("'x101' is not a valid integer value"));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].AreaCode, 100);
}

TEST_F(SiteListLoaderTest, BrokenAreaLineKeepsTheAreasBeforeItAndLogsTheError) {
  // Unlike a site list, which is refused whole, an area list keeps what was read before the bad
  // line. LoadAreaCodeList logs the reader's message under its own prefix and leaves out the
  // "loaded" line.
  const std::vector<TAreaCodeRec> areas =
      TSiteListLoader::LoadAreaCodeList({QStringLiteral("100,石狩地方北部,43.4,141.5,700,150"),
                                         QStringLiteral("101,石狩地方中部,north,141.3,690,170"),
                                         QStringLiteral("102,石狩地方南部,42.8,141.5,700,180")});
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_EQ(areas[0].AreaCode, 100);
  EXPECT_EQ(LogTexts(ltError),
            QStringList{QStringLiteral("TKyoshinLayer.LoadAreaCodeList:'north' is not a valid floating point value")});
  EXPECT_TRUE(LogTexts(ltInfo).isEmpty());
}

TEST_F(SiteListLoaderTest, TheListOfAnIdIsTheBuiltInOneOrTheFileKeptForIt) {
  // The maker keeps each list it saved; the newest is in use, older ones stay for recordings.
  WriteSiteFile(QStringLiteral("SiteList_20251201000000.csv"), {SiteLine(0, 139.70, 35.70, QStringLiteral("older"))});
  WriteSiteFile(QStringLiteral("SiteList_20260123000000.csv"), {SiteLine(0, 139.70, 35.70, QStringLiteral("newest")),
                                                                SiteLine(1, 139.71, 35.71, QStringLiteral("B"))});
  // Its second site line has a single field, so this file is refused even though its first line is
  // good.
  WriteSiteFile(QStringLiteral("SiteList_20250101000000.csv"), {SiteLine(0, 139.70, 35.70, QStringLiteral("A")), QStringLiteral("x")});
  const struct {
    int64_t id;
    int sites;            // -1: no list
    const char* first;    // the first site's name
    const char* logType;  // the log that says why there is none
  } cases[] = {
      {TSiteListLoader::BuiltInSiteConfigID, 1550, "尾西", nullptr},
      {20251201000000, 1, "older", nullptr},
      {20260123000000, 2, "newest", nullptr},
      {20240101000000, -1, nullptr, "info"},   // never saved here
      {20250101000000, -1, nullptr, "error"},  // kept, but a line does not read
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // All cases share one folder, so the logs of the previous case are removed to make the count
    // of exactly one line below valid.
    QFile::remove(FFolder.FilePath(LogFileName(ltInfo)));
    QFile::remove(FFolder.FilePath(LogFileName(ltError)));
    // Looks up exactly the given id: 20251201000000 gives the older file although a newer one lies
    // beside it, and an id that has no list gives null rather than the built-in list.
    const PSiteCatalogue list = TSiteListLoader::LoadCatalogueOfID(c.id, FFolder.Path(), FHere, {});
    if (c.sites < 0) {
      EXPECT_EQ(list, nullptr);
      // logType is null for the cases that find a list, so it is read only in this branch.
      // Wrapping it in QByteArray compares the text, not the pointers.
      const QStringList lines = LogTexts(QByteArray(c.logType) == "info" ? ltInfo : ltError);
      ASSERT_EQ(lines.size(), 1);
      EXPECT_TRUE(lines[0].startsWith(QStringLiteral("TSiteListLoader.LoadCatalogueOfID:"))) << lines[0].toStdString();
      continue;
    }
    // Ends the test on a null list, since the lines below dereference it.
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->ConfigID, c.id);
    ASSERT_EQ(list->Sites.size(), size_t(c.sites));
    EXPECT_EQ(list->Sites[0].CityName, QString::fromUtf8(c.first));
  }
}
