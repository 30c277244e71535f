#pragma once

#include <QObject>
#include <QString>

#include <optional>
#include <utility>

class TAreaCodeLocation;

// Geocoding without the network, for the location picker when GSI's services cannot
// be reached. The built-in tables know municipalities only by name and forecast
// areas by their centre, so both directions work at the level of the forecast area:
// an address goes to the centre of its area, a point to the first municipality of
// the nearest area. That is enough for the area code, which is what the monitor needs.
class TMapGeocoder : public QObject {
  Q_OBJECT

 public:
  // `location` is not owned and may be null (then nothing is found).
  explicit TMapGeocoder(const TAreaCodeLocation* location, QObject* parent = nullptr);

  // (latitude, longitude) of the area of the address.
  std::optional<std::pair<double, double>> Locate(const QString& address) const;
  // "prefecture + municipality" near the point; empty when the tables are empty.
  QString AddressOf(double latitude, double longitude) const;

  // The page's calls: "lat,lon" or empty, and the name or empty.
  Q_INVOKABLE QString locate(const QString& address) const;
  Q_INVOKABLE QString address(double latitude, double longitude) const;

 private:
  const TAreaCodeLocation* FLocation;
};
