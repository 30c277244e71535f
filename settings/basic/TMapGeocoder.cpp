/*
 * Looks places up in the built-in area tables, and finds nothing when there is no table object.
 * The two invokable methods wrap Locate and AddressOf and turn a miss into an empty string.
 */
#include "TMapGeocoder.h"

#include "TAreaCodeLocation.h"

TMapGeocoder::TMapGeocoder(const TAreaCodeLocation* location, QObject* parent)
    : QObject(parent), FLocation(location) {}

std::optional<std::pair<double, double>> TMapGeocoder::Locate(const QString& address) const {
  if (!FLocation) return std::nullopt;
  const auto city = FLocation->Cities().Locate(address);
  if (!city) return std::nullopt;
  return std::make_pair(city->Latitude, city->Longitude);
}

QString TMapGeocoder::AddressOf(double latitude, double longitude) const {
  if (!FLocation) return {};
  const auto city = FLocation->Cities().Nearest(latitude, longitude);
  return city ? city->Name : QString();
}

QString TMapGeocoder::locate(const QString& address) const {
  const auto point = Locate(address);
  if (!point) return {};
  // QString::number ignores the locale, so the comma can only be the separator: 35.69 and 139.7
  // give "35.6900,139.7000".
  return QString::number(point->first, 'f', 4) + u',' + QString::number(point->second, 'f', 4);
}

QString TMapGeocoder::address(double latitude, double longitude) const { return AddressOf(latitude, longitude); }
