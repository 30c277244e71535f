#include "ImagesShade.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "ImagesGeo.h"

namespace {

constexpr double kFar = 1e20;

// Exact squared Euclidean distance transform of one line (Felzenszwalb &
// Huttenlocher): d[i] = min over j of (i - j)^2 + f[j].
void DistanceTransform1D(const std::vector<double> &f, std::vector<double> *d) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const int n = int(f.size());
  std::vector<int> v(size_t(n), 0);
  std::vector<double> z(size_t(n) + 1, 0.0);
  int k = 0;
  z[0] = -kInf;
  z[1] = kInf;
  auto meet = [&](int q, int p) {
    return ((f[size_t(q)] + double(q) * q) - (f[size_t(p)] + double(p) * p)) / (2.0 * q - 2.0 * p);
  };
  for (int q = 1; q < n; ++q) {
    double s = meet(q, v[size_t(k)]);
    while (s <= z[size_t(k)]) {
      --k;
      s = meet(q, v[size_t(k)]);
    }
    ++k;
    v[size_t(k)] = q;
    z[size_t(k)] = s;
    z[size_t(k) + 1] = kInf;
  }
  k = 0;
  d->assign(size_t(n), 0.0);
  for (int q = 0; q < n; ++q) {
    while (z[size_t(k) + 1] < q) ++k;
    const int p = v[size_t(k)];
    (*d)[size_t(q)] = double(q - p) * (q - p) + f[size_t(p)];
  }
}

// Distance in pixels from every pixel of `inside` to the nearest pixel outside
// it; the image border does not count as outside, so a region running off the
// map edge stays "inland" there. Pixels outside get 0.
std::vector<double> DistanceToOutside(const std::vector<uint8_t> &inside, int width, int height) {
  std::vector<double> grid(inside.size());
  for (size_t i = 0; i < inside.size(); ++i) grid[i] = inside[i] ? kFar : 0.0;
  std::vector<double> line, out;
  line.resize(size_t(height));
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) line[size_t(y)] = grid[size_t(y) * width + x];
    DistanceTransform1D(line, &out);
    for (int y = 0; y < height; ++y) grid[size_t(y) * width + x] = out[size_t(y)];
  }
  line.resize(size_t(width));
  for (int y = 0; y < height; ++y) {
    std::copy_n(grid.begin() + ptrdiff_t(y) * width, width, line.begin());
    DistanceTransform1D(line, &out);
    std::copy(out.begin(), out.end(), grid.begin() + ptrdiff_t(y) * width);
  }
  for (double &v : grid) v = v >= kFar / 2 ? kFar : std::sqrt(v);
  return grid;
}

// Level from a distance d >= 1 (pixels from the nearest pixel of another kind):
// `coast` at the edge, easing towards `far` with the given e-folding distance.
int ShadeLevel(double d, int coast, int far, double fold) {
  const double t = std::exp(-(std::max(d, 1.0) - 1.0) / fold);
  return int(std::lround(far + (coast - far) * t));
}

enum TKind : uint8_t { kSea = 0, kJapan = 1, kForeign = 2 };

std::vector<uint8_t> MaskOf(const std::vector<uint8_t> &kind, uint8_t k) {
  std::vector<uint8_t> m(kind.size());
  for (size_t i = 0; i < kind.size(); ++i) m[i] = kind[i] == k;
  return m;
}

// Natural Earth draws the islands east of Nemuro with its own coastline and
// counts them to Russia; the JMA prefecture outline of Hokkaido covers them, so
// the Natural Earth copy must not leave a foreign fringe around them.
bool InJmaHokkaidoIslands(double lon, double lat) { return lon >= 145.0 && lon <= 149.4 && lat < 45.7; }

uint32_t GradientEntry(uint32_t start, uint32_t end, int i) {
  auto channel = [&](int shift) {
    const double s = (start >> shift) & 0xFF, e = (end >> shift) & 0xFF;
    const double v = std::nearbyint(s + (e - s) * i / 255.0);
    return uint32_t(std::clamp(v, 0.0, 255.0)) << shift;
  };
  return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

}  // namespace

