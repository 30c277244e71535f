#pragma once

#include "TCityLocator.h"

#include <QString>
#include <QStringList>

#include <vector>

// Finds the JMA forecast area of a postal address ("愛知県安城市桜井町…") from the
// built-in CITYNAME table (prefecture + municipality → area code) and AREACODE
// (area code → name). Used on the user-interface thread only; the tables do not
// change after construction.
class TAreaCodeLocation {
 public:
  struct TCityRec {
    QString City;
    int Code = 0;
  };
  struct TAreaRec {
    int AreaCode = 0;
    QString AreaName;
    double Latitude = 0.0;  // the area's centre
    double Longitude = 0.0;
  };

  // Reads the built-in tables, with the municipalities' points and the areas' outlines.
  TAreaCodeLocation();
  // Reads the given lines instead (same formats), for data that is not built in.
  TAreaCodeLocation(const QStringList& cityLines, const QStringList& areaLines);
  virtual ~TAreaCodeLocation() = default;

  // The lookup: fills AreaName, AreaCode, PrefName and CityName. A blank address keeps
  // the area and clears the two names.
  void SetAddress(const QString& address);
  QString AreaName() const { return FAreaName; }
  int AreaCode() const { return FAreaCode; }
  QString PrefName() const { return FPrefName; }
  QString CityName() const { return FCityName; }

  // The same match without touching the properties: the area name (empty when none)
  // and its code in `areaCode` (0 when none).
  QString AddressToAreaCode(const QString& address, int& areaCode) const;

  qsizetype CityCount() const { return qsizetype(FCityList.size()); }
  const std::vector<TCityRec>& CityList() const { return FCityList; }
  const std::vector<TAreaRec>& AreaList() const { return FAreaCodeList; }
  // Places of the municipalities, for finding an address or a point without the network.
  const TCityLocator& Cities() const { return FCities; }

  // Splits a CITYNAME entry ("愛知県安城市") into its prefecture and municipality.
  static void SplitCity(const QString& entry, QString& pref, QString& city);

 private:
  void Load(const QStringList& cityLines, const QStringList& areaLines);
  // The entry with the longest common start with the address, or nullptr.
  const TCityRec* BestEntry(const QString& address) const;
  QString AreaNameOf(int code) const;

  std::vector<TCityRec> FCityList;
  std::vector<TAreaRec> FAreaCodeList;
  TCityLocator FCities{QStringList(), QStringList()};
  QString FAreaName;
  int FAreaCode = 0;
  QString FPrefName;
  QString FCityName;
};
