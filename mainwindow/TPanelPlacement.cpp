/*
 * Picks a map corner for each of the two panels from a table indexed by map position, then turns a
 * corner into the panel's top-left point.
 */
#include "TPanelPlacement.h"

#include <array>

namespace {
using C = TPanelPlacement::TCorner;
constexpr std::array<C, 9> ShindoCorners{C::cTopLeft,     C::cTopLeft,     C::cBottomRight,
                                         C::cBottomRight, C::cTopLeft,     C::cBottomLeft,
                                         C::cBottomRight, C::cBottomRight, C::cTopRight};
// Read together with ShindoCorners: at no index do the two tables name the same corner, which
// keeps the panels apart. Check the pair when changing an entry.
constexpr std::array<C, 9> ScaleCorners{C::cBottomRight, C::cBottomRight, C::cBottomLeft,
                                        C::cTopLeft,     C::cBottomRight, C::cBottomRight,
                                        C::cTopLeft,     C::cTopLeft,     C::cBottomLeft};
// Keeps the index inside the tables: -1 becomes 0 and 12 becomes 8.
constexpr size_t Clamp(int viewIndex) { return size_t(viewIndex < 0 ? 0 : viewIndex > 8 ? 8 : viewIndex); }
}  // namespace

TPanelPlacement::TCorner TPanelPlacement::ShindoPanelCorner(int viewIndex) { return ShindoCorners[Clamp(viewIndex)]; }

TPanelPlacement::TCorner TPanelPlacement::ScalePanelCorner(int viewIndex) { return ScaleCorners[Clamp(viewIndex)]; }

QPoint TPanelPlacement::Position(TCorner corner, QSize map, QSize panel, int infoPanelHeight) {
  switch (corner) {
    case cTopLeft:
      return {0, infoPanelHeight};
    case cTopRight:
      return {map.width() - panel.width(), infoPanelHeight};
    case cBottomLeft:
      return {0, map.height() - panel.height()};
    case cBottomRight:
      break;
  }
  // On a 400 x 300 map a 128 x 60 panel lands at (272, 240). The information panel's height plays
  // no part at the bottom.
  return {map.width() - panel.width(), map.height() - panel.height()};
}
