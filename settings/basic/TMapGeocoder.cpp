#include "TMapGeocoder.h"

#include "TAreaCodeLocation.h"

#include <cmath>
#include <limits>

TMapGeocoder::TMapGeocoder(const TAreaCodeLocation* location, QObject* parent)
    : QObject(parent), FLocation(location) {}

std::optional<std::pair<double, double>> TMapGeocoder::Locate(const QString& address) const {
  if (!FLocation) return std::nullopt;
  int code = 0;
  FLocation->AddressToAreaCode(address, code);
  if (code == 0) return std::nullopt;
  for (const TAreaCodeLocation::TAreaRec& area : FLocation->AreaList())
    if (area.AreaCode == code) return std::make_pair(area.Latitude, area.Longitude);
  return std::nullopt;
}

QString TMapGeocoder::AddressOf(double latitude, double longitude) const {
  if (!FLocation || !std::isfinite(latitude) || !std::isfinite(longitude)) return {};
  // Degrees of longitude shrink with the latitude; enough for choosing the nearest centre.
  const double k = std::cos(latitude * M_PI / 180.0);
  int best = 0;
  double bestDistance = std::numeric_limits<double>::max();
  for (const TAreaCodeLocation::TAreaRec& area : FLocation->AreaList()) {
    const double dy = area.Latitude - latitude, dx = (area.Longitude - longitude) * k;
    const double d = dx * dx + dy * dy;
    if (d < bestDistance) {
      bestDistance = d;
      best = area.AreaCode;
    }
  }
  for (const TAreaCodeLocation::TCityRec& city : FLocation->CityList())
    if (city.Code == best) return city.City;
  return {};
}

QString TMapGeocoder::locate(const QString& address) const {
  const auto point = Locate(address);
  if (!point) return {};
  return QString::number(point->first, 'f', 4) + u',' + QString::number(point->second, 'f', 4);
}

QString TMapGeocoder::address(double latitude, double longitude) const { return AddressOf(latitude, longitude); }
