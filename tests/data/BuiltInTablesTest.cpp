/*
 * Checks the data tables built into the program by reading them back as resources and comparing
 * their rows with each other, with the projection code and with fixed sample values. Text tables
 * are split into comma-separated fields, and columns are addressed by position, so a changed
 * column order breaks these tests. AREACODE is the hub: the site, station and city tables refer to
 * its codes, and the first two also to its line positions. The travel-time table is binary and is
 * decoded by hand. Fatal assertions guard sizes before fields are indexed.
 */
#include "MiscPlatform.h"
#include "SeismicCalc.h"
#include "TAreaCodeLocation.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <cstring>
#include <map>
#include <set>

// Checks of the generated tables that a wrong generator would fail.

namespace {

// A resource that can't be opened gives an empty array, the same as an empty file, so callers must
// check the start or the size of the result before they index into it.
QByteArray ResourceBytes(const QString& name) {
  QFile file(ResourcePath(name));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Passing from = 2 skips the two heading lines of SiteList and OrgSpotList. Empty fields are kept
// by the split, so column numbers stay valid in rows with blanks.
std::vector<QStringList> Rows(const QStringList& lines, qsizetype from = 0) {
  std::vector<QStringList> rows;
  for (qsizetype i = from; i < lines.size(); ++i) rows.push_back(lines[i].split(u','));
  return rows;
}

// X is longitude and Y is latitude. AREACODE and OrgSpotList store latitude first, so their
// columns have to be swapped when passed here. Text that isn't a number becomes 0.
TPointF PointOf(const QString& lon, const QString& lat) { return TPointF{lon.toFloat(), lat.toFloat()}; }

// Area code → line number in AREACODE.
std::map<int, int> AreaLines() {
  // Positions count from 0, matching the AreaIndex columns of the other tables. Callers that use
  // at() on the result get an exception, and so a failed test, for a code that isn't in AREACODE.
  std::map<int, int> lines;
  const QStringList area = LoadLinesFromResource(QStringLiteral("AREACODE"));
  for (qsizetype i = 0; i < area.size(); ++i) lines[area[i].section(u',', 0, 0).toInt()] = int(i);
  return lines;
}

}  // namespace

TEST(BuiltInTablesTest, TextTablesAreUtf8WithBomAndCrLf) {
  for (const char* name : {"SiteList", "AREACODE", "CITYNAME", "CITYPOINT", "AREASHAPE", "OrgSpotList", "EEWData",
                           "TSUNAMICOAST", "TSUNAMINAME"}) {
    SCOPED_TRACE(name);
    const QByteArray bytes = ResourceBytes(QString::fromLatin1(name));
    // An unreadable table fails here, since its bytes come back empty.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // Equal counts mean that no line feed stands without a carriage return before it.
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
    // Invalid bytes decode to the replacement character and encode back to different bytes, so the
    // round trip exposes them. The three BOM bytes are cut off first because decoding would drop
    // them and spoil the comparison.
    EXPECT_EQ(QString::fromUtf8(bytes.mid(3)).toUtf8(), bytes.mid(3));  // valid UTF-8
  }
}

TEST(BuiltInTablesTest, SiteListHasTheFeedsSitesWithProjectedPointsAndTheirAreas) {
  const QStringList lines = LoadLinesFromResource(QStringLiteral("SiteList"));
  // Two heading lines and 1550 sites, numbered 0 to 1549.
  ASSERT_EQ(lines.size(), 1552);
  EXPECT_EQ(lines[0], QStringLiteral("SiteConfigId,20240229000000"));
  EXPECT_EQ(lines[1], QStringLiteral("Index,LatLon.X,LatLon.Y,MapXY.X,MapXY.Y,CityName,AreaCode,AreaIndex,Prefecture"));
  const QStringList areas = LoadLinesFromResource(QStringLiteral("AREACODE"));
  int index = 0;
  for (const QStringList& f : Rows(lines, 2)) {
    SCOPED_TRACE(f.join(u',').toStdString());
    ASSERT_EQ(f.size(), 9);
    EXPECT_EQ(f[0].toInt(), index++);
    const TPointF p = PointOf(f[1], f[2]);
    // The stored map point must equal what the product's own projection gives for the stored
    // coordinates, so a change to LatLonToMapXY requires the table to be generated again.
    EXPECT_EQ((TPoint{f[3].toInt(), f[4].toInt()}), LatLonToMapXY(p));
    EXPECT_TRUE(p.X > 122.0f && p.X < 154.0f && p.Y > 24.0f && p.Y < 46.0f);
    EXPECT_FALSE(f[5].isEmpty());
    const int areaIndex = f[7].toInt();
    // The index is checked fatally because the next lines use it to reach into the area list.
    ASSERT_TRUE(areaIndex >= 0 && areaIndex < areas.size());
    EXPECT_EQ(areas[areaIndex].section(u',', 0, 0), f[6]);
    EXPECT_TRUE(f[8].endsWith(u'県') || f[8].endsWith(u'都') || f[8].endsWith(u'府') || f[8] == u"北海道");
    // An area named after a prefecture lies in the site's prefecture; Hokkaido's areas are "…地方…".
    const QString areaName = areas[areaIndex].section(u',', 1, 1);
    // The order of the two branches matters: 地方 is looked at only in names without 都, 府 or 県.
    // Names with none of these, such as some islands, pass without a check.
    if (areaName.contains(QRegularExpression(QStringLiteral("[都府県]")))) {
      EXPECT_TRUE(areaName.startsWith(f[8])) << areaName.toStdString();
    } else if (areaName.contains(u"地方")) {
      EXPECT_EQ(f[8], QStringLiteral("北海道"));
    }
  }
}

// The feed numbers its sites as the K-NET stations by code, then the KiK-net stations by code,
// so the stations behind the sites must appear in the station list's order.
TEST(BuiltInTablesTest, SitesAreStationsInTheStationListsOrder) {
  const std::vector<QStringList> sites = Rows(LoadLinesFromResource(QStringLiteral("SiteList")), 2);
  const std::vector<QStringList> stations = Rows(LoadLinesFromResource(QStringLiteral("OrgSpotList")), 2);
  // Search position in the station list. It moves just past each match and never goes back, so a
  // site whose station stands earlier than the previous match counts as unmatched. An unmatched
  // site leaves it where it was, so one gap doesn't disturb the sites that follow.
  size_t next = 0;
  int matched = 0;
  std::vector<int> unmatched;
  for (const QStringList& site : sites) {
    // Coordinates are compared as text, not as numbers, so both tables must write them with the
    // same digits. The name must agree as well, which separates stations that share a position.
    size_t j = next;
    while (j < stations.size() && !(stations[j][12] == site[1] && stations[j][11] == site[2] && stations[j][4] == site[5])) ++j;
    if (j == stations.size()) {
      unmatched.push_back(site[0].toInt());
      continue;
    }
    EXPECT_EQ(stations[j][6], site[6]) << site.join(u',').toStdString();  // the same area as its station
    ++matched;
    next = j + 1;
  }
  // 1549 matches and the one known exception, site 377, make up the 1550 sites.
  EXPECT_EQ(matched, 1549);
  EXPECT_EQ(unmatched, std::vector<int>{377});
}

TEST(BuiltInTablesTest, AreaTableHas188AreasInCodeOrderWithProjectedPoints) {
  const std::vector<QStringList> rows = Rows(LoadLinesFromResource(QStringLiteral("AREACODE")));
  ASSERT_EQ(rows.size(), 188u);
  int previous = 0;
  for (const QStringList& f : rows) {
    SCOPED_TRACE(f.join(u',').toStdString());
    ASSERT_EQ(f.size(), 6);
    // Starting from 0, this demands positive codes in strictly rising order, which also rules out
    // duplicates and codes that don't parse, since those read as 0.
    EXPECT_GT(f[0].toInt(), previous);
    previous = f[0].toInt();
    EXPECT_EQ((TPoint{f[4].toInt(), f[5].toInt()}), LatLonToMapXY(PointOf(f[3], f[2])));
  }
  // Island areas are labelled on land: 八丈島 on Hachijo-jima itself, not in the sea between islands.
  const auto hachijo = std::find_if(rows.begin(), rows.end(), [](const QStringList& f) { return f[0] == u"358"; });
  ASSERT_NE(hachijo, rows.end());
  EXPECT_NEAR((*hachijo)[2].toDouble(), 33.10, 0.06);
  EXPECT_NEAR((*hachijo)[3].toDouble(), 139.80, 0.06);
}

TEST(BuiltInTablesTest, StationListHasEveryStationUnderItsHeader) {
  const QStringList lines = LoadLinesFromResource(QStringLiteral("OrgSpotList"));
  ASSERT_EQ(lines.size(), 1751);
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("SpotData version 7")));
  EXPECT_EQ(lines[1], QStringLiteral("Enabled,Suspended,DataKind,SpotCode,SpotName,NameAlpha,AreaCode,AreaIndex,"
                                     "Prefecture,PrefCode,PrefIndex,Latitude,Longitude,Elevation,Depth,X,Y,OffsetX,"
                                     "OffsetY,Trace50"));
  const std::map<int, int> areaLines = AreaLines();
  std::set<QString> codes;
  for (const QStringList& f : Rows(lines, 2)) {
    ASSERT_EQ(f.size(), 20) << f.join(u',').toStdString();
    // insert reports false for a code already seen, so this fails on a repeated station code.
    EXPECT_TRUE(codes.insert(f[3]).second) << f[3].toStdString();
    // The stored area index must be the position of the station's area code in AREACODE; inserting
    // or removing an area there shifts the indexes of the areas after it.
    EXPECT_EQ(areaLines.at(f[6].toInt()), f[7].toInt());
  }
  EXPECT_EQ(codes.count(QStringLiteral("TKY007")), 1u);
}

