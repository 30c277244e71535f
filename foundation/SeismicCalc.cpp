/*
 * Turns longitudes and latitudes into distances, map pixels and estimated intensities, using plain
 * arithmetic on its arguments. Points carry longitude in X and latitude in Y, in degrees. The two
 * map projections share the Mercator ordinate from Merc, and a radius becomes pixels by stepping
 * out with Vincenty and projecting both ends. Results that are not finite are caught before they
 * leave: the distance and intensity functions log an error and return a fallback, while the
 * projections quietly give the zero point.
 */
#include "SeismicCalc.h"

#include "ParseHelpers.h"

#include "TLog.h"


#include <cmath>
#include <numbers>

namespace {

// The projection centres below are written as degrees times this rounded factor: 35.7 *
// 0.0174532925 = 0.62308254225. Latitudes must be converted with the same factor, so that the
// centre latitude cancels out in the subtraction.
constexpr double kDegToRadProjection = 0.0174532925;
constexpr double kDegToRad = std::numbers::pi / 180.0;
const QString kArithmeticError = QStringLiteral("Invalid floating point operation");

// Round half to even, as the projections expect (the default rounding mode; rint
// does not save and restore the floating-point environment as nearbyint does).
int32_t RoundEven(double v) { return static_cast<int32_t>(std::rint(v)); }

bool Finite(double v) { return std::isfinite(v); }

}  // namespace

double Merc(double phiRad) {
  const double t = std::tan(phiRad);
  return std::log(t + std::sqrt(t * t + 1.0));
}

float GetHubenyDistance(TPointF a, TPointF b) {
  const double phi1 = a.Y * kDegToRad, lambda1 = a.X * kDegToRad;
  const double phi2 = b.Y * kDegToRad, lambda2 = b.X * kDegToRad;
  const double dPhi = phi1 - phi2, dLambda = lambda1 - lambda2;
  // The curvature radii m (north-south) and n (east-west) are taken at the mean latitude, so
  // swapping the two points gives the same distance. At 35 degrees, one degree of latitude comes
  // to about 110.9 km.
  const double mu = (phi1 + phi2) / 2.0;
  const double sinMu = std::sin(mu);
  const double w = std::sqrt(1.0 - 0.006674 * sinMu * sinMu);
  const double m = 6334834.0 / (w * w * w);
  const double n = 6377397.0 / w;
  const double dx = m * dPhi, dy = n * std::cos(mu) * dLambda;
  const double d = std::sqrt(dx * dx + dy * dy) / 1000.0;
  if (!Finite(d)) {
    AddErrorLog(QStringLiteral("GetHubenyDistance"), kArithmeticError);
    return 0.0f;
  }
  return static_cast<float>(d);
}

TPointF Vincenty(TPointF start, float distanceKm, float bearingDeg) {
  const double phi1 = start.Y * kDegToRad, lambda1 = start.X * kDegToRad;
  // Distance over radius is the angle travelled along the sphere, in radians: 100 km gives about
  // 0.01568.
  const double delta = distanceKm / 6378.14;
  const double theta = bearingDeg * kDegToRad;
  const double phi2 =
      std::asin(std::sin(phi1) * std::cos(delta) + std::cos(phi1) * std::sin(delta) * std::cos(theta));
  const double lambda2 = lambda1 + std::atan2(std::sin(theta) * std::sin(delta) * std::cos(phi1),
                                              std::cos(delta) - std::sin(phi1) * std::sin(phi2));
  const double lat = std::round(phi2 / kDegToRad * 1e6) / 1e6;
  const double lon = std::round(lambda2 / kDegToRad * 1e6) / 1e6;
  // If rounding pushes the asin argument beyond 1, the latitude is NaN and ends up here too.
  if (!Finite(lat) || !Finite(lon)) {
    AddErrorLog(QStringLiteral("Vincenty"), kArithmeticError);
    return start;
  }
  return TPointF{static_cast<float>(lon), static_cast<float>(lat)};
}

TPoint LatLonToMapXY(TPointF latLon) {
  const double x = (double(latLon.X) - 135.57) * 34.765745 + 480.0;
  static const double kCentre = Merc(0.62308254225);  // 35.7 degrees
  const double y = 485.0 - 1996.439536 * (Merc(double(latLon.Y) * kDegToRadProjection) - kCentre);
  // The range check must come before RoundEven, because casting a double that does not fit an
  // int32_t is undefined.
  if (!Finite(x) || !Finite(y) || std::fabs(x) > 2e9 || std::fabs(y) > 2e9) return TPoint{};
  return TPoint{RoundEven(x), RoundEven(y)};
}

QPolygon RingToMapXY(const TLonLatRing& ring, int minStep) {
  QPolygon points;
  points.reserve(qsizetype(ring.size()));
  for (size_t i = 0; i < ring.size(); ++i) {
    const TPoint p = LatLonToMapXY(TPointF{float(ring[i].Lon), float(ring[i].Lat)});
    const QPoint at(p.X, p.Y);
    const bool last = i + 1 == ring.size();
    // The step is measured from the last point kept, not the last one seen, so a run of tiny steps
    // still adds up to a kept point. With minStep 3, an offset of (2, 1) is kept and (1, 1) is
    // dropped. With 0, everything is kept, repeats included.
    if (points.isEmpty() || (at - points.back()).manhattanLength() >= minStep || (last && at != points.back()))
      points << at;
  }
  return points;
}

