#pragma once

#include <cstdint>

// Basic value types shared by every subsystem.

// Days since 1899-12-30 00:00 in local time; the fraction is the time of day.
using TDateTime = double;

// A geographic point: X is the longitude (degrees east), Y the latitude (degrees north).
struct TPointF {
  float X = 0.0f;
  float Y = 0.0f;
  friend bool operator==(const TPointF&, const TPointF&) = default;
};

// A pixel position, normally on the 960 x 970 Japan base map.
struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};
