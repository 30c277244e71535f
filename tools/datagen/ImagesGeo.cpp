#include "ImagesGeo.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

#include "SeismicCalc.h"

namespace {

// The constants of LatLonToMapXY and LatLonToWorldXY. The pixel grids below
// invert those formulas; JapanMapGrid and WorldMapGrid check every row and
// column against the forward projection, so a change there cannot slip by
// unnoticed.
constexpr double kDegToRadProjection = 0.0174532925;
constexpr double kJapanScaleX = 34.765745;
constexpr double kJapanScaleY = 1996.439536;
constexpr double kJapanCentreLon = 135.57;
constexpr double kJapanCentrePhi = 0.62308254225;
constexpr double kWorldScaleX = 4.008703;
constexpr double kWorldScaleY = 227.5;
constexpr double kWorldCentreLon = 150.0;
constexpr double kWorldTopPhi = 1.11177473225;

double InverseMerc(double m) { return std::atan(std::sinh(m)) / kDegToRadProjection; }

// Natural Earth cuts nothing at the date line: a ring that crosses it simply
// steps from +180° to -180°, an edge that would run across the whole map.
// Unwrapping the longitudes makes every edge short again. A ring that still
// does not come back to its start winds round a pole (Antarctica); it is closed
// over that pole.
TLonLatRing UnwrapRing(const TLonLatRing &ring) {
  TLonLatRing out;
  out.reserve(ring.size() + 2);
  double shift = 0.0;
  for (size_t i = 0; i < ring.size(); ++i) {
    if (i > 0) {
      const double step = ring[i].Lon - ring[i - 1].Lon;
      if (step > 180.0) shift -= 360.0;
      if (step < -180.0) shift += 360.0;
    }
    out.push_back({ring[i].Lon + shift, ring[i].Lat});
  }
  if (out.size() >= 2) {
    const double gap = out.back().Lon - out.front().Lon;
    if (std::fabs(gap) > 180.0) {
      double latSum = 0.0;
      for (const TLonLat &p : out) latSum += p.Lat;
      const double pole = latSum < 0 ? -90.0 : 90.0;
      out.push_back({out.back().Lon, pole});
      out.push_back({out.front().Lon, pole});
    }
  }
  return out;
}

}  // namespace

std::vector<TGeoRegion> ReadGeoJsonRegions(const QString &path) {
  std::vector<TAreaShape> shapes;
  if (!LoadAreaShapes(path, shapes)) return {};
  std::vector<TGeoRegion> regions;
  for (const TAreaShape &shape : shapes) {
    TGeoRegion region;
    region.Code = QString::number(shape.Code);
    region.Name = shape.Name;
    for (const TShapePolygon &polygon : shape.Polygons)
      for (const TLonLatRing &ring : polygon.Rings)
        if (ring.size() >= 3) region.Rings.push_back(ring);
    if (!region.Rings.empty()) regions.push_back(std::move(region));
  }
  return regions;
}

