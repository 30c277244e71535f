/*
 * Exercises the lookup that turns a Japanese address into an area code and names by finding the
 * city entry with the longest common beginning. Parameterised cases run against the built-in
 * tables and compare the stateful SetAddress with the const AddressToAreaCode. The fixed tests
 * mostly pass small hand-made tables, where the effects of entry order, bad lines and ties can be
 * seen directly.
 */
#include "TAreaCodeLocation.h"

#include <gtest/gtest.h>

// The address lookup over the built-in CITYNAME and AREACODE tables.

namespace {

// The expected prefecture and city are parts of the matched table entry, not of the address, so
// they can name a city that the address doesn't contain.
struct TAddressCase {
  const char* address;
  int code;
  const char* area;
  const char* pref;
  const char* city;
};

class AreaCodeLocationTest : public ::testing::TestWithParam<TAddressCase> {
 protected:
  // Built on first use and shared by the cases, so the tables are loaded once here. It is const,
  // so a test that sets an address works on its own copy.
  static const TAreaCodeLocation& Location() {
    static const TAreaCodeLocation location;
    return location;
  }
};

}  // namespace

TEST_P(AreaCodeLocationTest, AddressGivesAreaAndNames) {
  const TAddressCase& c = GetParam();
  TAreaCodeLocation location = Location();
  location.SetAddress(QString::fromUtf8(c.address));
  EXPECT_EQ(location.AreaCode(), c.code);
  EXPECT_EQ(location.AreaName(), QString::fromUtf8(c.area));
  EXPECT_EQ(location.PrefName(), QString::fromUtf8(c.pref));
  EXPECT_EQ(location.CityName(), QString::fromUtf8(c.city));
  // The property-free lookup agrees on the area.
  int code = -1;
  EXPECT_EQ(Location().AddressToAreaCode(QString::fromUtf8(c.address), code), QString::fromUtf8(c.area));
  EXPECT_EQ(code, c.code);
}

INSTANTIATE_TEST_SUITE_P(
    BuiltInTables, AreaCodeLocationTest,
    ::testing::Values(TAddressCase{"愛知県安城市桜井町", 451, "愛知県西部", "愛知県", "安城市"},
                      TAddressCase{"東京都葛飾区", 350, "東京都２３区", "東京都", "葛飾区"},
                      TAddressCase{"北海道札幌市中央区北1条西2丁目", 101, "石狩地方中部", "北海道", "札幌市中央区"},
                      // Only the prefecture matches: the first entry of that prefecture wins.
                      TAddressCase{"大阪府どこか", 520, "大阪府北部", "大阪府", "交野市"},
                      // No entry shares even the first character.
                      TAddressCase{"Tokyo", 0, "", "", ""}));

TEST(AreaCodeLocationFixedTest, OnlyPrefectureMatchTakesTheFirstEntryOfThatPrefecture) {
  const TAreaCodeLocation location(
      {QStringLiteral("愛知県名古屋市,450"), QStringLiteral("愛知県安城市,451"), QStringLiteral("三重県津市,460")},
      {QStringLiteral("450,愛知県西部"), QStringLiteral("451,愛知県西部b"), QStringLiteral("460,三重県北部")});
  int code = -1;
  // Both 愛知県 entries share three characters with the address. An equal length doesn't replace the
  // earlier match, so 450 stays.
  EXPECT_EQ(location.AddressToAreaCode(QStringLiteral("愛知県豊橋市"), code), QStringLiteral("愛知県西部"));
  EXPECT_EQ(code, 450);
}

TEST(AreaCodeLocationFixedTest, WalkStopsOnceTheCommonPartShrinks) {
  // The later "愛知県安城市" is never reached: the walk stops at the shorter "三重県".
  const TAreaCodeLocation location({QStringLiteral("愛知県名古屋市,450"), QStringLiteral("三重県津市,460"),
                                    QStringLiteral("愛知県安城市,451")},
                                   {QStringLiteral("450,A"), QStringLiteral("451,B"), QStringLiteral("460,C")});
  int code = -1;
  location.AddressToAreaCode(QStringLiteral("愛知県安城市"), code);
  // The common part is 3 characters for the first entry and 0 for the second, which ends the walk
  // before the full match with 451. City tables must therefore keep entries with a common
  // beginning together.
  EXPECT_EQ(code, 450);
}

TEST(AreaCodeLocationFixedTest, BadLinesAreSkippedAndUnknownCodesHaveNoName) {
  const TAreaCodeLocation location(
      {QStringLiteral("愛知県名古屋市"), QStringLiteral("愛知県安城市,451,extra"), QStringLiteral("愛知県豊田市,x"),
       QStringLiteral("愛知県岡崎市,999")},
      {QStringLiteral("450,A")});
  // One line has no code, one has three fields and one has a code that isn't a number, which
  // leaves 岡崎市 alone.
  EXPECT_EQ(location.CityCount(), 1);
  int code = -1;
  // The code is still reported when the area table doesn't know it, so an empty name alone doesn't
  // mean that no entry matched.
  EXPECT_EQ(location.AddressToAreaCode(QStringLiteral("愛知県岡崎市"), code), QString());
  EXPECT_EQ(code, 999);
}

TEST(AreaCodeLocationFixedTest, BlankAddressKeepsTheAreaAndClearsTheNames) {
  TAreaCodeLocation location;
  location.SetAddress(QStringLiteral("東京都葛飾区"));
  ASSERT_EQ(location.AreaCode(), 350);
  // Null, ASCII spaces, and a tab with a full-width space all count as blank. The same object is
  // used throughout, so the area has to survive repeated blank addresses.
  for (const QString& blank : {QString(), QStringLiteral("   "), QStringLiteral("\t　")}) {
    location.SetAddress(blank);
    EXPECT_EQ(location.AreaCode(), 350);
    EXPECT_EQ(location.AreaName(), QStringLiteral("東京都２３区"));
    EXPECT_TRUE(location.PrefName().isEmpty());
    EXPECT_TRUE(location.CityName().isEmpty());
  }
  // A non-blank address without a match clears the area.
  location.SetAddress(QStringLiteral("Tokyo"));
  EXPECT_EQ(location.AreaCode(), 0);
  EXPECT_TRUE(location.AreaName().isEmpty());
}

TEST(AreaCodeLocationFixedTest, PrefectureSplitting) {
  // The Kyoto row shows why cutting at the first 都 would be wrong: it would leave 京都 instead of
  // 京都府. Without a recognised prefecture the whole entry becomes the city.
  const struct {
    const char *entry, *pref, *city;
  } cases[] = {{"東京都葛飾区", "東京都", "葛飾区"},     {"北海道札幌市北区", "北海道", "札幌市北区"},
               {"京都府京都市北区", "京都府", "京都市北区"}, {"大阪府堺市", "大阪府", "堺市"},
               {"愛知県安城市", "愛知県", "安城市"},     {"どこか市", "", "どこか市"}};
  for (const auto& c : cases) {
    QString pref, city;
    TAreaCodeLocation::SplitCity(QString::fromUtf8(c.entry), pref, city);
    EXPECT_EQ(pref, QString::fromUtf8(c.pref)) << c.entry;
    EXPECT_EQ(city, QString::fromUtf8(c.city)) << c.entry;
  }
}
