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
struct TGreyTable {
  std::array<int32_t, 256> R{}, G{}, B{};
  std::array<uint8_t, 255001> Level{};
  TGreyTable() {
    for (int v = 0; v < 256; ++v) {
      R[v] = 299 * v;
      G[v] = 587 * v;
      B[v] = 114 * v;
    }
    for (int n = 0; n <= 255000; ++n) Level[n] = uint8_t(RoundHalfEven(n, 1000) % 256);
  }
};

const TGreyTable& Grey() {
  static const TGreyTable table;
  return table;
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
    const TGreyTable& g = Grey();
    // Columns and rows from 8 to size - 8, both ends counted.
    for (int y = Margin; y <= h - Margin; ++y) {
      const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      for (int x = Margin; x <= w - Margin; ++x) {
        const QRgb p = line[x];
        ++histogram[g.Level[g.R[qRed(p)] + g.G[qGreen(p)] + g.B[qBlue(p)]]];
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
    const auto& t = levels.Table;
    for (int y = 0; y < copy.height(); ++y) {
      QRgb* line = reinterpret_cast<QRgb*>(copy.scanLine(y));
      for (int x = 0; x < copy.width(); ++x) {
        const QRgb p = line[x];
        line[x] = qRgba(t[qRed(p)], t[qGreen(p)], t[qBlue(p)], qAlpha(p));
      }
    }
  } catch (const std::exception& e) {
    AddErrorLog(QStringLiteral("VolCamUnit.DoAutoLevels"), QString::fromUtf8(e.what()));
  }
  return copy;
}
