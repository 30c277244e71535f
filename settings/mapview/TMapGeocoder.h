#pragma once

#include <QObject>
#include <QString>

#include <optional>
#include <utility>

class TCityLocator;

// Geocoding without the network, for the location picker when GSI's services cannot
// be reached: an address goes to the centroid of its municipality, and a point is
// named after the nearest municipality of the forecast area it lies in (see
// TCityLocator), so the area code that the monitor needs comes out right.
class TMapGeocoder : public QObject {
  Q_OBJECT

 public:
  // `cities` is not owned and may be null (then nothing is found).
  explicit TMapGeocoder(const TCityLocator* cities, QObject* parent = nullptr);

  // (latitude, longitude) of the municipality of the address.
  std::optional<std::pair<double, double>> Locate(const QString& address) const;
  // "prefecture + municipality" of the point; empty when the tables are empty.
  QString AddressOf(double latitude, double longitude) const;

  // The page's calls: "lat,lon" or empty, and the name or empty.
  Q_INVOKABLE QString locate(const QString& address) const;
  Q_INVOKABLE QString address(double latitude, double longitude) const;

 private:
  const TCityLocator* FCities;
};
