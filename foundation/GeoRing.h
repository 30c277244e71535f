#pragma once

#include <vector>

// Outlines in longitude/latitude degrees, shared by the built-in data tool (which
// places stations into areas) and the program (which names the place of a point).

struct TLonLat {
  double Lon = 0.0;
  double Lat = 0.0;
};

using TLonLatRing = std::vector<TLonLat>;

// Even-odd test of one closed ring (the last point joins the first).
bool RingContains(const TLonLatRing& ring, TLonLat p);
// Distance in km (local equirectangular) from p to the segment a–b.
double SegmentDistanceKm(TLonLat p, TLonLat a, TLonLat b);
// Distance in km (local equirectangular) between two points.
double PointDistanceKm(TLonLat a, TLonLat b);
