/*
 * Loads area outlines from GeoJSON, answers geometric questions about them and writes them out as
 * a table. Areas hold polygons and polygons hold rings, with ring 0 as the outline and later rings
 * as holes; the containment, area and centroid code depends on that order. LoadAreaShapes sorts by
 * code, and LocateArea relies on this when outlines overlap. Areas and centroids are computed in
 * plain degrees, distances in kilometres.
 */
#include "TablesGeo.h"

#include "TablesCommon.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

TLonLatRing RingFromJson(const QJsonArray& coordinates) {
  TLonLatRing ring;
  ring.reserve(coordinates.size());
  for (const QJsonValue& v : coordinates) {
    const QJsonArray pair = v.toArray();
    ring.push_back(TLonLat{pair.at(0).toDouble(), pair.at(1).toDouble()});
  }
  return ring;
}

TShapePolygon PolygonFromJson(const QJsonArray& rings) {
  TShapePolygon polygon;
  for (const QJsonValue& r : rings) polygon.Rings.push_back(RingFromJson(r.toArray()));
  return polygon;
}

// Twice the signed area and the first moments of a ring (shoelace).
void RingMoments(const TLonLatRing& ring, double& area2, double& mx, double& my) {
  area2 = mx = my = 0.0;
  const size_t n = ring.size();
  // j trails i and starts at the last point, so the closing edge is included. A ring that repeats
  // its first point only adds an edge worth 0. The square (0,0), (2,0), (2,2), (0,2) gives area2 =
  // 8 and mx = 24; run the other way round, both change sign.
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const double cross = ring[j].Lon * ring[i].Lat - ring[i].Lon * ring[j].Lat;
    area2 += cross;
    mx += (ring[j].Lon + ring[i].Lon) * cross;
    my += (ring[j].Lat + ring[i].Lat) * cross;
  }
}

}  // namespace

// Use the areas only when this returns true: an unexpected geometry type stops the loading with
// the earlier areas still in the list.
bool LoadAreaShapes(const QString& path, std::vector<TAreaShape>& areas) {
  const QJsonDocument doc = ReadRawJson(path);
  if (doc.isNull()) return false;
  areas.clear();
  for (const QJsonValue& f : doc.object().value(QStringLiteral("features")).toArray()) {
    const QJsonObject feature = f.toObject();
    const QJsonObject props = feature.value(QStringLiteral("properties")).toObject();
    const QString code = props.value(QStringLiteral("code")).toString();
    const QJsonObject geometry = feature.value(QStringLiteral("geometry")).toObject();
    // This comes before the type check, so an uncoded feature may have any geometry without
    // failing the load.
    if (code.isEmpty() || geometry.isEmpty()) continue;
    TAreaShape area;
    area.Code = code.toInt();
    area.Name = props.value(QStringLiteral("name")).toString();
    const QString type = geometry.value(QStringLiteral("type")).toString();
    const QJsonArray coordinates = geometry.value(QStringLiteral("coordinates")).toArray();
    if (type == u"Polygon") {
      area.Polygons.push_back(PolygonFromJson(coordinates));
    } else if (type == u"MultiPolygon") {
      for (const QJsonValue& p : coordinates) area.Polygons.push_back(PolygonFromJson(p.toArray()));
    } else {
      return TableFail(path + QStringLiteral(": unexpected geometry ") + type);
    }
    areas.push_back(std::move(area));
  }
  std::sort(areas.begin(), areas.end(), [](const TAreaShape& a, const TAreaShape& b) { return a.Code < b.Code; });
  return true;
}

// Inside the outline and in none of the holes. A polygon without rings contains nothing.
bool PolygonContains(const TShapePolygon& polygon, TLonLat p) {
  if (polygon.Rings.empty() || !RingContains(polygon.Rings[0], p)) return false;
  for (size_t i = 1; i < polygon.Rings.size(); ++i)
    if (RingContains(polygon.Rings[i], p)) return false;
  return true;
}

bool AreaContains(const TAreaShape& area, TLonLat p) {
  return std::any_of(area.Polygons.begin(), area.Polygons.end(),
                     [&](const TShapePolygon& polygon) { return PolygonContains(polygon, p); });
}

double PolygonArea(const TShapePolygon& polygon) {
  double total = 0.0;
  for (size_t i = 0; i < polygon.Rings.size(); ++i) {
    double a2, mx, my;
    RingMoments(polygon.Rings[i], a2, mx, my);
    // The ring's direction decides the sign of a2, so its size is taken and the position decides:
    // a 4 x 4 outline with a 1 x 1 hole gives 16 - 1 = 15.
    total += (i == 0 ? 1.0 : -1.0) * std::fabs(a2) / 2.0;
  }
  return total;
}

TLonLat PolygonCentroid(const TShapePolygon& polygon) {
  double area = 0.0, sx = 0.0, sy = 0.0;
  for (size_t i = 0; i < polygon.Rings.size(); ++i) {
    double a2, mx, my;
    RingMoments(polygon.Rings[i], a2, mx, my);
    if (a2 == 0.0) continue;
    // Orientation differs between rings; normalise so the outer ring adds and holes subtract.
    const double sign = (i == 0 ? 1.0 : -1.0) * (a2 > 0 ? 1.0 : -1.0);
    area += sign * a2;
    sx += sign * mx;
    sy += sign * my;
  }
  // Without any area there is nothing to divide by, so the first outline point stands in, or a
  // default point if there is none.
  if (area == 0.0) return polygon.Rings.empty() || polygon.Rings[0].empty() ? TLonLat{} : polygon.Rings[0][0];
  // area is twice the real area here, so the usual divisor of six times the area becomes three.
  // The square in RingMoments gives 24 / (3 * 8) = 1.
  return TLonLat{sx / (3.0 * area), sy / (3.0 * area)};
}

