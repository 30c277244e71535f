/*
 * Flat geometry on degrees: a crossing count for rings, and a distance measured with the query
 * point as origin; a point distance is a segment of no length.
 */
#include "GeoRing.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kKmPerDegree = 111.195;

}  // namespace

bool RingContains(const TLonLatRing& ring, TLonLat p) {
  bool inside = false;
  const size_t n = ring.size();
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const TLonLat a = ring[i];
    const TLonLat b = ring[j];
    // Strict > on both ends counts a shared corner once and skips level edges, so the division
    // below never has a zero divisor.
    if ((a.Lat > p.Lat) != (b.Lat > p.Lat) &&
        p.Lon < (b.Lon - a.Lon) * (p.Lat - a.Lat) / (b.Lat - a.Lat) + a.Lon)
      inside = !inside;
  }
  return inside;
}

double SegmentDistanceKm(TLonLat p, TLonLat a, TLonLat b) {
  // Shrinks longitude to p's latitude; at 60° it counts half.
  const double k = std::cos(p.Lat * M_PI / 180.0);
  const double ax = (a.Lon - p.Lon) * k, ay = a.Lat - p.Lat;
  const double bx = (b.Lon - p.Lon) * k, by = b.Lat - p.Lat;
  const double dx = bx - ax, dy = by - ay;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0.0 ? -(ax * dx + ay * dy) / len2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  const double x = ax + t * dx, y = ay + t * dy;
  return std::sqrt(x * x + y * y) * kKmPerDegree;
}

double PointDistanceKm(TLonLat a, TLonLat b) { return SegmentDistanceKm(a, b, b); }
