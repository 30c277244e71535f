#pragma once

#include "GeoRing.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Where a municipality lies and which municipality a point lies in, without the
// network: the built-in CITYPOINT table (prefecture + municipality, forecast-area
// code, the municipality's centroid) and AREASHAPE (the outlines of the forecast
// areas). A point is named after the municipality whose centroid is nearest among
// those of the forecast area the point lies in (or, at sea, the nearest area), so a
// name never comes from another area. The tables do not change after construction.
class TCityLocator {
 public:
  struct TCityPoint {
    QString Name;  // "愛知県安城市", "北海道札幌市中央区"
    int AreaCode = 0;
    double Latitude = 0.0;
    double Longitude = 0.0;
  };

  // Reads the built-in tables.
  TCityLocator();
  // Reads the given lines instead (same formats).
  TCityLocator(const QStringList& pointLines, const QStringList& shapeLines);

  // The municipality at the start of the address ("東京都葛飾区青戸…"): the longest
  // name the address begins with, with or without its prefecture, with or without the
  // county of a town. A designated city
  // named without its ward ("愛知県名古屋市") gives the middle of its wards. Nothing
  // when no municipality matches, or when the address without a prefecture fits
  // municipalities of the same name in different prefectures.
  std::optional<TCityPoint> Locate(const QString& address) const;
  // The municipality of the point, as described above; nothing when the tables are empty.
  std::optional<TCityPoint> Nearest(double latitude, double longitude) const;
  // The forecast area the point lies in, else the one nearest to it; 0 without outlines.
  int AreaCodeAt(double latitude, double longitude) const;

  const std::vector<TCityPoint>& Cities() const { return FCities; }
  // The outlines of a forecast area (an area of islands has several); none for an unknown code.
  std::vector<TLonLatRing> Outlines(int areaCode) const;

 private:
  struct TAreaRing {
    int AreaCode = 0;
    TLonLatRing Points;
    double West = 0.0, East = 0.0, South = 0.0, North = 0.0;
  };
  void Load(const QStringList& pointLines, const QStringList& shapeLines);
  std::optional<TCityPoint> LocateAsWritten(const QString& address) const;

  std::vector<TCityPoint> FCities;
  std::vector<TAreaRing> FRings;
};
