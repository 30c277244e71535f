/*
 * Turns the seven grid texts into typed values; the four number rows each report their own
 * success, while the name rows are taken as they stand.
 */
#include "TLocationGrid.h"

std::optional<TLocationGrid> TLocationGrid::Read(const std::array<QString, Rows>& rows) {
  bool okLat = false, okLon = false, okCode = false, okAmp = false;
  TLocationGrid grid;
  grid.Latitude = rows[0].toFloat(&okLat);
  grid.Longitude = rows[1].toFloat(&okLon);
  grid.AreaName = rows[2];
  grid.AreaCode = rows[3].toInt(&okCode);
  grid.Prefecture = rows[4];
  grid.City = rows[5];
  grid.AmpFactor = rows[6].toFloat(&okAmp);
  if (!(okLat && okLon && okCode && okAmp)) return std::nullopt;
  return grid;
}
