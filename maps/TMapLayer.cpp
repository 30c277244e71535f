#include "TMapLayer.h"

#include "MiscPlatform.h"
#include "TOptions.h"
#include "SeismicCalc.h"
#include "TLog.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// Nominal sizes of the two shade images. The border pass never reaches beyond the
// Japan image's area, whatever the shade image holds.
constexpr int JapanMapWidth = 960;
constexpr int JapanMapHeight = 970;
constexpr int WorldMapWidth = 1440;
constexpr int WorldMapHeight = 932;

// Naha's label stands to the lower right of its point so that it stays on the
// small island instead of covering it.
constexpr QStringView NahaLabel = u"那覇";

int RoundByte(double v) { return std::clamp(int(std::nearbyint(v)), 0, 255); }

QImage NewBaseBitmap(int width, int height) { return QImage(width, height, QImage::Format_ARGB32); }

// One colouring pass: every pixel whose level (from the shade pixel) is not 0 takes
// the mono colour or gradient entry 255 - level, so level 255 is the start colour.
template <typename TLevel>
void PaintPass(const QImage& shade, QImage& target, TLevel level, bool mono, TAlphaColor monoColor,
               TAlphaColor start, TAlphaColor end) {
  const TGradientTable table = mono ? TGradientTable{} : TMapLayer::GradientTable(start, end);
  const int width = std::min(shade.width(), target.width());
  const int height = std::min(shade.height(), target.height());
  for (int y = 0; y < height; ++y) {
    const QRgb* src = reinterpret_cast<const QRgb*>(shade.constScanLine(y));
    QRgb* dst = reinterpret_cast<QRgb*>(target.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const int v = level(src[x]);
      if (v != 0) dst[x] = mono ? monoColor : table[size_t(255 - v)];
    }
  }
}

// Prefectural borders whiten the land under them, in proportion to the border
// level and the blend; alpha is left alone.
void BorderPass(const QImage& shade, QImage& target, float blend) {
  const int width = std::min({JapanMapWidth, shade.width(), target.width()});
  const int height = std::min({JapanMapHeight, shade.height(), target.height()});
  for (int y = 0; y < height; ++y) {
    const QRgb* src = reinterpret_cast<const QRgb*>(shade.constScanLine(y));
    QRgb* dst = reinterpret_cast<QRgb*>(target.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const QRgb s = src[x];
      if (qRed(s) == 0 || qGreen(s) == 0 || qBlue(s) != 0) continue;
      const double f = qRed(s) / 255.0 * double(blend);
      // A blend above 1 would push a channel past 255 and into its neighbour.
      const auto mix = [f](int c) { return RoundByte(c * (1.0 - f) + 255.0 * f); };
      const QRgb t = dst[x];
      dst[x] = (t & 0xFF000000u) | (uint32_t(mix(qRed(t))) << 16) | (uint32_t(mix(qGreen(t))) << 8) |
               uint32_t(mix(qBlue(t)));
    }
  }
}

}  // namespace

TMapLayer::TMapLayer(const TOptions& options) : TMapLayer(options, QImage()) {}

TMapLayer::TMapLayer(const TOptions& options, QImage japanShade) : FOptions(&options) {
  if (!japanShade.isNull()) FShadeImages[QStringLiteral("MapData")] = std::move(japanShade);
  FMapBitmap = std::make_unique<QImage>(NewBaseBitmap(JapanMapWidth, JapanMapHeight));
  DrawMap(TakeSnapshot());
}

QImage TMapLayer::DecodeJapanShade() {
  QImage shade;
  LoadBitmapFromResource(QStringLiteral("MapData"), &shade);
  return shade;
}

TMapLayer::TMapLayer(const TMapSnapshot& snapshot) {
  FMapBitmap = std::make_unique<QImage>(NewBaseBitmap(JapanMapWidth, JapanMapHeight));
  DrawMap(snapshot);
}

TMapLayer::~TMapLayer() = default;

TMapSnapshot TMapLayer::TakeSnapshot() const {
  return FOptions ? TMapSnapshot::FromOptions(*FOptions) : TMapSnapshot{};
}

void TMapLayer::BuildMap(QImage& target, const QString& shadeName, bool isJapanMap, const TMapColorSnapshot& colors) {
  QImage& shade = FShadeImages[shadeName];
  if (shade.isNull()) LoadBitmapFromResource(shadeName, &shade);  // a missing image is looked for again next time
  MakeMap(colors, target, isJapanMap, shade);
}

void TMapLayer::DrawMap() { DrawMap(TakeSnapshot()); }

void TMapLayer::DrawMap(const TMapSnapshot& snapshot) {
  if (!FMapBitmap) return;
  BuildMap(*FMapBitmap, QStringLiteral("MapData"), true, snapshot.Colors);
  if (snapshot.JapanLabels.Enabled) DrawJapanLabel(snapshot.JapanLabels);
}

void TMapLayer::DrawShindoMap() { DrawShindoMap(TakeSnapshot()); }

void TMapLayer::DrawShindoMap(const TMapSnapshot& snapshot) {
  if (!FShindoMapBitmap) FShindoMapBitmap = std::make_unique<QImage>(NewBaseBitmap(JapanMapWidth, JapanMapHeight));
  BuildMap(*FShindoMapBitmap, QStringLiteral("MapData"), true, snapshot.Colors);
  if (snapshot.ShindoLabels.Enabled) DrawShindoLabel(snapshot.ShindoLabels);
}

