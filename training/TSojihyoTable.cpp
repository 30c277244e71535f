/*
 * Turns a binary table of P and S travel times into rows in memory and reads it in both
 * directions: from elapsed seconds to wavefront radii, and from a distance to an S arrival time.
 * LoadSojihyo fills the list that the two lookups take as an argument, so it must run before them.
 * Both rely on the rows being in ascending order of distance and time. Failures while loading or
 * computing radii are logged and not passed on to the caller.
 */
#include "TSojihyoTable.h"

#include "MiscPlatform.h"
#include "TLog.h"

#include <QFile>

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace {

// Goes through unsigned char so that bytes from 0x80 up are not sign-extended: E8 03 00 00 gives
// 1000.
uint32_t U32(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// Lagrange interpolation through rows r..r+2 of one time column, in single precision.
float Interpolate(const TSojihyoList& list, int column, bool sWave, float seconds) {
  const int count = int(list.size());
  if (count < 3) throw std::runtime_error("travel-time table too short");
  auto time = [&](int row) { return sWave ? list[size_t(row)]->STime[size_t(column)] : list[size_t(row)]->PTime[size_t(column)]; };
  int r = -1;
  for (int i = 0; i < count; ++i) {
    // Finds the first row whose time is at or past `seconds`. That row starts the window, so the
    // three points lie at or after the wanted time.
    if (!(time(i) < seconds)) {
      r = i;
      break;
    }
  }
  if (r < 0) return 0.0f;  // beyond the table's last time: no circle
  // Near the end the window moves back to stay inside the table: with 236 rows, r = 235 becomes
  // 233.
  if (r > count - 3) r = count - 3;
  float sum = 0.0f;
  for (int i = 0; i < 3; ++i) {
    float term = float(list[size_t(r + i)]->Distance);
    for (int j = 0; j < 3; ++j) {
      if (j == i) continue;
      term = term * ((seconds - time(r + j)) / (time(r + i) - time(r + j)));
    }
    sum = sum + term;
  }
  return sum;
}

}  // namespace

void TSojihyoTable::ReadRows(const QByteArray& data, TSojihyoList& list) {
  for (qsizetype pos = 0; pos + kRecordSize <= data.size(); pos += kRecordSize) {
    const char* p = data.constData() + pos;
    auto row = std::make_unique<TSojihyoRec>();
    for (int c = 0; c < 16; ++c) {
      // Column 3 (30 km) has its P time at byte 12 and its S time at byte 76; 1500 ms becomes 1.5
      // s.
      row->PTime[size_t(c)] = float(U32(p + 4 * c)) / 1000.0f;
      row->STime[size_t(c)] = float(U32(p + 64 + 4 * c)) / 1000.0f;
    }
    row->Distance = int32_t(U32(p + 128));
    list.push_back(std::move(row));
  }
}

void TSojihyoTable::LoadSojihyo(std::unique_ptr<TSojihyoList>& list) {
  try {
    // The list is replaced before the file is opened, so a failed load leaves an empty list, not a
    // null one.
    list = std::make_unique<TSojihyoList>();
    QFile file(ResourcePath(QStringLiteral("SojihyoData")));
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("the built-in travel-time table is missing");
    ReadRows(file.readAll(), *list);
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TTrainingForm.LoadSojihyo"), e);
  }
}

void TSojihyoTable::ClearSojihyo(std::unique_ptr<TSojihyoList>& list) {
  try {
    list.reset();
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TTrainingForm.ClearSojihyo"), e);
  }
}

bool TSojihyoTable::EEWSecToDistance(const TSojihyoList* list, int32_t depthKm, float& pRadius, float& sRadius,
                                     float seconds) {
  pRadius = 0.0f;
  sRadius = 0.0f;
  // Depth is rounded down to a column without blending: 37 km uses column 3, and 150 km uses the
  // last one, 15.
  if (depthKm > 150) return false;
  try {
    if (!list) throw std::runtime_error("the travel-time table is not loaded");
    // A negative depth is read as the surface column.
    const int column = depthKm < 0 ? 0 : depthKm / 10;
    pRadius = Interpolate(*list, column, false, seconds);
    sRadius = Interpolate(*list, column, true, seconds);
  } catch (const std::exception& e) {
    LogException(QStringLiteral("EEWSecToDistance"), e);
    pRadius = sRadius = 0.0f;
    return false;
  }
  return pRadius > 0.0f && sRadius > 0.0f;
}

double TSojihyoTable::STravelTime(const TSojihyoList* list, double depthKm, double distanceKm) {
  // The negated comparisons also reject NaN, which a plain `depthKm < 0.0` would let through.
  if (!list || list->size() < 2 || !(depthKm >= 0.0) || !(depthKm <= 150.0) || !(distanceKm >= 0.0)) return -1.0;
  const TSojihyoList& rows = *list;
  if (distanceKm > double(rows.back()->Distance)) return -1.0;
  // The first row at or beyond the distance; the one before it closes the span.
  size_t upper = 1;
  while (upper + 1 < rows.size() && double(rows[upper]->Distance) < distanceKm) ++upper;
  const TSojihyoRec& a = *rows[upper - 1];
  const TSojihyoRec& b = *rows[upper];
  const double span = double(b.Distance - a.Distance);
  // Share of the way from a to b: 14 km between rows at 10 and 20 km gives 0.4.
  const double f = span > 0 ? (distanceKm - double(a.Distance)) / span : 0.0;
  const auto atColumn = [&](size_t c) { return double(a.STime[c]) + (double(b.STime[c]) - double(a.STime[c])) * f; };
  // Capped at 14 so that column + 1 stays within the 16 columns. 37 km gives column 3 and g = 0.7;
  // 150 km gives column 14 and g = 1, which is exactly the last column.
  const size_t column = std::min<size_t>(size_t(depthKm / 10.0), 14);
  const double g = (depthKm - 10.0 * double(column)) / 10.0;
  return atColumn(column) + (atColumn(column + 1) - atColumn(column)) * g;
}
