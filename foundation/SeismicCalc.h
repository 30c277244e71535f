#pragma once

#include "GeoRing.h"
#include "KelvorTypes.h"

#include <QPolygon>
#include <QString>

// Distances, projections and intensity conversions. Stateless; safe on any thread.

// Hubeny's distance on the Bessel ellipsoid, km. 0 (and an error line) on an arithmetic error.
float GetHubenyDistance(TPointF a, TPointF b);
// Destination after `distanceKm` at `bearingDeg` (0 = north, 90 = east) on a sphere of
// radius 6378.14 km, rounded to 6 decimals. On an arithmetic error the start is returned.
TPointF Vincenty(TPointF start, float distanceKm, float bearingDeg);
// Pixel on the 960 x 970 Japan base map (centre 135.57E 35.7N at (480, 485)).
TPoint LatLonToMapXY(TPointF latLon);
// A ring of longitudes and latitudes as Japan-map pixels. With `minStep`, a point
// closer than that (in pixels, summed over x and y) to the last one kept is
// dropped; the ring's last point is always kept where it differs from the one before.
QPolygon RingToMapXY(const TLonLatRing& ring, int minStep = 0);
// Pixel on the 1440 x 932 world map; (0, 0) outside -55.97..83.63 latitude.
TPoint LatLonToWorldXY(TPointF latLon);
// A radius in km around `centre` as Japan-map pixels, measured due west.
int32_t RadiusToMapPixels(TPointF centre, float radiusKm);
// Estimated JMA intensity at `site` for a quake at `epicentre` (Si-Midorikawa
// attenuation of peak ground velocity); never below 0; 0 on an arithmetic error.
float GetShindo(TPointF epicentre, int32_t depthKm, TPointF site, float ampFactor, float magnitude);
// Intensity class index 1..11 of the 12-image intensity icon set.
int32_t ShindoToIconIndex(float shindo);
// "4", "02", "4.5" as numbers; "6強"/"6+" 6.0, "6弱"/"6-" 5.5, "5強"/"5+" 5.0,
// "5弱"/"5-" 4.5; anything else 0.
float ShindoTextToValue(const QString& text);

// Mercator ordinate asinh(tan(phi)) of a latitude in radians.
double Merc(double phiRad);
