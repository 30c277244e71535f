#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// What the basic page's location grid holds: the user's place as numbers and names.
struct TLocationGrid {
  // The grid's rows: 緯度, 経度, エリア名, エリアコード, 都道府県, 市区町村, 地盤増幅率.
  static constexpr int Rows = 7;

  float Latitude = 0.0f;
  float Longitude = 0.0f;
  QString AreaName;
  int32_t AreaCode = 0;
  QString Prefecture;
  QString City;
  float AmpFactor = 0.0f;

  // The grid's texts, rows in the grid's order, read; none when one of the four
  // numbers does not read (nothing is then taken from any row).
  static std::optional<TLocationGrid> Read(const std::array<QString, Rows>& rows);
};
