/*
 * Reads areas, municipalities, stations and feed sites into memory, places them on one set of area
 * polygons and writes three comma-separated tables. Loading goes areas, stations, feed, alignment,
 * because each step indexes what the earlier ones built; the writers only read the result. Rows
 * refer to each other by position: an area index is valid for both FShapes and FAreas, and
 * FFeedStation holds positions in the sorted FStations. Reordering one of these vectors after
 * loading would therefore break the links without an error.
 */
#include "TablesSites.h"

#include "SeismicCalc.h"
#include "TSiteListMaker.h"
#include "TablesCommon.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace {

constexpr int kDecimals = 4;  // positions are written with 4 decimals (about 10 m)
const char* const kSiteConfigId = "20240229000000";

QString Path(const QString& rawDir, const char* file) { return QDir(rawDir).filePath(QString::fromUtf8(file)); }

// The 0.1-degree cell the feed rounds a position into.
struct TCell {
  long Lat, Lon;
  bool operator==(const TCell&) const = default;
};
// Whole numbers make cells comparable exactly, which rounded doubles would not be. For example
// 35.6896, 139.6922 becomes 356.896 and 1396.922, hence cell (357, 1397).
TCell CellOf(double lat, double lon) { return TCell{std::lround(lat * 10.0), std::lround(lon * 10.0)}; }

}  // namespace

// The && chain stops at the first failing step, so later steps can rely on the earlier ones. The
// steps append to their vectors without clearing them, so call this once on a fresh object.
bool TSiteTables::Load(const QString& rawDir) {
  return LoadAreas(rawDir) && LoadStations(rawDir) && LoadFeed(rawDir) && AlignFeed();
}

bool TSiteTables::LoadAreas(const QString& rawDir) {
  if (!LoadAreaShapes(Path(rawDir, "areas/AreaForecastLocalE_GIS_20240520_01.geojson"), FShapes)) return false;

  // Prefecture of each area, from the municipalities that make it up.
  std::map<int, std::pair<QString, int>> areaPref;
  const QStringList cities = ReadRawLines(Path(rawDir, "municipalities/municipality_to_eq_area.csv"));
  // Starts at 1 to skip the heading line. If the list is empty nothing is filled in, and the first
  // area below then fails for having no municipalities.
  for (qsizetype i = 1; i < cities.size(); ++i) {
    const QStringList f = cities[i].split(u',');
    // The split knows nothing of quoting, so the exact count also catches a comma inside a name,
    // which would shift the columns after it.
    if (f.size() != 11) return TableFail(QStringLiteral("municipality line ") + QString::number(i));
    const int areaCode = f[7].toInt();
    // Each municipality overwrites the entry of its area, so the last one in the file decides the
    // prefecture.
    areaPref[areaCode] = {f[3], f[2].toInt()};
    FPrefCodes[f[3]] = f[2].toInt();
    FCities.push_back(TCityPoint{f[5], areaCode, TLonLat{f[10].toDouble(), f[9].toDouble()}});
  }

  const QStringList centroids = ReadRawLines(Path(rawDir, "areas/jma_area_centroid.csv"));
  // Centroid line i is paired with shape i. Equal counts keep the index in range, and the code and
  // name check below proves that the order agrees too.
  if (centroids.size() != qsizetype(FShapes.size()))
    return TableFail(QStringLiteral("area centroids and polygons differ in number"));
  for (qsizetype i = 0; i < centroids.size(); ++i) {
    const QStringList f = centroids[i].split(u',');
    const TAreaShape& shape = FShapes[size_t(i)];
    if (f.size() != 4 || f[0].toInt() != shape.Code || f[1] != shape.Name)
      return TableFail(QStringLiteral("area centroid line ") + centroids[i] + QStringLiteral(" does not match"));
    TLonLat point{f[3].toDouble(), f[2].toDouble()};
    // Areas of scattered islands have their centroid in the sea; label them on their largest island.
    if (!AreaContains(shape, point)) {
      const auto largest = std::max_element(
          shape.Polygons.begin(), shape.Polygons.end(),
          [](const TShapePolygon& a, const TShapePolygon& b) { return PolygonArea(a) < PolygonArea(b); });
      point = PolygonCentroid(*largest);
      // A bent island (the Noto peninsula) can have its own centroid in the sea as well.
      const bool bent = !PolygonContains(*largest, point);
      if (bent) point = PolygonInteriorPoint(*largest, point);
      TableNote(QStringLiteral("area %1 %2: centroid outside the area, largest island used%3")
                    .arg(shape.Code)
                    .arg(shape.Name, bent ? QStringLiteral(" (widest land on its centroid's parallel)") : QString()));
    }
    // Checked for every path above, including a centroid that was accepted at once, so no area
    // gets a label point outside its own outline.
    if (!AreaContains(shape, point)) return TableFail(QStringLiteral("no point on land for area ") + f[0]);
    const auto pref = areaPref.find(shape.Code);
    if (pref == areaPref.end()) return TableFail(QStringLiteral("area without municipalities: ") + f[0]);
    TAreaRow row;
    row.Code = shape.Code;
    row.Name = shape.Name;
    // The map position is computed from the rounded point, not the exact one, so both positions in
    // a row describe the same place.
    row.LatLon = RoundTripPoint(point.Lon, point.Lat, kDecimals);
    row.MapXY = LatLonToMapXY(row.LatLon);
    row.Prefecture = pref->second.first;
    row.PrefCode = pref->second.second;
    // One row per shape in shape order: this is what lets an index returned by LocateArea on
    // FShapes be used on FAreas.
    FAreas.push_back(row);
  }
  return true;
}

