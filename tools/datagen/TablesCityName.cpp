#include "TablesCityName.h"

#include "TablesCommon.h"
#include "TablesGeo.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {

// The town of a station name that lies after the city: "薩摩川内市下甑町青瀬" → "下甑町".
QString TownOf(const QString& stationName, const QString& city) {
  if (!stationName.startsWith(city)) return {};
  const QString rest = stationName.mid(city.size());
  const qsizetype end = rest.indexOf(QRegularExpression(QStringLiteral("[町村]")));
  return end < 0 ? QString() : rest.left(end + 1);
}

}  // namespace

bool WriteCityNameTables(const QString& rawDir, const QString& namePath, const QString& pointPath) {
  const QStringList rows = ReadRawLines(QDir(rawDir).filePath(QStringLiteral("municipalities/municipality_to_eq_area.csv")));
  if (rows.size() < 2) return TableFail(QStringLiteral("no municipalities"));

  // Stations of each municipality code, for the parts of split cities.
  struct TStation {
    QString Name;
    double Lat = 0.0;
    double Lon = 0.0;
  };
  std::map<QString, std::vector<TStation>> stationsOfCity;
  const QJsonDocument stations = ReadRawJson(QDir(rawDir).filePath(QStringLiteral("municipalities/jma_intensity_stations.json")));
  if (stations.isNull()) return false;
  for (const QJsonValue& v : stations.array()) {
    const QJsonObject o = v.toObject();
    stationsOfCity[o.value(QStringLiteral("city")).toObject().value(QStringLiteral("code")).toString()].push_back(
        TStation{o.value(QStringLiteral("name")).toString(), o.value(QStringLiteral("lat")).toString().toDouble(),
                 o.value(QStringLiteral("lon")).toString().toDouble()});
  }

  // Short names of the parts of split cities, by the 5-digit municipality code.
  std::map<QString, QString> splitBase;
  for (qsizetype i = 1; i < rows.size(); ++i) {
    const QStringList f = rows[i].split(u',');
    if (f.size() != 11) return TableFail(QStringLiteral("municipality line ") + QString::number(i));
    if (!f[0].endsWith(QStringLiteral("00"))) {
      auto it = splitBase.find(f[1]);
      if (it == splitBase.end() || f[5].size() < it->second.size()) splitBase[f[1]] = f[5];
    }
  }

  std::set<std::pair<QString, int>> entries;
  std::map<QString, int> codeOfName;
  auto add = [&](const QString& name, int code) {
    const auto known = codeOfName.find(name);
    if (known != codeOfName.end() && known->second != code)
      return TableFail(QStringLiteral("two area codes for ") + name);
    codeOfName[name] = code;
    entries.insert({name, code});
    return true;
  };
  // Each municipality (or town of a split city's other part) with its point.
  std::map<QString, QString> points;
  auto addPoint = [&](const QString& name, int code, double lat, double lon) {
    if (!(lat > 20.0 && lat < 46.0 && lon > 122.0 && lon < 154.0)) return TableFail(QStringLiteral("no point for ") + name);
    points[name] = name + u',' + QString::number(code) + u',' + Fixed(lat, 4) + u',' + Fixed(lon, 4);
    return true;
  };

  for (qsizetype i = 1; i < rows.size(); ++i) {
    const QStringList f = rows[i].split(u',');
    const QString& prefecture = f[3];
    const int areaCode = f[7].toInt();
    const auto split = splitBase.find(f[1]);
    if (split == splitBase.end()) {
      // Addresses read "北海道札幌市中央区", where the table says "北海道札幌市のうち中央区".
      QString name = f[4];
      name.remove(QStringLiteral("のうち"));
      if (!name.startsWith(prefecture)) return TableFail(QStringLiteral("municipality without prefecture: ") + name);
      if (!add(name, areaCode) || !addPoint(name, areaCode, f[9].toDouble(), f[10].toDouble())) return false;
    } else if (f[5] == split->second) {
      // The main part of a split city answers for the city as a whole.
      if (!add(prefecture + f[5], areaCode) || !addPoint(prefecture + f[5], areaCode, f[9].toDouble(), f[10].toDouble()))
        return false;
    } else {
      // The other part is known by its towns, as they appear in addresses.
      const auto names = stationsOfCity.find(f[0]);
      if (names == stationsOfCity.end()) return TableFail(QStringLiteral("no stations for ") + f[0]);
      // Its towns lie apart (islands): each takes the middle of its stations.
      std::map<QString, std::pair<TLonLat, int>> towns;
      for (const TStation& station : names->second) {
        const QString town = TownOf(station.Name, split->second);
        if (town.isEmpty()) return TableFail(QStringLiteral("no town in ") + station.Name);
        if (!add(prefecture + split->second + town, areaCode)) return false;
        auto& [sum, count] = towns[prefecture + split->second + town];
        sum.Lat += station.Lat;
        sum.Lon += station.Lon;
        ++count;
      }
      for (const auto& [town, sum] : towns)
        if (!addPoint(town, areaCode, sum.first.Lat / sum.second, sum.first.Lon / sum.second)) return false;
    }
  }

  // Sorted by text: entries sharing a prefix lie next to each other, which the lookup's
  // early stop relies on.
  QStringList lines;
  for (const auto& [name, code] : entries) lines << name + u',' + QString::number(code);
  TableNote(QStringLiteral("%1 municipality entries").arg(lines.size()));
  QStringList pointLines;
  for (const auto& [name, line] : points) pointLines << line;
  TableNote(QStringLiteral("%1 municipality points").arg(pointLines.size()));
  return WriteTableLines(namePath, lines) && WriteTableLines(pointPath, pointLines);
}
