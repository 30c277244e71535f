// libFuzzer target for the municipality points and area outlines: whatever the
// lines hold, every municipality read has a finite point, a point is named after
// one of them, and the area found is one the outlines name.
#include "FuzzSupport.h"
#include "TCityLocator.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzUseTempFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Points, a line "--", outlines, a line "--", then addresses to look up.
  const QStringList parts = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size))
                                .split(QStringLiteral("\n--\n"));
  const QStringList points = parts.value(0).split(u'\n');
  const QStringList shapes = parts.value(1).split(u'\n');
  const TCityLocator locator(points, shapes);
  FUZZ_CHECK(locator.Cities().size() <= size_t(points.size()));
  std::set<int> codes;
  for (const QString& line : shapes) codes.insert(line.section(u',', 0, 0).toInt());
  for (const TCityLocator::TCityPoint& city : locator.Cities())
    FUZZ_CHECK(std::isfinite(city.Latitude) && std::isfinite(city.Longitude) && !city.Name.isEmpty());
  for (const QString& address : parts.value(2).split(u'\n')) {
    const auto found = locator.Locate(address);
    if (found) FUZZ_CHECK(std::isfinite(found->Latitude) && std::isfinite(found->Longitude));
  }
  for (const TCityLocator::TCityPoint& city : locator.Cities()) {
    const int area = locator.AreaCodeAt(city.Latitude + 0.01, city.Longitude - 0.01);
    FUZZ_CHECK(area == 0 || codes.count(area) == 1);
    const auto nearest = locator.Nearest(city.Latitude, city.Longitude);
    FUZZ_CHECK(nearest.has_value());
    FUZZ_CHECK(std::any_of(locator.Cities().begin(), locator.Cities().end(),
                           [&](const TCityLocator::TCityPoint& c) { return c.Name == nearest->Name; }));
  }
  return 0;
}