bool TSiteTables::LoadStations(const QString& rawDir) {
  const QJsonDocument doc = ReadRawJson(Path(rawDir, "stations/knet_kiknet_stations.json"));
  if (doc.isNull()) return false;
  for (const QJsonValue& v : doc.array()) {
    const QJsonObject o = v.toObject();
    TStationRow s;
    s.Code = o.value(QStringLiteral("code")).toString();
    s.IsKiK = o.value(QStringLiteral("type")).toString() == u"kiK_net";
    s.Name = o.value(QStringLiteral("name")).toString();
    s.Region = o.value(QStringLiteral("region")).toString();
    const QJsonObject location = o.value(QStringLiteral("location")).toObject();
    s.Lat = location.value(QStringLiteral("latitude")).toDouble();
    s.Lon = location.value(QStringLiteral("longitude")).toDouble();
    s.Suspended = o.value(QStringLiteral("is_suspended")).toBool();
    const QJsonObject point = o.value(QStringLiteral("point")).toObject();
    // Without a point object the pixel position and offsets stay 0, and WriteOrgSpotList writes
    // them as 0.
    if (!point.isEmpty()) {
      s.HasPoint = true;
      const QJsonObject centre = point.value(QStringLiteral("center_point")).toObject();
      const QJsonObject offset = point.value(QStringLiteral("offset")).toObject();
      s.X = centre.value(QStringLiteral("x")).toInt();
      s.Y = centre.value(QStringLiteral("y")).toInt();
      s.OffsetX = offset.value(QStringLiteral("x")).toInt();
      s.OffsetY = offset.value(QStringLiteral("y")).toInt();
    }
    // Qt turns an absent member into an empty string, 0 or false, so a missing code or name shows
    // up here as empty.
    if (s.Code.isEmpty() || s.Name.isEmpty()) return TableFail(QStringLiteral("station without code or name"));
    FStations.push_back(s);
  }
  // The feed numbers its sites in this order: K-NET by code, then KiK-net by code.
  std::sort(FStations.begin(), FStations.end(), [](const TStationRow& a, const TStationRow& b) {
    // True when a is the K-NET one, which puts all K-NET stations ahead whatever their codes. The
    // sort has to come before AlignFeed, which matches by order and stores positions in this
    // vector.
    if (a.IsKiK != b.IsKiK) return !a.IsKiK;
    return a.Code < b.Code;
  });
  int offshore = 0;
  for (TStationRow& s : FStations) {
    // The area is looked up for the rounded position, the one WriteSiteList also writes, so a
    // station near a border cannot be listed in one area with coordinates from another.
    const TPointF p = RoundTripPoint(s.Lon, s.Lat, kDecimals);
    // The simplified outlines blur prefecture borders (熱海 would fall into Kanagawa); a
    // station's own prefecture is certain, so only that prefecture's areas are considered.
    const QString prefecture = PrefectureOf(s);
    // One flag per area, in the order of FShapes. If no area carries the station's prefecture
    // name, loading stops here instead of searching an empty selection.
    std::vector<bool> allowed(FAreas.size());
    for (size_t i = 0; i < FAreas.size(); ++i) allowed[i] = FAreas[i].Prefecture == prefecture;
    if (std::find(allowed.begin(), allowed.end(), true) == allowed.end())
      return TableFail(QStringLiteral("no areas in the prefecture of ") + s.Code);
    bool inside = false;
    s.AreaIndex = LocateArea(FShapes, TLonLat{p.X, p.Y}, &inside, &allowed);
    // From here on every station has a usable index; the writers index FAreas with it without
    // checking again.
    if (s.AreaIndex < 0) return TableFail(QStringLiteral("no area for ") + s.Code);
    if (!inside) ++offshore;
  }
  TableNote(QStringLiteral("%1 stations, %2 of them outside the simplified area outlines (nearest area taken)")
                .arg(FStations.size())
                .arg(offshore));
  return true;
}

