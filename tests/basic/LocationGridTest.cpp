/*
 * Checks how TLocationGrid::Read turns seven text rows into four numbers and three names. It
 * returns an optional, which stays empty when a number does not parse, so a caller never gets a
 * partly filled grid and must test the result before using it.
 */
#include "TLocationGrid.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Rows in the grid's order: 緯度, 経度, エリア名, エリアコード, 都道府県, 市区町村, 地盤増幅率.
using TRows = std::array<QString, TLocationGrid::Rows>;

// Only the numeric rows vary, at indexes 0, 1, 3 and 6; the names stay fixed, so a refusal can
// come only from a number.
TRows Rows(const char* lat, const char* lon, const char* code, const char* amp) {
  return {QString::fromUtf8(lat),  QString::fromUtf8(lon),      QStringLiteral("東京都２３区"), QString::fromUtf8(code),
          QStringLiteral("東京都"), QStringLiteral("新宿区"), QString::fromUtf8(amp)};
}

}  // namespace

TEST(LocationGrid, ReadsTheNumbersAndNamesOfTheRows) {
  const std::optional<TLocationGrid> grid = TLocationGrid::Read(Rows("35.6938", "139.7036", "350", "1.41"));
  // Stops the test here on an empty result, since the lines below dereference it.
  ASSERT_TRUE(grid);
  EXPECT_FLOAT_EQ(grid->Latitude, 35.6938f);
  EXPECT_FLOAT_EQ(grid->Longitude, 139.7036f);
  EXPECT_EQ(grid->AreaName, QStringLiteral("東京都２３区"));
  EXPECT_EQ(grid->AreaCode, 350);
  EXPECT_EQ(grid->Prefecture, QStringLiteral("東京都"));
  EXPECT_EQ(grid->City, QStringLiteral("新宿区"));
  EXPECT_FLOAT_EQ(grid->AmpFactor, 1.41f);
}

TEST(LocationGrid, AnyNumberThatDoesNotReadRefusesTheWholeGrid) {
  // Each refused case spoils one number of the first, accepted row, so the failure points at that
  // field. The row with -12.5 and zeros shows that negative and zero values are read too.
  const struct {
    const char* Lat;
    const char* Lon;
    const char* Code;
    const char* Amp;
    bool Reads;
  } cases[] = {
      {"35.6938", "139.7036", "350", "1.41", true},
      {" 35.6938 ", "139.7036", "350", "1.41", true},  // spaces around a number are fine
      {"-12.5", "0", "0", "0", true},
      {"", "139.7036", "350", "1.41", false},
      {"35.6938", "東経139", "350", "1.41", false},
      {"35.6938", "139.7036", "350.5", "1.41", false},  // an area code is a whole number
      {"35.6938", "139.7036", "", "1.41", false},
      {"35.6938", "139.7036", "350", "1,41", false},    // a comma is no decimal point
      {"35,6938", "139.7036", "350", "1.41", false},
      {"35.6938", "139.7036", "350", "", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TLocationGrid::Read(Rows(c.Lat, c.Lon, c.Code, c.Amp)).has_value(), c.Reads)
        << c.Lat << " " << c.Lon << " " << c.Code << " " << c.Amp;
}
