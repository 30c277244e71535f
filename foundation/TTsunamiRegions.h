#pragma once

#include "GeoRing.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

// JMA's tsunami forecast regions (津波予報区) with their coast lines, from the
// built-in TSUNAMICOAST and TSUNAMINAME tables, and the lookup of the region a
// telegram names. The tables do not change after construction.
class TTsunamiRegions {
 public:
  struct TRegion {
    int Code = 0;
    QString Name;  // the name the coast data gives it
    std::vector<TLonLatRing> Coasts;  // open lines, not rings
  };

  // Reads the built-in tables.
  TTsunamiRegions();
  // Reads the given lines instead (same formats).
  TTsunamiRegions(const QStringList& coastLines, const QStringList& nameLines);

  // The region a telegram names, by any of its names ("愛媛県宇和海沿岸" and
  // "愛媛県宇和海" alike; blanks around it ignored); null when none matches.
  const TRegion* Find(const QString& name) const;
  const TRegion* Region(int code) const;
  const std::vector<TRegion>& Regions() const { return FRegions; }

 private:
  std::vector<TRegion> FRegions;  // by code
  QHash<QString, int> FByName;    // name → index into FRegions
};
