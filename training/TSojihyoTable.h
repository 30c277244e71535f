#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// One row of the P/S travel-time table: travel times in seconds for the depth
// columns 0, 10, ... 150 km at one epicentral distance.
struct TSojihyoRec {
  std::array<float, 16> PTime{};
  std::array<float, 16> STime{};
  int32_t Distance = 0;  // km
};

using TSojihyoList = std::vector<std::unique_ptr<TSojihyoRec>>;

// The built-in travel-time table ("SojihyoData": 236 rows of 16 P times, 16 S
// times in ms and the distance, little-endian) and the radius lookup.
class TSojihyoTable {
 public:
  static constexpr int kRecordSize = 132;

  // Appends the rows of the table data to `list`; a short last record is ignored.
  static void ReadRows(const QByteArray& data, TSojihyoList& list);
  // Loads the built-in table into `list` (creating it), logging a failure as
  // "TTrainingForm.LoadSojihyo".
  static void LoadSojihyo(std::unique_ptr<TSojihyoList>& list);
  static void ClearSojihyo(std::unique_ptr<TSojihyoList>& list);

  // The P and S front radii in km `seconds` after the origin of a quake at
  // `depthKm`, by three-point interpolation over the table. False (both radii 0)
  // until both radii are positive, for depths over 150 km and without a table.
  static bool EEWSecToDistance(const TSojihyoList* list, int32_t depthKm, float& pRadius, float& sRadius,
                               float seconds);

  // The inverse for one place: the S travel time in seconds from the origin to a
  // point `distanceKm` from the epicentre of a quake at `depthKm`, linear between
  // the table's distances and depth columns. -1 where the table has no value
  // (deeper than 150 km, farther than its last row, negative input, no table).
  static double STravelTime(const TSojihyoList* list, double depthKm, double distanceKm);
};
