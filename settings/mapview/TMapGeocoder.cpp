/*
 * Answers address and coordinate lookups from the TCityLocator it points to, for C++ callers and
 * page scripts alike, and turns a null locator or a failed lookup into an empty result.
 */
#include "TMapGeocoder.h"

#include "TCityLocator.h"

TMapGeocoder::TMapGeocoder(const TCityLocator* cities, QObject* parent) : QObject(parent), FCities(cities) {}

std::optional<std::pair<double, double>> TMapGeocoder::Locate(const QString& address) const {
  if (!FCities) return std::nullopt;
  const auto city = FCities->Locate(address);
  if (!city) return std::nullopt;
  return std::make_pair(city->Latitude, city->Longitude);
}

QString TMapGeocoder::AddressOf(double latitude, double longitude) const {
  if (!FCities) return {};
  const auto city = FCities->Nearest(latitude, longitude);
  return city ? city->Name : QString();
}

QString TMapGeocoder::locate(const QString& address) const {
  const auto point = Locate(address);
  if (!point) return {};
  // Four decimals and a bare comma, so 35.6895 and 139.69171 go out as "35.6895,139.6917".
  return QString::number(point->first, 'f', 4) + u',' + QString::number(point->second, 'f', 4);
}

QString TMapGeocoder::address(double latitude, double longitude) const { return AddressOf(latitude, longitude); }
