#include "TAreaCodeLocation.h"
#include "TCityLocator.h"

#include "GeoRing.h"

#include <gtest/gtest.h>

// Finding a municipality by its address and naming the municipality of a point,
// offline, over the built-in CITYPOINT and AREASHAPE tables. The expected places
// are the municipalities' centroids of the raw JMA data.

namespace {

const TCityLocator& BuiltIn() {
  static const TAreaCodeLocation location;
  return location.Cities();
}

double KmBetween(double lat1, double lon1, double lat2, double lon2) {
  return PointDistanceKm(TLonLat{lon1, lat1}, TLonLat{lon2, lat2});
}

struct TAddressCase {
  const char* address;
  const char* name;  // the municipality found
  int area;
  double lat, lon;   // its centroid
  double withinKm;
};

const TAddressCase kAddresses[] = {
    {"東京都葛飾区", "東京都葛飾区", 350, 35.753, 139.856, 2.0},
    {"愛知県安城市桜井町", "愛知県安城市", 451, 34.94361, 137.07191, 0.1},
    // A ward of a designated city, as an address writes it.
    {"北海道札幌市中央区北1条西2丁目", "北海道札幌市中央区", 101, 43.03840, 141.30208, 0.1},
    // A town, with and without its county.
    {"長野県北佐久郡軽井沢町長倉", "長野県軽井沢町", 421, 36.35687, 138.58941, 0.1},
    {"長野県軽井沢町", "長野県軽井沢町", 421, 36.35687, 138.58941, 0.1},
    // Island municipalities.
    {"北海道奥尻郡奥尻町", "北海道奥尻町", 119, 42.15535, 139.47320, 0.1},
    {"新潟県佐渡市両津", "新潟県佐渡市", 375, 38.04437, 138.38985, 0.1},
    // The island part of a split city goes to its own town, not to the mainland.
    {"鹿児島県薩摩川内市里町里", "鹿児島県薩摩川内市里町", 775, 31.84, 129.92, 0.1},
    // Without the prefecture, when the name is the only one of its kind.
    {"安城市桜井町", "愛知県安城市", 451, 34.94361, 137.07191, 0.1},
};

}  // namespace

TEST(CityLocatorTest, AnAddressGoesToItsMunicipality) {
  for (const TAddressCase& c : kAddresses) {
    SCOPED_TRACE(c.address);
    const auto city = BuiltIn().Locate(QString::fromUtf8(c.address));
    ASSERT_TRUE(city.has_value());
    EXPECT_EQ(city->Name, QString::fromUtf8(c.name));
    EXPECT_EQ(city->AreaCode, c.area);
    EXPECT_LT(KmBetween(city->Latitude, city->Longitude, c.lat, c.lon), c.withinKm);
  }
}

TEST(CityLocatorTest, AddressesThatNameNoSingleMunicipalityFindNothing) {
  for (const char* address : {"", "   ", "Tokyo", "東京都", "府中市宮町", "伊達市"}) {
    SCOPED_TRACE(address);
    EXPECT_FALSE(BuiltIn().Locate(QString::fromUtf8(address)).has_value());
  }
  // A city of wards named as a whole lies among its wards.
  const auto nagoya = BuiltIn().Locate(QStringLiteral("愛知県名古屋市"));
  ASSERT_TRUE(nagoya.has_value());
  EXPECT_EQ(nagoya->AreaCode, 451);
  EXPECT_LT(KmBetween(nagoya->Latitude, nagoya->Longitude, 35.18, 136.91), 6.0);
}

namespace {

struct TPointCase {
  const char* what;
  double lat, lon;
  const char* name;
  int area;
};

const TPointCase kPoints[] = {
    {"安城市役所", 34.9588, 137.0803, "愛知県安城市", 451},
    {"葛飾区役所", 35.7436, 139.8473, "東京都葛飾区", 350},
    {"札幌 大通公園 (ward)", 43.0555, 141.3409, "北海道札幌市中央区", 101},
    {"軽井沢駅 (town)", 36.3480, 138.5970, "長野県軽井沢町", 421},
    {"父島 (island; the village's centroid lies far off at sea)", 27.0940, 142.1920, "東京都小笠原村", 359},
    {"鴛泊 on 利尻島 (island of two towns)", 45.2400, 141.2300, "北海道利尻富士町", 139},
    {"sea west of 奥尻島", 42.1500, 139.3500, "北海道奥尻町", 119},
    {"sea west of 佐渡", 38.0000, 138.2000, "新潟県佐渡市", 375},
};

}  // namespace

TEST(CityLocatorTest, APointIsNamedAfterTheNearestMunicipalityOfItsOwnArea) {
  for (const TPointCase& c : kPoints) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(BuiltIn().AreaCodeAt(c.lat, c.lon), c.area);
    const auto city = BuiltIn().Nearest(c.lat, c.lon);
    ASSERT_TRUE(city.has_value());
    EXPECT_EQ(city->Name, QString::fromUtf8(c.name));
    EXPECT_EQ(city->AreaCode, c.area);
  }
}

TEST(CityLocatorTest, TheBuiltInTablesHoldEveryMunicipalityWithAPointInJapan) {
  // 1,890 whole municipalities, the main parts of the two split cities, and the towns of
  // their other parts (宇久町; 上甑町, 下甑町, 里町, 鹿島町).
  EXPECT_EQ(BuiltIn().Cities().size(), 1890u + 2u + 1u + 4u);
  for (const TCityLocator::TCityPoint& city : BuiltIn().Cities()) {
    SCOPED_TRACE(city.Name.toStdString());
    EXPECT_TRUE(city.Latitude > 20.0 && city.Latitude < 46.0 && city.Longitude > 122.0 && city.Longitude < 154.0);
    EXPECT_GE(city.AreaCode, 100);
  }
}

// A small table of its own: two square areas side by side, each with one municipality.
TEST(CityLocatorTest, AreaOutlinesDecideTheAreaAndBadLinesAreSkipped) {
  const QStringList points{QStringLiteral("甲県東市,1,10.5,10.2"), QStringLiteral("甲県西市,2,10.5,11.05"),
                           QStringLiteral("bad line"), QStringLiteral("乙県北町,2,x,1")};
  // Area 1: longitudes 10..11, latitudes 10..11; area 2: longitudes 11..12.
  const QStringList shapes{QStringLiteral("1,10,10,11,10,11,11,10,11"), QStringLiteral("2,11,10,12,10,12,11,11,11"),
                           QStringLiteral("3,1,1,2"), QStringLiteral("x,1,1,2,2,3,3")};
  const TCityLocator locator(points, shapes);
  EXPECT_EQ(locator.Cities().size(), 2u);
  EXPECT_EQ(locator.AreaCodeAt(10.5, 10.5), 1);
  EXPECT_EQ(locator.AreaCodeAt(10.5, 11.5), 2);
  // Next to the border the other area's municipality is nearer, but the point keeps its own area's.
  const auto own = locator.Nearest(10.5, 10.95);
  ASSERT_TRUE(own.has_value());
  EXPECT_EQ(own->Name, QStringLiteral("甲県東市"));
  // At sea the nearest outline decides.
  EXPECT_EQ(locator.AreaCodeAt(10.5, 12.2), 2);
  EXPECT_EQ(locator.Nearest(10.5, 12.2)->Name, QStringLiteral("甲県西市"));
  EXPECT_EQ(locator.AreaCodeAt(10.5, 9.9), 1);
  EXPECT_FALSE(TCityLocator({}, {}).Nearest(10.5, 10.5).has_value());
  EXPECT_EQ(TCityLocator({}, {}).AreaCodeAt(10.5, 10.5), 0);
}