TEST(BuiltInTablesTest, CityNamesFindTheirAreasThroughTheEarlyStoppingLookup) {
  const QStringList entries = LoadLinesFromResource(QStringLiteral("CITYNAME"));
  ASSERT_GT(entries.size(), 1800);
  // The product's lookup over the built-in tables: the table order must let the early
  // stop find every entry, so each entry, as the start of an address, leads to its own area.
  const TAreaCodeLocation location;
  // The lookup drops malformed lines when it loads, so equal counts show that none was lost.
  ASSERT_EQ(location.CityCount(), entries.size());
  const std::map<int, int> areaLines = AreaLines();
  for (const QString& line : entries) {
    const QStringList f = line.split(u',');
    ASSERT_EQ(f.size(), 2) << line.toStdString();
    EXPECT_TRUE(areaLines.count(f[1].toInt())) << line.toStdString();
    int code = -1;
    // The added block number makes the address longer than the entry, as a real address would be.
    // Starting code at -1 shows that the lookup really wrote a value.
    EXPECT_FALSE(location.AddressToAreaCode(f[0] + QStringLiteral("１丁目"), code).isEmpty()) << line.toStdString();
    EXPECT_EQ(code, f[1].toInt()) << line.toStdString();
  }
}

TEST(BuiltInTablesTest, TravelTimesMatchTheJmaTableSamples) {
  const QByteArray bytes = ResourceBytes(QStringLiteral("SojihyoData"));
  ASSERT_EQ(bytes.size(), 31152);
  // Reads a little-endian 32-bit number at a byte offset within a 132-byte record: P times at 0 to
  // 63, S times at 64 to 127, distance in km at 128. The cast to uint8_t keeps bytes above 127
  // from being sign-extended into the higher bits.
  auto value = [&](int record, int offset) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | uint8_t(bytes[record * 132 + offset + i]);
    return v;
  };
  std::map<int, int> recordOf;
  for (int r = 0; r < 236; ++r) recordOf[int(value(r, 128))] = r;
  // Fewer than 236 keys would mean that two records share a distance.
  ASSERT_EQ(recordOf.size(), 236u);
  const struct {
    int km;
    uint32_t p[4], s[4];  // depths 0, 50, 100, 150 km
  } samples[] = {
      {0, {0, 7570, 13927, 20155}, {0, 13035, 24341, 35493}},
      {50, {9226, 10620, 15520, 21206}, {15630, 18308, 27138, 37351}},
      {100, {17683, 16514, 19497, 24075}, {30048, 28550, 34132, 42426}},
      {200, {32717, 29324, 30364, 33055}, {56345, 51007, 53324, 58345}},
      {500, {71319, 67436, 67035, 67434}, {124539, 118537, 118576, 119612}},
      {1000, {134060, 129947, 128519, 127477}, {236682, 230569, 228859, 227293}},
      {2000, {252705, 247723, 244661, 241784}, {451912, 443923, 438997, 434190}},
  };
  for (const auto& s : samples) {
    SCOPED_TRACE(s.km);
    ASSERT_TRUE(recordOf.count(s.km));
    const int r = recordOf[s.km];
    for (int k = 0; k < 4; ++k) {
      // Sample depths are 50 km apart and lie five columns apart, so k = 3 (150 km) reads byte 60
      // for P and byte 124 for S, the last column of each block.
      EXPECT_EQ(value(r, 4 * (5 * k)), s.p[k]);
      EXPECT_EQ(value(r, 64 + 4 * (5 * k)), s.s[k]);
    }
  }
  // Distances 0..50 by 2, 55..200 by 5, 210..2000 by 10; every column strictly increasing.
  for (int r = 1; r < 236; ++r) {
    // Record 25 is 50 km, so record 26 is 55; record 55 is 200, so record 56 is 210. That gives 26
    // + 30 + 180 = 236 records.
    const int step = r <= 25 ? 2 : r <= 55 ? 5 : 10;
    ASSERT_EQ(int(value(r, 128)) - int(value(r - 1, 128)), step) << r;
    for (int c = 0; c < 32; ++c) ASSERT_GT(value(r, 4 * c), value(r - 1, 4 * c)) << r << " " << c;
  }
}