QImage BuildJapanShadeImage(const QString &prefectureGeoJson, const QByteArray &countriesTopoJson, QString *error) {
  const TPixelGrid grid = JapanMapGrid();
  if (grid.Width == 0) {
    *error = QStringLiteral("Japan map pixel grid disagrees with LatLonToMapXY");
    return {};
  }
  const std::vector<TGeoRegion> prefectures = ReadGeoJsonRegions(prefectureGeoJson);
  if (prefectures.empty()) {
    *error = QStringLiteral("no prefecture outlines in ") + prefectureGeoJson;
    return {};
  }
  const std::vector<TGeoRegion> countries = ReadTopoJsonRegions(countriesTopoJson, QStringLiteral("countries"), error);
  if (countries.empty()) return {};

  const int w = grid.Width, h = grid.Height;
  const size_t n = size_t(w) * h;
  std::vector<int16_t> pref(n, -1);
  std::vector<uint8_t> kind(n, kSea);
  for (const TGeoRegion &country : countries) {
    if (country.Code == u"392") continue;  // Japan comes from the JMA outlines
    RasteriseRegion(grid, country, [&](int x, int y) {
      if (!InJmaHokkaidoIslands(grid.ColumnLon[size_t(x)], grid.RowLat[size_t(y)])) kind[size_t(y) * w + x] = kForeign;
    });
  }
  // A pixel centre on a line shared by two prefectures falls into one of them
  // only, but the simplified outlines may overlap a little: the first
  // prefecture keeps the pixel.
  for (size_t i = 0; i < prefectures.size(); ++i) {
    RasteriseRegion(grid, prefectures[i], [&](int x, int y) {
      const size_t at = size_t(y) * w + x;
      if (pref[at] < 0) pref[at] = int16_t(i);
      kind[at] = kJapan;
    });
  }
  // Single pixels left between prefectures where the outlines do not quite meet
  // would show as specks of sea inside the land.
  for (int y = 1; y + 1 < h; ++y)
    for (int x = 1; x + 1 < w; ++x) {
      const size_t at = size_t(y) * w + x;
      if (kind[at] == kJapan) continue;
      const size_t around[4] = {at - w, at + w, at - 1, at + 1};
      if (std::all_of(std::begin(around), std::end(around),
                      [&](size_t a) { return kind[a] == kJapan && pref[a] >= 0; })) {
        kind[at] = kJapan;
        pref[at] = pref[around[0]];
      }
    }

  const std::vector<double> seaDist = DistanceToOutside(MaskOf(kind, kSea), w, h);
  const std::vector<double> japanDist = DistanceToOutside(MaskOf(kind, kJapan), w, h);
  const std::vector<double> foreignDist = DistanceToOutside(MaskOf(kind, kForeign), w, h);

  QImage image(w, h, QImage::Format_RGB888);
  for (int y = 0; y < h; ++y) {
    uchar *line = image.scanLine(y);
    for (int x = 0; x < w; ++x) {
      const size_t at = size_t(y) * w + x;
      int r = 0, g = 0, b = 0;
      switch (kind[at]) {
        case kSea:
          // Light in the shallows along every coast, deepening out to sea.
          b = ShadeLevel(seaDist[at], 255, kMapSeaMinLevel, 60.0);
          break;
        case kJapan: {
          // Bright along the coast, a darker green inland.
          g = ShadeLevel(japanDist[at], 255, 120, 14.0);
          // A border pixel is one whose left or upper neighbour lies in another
          // prefecture: a line one pixel wide along every land border.
          const bool left = x > 0 && kind[at - 1] == kJapan && pref[at - 1] != pref[at];
          const bool up = y > 0 && kind[at - w] == kJapan && pref[at - w] != pref[at];
          if (left || up) r = 255;
          break;
        }
        case kForeign:
          r = ShadeLevel(foreignDist[at], 255, kMapForeignMinLevel + 40, 30.0);
          break;
      }
      line[3 * x] = uchar(r);
      line[3 * x + 1] = uchar(g);
      line[3 * x + 2] = uchar(b);
    }
  }
  return image;
}

QImage BuildWorldShadeImage(const QByteArray &countriesTopoJson, QString *error) {
  const TPixelGrid grid = WorldMapGrid();
  if (grid.Width == 0) {
    *error = QStringLiteral("world map pixel grid disagrees with LatLonToWorldXY");
    return {};
  }
  const std::vector<TGeoRegion> land = ReadTopoJsonRegions(countriesTopoJson, QStringLiteral("land"), error);
  if (land.empty()) return {};
  const int w = grid.Width, h = grid.Height;
  std::vector<uint8_t> isLand(size_t(w) * h, 0);
  for (const TGeoRegion &region : land)
    RasteriseRegion(grid, region, [&](int x, int y) { isLand[size_t(y) * w + x] = 1; });
  std::vector<uint8_t> isSea(isLand.size());
  for (size_t i = 0; i < isLand.size(); ++i) isSea[i] = !isLand[i];
  const std::vector<double> seaDist = DistanceToOutside(isSea, w, h);
  const std::vector<double> landDist = DistanceToOutside(isLand, w, h);

  QImage image(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y) {
    QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const size_t at = size_t(y) * w + x;
      // At a quarter degree per pixel the coastal shallows are a few pixels
      // wide.
      const int g = isLand[at] ? ShadeLevel(landDist[at], 255, 130, 10.0) : 0;
      const int b = isLand[at] ? 0 : ShadeLevel(seaDist[at], 255, kWorldSeaMinLevel + 30, 12.0);
      line[x] = qRgba(0, g, b, 255);
    }
  }
  return image;
}

QImage ColourShadeImage(const QImage &shade, bool japanMap) {
  // The program's default map colours.
  constexpr uint32_t kSeaMono = 0xFF3070FF, kSea1 = 0xFF50A0FF, kSea2 = 0xFF1A54FF;
  constexpr uint32_t kLand1 = 0xFF26733E, kLand2 = 0xFF000000, kForeignMono = 0xFF2B56FF;
  constexpr double kBorderBlend = 0.30;
  const QImage s = shade.convertToFormat(QImage::Format_ARGB32);
  QImage t(s.size(), QImage::Format_ARGB32);
  t.fill(QColor::fromRgba(kSeaMono));
  for (int y = 0; y < s.height(); ++y) {
    const QRgb *in = reinterpret_cast<const QRgb *>(s.constScanLine(y));
    QRgb *out = reinterpret_cast<QRgb *>(t.scanLine(y));
    for (int x = 0; x < s.width(); ++x) {
      const int r = qRed(in[x]), g = qGreen(in[x]), b = qBlue(in[x]);
      if (b) out[x] = GradientEntry(kSea1, kSea2, 255 - b);
      if (g) out[x] = GradientEntry(kLand1, kLand2, 255 - g);
      if (japanMap && r && !g && !b) out[x] = kForeignMono;
      if (japanMap && r && g && !b) {
        const double f = r / 255.0 * kBorderBlend;
        auto whiten = [&](int c) { return int(std::nearbyint(c * (1.0 - f) + 255.0 * f)); };
        out[x] = qRgba(whiten(qRed(out[x])), whiten(qGreen(out[x])), whiten(qBlue(out[x])), qAlpha(out[x]));
      }
    }
  }
  return t;
}
