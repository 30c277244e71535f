#pragma once

#include "GeoRing.h"

#include <QString>

#include <vector>

// The seismic-intensity areas as polygons (longitude/latitude degrees), for
// placing stations into areas and for choosing each area's label point.

// One island: the outer ring first, holes after it.
struct TShapePolygon {
  std::vector<TLonLatRing> Rings;
};

struct TAreaShape {
  int Code = 0;
  QString Name;
  std::vector<TShapePolygon> Polygons;
};

// The coded areas of a GeoJSON feature collection whose features carry "code" and
// "name"; uncoded features and features without geometry are left out. Sorted by code.
bool LoadAreaShapes(const QString& path, std::vector<TAreaShape>& areas);

bool PolygonContains(const TShapePolygon& polygon, TLonLat p);
bool AreaContains(const TAreaShape& area, TLonLat p);
// Planar area (degrees², holes taken off) and centroid of one polygon.
double PolygonArea(const TShapePolygon& polygon);
TLonLat PolygonCentroid(const TShapePolygon& polygon);
// A point well inside the polygon on the parallel through `near`: the middle of the widest
// stretch of land along it (the middle parallel of the polygon when `near` misses it).
TLonLat PolygonInteriorPoint(const TShapePolygon& polygon, TLonLat near);
// Distance in km (local equirectangular) from p to the nearest edge of the area; 0 inside.
double DistanceToArea(const TAreaShape& area, TLonLat p);

// Index into `areas` of the area containing p (the first in code order when simplified
// outlines overlap), else of the nearest one; only areas with `allowed[i]` count when
// `allowed` is given. `inside` tells which case applied.
int LocateArea(const std::vector<TAreaShape>& areas, TLonLat p, bool* inside = nullptr,
               const std::vector<bool>* allowed = nullptr);

// The outlines of the forecast areas for the program, one ring per line:
// "code,lon,lat,lon,lat,…" (even-odd rule over all rings of an area).
bool WriteAreaShapeTable(const QString& rawDir, const QString& path);