std::vector<TGeoRegion> ReadTopoJsonRegions(const QByteArray &json, const QString &objectName, QString *error) {
  QJsonParseError parseError;
  const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
  if (doc.isNull()) {
    *error = QStringLiteral("TopoJSON: ") + parseError.errorString();
    return {};
  }
  const QJsonObject topology = doc.object();
  const QJsonObject transform = topology.value(u"transform").toObject();
  const QJsonArray scale = transform.value(u"scale").toArray();
  const QJsonArray translate = transform.value(u"translate").toArray();
  const bool quantised = scale.size() == 2 && translate.size() == 2;
  const double sx = quantised ? scale[0].toDouble() : 1.0, sy = quantised ? scale[1].toDouble() : 1.0;
  const double tx = quantised ? translate[0].toDouble() : 0.0, ty = quantised ? translate[1].toDouble() : 0.0;

  // Quantised arcs store their first position absolutely and every later one as
  // a delta.
  std::vector<TLonLatRing> arcs;
  for (const QJsonValue &a : topology.value(u"arcs").toArray()) {
    TLonLatRing arc;
    double x = 0.0, y = 0.0;
    for (const QJsonValue &pv : a.toArray()) {
      const QJsonArray p = pv.toArray();
      if (p.size() < 2) continue;
      if (quantised) {
        x += p[0].toDouble();
        y += p[1].toDouble();
        arc.push_back({x * sx + tx, y * sy + ty});
      } else {
        arc.push_back({p[0].toDouble(), p[1].toDouble()});
      }
    }
    arcs.push_back(std::move(arc));
  }

  // A ring is a chain of arcs; index ~i walks arc i backwards. Consecutive arcs
  // share their joining position, which is kept once.
  auto ringOf = [&](const QJsonArray &indices, bool *ok) {
    TLonLatRing ring;
    for (const QJsonValue &iv : indices) {
      const int i = iv.toInt();
      const int arcIndex = i >= 0 ? i : ~i;
      if (arcIndex < 0 || arcIndex >= int(arcs.size())) {
        *ok = false;
        return ring;
      }
      TLonLatRing part = arcs[size_t(arcIndex)];
      if (i < 0) std::reverse(part.begin(), part.end());
      const size_t skip = ring.empty() ? 0 : 1;
      ring.insert(ring.end(), part.begin() + std::min(skip, part.size()), part.end());
    }
    return ring;
  };

  const QJsonObject object = topology.value(u"objects").toObject().value(objectName).toObject();
  QJsonArray geometries = object.value(u"geometries").toArray();
  if (geometries.isEmpty() && object.contains(u"arcs")) geometries.append(object);
  std::vector<TGeoRegion> regions;
  bool ok = true;
  for (const QJsonValue &gv : geometries) {
    const QJsonObject g = gv.toObject();
    TGeoRegion region;
    region.Code = g.value(u"id").toVariant().toString();
    region.Name = g.value(u"properties").toObject().value(u"name").toString();
    const QString type = g.value(u"type").toString();
    const QJsonArray arcsOfGeometry = g.value(u"arcs").toArray();
    auto addPolygon = [&](const QJsonArray &rings) {
      for (const QJsonValue &r : rings) {
        TLonLatRing ring = ringOf(r.toArray(), &ok);
        if (ring.size() >= 3) region.Rings.push_back(std::move(ring));
      }
    };
    if (type == u"Polygon") {
      addPolygon(arcsOfGeometry);
    } else if (type == u"MultiPolygon") {
      for (const QJsonValue &poly : arcsOfGeometry) addPolygon(poly.toArray());
    }
    if (!region.Rings.empty()) regions.push_back(std::move(region));
  }
  if (!ok) {
    *error = QStringLiteral("TopoJSON: arc index out of range in ") + objectName;
    return {};
  }
  if (regions.empty()) *error = QStringLiteral("TopoJSON: no polygons in ") + objectName;
  return regions;
}

QByteArray ReadTgzMember(const QString &tgzPath, const QString &member, QString *error) {
  QTemporaryDir dir;
  if (!dir.isValid()) {
    *error = QStringLiteral("no temporary folder");
    return {};
  }
  QProcess tar;
  tar.start(QStringLiteral("tar"), {QStringLiteral("-xzf"), tgzPath, QStringLiteral("-C"), dir.path(), member});
  if (!tar.waitForFinished(60000) || tar.exitStatus() != QProcess::NormalExit || tar.exitCode() != 0) {
    *error = QStringLiteral("tar failed on ") + tgzPath + QStringLiteral(": ") +
             QString::fromLocal8Bit(tar.readAllStandardError());
    return {};
  }
  QFile file(dir.filePath(member));
  if (!file.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("missing ") + member + QStringLiteral(" in ") + tgzPath;
    return {};
  }
  return file.readAll();
}

TPixelGrid JapanMapGrid() {
  TPixelGrid grid;
  grid.Width = 960;
  grid.Height = 970;
  for (int x = 0; x < grid.Width; ++x) grid.ColumnLon.push_back((x - 480.0) / kJapanScaleX + kJapanCentreLon);
  const double centre = Merc(kJapanCentrePhi);
  for (int y = 0; y < grid.Height; ++y) grid.RowLat.push_back(InverseMerc(centre + (485.0 - y) / kJapanScaleY));
  grid.Runs.push_back({0, grid.Width});
  for (int x = 0; x < grid.Width; ++x)
    for (int y = 0; y < grid.Height; ++y) {
      const TPoint p = LatLonToMapXY({float(grid.ColumnLon[size_t(x)]), float(grid.RowLat[size_t(y)])});
      if (p.X != x || p.Y != y) return {};
    }
  return grid;
}

