/*
 * Loads municipality points and area outlines from comma-separated lines, then answers lookups by
 * address text or by coordinates. Text lookups compare name prefixes, first as written and then
 * with the county removed. Coordinate lookups first settle the forecast area from the outlines,
 * then pick the closest municipality within it. Load runs only from the constructor and the
 * lookups are const, so they work on lists that no longer change.
 */
#include "TCityLocator.h"

#include "MiscPlatform.h"
#include "TAreaCodeLocation.h"
#include "TLog.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <map>

TCityLocator::TCityLocator()
    : TCityLocator(LoadLinesFromResource(QStringLiteral("CITYPOINT")), LoadLinesFromResource(QStringLiteral("AREASHAPE"))) {}

TCityLocator::TCityLocator(const QStringList& pointLines, const QStringList& shapeLines) { Load(pointLines, shapeLines); }

// A malformed line is skipped on its own, so it costs one entry and not the table. An exception is
// logged and not passed on, which leaves the object usable with whatever was read before it.
void TCityLocator::Load(const QStringList& pointLines, const QStringList& shapeLines) {
  try {
    for (const QString& line : pointLines) {
      const QStringList f = line.split(u',');
      if (f.size() != 4 || f[0].isEmpty()) continue;
      bool okCode = false, okLat = false, okLon = false;
      TCityPoint city{f[0], f[1].toInt(&okCode), f[2].toDouble(&okLat), f[3].toDouble(&okLon)};
      if (!okCode || !okLat || !okLon || !std::isfinite(city.Latitude) || !std::isfinite(city.Longitude)) continue;
      FCities.push_back(city);
    }
    for (const QString& line : shapeLines) {
      const QStringList f = line.split(u',');
      // The code and at least a triangle of longitude/latitude pairs.
      if (f.size() < 7 || f.size() % 2 == 0) continue;
      TAreaRing ring;
      bool ok = false;
      ring.AreaCode = f[0].toInt(&ok);
      if (!ok) continue;
      // The box starts inside out, so the first point sets all four sides.
      ring.West = ring.South = std::numeric_limits<double>::max();
      ring.East = ring.North = std::numeric_limits<double>::lowest();
      for (qsizetype i = 1; ok && i + 1 < f.size(); i += 2) {
        bool okLon = false, okLat = false;
        const TLonLat p{f[i].toDouble(&okLon), f[i + 1].toDouble(&okLat)};
        ok = okLon && okLat && std::isfinite(p.Lon) && std::isfinite(p.Lat);
        ring.Points.push_back(p);
        ring.West = std::min(ring.West, p.Lon);
        ring.East = std::max(ring.East, p.Lon);
        ring.South = std::min(ring.South, p.Lat);
        ring.North = std::max(ring.North, p.Lat);
      }
      // One bad coordinate discards the whole ring, since leaving out a corner would change the
      // outline's shape.
      if (ok) FRings.push_back(std::move(ring));
    }
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TCityLocator.Create"), e);
  }
}

std::optional<TCityLocator::TCityPoint> TCityLocator::Locate(const QString& text) const {
  const QString address = text.trimmed();
  if (address.isEmpty()) return std::nullopt;
  if (auto city = LocateAsWritten(address)) return city;
  // Postal addresses name the county of a town ("長野県北佐久郡軽井沢町"); the tables do not.
  QString pref, rest;
  TAreaCodeLocation::SplitCity(address, pref, rest);
  // For "長野県北佐久郡軽井沢町" the county sign is at index 3 of the rest, and the retry looks for
  // "長野県軽井沢町". Index 0 is refused because there the sign begins the municipality's own name, as in
  // "郡山市".
  const qsizetype county = rest.indexOf(u'郡');
  if (pref.isEmpty() || county <= 0 || county + 1 >= rest.size()) return std::nullopt;
  return LocateAsWritten(pref + rest.mid(county + 1));
}

