/*
 * Works out the expected colours and map points for the tests and finds which pixels a drawing
 * step changed. JapanPixel and WorldPixel go through the program's own projection, so tests built
 * on them check where things lie relative to it, not the projection itself.
 */
#include "MapTestSupport.h"

#include "MiscPlatform.h"
#include "SeismicCalc.h"
#include "TMapLabelSnapshot.h"

#include <map>

uint32_t ExpectedRamp(uint32_t start, uint32_t end, int entry) {
  uint32_t out = 0xFF000000u;
  for (int shift : {16, 8, 0}) {
    const int64_t s = (start >> shift) & 0xFF, e = (end >> shift) & 0xFF;
    const int64_t scaled = s * 255 + (e - s) * entry;  // 255 times the exact value, never negative
    int64_t q = scaled / 255;
    // The remainder is doubled to compare it with half of 255 in whole numbers: from 0 to 1, entry
    // 127 gives 254 and stays 0, entry 128 gives 256 and becomes 1.
    const int64_t twiceRest = 2 * (scaled - q * 255);
    if (twiceRest > 255 || (twiceRest == 255 && q % 2 == 1)) ++q;
    out |= uint32_t(q) << shift;
  }
  return out;
}

uint32_t ExpectedWhitened(uint32_t color, int borderLevel, double blend) {
  const double f = borderLevel / 255.0 * blend;
  uint32_t out = color & 0xFF000000u;
  for (int shift : {16, 8, 0}) {
    const double c = (color >> shift) & 0xFF;
    const double v = c * (1.0 - f) + 255.0 * f;
    double r = std::floor(v + 0.5);
    if (r - v == 0.5 && std::fmod(r, 2.0) != 0.0) r -= 1.0;  // a half goes to the even neighbour
    out |= uint32_t(std::clamp(r, 0.0, 255.0)) << shift;
  }
  return out;
}

const QImage& ShadeImage(const char* name) {
  static std::map<QString, QImage> cache;
  // References into a std::map survive later insertions, so images returned earlier stay valid.
  QImage& image = cache[QString::fromLatin1(name)];
  if (image.isNull()) LoadBitmapFromResource(QString::fromLatin1(name), &image);
  return image;
}

QPoint JapanPixel(double lon, double lat) {
  const TPoint p = LatLonToMapXY({float(lon), float(lat)});
  return {p.X, p.Y};
}

QPoint WorldPixel(double lon, double lat) {
  const TPoint p = LatLonToWorldXY({float(lon), float(lat)});
  return {p.X, p.Y};
}

QRect ChangedBox(const QImage& before, const QImage& after, const QRect& within) {
  QRect area = before.rect() & after.rect();
  if (!within.isNull()) area &= within;
  QRect box;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (before.pixel(x, y) != after.pixel(x, y)) box |= QRect(x, y, 1, 1);
  return box;
}

TMapLabelSnapshot OnlyPlace(TMapLabelSnapshot labels, const QString& label) {
  // Each flag is overwritten, so a place that was off can come on; an unknown label leaves all of
  // them off.
  for (TMapLabelPlace& place : labels.Places) place.Enabled = place.Label == label;
  return labels;
}
