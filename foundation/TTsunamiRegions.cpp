/*
 * Builds a table of regions from text lines and answers lookups by code or by name. The
 * constructor fixes the regions and their order first, then the name index, then attaches the
 * coasts; Find goes through the index and Region searches by code. Pointers they return lead into
 * FRegions and hold as long as it is unchanged.
 */
#include "TTsunamiRegions.h"

#include "MiscPlatform.h"

#include <algorithm>
#include <cmath>

TTsunamiRegions::TTsunamiRegions()
    : TTsunamiRegions(LoadLinesFromResource(QStringLiteral("TSUNAMICOAST")),
                      LoadLinesFromResource(QStringLiteral("TSUNAMINAME"))) {}

TTsunamiRegions::TTsunamiRegions(const QStringList& coastLines, const QStringList& nameLines) {
  // The names come first: they make the regions; a coast of no named region is left out.
  QHash<int, QString> names;
  QList<std::pair<int, QString>> aliases;
  for (const QString& line : nameLines) {
    const qsizetype comma = line.indexOf(u',');
    bool ok = false;
    const int code = line.left(comma).toInt(&ok);
    const QString name = line.mid(comma + 1).trimmed();
    if (comma <= 0 || !ok || name.isEmpty()) continue;
    // The first name listed for a code becomes the region's name; later ones only serve Find.
    if (!names.contains(code))
      names.insert(code, name);
    else
      aliases << std::make_pair(code, name);
  }
  QList<int> codes = names.keys();
  // Both binary searches by code depend on this order, and FByName stores positions in it, so
  // FRegions must not be reordered or added to afterwards.
  std::sort(codes.begin(), codes.end());
  for (int code : codes) FRegions.push_back({code, names.value(code), {}});
  for (size_t i = 0; i < FRegions.size(); ++i) FByName.insert(FRegions[i].Name, int(i));
  for (const auto& [code, name] : aliases)
    if (const TRegion* region = Region(code)) FByName.insert(name, int(region - FRegions.data()));

  for (const QString& line : coastLines) {
    const QStringList f = line.split(u',');
    // A line is a code followed by longitude and latitude pairs, so its field count is odd: 5
    // fields make two points, the least that form a line.
    if (f.size() < 5 || f.size() % 2 == 0) continue;
    const int code = f[0].toInt();
    const auto region = std::lower_bound(FRegions.begin(), FRegions.end(), code,
                                         [](const TRegion& r, int c) { return r.Code < c; });
    if (region == FRegions.end() || region->Code != code) continue;
    TLonLatRing coast;
    coast.reserve(size_t(f.size() / 2));
    for (qsizetype i = 1; i + 1 < f.size(); i += 2) {
      bool okLon = false, okLat = false;
      const double lon = f[i].toDouble(&okLon), lat = f[i + 1].toDouble(&okLat);
      if (!okLon || !okLat || !std::isfinite(lon) || !std::isfinite(lat)) {
        // One bad number discards the whole line, as the size test below then fails; keeping the
        // rest would join points that are not neighbours.
        coast.clear();
        break;
      }
      coast.push_back({lon, lat});
    }
    // Several lines may carry the same code; each adds a coast of its own.
    if (coast.size() >= 2) region->Coasts.push_back(std::move(coast));
  }
}

const TTsunamiRegions::TRegion* TTsunamiRegions::Find(const QString& name) const {
  const auto it = FByName.constFind(name.trimmed());
  return it == FByName.constEnd() ? nullptr : &FRegions[size_t(it.value())];
}

const TTsunamiRegions::TRegion* TTsunamiRegions::Region(int code) const {
  const auto it = std::lower_bound(FRegions.begin(), FRegions.end(), code,
                                   [](const TRegion& r, int c) { return r.Code < c; });
  return it != FRegions.end() && it->Code == code ? &*it : nullptr;
}