bool TSiteTables::LoadFeed(const QString& rawDir) {
  const QJsonDocument doc = ReadRawJson(Path(rawDir, "feed/sitelist_20240229000000.json"));
  if (doc.isNull()) return false;
  if (doc.object().value(QStringLiteral("siteConfigId")).toString() != QLatin1String(kSiteConfigId))
    return TableFail(QStringLiteral("unexpected siteConfigId in the feed's site list"));
  for (const QJsonValue& v : doc.object().value(QStringLiteral("items")).toArray()) {
    const QJsonArray item = v.toArray();
    // The feed gives latitude first, while TLonLat takes longitude first, hence the swapped
    // indexes.
    FFeed.push_back(TLonLat{item.at(1).toDouble(), item.at(0).toDouble()});
  }
  TableNote(QStringLiteral("%1 feed sites").arg(FFeed.size()));
  return !FFeed.empty();
}

// Longest in-order matching of feed sites to stations by 0.1-degree cell. Matching by
// cell alone is ambiguous for hundreds of sites; the order settles it, as the program's
// own site-list maker does.
bool TSiteTables::AlignFeed() {
  const size_t n = FFeed.size(), m = FStations.size();
  std::map<std::pair<long, long>, int> keys;
  const auto keyOf = [&keys](double lat, double lon) {
    const TCell c = CellOf(lat, lon);
    // Gives each distinct cell a small number in order of first appearance: cells A, B, A become
    // 0, 1, 0. The size is read before the insertion, and emplace leaves an existing entry alone,
    // so a known cell returns its old number. Feed and stations share the map, so equal numbers
    // mean the same cell in both lists.
    return keys.emplace(std::make_pair(c.Lat, c.Lon), int(keys.size())).first->second;
  };
  std::vector<int> feedCells(n), stationCells(m);
  for (size_t i = 0; i < n; ++i) feedCells[i] = keyOf(FFeed[i].Lat, FFeed[i].Lon);
  for (size_t j = 0; j < m; ++j) stationCells[j] = keyOf(FStations[j].Lat, FStations[j].Lon);
  FFeedStation = TSiteListMaker::AlignInOrder(feedCells, stationCells);
  const auto aligned = std::count_if(FFeedStation.begin(), FFeedStation.end(), [](int s) { return s >= 0; });
  TableNote(QStringLiteral("%1 of %2 feed sites aligned to stations").arg(aligned).arg(n));
  // A site without a station is reported but is no failure, since WriteSiteList has a fallback for
  // it.
  for (size_t k = 0; k < n; ++k)
    if (FFeedStation[k] < 0)
      TableNote(QStringLiteral("feed site %1 at %2N %3E has no station").arg(k).arg(FFeed[k].Lat).arg(FFeed[k].Lon));
  return true;
}

// Needs the complete station list, as it may have to look at other stations. For a code such as
// ABC012 with region "-", it returns the region of the first station whose code starts with ABC
// and that has one. The station cannot match itself, because its own region fails the same test.
// The result is empty when there is no such station.
QString TSiteTables::PrefectureOf(const TStationRow& station) const {
  if (station.Region.isEmpty() || station.Region == u"-") {
    // The seafloor stations carry no prefecture; their code's letters name the prefecture
    // that runs them, as for every other station of those letters.
    const QString letters = station.Code.left(3);
    for (const TStationRow& other : FStations)
      if (other.Code.startsWith(letters) && !other.Region.isEmpty() && other.Region != u"-") return other.Region;
    return QString();
  }
  return station.Region;
}

bool TSiteTables::WriteAreaCode(const QString& path) const {
  QStringList lines;
  // Rows go out in FAreas order, so their position is the area index used in the other tables.
  // Latitude (Y) comes before longitude (X) here, the reverse of the site list.
  for (const TAreaRow& a : FAreas)
    lines << QStringLiteral("%1,%2,%3,%4,%5,%6")
                 .arg(a.Code)
                 .arg(a.Name, Fixed(a.LatLon.Y, kDecimals), Fixed(a.LatLon.X, kDecimals))
                 .arg(a.MapXY.X)
                 .arg(a.MapXY.Y);
  return WriteTableLines(path, lines);
}

