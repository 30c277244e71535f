#include "TAutoLevels.h"

#include "TLog.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace {

constexpr int Margin = 8;

// n / d rounded to the nearest integer, halves to the even one; n, d >= 0, d > 0.
int64_t RoundHalfEven(int64_t n, int64_t d) {
  int64_t q = n / d;
  const int64_t twice = 2 * (n % d);
  if (twice > d || (twice == d && (q & 1))) ++q;
  return q;
}

// The grey levels 0.299 R + 0.587 G + 0.114 B of a row, rounded halves to even,
// from thousandths so that the decimal weights are exact. Every step is 32-bit
// integer arithmetic the compiler can do eight pixels at a time (with AVX2 where
// the processor has it): n / 1000 is (n / 8) / 125, and for n / 8 below 2^15 the
// division by 125 is exactly a multiplication by 33555 and a shift by 22.
__attribute__((target_clones("avx2", "default"))) void GreyLevels(const QRgb* line, int count, uint8_t* grey) {
  for (int i = 0; i < count; ++i) {
    const uint32_t p = line[i];
    const uint32_t n = 299 * ((p >> 16) & 0xFF) + 587 * ((p >> 8) & 0xFF) + 114 * (p & 0xFF) + 500;
    uint32_t q = ((n >> 3) * 33555u) >> 22;
    q -= uint32_t(n == q * 1000u) & q & 1u;  // a half, up to an odd level: back to the even one
    grey[i] = uint8_t(q);
  }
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
    const int count = w - 2 * Margin + 1;
    std::vector<uint8_t> grey(size_t(count) + 3);
    for (int y = Margin; y <= h - Margin; ++y) {
      GreyLevels(reinterpret_cast<const QRgb*>(image.constScanLine(y)) + Margin, count, grey.data());
      int x = 0;
      for (; x + 3 < count; x += 4) {
        ++part[0][grey[size_t(x)]];
        ++part[1][grey[size_t(x) + 1]];
        ++part[2][grey[size_t(x) + 2]];
        ++part[3][grey[size_t(x) + 3]];
      }
      for (; x < count; ++x) ++part[0][grey[size_t(x)]];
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
    // Channel by channel through the table into the copy, alpha carried over.
    const uint8_t* t = levels.Table.data();
    const int width = copy.width();
    for (int y = 0; y < copy.height(); ++y) {
      const QRgb* from = reinterpret_cast<const QRgb*>(source.constScanLine(y));
      QRgb* to = reinterpret_cast<QRgb*>(copy.scanLine(y));
      for (int x = 0; x < width; ++x) {
        const QRgb p = from[x];
        to[x] = (p & 0xFF000000u) | uint32_t(t[(p >> 16) & 0xFF]) << 16 | uint32_t(t[(p >> 8) & 0xFF]) << 8 |
                t[p & 0xFF];
      }
    }
  } catch (const std::exception& e) {
    LogException(QStringLiteral("VolCamUnit.DoAutoLevels"), e);
  }
  return copy;
}
