#pragma once

#include "SharedRecords.h"

#include <QImage>
#include <QSizeF>

#include <functional>
#include <optional>
#include <vector>

// A region of a map in pixels, edges as on a canvas: the right and bottom edges
// lie just outside it, so its width is Right - Left.
struct TMapRegion {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  friend bool operator==(const TMapRegion&, const TMapRegion&) = default;
};

// The pictures of the details page: the intensity map (the intensity base map with
// the epicentre and a glyph per area, cut to the region of interest and fitted to
// the picture's proportions), the epicentre map and the world map. Functions of
// the base maps and the data they draw; user-interface thread only (images).
namespace JmaMapDrawer {

// The map point of a forecast area by its code; none for an unknown area.
using TAreaPointLookup = std::function<std::optional<TPoint>(int areaCode)>;
// Looks an area up in an area list.
std::optional<TPoint> AreaListPoint(const std::vector<TAreaCodeRec>& areas, int areaCode);
// A lookup in its own copy of `areas`.
TAreaPointLookup AreaPoints(std::vector<TAreaCodeRec> areas);

struct TMapNow {
  QImage Bitmap;  // null when there is nothing to show
  TMapRegion Region;
};

// The marks painted over a copy of `shindoMap`, and the region that holds the
// epicentre and every area with a map point, grown by 18 pixels and to at least
// 320 x 160. `entries` are sorted by glyph and get their DispXY.
TMapNow DrawMapNow(std::vector<TShindListRec>& entries, TPointF epicenter, const QImage& shindoMap,
                   const TAreaPointLookup& areaPoint);

// Fits the region to the picture's proportions, shifted left by a quarter of its
// width; teleseisms keep it as it is.
TMapRegion DrawEpicenter(TReportType type, TMapRegion region, QSizeF picture, QSize map);

// The intensity map (with entries) or the epicentre map (without) of a report,
// cut to its region; null when there is nothing to show.
QImage DrawShindo(const TJmaRec& rec, std::vector<TShindListRec> entries, const QImage& shindoMap, QSizeF picture,
                  const TAreaPointLookup& areaPoint, TMapRegion* region = nullptr);

// The world map around a distant epicentre; null outside latitudes -56..83.
QImage DrawWorldMap(const TJmaRec& rec, const QImage& worldMap, QSizeF picture, TMapRegion* region = nullptr);

// The placeholder: "NoImage2" centred on white, of the picture's size.
QImage Placeholder(QSize picture);

}  // namespace JmaMapDrawer
