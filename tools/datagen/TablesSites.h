#pragma once

#include "KelvorTypes.h"
#include "TablesGeo.h"

#include <QString>

#include <map>
#include <vector>

// The area table, the NIED station list and the feed's site list, built together
// because every site and station is placed into the areas the same way.

struct TAreaRow {
  int Code = 0;
  QString Name;
  TPointF LatLon;  // as written, 4 decimals
  TPoint MapXY;
  QString Prefecture;  // prefecture of the area's municipalities
  int PrefCode = 0;
};

struct TStationRow {
  QString Code;
  bool IsKiK = false;
  QString Name;
  QString Region;  // prefecture, "-" for the seafloor stations
  double Lat = 0.0;
  double Lon = 0.0;
  bool Suspended = false;
  bool HasPoint = false;
  int X = 0, Y = 0, OffsetX = 0, OffsetY = 0;
  int AreaIndex = -1;  // into the area rows
};

class TSiteTables {
 public:
  bool Load(const QString& rawDir);
  bool WriteAreaCode(const QString& path) const;
  bool WriteSiteList(const QString& path) const;
  bool WriteOrgSpotList(const QString& path) const;

 private:
  bool LoadAreas(const QString& rawDir);
  bool LoadStations(const QString& rawDir);
  bool LoadFeed(const QString& rawDir);
  bool AlignFeed();
  QString PrefectureOf(const TStationRow& station) const;

  std::vector<TAreaShape> FShapes;  // same order as FAreas
  std::vector<TAreaRow> FAreas;
  std::map<QString, int> FPrefCodes;  // prefecture name -> JIS code
  std::vector<TStationRow> FStations;  // K-NET by code, then KiK-net by code
  std::vector<TLonLat> FFeed;        // the feed's sites in feed order
  std::vector<int> FFeedStation;       // station per feed site, -1 when none
  // Nearest municipality of each area, for naming a site that has no station.
  struct TCityPoint {
    QString Name;
    int AreaCode = 0;
    TLonLat Point;
  };
  std::vector<TCityPoint> FCities;
};