std::optional<TCityLocator::TCityPoint> TCityLocator::LocateAsWritten(const QString& address) const {
  // The full name first: "東京都府中市" is not "広島県府中市".
  const TCityPoint* best = nullptr;
  // The longest match wins, so a ward's entry beats a shorter entry that is also a prefix of the
  // address.
  for (const TCityPoint& city : FCities)
    if (address.startsWith(city.Name) && (!best || city.Name.size() > best->Name.size())) best = &city;
  if (best) return *best;

  // Without the prefecture, only a name that one prefecture has.
  qsizetype bestLength = 0;
  bool ambiguous = false;
  QString pref, name;
  for (const TCityPoint& city : FCities) {
    TAreaCodeLocation::SplitCity(city.Name, pref, name);
    if (name.isEmpty() || !address.startsWith(name) || name.size() < bestLength) continue;
    // A longer name settles any tie among shorter ones, so the ambiguity found so far no longer
    // counts.
    if (name.size() > bestLength) {
      bestLength = name.size();
      best = &city;
      ambiguous = false;
    } else if (best && best->Name != city.Name) {
      // Two names of equal length that both begin the address are the same text, so differing full
      // names mean different prefectures. "府中市" matches both "東京都府中市" and "広島県府中市" and is
      // therefore left undecided.
      ambiguous = true;
    }
  }
  if (best && !ambiguous) return *best;
  // A best entry still set here was ambiguous; giving nothing is preferred to picking a
  // prefecture.
  if (best) return std::nullopt;

  // A city of wards named as a whole: the middle of its wards.
  if (!address.endsWith(u'市')) return std::nullopt;
  // The address has to be exactly the city's name as the table writes it, prefecture included,
  // because it is compared with the start of the full ward names. The result carries that address
  // as its name.
  TCityPoint middle{address, 0, 0.0, 0.0};
  int wards = 0;
  for (const TCityPoint& city : FCities) {
    if (!city.Name.startsWith(address) || !city.Name.endsWith(u'区')) continue;
    // The first ward in the table supplies the area code for the whole city; only the coordinates
    // are averaged, each ward counting equally.
    if (wards == 0) middle.AreaCode = city.AreaCode;
    middle.Latitude += city.Latitude;
    middle.Longitude += city.Longitude;
    ++wards;
  }
  if (wards == 0) return std::nullopt;
  middle.Latitude /= wards;
  middle.Longitude /= wards;
  return middle;
}

int TCityLocator::AreaCodeAt(double latitude, double longitude) const {
  if (FRings.empty() || !std::isfinite(latitude) || !std::isfinite(longitude)) return 0;
  const TLonLat p{longitude, latitude};
  // Even-odd over all rings of an area: islands and holes need no bookkeeping.
  std::map<int, bool> inside;
  for (const TAreaRing& ring : FRings) {
    // The cheap box test spares most rings the full containment test. Points on the box's edge go
    // on to that test.
    if (p.Lon < ring.West || p.Lon > ring.East || p.Lat < ring.South || p.Lat > ring.North) continue;
    // A code not yet in the map starts as false, and each containing ring flips it. A point in a
    // hole is inside two rings, so it goes to true and back to false; an island within that hole
    // flips it to true again.
    if (RingContains(ring.Points, p)) inside[ring.AreaCode] = !inside[ring.AreaCode];
  }
  // The map is ordered by code, so where areas overlap the lowest code is returned.
  for (const auto& [code, in] : inside)
    if (in) return code;
  // At sea or on a coast the simplified outlines miss: the nearest area.
  int best = 0;
  double bestDistance = std::numeric_limits<double>::max();
  for (const TAreaRing& ring : FRings) {
    // Starting j at the last point includes the edge that closes the ring. Load admits no ring
    // with fewer than three points, so the subtraction cannot wrap around.
    for (size_t i = 0, j = ring.Points.size() - 1; i < ring.Points.size(); j = i++) {
      const double d = SegmentDistanceKm(p, ring.Points[j], ring.Points[i]);
      // The strict comparison lets the earlier ring keep a tie, such as a border shared by two
      // areas.
      if (d < bestDistance) {
        bestDistance = d;
        best = ring.AreaCode;
      }
    }
  }
  return best;
}

std::optional<TCityLocator::TCityPoint> TCityLocator::Nearest(double latitude, double longitude) const {
  if (FCities.empty() || !std::isfinite(latitude) || !std::isfinite(longitude)) return std::nullopt;
  const TLonLat p{longitude, latitude};
  const int area = AreaCodeAt(latitude, longitude);
  // When no municipality carries the area's code, or there are no outlines and the code is 0, the
  // search falls back to all municipalities.
  const bool areaHasCities =
      std::any_of(FCities.begin(), FCities.end(), [&](const TCityPoint& c) { return c.AreaCode == area; });
  const TCityPoint* best = nullptr;
  double bestDistance = std::numeric_limits<double>::max();
  for (const TCityPoint& city : FCities) {
    if (areaHasCities && city.AreaCode != area) continue;
    const double d = PointDistanceKm(p, TLonLat{city.Longitude, city.Latitude});
    if (d < bestDistance) {
      bestDistance = d;
      best = &city;
    }
  }
  // The list is not empty, and the area filter applies only when some city passes it, so there is
  // at least one candidate to choose from.
  return *best;
}

// Copies the rings in table order, so the result stays valid independently of the locator.
std::vector<TLonLatRing> TCityLocator::Outlines(int areaCode) const {
  std::vector<TLonLatRing> rings;
  for (const TAreaRing& ring : FRings)
    if (ring.AreaCode == areaCode) rings.push_back(ring.Points);
  return rings;
}