namespace {

// Inside stretches of the polygon along one parallel: the widest one's middle, or false.
bool WidestStretch(const TShapePolygon& polygon, double lat, TLonLat& middle) {
  // An edge counts when exactly one end lies above the parallel. A vertex on the line is thus not
  // counted twice where the outline passes through it, and level edges drop out, which keeps the
  // divisor from being 0.
  std::vector<double> crossings;
  for (const TLonLatRing& ring : polygon.Rings)
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
      if ((ring[i].Lat > lat) != (ring[j].Lat > lat))
        crossings.push_back(ring[i].Lon + (lat - ring[i].Lat) * (ring[j].Lon - ring[i].Lon) / (ring[j].Lat - ring[i].Lat));
  std::sort(crossings.begin(), crossings.end());
  double widest = 0.0;
  // Sorted crossings alternate between entering and leaving, with holes splitting a stretch.
  // Crossings at 130.0, 130.2, 130.5 and 131.1 give widths of 0.2 and 0.6, so the middle is 130.8.
  for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
    if (crossings[k + 1] - crossings[k] > widest) {
      widest = crossings[k + 1] - crossings[k];
      middle = TLonLat{(crossings[k] + crossings[k + 1]) / 2.0, lat};
    }
  }
  return widest > 0.0;
}

}  // namespace

TLonLat PolygonInteriorPoint(const TShapePolygon& polygon, TLonLat near) {
  TLonLat middle = near;
  if (WidestStretch(polygon, near.Lat, middle) || polygon.Rings.empty()) return middle;
  double low = std::numeric_limits<double>::max(), high = std::numeric_limits<double>::lowest();
  for (const TLonLat& p : polygon.Rings[0]) {
    low = std::min(low, p.Lat);
    high = std::max(high, p.Lat);
  }
  // If this parallel finds no stretch either, middle still holds near, since WidestStretch writes
  // to it only on success.
  WidestStretch(polygon, (low + high) / 2.0, middle);
  return middle;
}

double DistanceToArea(const TAreaShape& area, TLonLat p) {
  if (AreaContains(area, p)) return 0.0;
  // A point in a hole is outside the area, so the edges of holes count as well. An area without
  // edges keeps this largest value.
  double best = std::numeric_limits<double>::max();
  for (const TShapePolygon& polygon : area.Polygons)
    for (const TLonLatRing& ring : polygon.Rings)
      for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
        best = std::min(best, SegmentDistanceKm(p, ring[j], ring[i]));
  return best;
}

// Containment is tried over all counted areas before any distance is measured. When given, allowed
// needs an entry for each area. The result is -1 if no area counts or none of those that do has an
// edge.
int LocateArea(const std::vector<TAreaShape>& areas, TLonLat p, bool* inside, const std::vector<bool>* allowed) {
  auto counts = [&](size_t i) { return !allowed || (*allowed)[i]; };
  for (size_t i = 0; i < areas.size(); ++i) {
    if (counts(i) && AreaContains(areas[i], p)) {
      if (inside) *inside = true;
      return int(i);
    }
  }
  if (inside) *inside = false;
  int best = -1;
  double bestDistance = std::numeric_limits<double>::max();
  for (size_t i = 0; i < areas.size(); ++i) {
    if (!counts(i)) continue;
    const double d = DistanceToArea(areas[i], p);
    // The strict comparison leaves a tie with the lower index, and so with the lower code.
    if (d < bestDistance) {
      bestDistance = d;
      best = int(i);
    }
  }
  return best;
}

bool WriteAreaShapeTable(const QString& rawDir, const QString& path) {
  std::vector<TAreaShape> areas;
  if (!LoadAreaShapes(rawDir + QStringLiteral("/areas/AreaForecastLocalE_GIS_20240520_01.geojson"), areas)) return false;
  // Three decimals (about 100 m) keep what the simplified outlines know.
  QStringList lines;
  int points = 0;
  for (const TAreaShape& area : areas) {
    for (const TShapePolygon& polygon : area.Polygons) {
      for (const TLonLatRing& ring : polygon.Rings) {
        // The first field is the code and each later field is a whole "lon,lat" pair, so the sizes
        // below count points plus one.
        QStringList fields{QString::number(area.Code)};
        QString last;
        for (const TLonLat& p : ring) {
          const QString pair = Fixed(p.Lon, 3) + u',' + Fixed(p.Lat, 3);
          // Rounding can make neighbours equal: 139.6861 and 139.6864 both become 139.686, and one
          // of them is enough.
          if (pair == last) continue;
          fields << pair;
          last = pair;
        }
        // A closed ring repeats its first point; the reader closes it itself.
        if (fields.size() > 2 && fields.last() == fields[1]) fields.removeLast();
        // Fewer than three points remain, which enclose nothing; tiny islands can shrink to this
        // by rounding.
        if (fields.size() < 4) continue;
        points += int(fields.size()) - 1;
        lines << fields.join(u',');
      }
    }
  }
  TableNote(QStringLiteral("%1 area outline rings, %2 points").arg(lines.size()).arg(points));
  return WriteTableLines(path, lines);
}