namespace {

double WorldNorthY(double latDeg) {
  static const double kTop = Merc(1.11177473225);  // 63.7 degrees
  return 331.0 - 227.5 * (Merc(latDeg * kDegToRadProjection) - kTop);
}

}  // namespace

TPoint LatLonToWorldXY(TPointF latLon) {
  const double lat = latLon.Y;
  // Written as a negated range so that a NaN latitude, which fails both comparisons, is rejected
  // as well.
  if (!(lat >= -55.97 && lat <= 83.63)) return TPoint{};
  TPoint p;
  const double x = (double(latLon.X) - 150.0) * 4.008703 + 720.0;
  if (!Finite(x) || std::fabs(x) > 2e9) return p;
  p.X = RoundEven(x);
  // The map's left edge lies in the eastern hemisphere, so western longitudes continue on the
  // right. For -75, x is -225 * 4.008703 + 720, about -182, which becomes 1258.
  if (p.X < 0) p.X += 1440;
  // The south mirrors the north around the equator at row 662: the row is computed for the
  // positive latitude and subtracted from 1324, twice 662.
  const double y = lat >= 0 ? WorldNorthY(lat) : 1324.0 - std::rint(WorldNorthY(-lat));
  if (!Finite(y)) return p;
  p.Y = RoundEven(y);
  return p;
}

int32_t RadiusToMapPixels(TPointF centre, float radiusKm) {
  const TPoint p1 = LatLonToMapXY(centre);
  // Only the x difference counts, so the slight latitude change along the way does not matter.
  // Around 135.57E 35N, 100 km spans about 1.097 degrees, or 38 pixels. If Vincenty falls back to
  // its start, the radius is 0.
  const TPoint p2 = LatLonToMapXY(Vincenty(centre, radiusKm, 270.0f));
  return std::abs(p1.X - p2.X);
}

float GetShindo(TPointF epicentre, int32_t depthKm, TPointF site, float ampFactor, float magnitude) {
  const double mw = double(magnitude) - 0.171;
  const double depth = depthKm;
  // Gives the unit vector from the earth's centre, after reducing the geographic latitude to a
  // geocentric one.
  auto unit = [](TPointF p, double v[3]) {
    const double phi = p.Y * kDegToRad;
    const double phic = phi - 0.00335975881 * std::sin(2.0 * phi);
    const double lambda = p.X * kDegToRad;
    v[0] = std::cos(phic) * std::cos(lambda);
    v[1] = std::cos(phic) * std::sin(lambda);
    v[2] = std::sin(phic);
  };
  constexpr double r = 6370.291;
  double ue[3], us[3];
  unit(epicentre, ue);
  unit(site, us);
  // Shortens the epicentre's vector to the depth of the focus, so x below is the straight line
  // through the earth from focus to site, in km.
  const double k = (r - depth) / r;
  const double dx = k * ue[0] - us[0], dy = k * ue[1] - us[1], dz = k * ue[2] - us[2];
  const double x = r * std::sqrt(dx * dx + dy * dy + dz * dz);
  // Takes off half the fault length to approximate the distance to the fault itself. For magnitude
  // 7.171, mw is 7.0 and the half length about 22.3 km, so a focus 20 km away would come out
  // negative; the 3 km floor keeps the logarithm's argument positive.
  double xc = x - std::pow(10.0, 0.5 * mw - 1.85) / 2.0;
  if (xc < 3.0) xc = 3.0;
  const double logPgv600 = 0.58 * mw + 0.0038 * depth - 1.29 -
                           std::log10(xc + 0.0028 * std::pow(10.0, 0.5 * mw)) - 0.002 * xc;
  const double pgv = double(ampFactor) * std::pow(10.0, logPgv600);
  const double intensity = 2.68 + 1.72 * std::log10(pgv);
  // An ampFactor of 0 makes log10 minus infinity and a negative one makes it NaN; both are logged
  // here and give 0.
  if (!Finite(intensity)) {
    AddErrorLog(QStringLiteral("GetShindo"), kArithmeticError);
    return 0.0f;
  }
  return intensity >= 0.0 ? static_cast<float>(intensity) : 0.0f;
}

// Each limit belongs to the class above it: 4.4 gives 6, 4.5 gives 7 and 5.0 gives 8. The values
// ShindoTextToValue returns for the lower and upper halves of 5 and 6 are exactly these limits, so
// they land in classes 7 to 10.
int32_t ShindoToIconIndex(float shindo) {
  if (shindo < 0.0f) return 1;
  if (shindo < 0.5f) return 2;
  if (shindo < 1.5f) return 3;
  if (shindo < 2.5f) return 4;
  if (shindo < 3.5f) return 5;
  if (shindo < 4.5f) return 6;
  if (shindo < 5.0f) return 7;
  if (shindo < 5.5f) return 8;
  if (shindo < 6.0f) return 9;
  if (shindo < 6.5f) return 10;
  return 11;
}

float ShindoTextToValue(const QString& text) {
  // Only the point separates decimals, and a number no float holds is no intensity.
  if (const auto v = ParseFiniteSingle(text)) return *v;
  if (text == u"6強" || text == u"6+") return 6.0f;
  if (text == u"6弱" || text == u"6-") return 5.5f;
  if (text == u"5強" || text == u"5+") return 5.0f;
  if (text == u"5弱" || text == u"5-") return 4.5f;
  return 0.0f;
}