TEST(BuiltInTablesTest, EEWCatalogueHoldsFiveRealEventsWithAllTheirReports) {
  const QStringList lines = LoadLinesFromResource(QStringLiteral("EEWData"));
  ASSERT_EQ(lines.size(), 131);
  const std::set<QString> labels = {QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("02"),
                                    QStringLiteral("03"), QStringLiteral("04"), QStringLiteral("5-"),
                                    QStringLiteral("5+"), QStringLiteral("6-"), QStringLiteral("6+"),
                                    QStringLiteral("7"),  QStringLiteral("-")};
  struct TEvent {
    QStringList Line;
    std::vector<QStringList> Reports;
  };
  std::vector<TEvent> events;
  for (const QString& line : lines) {
    const QStringList f = line.split(u',');
    ASSERT_EQ(f.size(), 9) << line.toStdString();
    // The marker's two leading spaces are part of the field. A marked line belongs to the event
    // line above it, so a report before the first event is an error.
    if (f[0] == u"  >>>>") {
      ASSERT_FALSE(events.empty());
      EXPECT_TRUE(labels.count(f[7])) << line.toStdString();
      EXPECT_EQ(f[1].size(), 19);
      events.back().Reports.push_back(f);
    } else {
      events.push_back(TEvent{f, {}});
    }
  }
  ASSERT_EQ(events.size(), 5u);
  int reports = 0;
  QString previousOrigin;
  for (const TEvent& e : events) {
    SCOPED_TRACE(e.Line.join(u',').toStdString());
    // Times are compared as text, which follows time order because they are written year first
    // with fixed widths. The first event is compared with an empty string and passes.
    EXPECT_GE(e.Line[0], previousOrigin);
    previousOrigin = e.Line[0];
    ASSERT_EQ(e.Line[8].toInt(), int(e.Reports.size()));
    bool anyAlert = false;
    for (size_t i = 0; i < e.Reports.size(); ++i) {
      EXPECT_EQ(e.Reports[i][2].toInt(), int(i) + 1);
      anyAlert = anyAlert || e.Reports[i][8] == u"1";
    }
    // The event's flag must be set exactly when at least one of its reports carries a warning.
    EXPECT_EQ(e.Line[7] == u"1", anyAlert);
    reports += int(e.Reports.size());
  }
  // 46 + 32 + 20 + 17 + 11 reports, which with the 5 event lines make the 131 lines checked at the
  // start.
  EXPECT_EQ(reports, 126);
  EXPECT_EQ(events[0].Line.mid(1, 3), (QStringList{QStringLiteral("20240101161010"), QStringLiteral("390"), QStringLiteral("137.2")}));
  EXPECT_EQ(events[0].Line[7], QStringLiteral("1"));
  EXPECT_EQ(events[0].Reports.size(), 46u);
  EXPECT_EQ(events[0].Line[5], QStringLiteral("7.4"));  // the final report's magnitude
  // The Bungo Channel quake from JMA's XML telegrams: warnings where new areas came under one.
  EXPECT_EQ(events[1].Line.join(u','), QStringLiteral("2024/04/17-23:14:47,20240417231454,681,132.4,33.1,6.6,40km,1,32"));
  ASSERT_EQ(events[1].Reports.size(), 32u);
  std::vector<int> warnings;
  for (const QStringList& r : events[1].Reports)
    if (r[8] == u"1") warnings.push_back(r[2].toInt());
  // These are report numbers counted from 1, while Reports is indexed from 0: Reports[2] below is
  // report 3.
  EXPECT_EQ(warnings, (std::vector<int>{4, 17}));
  EXPECT_EQ(events[1].Reports[2].join(u','), QStringLiteral("  >>>>,2024/04/17-23:14:59,3,132.4,33.2,5.1,30km,04,0"));
  EXPECT_EQ(events[1].Reports[31][1], QStringLiteral("2024/04/17-23:16:58"));
  EXPECT_EQ(events[2].Reports.size(), 20u);
  EXPECT_EQ(events[2].Reports[0][5], QStringLiteral("0.0"));  // a level-only first report
  EXPECT_EQ(events[2].Reports[0][7], QStringLiteral("-"));
  EXPECT_EQ(events[3].Line[2], QStringLiteral("288"));
  EXPECT_EQ(events[3].Reports.size(), 17u);
  EXPECT_EQ(events[4].Reports.size(), 11u);
}
