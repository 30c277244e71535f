/*
 * Converts the text travel-time list into a fixed-size binary table. All rows are first gathered
 * in a map keyed by depth and distance, so their order in the source does not matter; the table is
 * then built distance by distance from that map. A missing combination, a malformed row or times
 * that fail to increase end the run before anything is written.
 */
#include "TablesTravelTime.h"

#include "TablesCommon.h"

#include <QDir>

#include <map>
#include <utility>
#include <vector>

namespace {

constexpr int kColumns = 16;  // focal depths 0, 10, ... 150 km

// "9.226" → 9226 without going through floating point, so no time is off by a millisecond.
bool MillisecondsOf(const QString& text, uint32_t& ms) {
  const qsizetype dot = text.indexOf(u'.');
  // Exactly three decimals are required because the fraction is read as a whole number: "9.2"
  // would otherwise give 9002 instead of 9200.
  if (dot < 0 || text.size() - dot - 1 != 3) return false;
  bool ok1 = false, ok2 = false;
  const uint32_t whole = text.left(dot).toUInt(&ok1);
  const uint32_t frac = text.mid(dot + 1).toUInt(&ok2);
  ms = whole * 1000 + frac;
  return ok1 && ok2;
}

// Shifting fixes the byte order whatever the host's is: 9226 (0x240A) is stored as 0A 24 00 00.
void AppendLE32(QByteArray& bytes, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes.append(char((v >> (8 * i)) & 0xFF));
}

// 26 + 30 + 180 = 236 distances in rising order, the record count that the size check in
// WriteTravelTimeTable expects.
std::vector<int> TableDistances() {
  std::vector<int> d;
  for (int km = 0; km <= 50; km += 2) d.push_back(km);
  for (int km = 55; km <= 200; km += 5) d.push_back(km);
  for (int km = 210; km <= 2000; km += 10) d.push_back(km);
  return d;
}

}  // namespace

bool WriteTravelTimeTable(const QString& rawDir, const QString& path) {
  const QStringList rows = ReadRawLines(QDir(rawDir).filePath(QStringLiteral("traveltime/tjma2001")));
  // (depth, distance) → (P ms, S ms)
  std::map<std::pair<int, int>, std::pair<uint32_t, uint32_t>> times;
  for (const QString& row : rows) {
    // simplified() collapses runs of spaces, so aligned columns produce no empty fields.
    const QStringList f = row.simplified().split(u' ');
    if (f.size() != 4) return TableFail(QStringLiteral("travel-time row: ") + row);
    uint32_t p = 0, s = 0;
    if (!MillisecondsOf(f[0], p) || !MillisecondsOf(f[1], s))
      return TableFail(QStringLiteral("travel-time value: ") + row);
    times[{f[2].toInt(), f[3].toInt()}] = {p, s};
  }

  QByteArray bytes;
  std::vector<uint32_t> lastP(kColumns, 0), lastS(kColumns, 0);
  bool first = true;
  for (const int distance : TableDistances()) {
    uint32_t p[kColumns], s[kColumns];
    for (int c = 0; c < kColumns; ++c) {
      const auto it = times.find({10 * c, distance});
      if (it == times.end())
        return TableFail(QStringLiteral("no travel time for depth %1 km, distance %2 km").arg(10 * c).arg(distance));
      p[c] = it->second.first;
      s[c] = it->second.second;
      // The replay's interpolation needs every column strictly increasing.
      if (!first && (p[c] <= lastP[size_t(c)] || s[c] <= lastS[size_t(c)]))
        return TableFail(QStringLiteral("travel times do not increase at %1 km").arg(distance));
      lastP[size_t(c)] = p[c];
      lastS[size_t(c)] = s[c];
    }
    first = false;
    // One record is 16 P times, 16 S times and the distance, 33 values of 4 bytes or 132 bytes.
    for (uint32_t v : p) AppendLE32(bytes, v);
    for (uint32_t v : s) AppendLE32(bytes, v);
    AppendLE32(bytes, uint32_t(distance));
  }
  if (bytes.size() != 236 * 132) return TableFail(QStringLiteral("travel-time table has the wrong size"));
  return WriteTableBytes(path, bytes);
}
