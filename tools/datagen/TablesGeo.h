#pragma once

#include <QString>

#include <vector>

// The seismic-intensity areas as polygons (longitude/latitude degrees), for
// placing stations into areas and for choosing each area's label point.

struct TGeoPoint {
  double Lon = 0.0;
  double Lat = 0.0;
};

using TGeoRing = std::vector<TGeoPoint>;

// One island: the outer ring first, holes after it.
struct TGeoPolygon {
  std::vector<TGeoRing> Rings;
};

struct TGeoArea {
  int Code = 0;
  QString Name;
  std::vector<TGeoPolygon> Polygons;
};

// The coded areas of a GeoJSON feature collection whose features carry "code" and
// "name"; uncoded features and features without geometry are left out. Sorted by code.
bool LoadGeoAreas(const QString& path, std::vector<TGeoArea>& areas);

bool PolygonContains(const TGeoPolygon& polygon, TGeoPoint p);
bool AreaContains(const TGeoArea& area, TGeoPoint p);
// Planar area (degrees², holes taken off) and centroid of one polygon.
double PolygonArea(const TGeoPolygon& polygon);
TGeoPoint PolygonCentroid(const TGeoPolygon& polygon);
// A point well inside the polygon on the parallel through `near`: the middle of the widest
// stretch of land along it (the middle parallel of the polygon when `near` misses it).
TGeoPoint PolygonInteriorPoint(const TGeoPolygon& polygon, TGeoPoint near);
// Distance in km (local equirectangular) from p to the nearest edge of the area; 0 inside.
double DistanceToArea(const TGeoArea& area, TGeoPoint p);

// Index into `areas` of the area containing p (the first in code order when simplified
// outlines overlap), else of the nearest one. `inside` tells which case applied.
int LocateArea(const std::vector<TGeoArea>& areas, TGeoPoint p, bool* inside = nullptr);
