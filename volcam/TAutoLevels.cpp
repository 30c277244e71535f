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
    // Columns and rows from 8 to size - 8, both ends counted.
    for (int y = Margin; y <= h - Margin; ++y) {
      const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      for (int x = Margin; x <= w - Margin; ++x) {
        ++histogram[GreyLevel(line[x]) & 0xFF];
      }
    }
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
    copy = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // Byte by byte through the table, alpha left alone: in memory a 32-bit
    // pixel is blue, green, red, alpha on this (little-endian) machine.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
    const uint8_t* t = levels.Table.data();
    for (int y = 0; y < copy.height(); ++y) {
      uint8_t* b = copy.scanLine(y);
      uint8_t* const end = b + 4 * qsizetype(copy.width());
      for (; b < end; b += 4) {
        b[0] = t[b[0]];
        b[1] = t[b[1]];
        b[2] = t[b[2]];
      }
    }
  } catch (const std::exception& e) {
    AddErrorLog(QStringLiteral("VolCamUnit.DoAutoLevels"), QString::fromUtf8(e.what()));
  }
  return copy;
}