void TMapLayer::DrawWorldMap() { DrawWorldMap(TakeSnapshot()); }

void TMapLayer::DrawWorldMap(const TMapSnapshot& snapshot) {
  if (!FWorldMapBitmap) FWorldMapBitmap = std::make_unique<QImage>(NewBaseBitmap(WorldMapWidth, WorldMapHeight));
  BuildMap(*FWorldMapBitmap, QStringLiteral("WorldMap"), false, snapshot.Colors);
  if (snapshot.WorldLabels.Enabled) DrawWorldLabel(snapshot.WorldLabels);
}

TGradientTable TMapLayer::GradientTable(TAlphaColor start, TAlphaColor end) {
  TGradientTable table{};
  for (int i = 0; i < 256; ++i) {
    uint32_t entry = 0xFF000000u;  // opaque whatever the two colours say
    for (int shift : {16, 8, 0}) {
      const int s = int((start >> shift) & 0xFFu);
      const int e = int((end >> shift) & 0xFFu);
      entry |= uint32_t(RoundByte(s + double(e - s) * i / 255.0)) << shift;
    }
    table[size_t(i)] = entry;
  }
  return table;
}

void TMapLayer::MakeMap(const TMapColorSnapshot& colors, QImage& target, bool isJapanMap, const QImage& shade) {
  try {
    // A missing shade image leaves a blank sea of the map's former size, so the
    // pictures sized from it keep their size.
    const QSize size = shade.isNull() ? target.size() : shade.size();
    if (target.size() != size || target.format() != QImage::Format_ARGB32)
      target = QImage(size, QImage::Format_ARGB32);
    if (target.isNull()) return;
    target.fill(colors.SeaMonoColor);
    if (shade.isNull()) return;
    const QImage s = shade.format() == QImage::Format_ARGB32 || shade.format() == QImage::Format_RGB32
                         ? shade
                         : shade.convertToFormat(QImage::Format_ARGB32);
    if (s.isNull()) return;

    PaintPass(s, target, [](QRgb p) { return qBlue(p); }, colors.IsSeaMono, colors.SeaMonoColor,
              colors.SeaGradColor1, colors.SeaGradColor2);
    PaintPass(s, target, [](QRgb p) { return qGreen(p); }, colors.IsJapanMono, colors.JapanMonoColor,
              colors.JapanGradColor1, colors.JapanGradColor2);
    if (!isJapanMap) return;
    if (colors.IsForeignDraw)
      PaintPass(s, target, [](QRgb p) { return qGreen(p) == 0 && qBlue(p) == 0 ? qRed(p) : 0; },
                colors.IsForeignMono, colors.ForeignMonoColor, colors.ForeignGradColor1, colors.ForeignGradColor2);
    if (colors.IsKenkyoDraw) BorderPass(s, target, colors.KenkyoBlend);
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TMapLayer.MakeMap"), e);
  } catch (...) {
    AddErrorLog(QStringLiteral("TMapLayer.MakeMap"), QStringLiteral("unknown exception"));
  }
}

void TMapLayer::DrawLabels(QImage& target, const TMapLabelSnapshot& labels, bool isJapanMap, const QString& place) {
  if (target.isNull()) return;
  QPainter painter;
  if (!painter.begin(&target)) return;
  try {
    QFont font = painter.font();  // the canvas's own family
    // The size counts pixels of the map, whatever resolution the bitmap claims.
    font.setPointSizeF(double(labels.FontSize) * 72.0 / target.logicalDpiY());
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(labels.FontColor));
    painter.setOpacity(1.0);
    const QFontMetricsF metrics(font, &target);
    for (const TMapLabelPlace& city : labels.Places) {
      if (!city.Enabled || city.Label.isEmpty()) continue;
      TPoint p;
      if (isJapanMap) {
        if (!(city.Pos.X > 0 && city.Pos.Y > 0)) continue;
        p = LatLonToMapXY(city.Pos);
      } else {
        p = LatLonToWorldXY(city.Pos);
        // (0, 0) is the projection's answer for a latitude the world map cannot
        // show; no real place lands on that corner.
        if (p == TPoint{}) continue;
      }
      QRectF rect(p.X, p.Y, metrics.horizontalAdvance(city.Label), metrics.height());
      if (isJapanMap && city.Label != NahaLabel) rect.translate(-rect.width() / 2.0, -rect.height() / 2.0);
      // Only the point decides: a label whose text would partly fit is still left out.
      if (p.X < 0 || p.X >= target.width() || p.Y < 0 || p.Y >= target.height()) continue;
      painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, city.Label);
    }
  } catch (const std::exception& e) {
    LogException(place, e);
  } catch (...) {
    AddErrorLog(place, QStringLiteral("unknown exception"));
  }
  painter.end();
}

void TMapLayer::DrawJapanLabel(const TMapLabelSnapshot& labels) {
  if (FMapBitmap) DrawLabels(*FMapBitmap, labels, true, QStringLiteral("TMapLayer.DrawJapanLabel"));
}

void TMapLayer::DrawShindoLabel(const TMapLabelSnapshot& labels) {
  if (FShindoMapBitmap) DrawLabels(*FShindoMapBitmap, labels, true, QStringLiteral("TMapLayer.DrawShindoLabel"));
}

void TMapLayer::DrawWorldLabel(const TMapLabelSnapshot& labels) {
  if (FWorldMapBitmap) DrawLabels(*FWorldMapBitmap, labels, false, QStringLiteral("TMapLayer.DrawWorldLabel"));
}