TPixelGrid WorldMapGrid() {
  TPixelGrid grid;
  grid.Width = 1440;
  grid.Height = 932;
  // The projection wraps west longitudes by adding 1440 columns, while a full
  // turn is a little more than 1440 columns wide; the few columns near the date
  // line that both sides reach are given to the east side.
  constexpr int kFirstWestColumn = 841;
  for (int x = 0; x < grid.Width; ++x) {
    const double shift = x < kFirstWestColumn ? 720.0 : 2160.0;
    grid.ColumnLon.push_back(kWorldCentreLon + (x - shift) / kWorldScaleX);
  }
  grid.Runs.push_back({0, kFirstWestColumn});
  grid.Runs.push_back({kFirstWestColumn, grid.Width});
  // Rows south of the equator mirror the northern formula around row 662; the
  // few rows between the two halves that no latitude reaches count as the
  // equator.
  const double top = Merc(kWorldTopPhi);
  auto northLat = [&](double row) { return std::max(0.0, InverseMerc(top + (331.0 - row) / kWorldScaleY)); };
  for (int y = 0; y < grid.Height; ++y) grid.RowLat.push_back(y <= 662 ? northLat(y) : -northLat(1324.0 - y));
  for (int x = 0; x < grid.Width; ++x) {
    const TPoint p = LatLonToWorldXY({float(grid.ColumnLon[size_t(x)]), 45.0f});
    if (p.X != x) return {};
  }
  for (int y = 0; y < grid.Height; ++y) {
    const double lat = grid.RowLat[size_t(y)];
    if ((y >= 660 && y <= 664) || lat > 83.63 || lat < -55.97) continue;  // outside the projection
    const TPoint p = LatLonToWorldXY({150.0f, float(lat)});
    if (p.Y != y) return {};
  }
  return grid;
}

void RasteriseRegion(const TPixelGrid &grid, const TGeoRegion &region, const std::function<void(int x, int y)> &mark) {
  std::vector<std::vector<double>> crossings(size_t(grid.Height));
  // RowLat falls from the top row to the bottom row.
  auto firstRowBelow = [&](double lat) {  // first row whose latitude is < lat
    return int(std::partition_point(grid.RowLat.begin(), grid.RowLat.end(), [&](double v) { return v >= lat; }) -
               grid.RowLat.begin());
  };
  for (const TLonLatRing &original : region.Rings) {
    const TLonLatRing ring = UnwrapRing(original);
    const size_t n = ring.size();
    for (size_t i = 0; i < n; ++i) {
      TLonLat lo = ring[i], hi = ring[(i + 1) % n];
      if (lo.Lat == hi.Lat) continue;
      if (lo.Lat > hi.Lat) std::swap(lo, hi);
      // Rows with lo.Lat <= lat < hi.Lat; the crossing is always computed from
      // the southern end so that both regions sharing this edge get the same
      // number.
      const int yFirst = firstRowBelow(hi.Lat);
      const int yEnd = firstRowBelow(lo.Lat);
      for (int y = yFirst; y < yEnd; ++y) {
        const double lat = grid.RowLat[size_t(y)];
        crossings[size_t(y)].push_back(lo.Lon + (lat - lo.Lat) * (hi.Lon - lo.Lon) / (hi.Lat - lo.Lat));
      }
    }
  }
  for (int y = 0; y < grid.Height; ++y) {
    std::vector<double> &c = crossings[size_t(y)];
    std::sort(c.begin(), c.end());
    for (size_t k = 0; k + 1 < c.size(); k += 2) {
      // An unwrapped ring may reach past ±180°; its part there shows a turn
      // away.
      for (const double turn : {-360.0, 0.0, 360.0}) {
        for (const TPixelGrid::TRun &run : grid.Runs) {
          const auto begin = grid.ColumnLon.begin() + run.First, end = grid.ColumnLon.begin() + run.End;
          const auto from = std::lower_bound(begin, end, c[k] + turn);
          const auto to = std::lower_bound(begin, end, c[k + 1] + turn);
          for (auto it = from; it < to; ++it) mark(int(it - grid.ColumnLon.begin()), y);
        }
      }
    }
  }
}