bool TSiteTables::WriteSiteList(const QString& path) const {
  QStringList lines;
  lines << QStringLiteral("SiteConfigId,") + QLatin1String(kSiteConfigId)
        << QStringLiteral("Index,LatLon.X,LatLon.Y,MapXY.X,MapXY.Y,CityName,AreaCode,AreaIndex,Prefecture");
  for (size_t i = 0; i < FFeed.size(); ++i) {
    QString name, prefecture;
    TPointF latLon;
    int areaIndex;
    // An aligned site takes the station's own position, which is finer than the 0.1-degree
    // position of the feed.
    if (FFeedStation[i] >= 0) {
      const TStationRow& s = FStations[size_t(FFeedStation[i])];
      latLon = RoundTripPoint(s.Lon, s.Lat, kDecimals);
      areaIndex = s.AreaIndex;
      name = s.Name;
      prefecture = PrefectureOf(s);
    } else {
      // A site whose station is missing from the station list keeps the feed's position and
      // is named after the nearest municipality of its area, marked as approximate.
      latLon = RoundTripPoint(FFeed[i].Lon, FFeed[i].Lat, kDecimals);
      // There is no station and so no known prefecture, which is why all areas are candidates
      // here, unlike in LoadStations.
      areaIndex = LocateArea(FShapes, TLonLat{latLon.X, latLon.Y});
      const int areaCode = FAreas[size_t(areaIndex)].Code;
      double nearest = std::numeric_limits<double>::max();
      for (const TCityPoint& c : FCities) {
        if (c.AreaCode != areaCode) continue;
        // Distance in degrees of latitude, with longitude shrunk by the cosine of the latitude. At
        // 35 degrees north, 0.10 degrees of longitude count as 0.082 and so are nearer than 0.09
        // degrees of latitude. LoadAreas refuses areas without municipalities, so there is at
        // least one candidate; on a tie the first one read stays.
        const double d = std::hypot((c.Point.Lon - latLon.X) * std::cos(latLon.Y * M_PI / 180.0), c.Point.Lat - latLon.Y);
        if (d < nearest) {
          nearest = d;
          name = c.Name + QStringLiteral("付近");
        }
      }
      prefecture = FAreas[size_t(areaIndex)].Prefecture;
      TableNote(QStringLiteral("feed site %1 named %2").arg(i).arg(name));
    }
    const TAreaRow& area = FAreas[size_t(areaIndex)];
    const TPoint xy = LatLonToMapXY(latLon);
    lines << QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8,%9")
                 .arg(i)
                 .arg(Fixed(latLon.X, kDecimals), Fixed(latLon.Y, kDecimals))
                 .arg(xy.X)
                 .arg(xy.Y)
                 .arg(name)
                 .arg(area.Code)
                 .arg(areaIndex)
                 .arg(prefecture);
  }
  return WriteTableLines(path, lines);
}

bool TSiteTables::WriteOrgSpotList(const QString& path) const {
  QStringList lines;
  lines << QStringLiteral("SpotData version 7")
        << QStringLiteral(
               "Enabled,Suspended,DataKind,SpotCode,SpotName,NameAlpha,AreaCode,AreaIndex,Prefecture,PrefCode,"
               "PrefIndex,Latitude,Longitude,Elevation,Depth,X,Y,OffsetX,OffsetY,Trace50");
  for (const TStationRow& s : FStations) {
    const TAreaRow& area = FAreas[size_t(s.AreaIndex)];
    const QString prefecture = PrefectureOf(s);
    // The codes come from the municipality file, so a station's region must be spelled exactly as
    // there.
    const auto code = FPrefCodes.find(prefecture);
    if (code == FPrefCodes.end()) return TableFail(QStringLiteral("unknown prefecture ") + prefecture);
    QStringList f;
    // The 20 fields must stay in step with the 20 column names above. PrefIndex is the code
    // counted from zero: code 13 gives 12.
    f << QStringLiteral("1") << QString::number(s.Suspended ? 1 : 0)
      << (s.IsKiK ? QStringLiteral("KiK-net") : QStringLiteral("K-NET")) << s.Code << s.Name << QString()
      << QString::number(area.Code) << QString::number(s.AreaIndex) << prefecture << QString::number(code->second)
      << QString::number(code->second - 1) << Fixed(s.Lat, kDecimals) << Fixed(s.Lon, kDecimals)
      << QStringLiteral("0") << QStringLiteral("0") << QString::number(s.X) << QString::number(s.Y)
      << QString::number(s.OffsetX) << QString::number(s.OffsetY) << QStringLiteral("0");
    lines << f.join(u',');
  }
  return WriteTableLines(path, lines);
}
