#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "TablesGeo.h"

// Geometry for the base-map images: polygons in longitude/latitude read from
// the raw GeoJSON and TopoJSON files, and a rasteriser that decides, for every
// pixel centre of a projected image, which polygon set contains it.

// One region (a prefecture, a country, all land) as a set of rings; a point
// lies in the region when it is inside an odd number of its rings, so holes
// need no special care.
struct TGeoRegion {
  QString Code;
  QString Name;
  std::vector<TLonLatRing> Rings;
};

// The 47 prefectures (or any coded FeatureCollection of (Multi)Polygons), one
// region per feature, in code order. Empty on a read or parse failure.
std::vector<TGeoRegion> ReadGeoJsonRegions(const QString &path);

// The geometries of one object of a TopoJSON topology (arcs decoded,
// quantisation undone), one region per geometry; `id` of a geometry becomes the
// region's Code.
std::vector<TGeoRegion> ReadTopoJsonRegions(const QByteArray &json, const QString &objectName, QString *error);

// One member of a .tgz archive, unpacked with the system's tar into a private
// temporary folder; empty on failure.
QByteArray ReadTgzMember(const QString &tgzPath, const QString &member, QString *error);

// The geography of each pixel centre of an image under one projection. The
// projections are separable (column ↔ longitude, row ↔ latitude), so a pixel
// centre is the pair (ColumnLon[x], RowLat[y]). Columns are grouped into runs
// in which the longitude grows with x, so that a longitude interval maps to a
// range of columns by binary search.
struct TPixelGrid {
  int Width = 0;
  int Height = 0;
  std::vector<double> ColumnLon;
  std::vector<double> RowLat;
  struct TRun {
    int First = 0;  // first column
    int End = 0;    // one past the last column
  };
  std::vector<TRun> Runs;
};

// Pixel centres of the 960 x 970 Japan base map and of the 1440 x 932 world
// map.
TPixelGrid JapanMapGrid();
TPixelGrid WorldMapGrid();

// Calls `mark(x, y)` for every pixel whose centre lies inside the region
// (even-odd rule over all of its rings). Each edge is counted half-open in
// latitude, so a pixel centre on a shared border belongs to exactly one of the
// two neighbours.
void RasteriseRegion(const TPixelGrid &grid, const TGeoRegion &region, const std::function<void(int x, int y)> &mark);
