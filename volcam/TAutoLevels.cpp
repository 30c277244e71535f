#include "TAutoLevels.h"

#include "TLog.h"

#include <algorithm>
#include <exception>

namespace {

constexpr int Margin = 8;

// n / d rounded to the nearest integer, halves to the even one; n, d >= 0, d > 0.
int64_t RoundHalfEven(int64_t n, int64_t d) {
  int64_t q = n / d;
  const int64_t twice = 2 * (n % d);
  if (twice > d || (twice == d && (q & 1))) ++q;
  return q;
}

// The grey level 0.299 R + 0.587 G + 0.114 B, rounded halves to even, from
// thousandths so that the decimal weights are exact.
inline int GreyLevel(QRgb p) {
  const int n = 299 * qRed(p) + 587 * qGreen(p) + 114 * qBlue(p);
  int q = (n + 500) / 1000;
  if (n % 1000 == 500 && (q & 1)) --q;
  return q;
}

}  // namespace

TLevels ComputeLevels(const QImage& source, int minRange) {
  TLevels levels;
  const QImage image = source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
                           ? source
                           : source.convertToFormat(QImage::Format_ARGB32);
  std::array<int64_t, 256> histogram{};
  const int w = image.width();
  const int h = image.height();
  if (w >= 2 * Margin && h >= 2 * Margin) {
    // Columns and rows from 8 to size - 8, both ends counted. Neighbouring
    // pixels mostly share a level, so four counters take turns and no count
    // waits for the one before it.
    std::array<std::array<uint32_t, 256>, 4> part{};
    for (int y = Margin; y <= h - Margin; ++y) {
      const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      int x = Margin;
      for (; x + 3 <= w - Margin; x += 4) {
        ++part[0][GreyLevel(line[x]) & 0xFF];
        ++part[1][GreyLevel(line[x + 1]) & 0xFF];
        ++part[2][GreyLevel(line[x + 2]) & 0xFF];
        ++part[3][GreyLevel(line[x + 3]) & 0xFF];
      }
      for (; x <= w - Margin; ++x) ++part[0][GreyLevel(line[x]) & 0xFF];
    }
    for (int i = 0; i < 256; ++i) histogram[i] = int64_t(part[0][i]) + part[1][i] + part[2][i] + part[3][i];
  }
  const int64_t peak = *std::max_element(histogram.begin(), histogram.end());
  int low = 0;
  int high = 0;
  if (peak > 0) {
    std::array<int64_t, 256> percent{};
    for (int i = 0; i < 256; ++i) percent[i] = RoundHalfEven(histogram[i] * 100, peak);
    for (int i = 0; i < 256; ++i)
      if (percent[i] >= 5) {
        low = i;
        break;
      }
    for (int i = 255; i >= 0; --i)
      if (percent[i] >= 5) {
        high = i;
        break;
      }
  }
  // An empty histogram or too narrow a range stretches nothing; a range of
  // zero (one grey) would divide by zero below.
  if (high - low < minRange || high <= low) {
    low = 0;
    high = 255;
  }
  levels.Low = low;
  levels.High = high;
  for (int v = 0; v < 256; ++v) {
    const int c = std::clamp(v, low, high);
    levels.Table[v] = uint8_t(std::clamp((c - low) * 256 / (high - low), 0, 255));
  }
  return levels;
}

QImage DoAutoLevels(const QImage& image, int minRange) {
  if (image.isNull()) return QImage();
  QImage copy;
  try {
    const TLevels levels = ComputeLevels(image, minRange);
    const QImage::Format format = image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    const QImage source = image.convertToFormat(format);
    copy = QImage(source.size(), format);
    // Byte by byte through the table into the copy, alpha carried over: in
    // memory a 32-bit pixel is blue, green, red, alpha on this (little-endian) machine.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
    const uint8_t* t = levels.Table.data();
    for (int y = 0; y < copy.height(); ++y) {
      const uint8_t* from = source.constScanLine(y);
      uint8_t* to = copy.scanLine(y);
      const qsizetype n = 4 * qsizetype(copy.width());
      for (qsizetype i = 0; i < n; i += 4) {
        to[i] = t[from[i]];
        to[i + 1] = t[from[i + 1]];
        to[i + 2] = t[from[i + 2]];
        to[i + 3] = from[i + 3];
      }
    }
  } catch (const std::exception& e) {
    LogException(QStringLiteral("VolCamUnit.DoAutoLevels"), e);
  }
  return copy;
}
