/*
 * Turns site intensities and earthquake reports into the monitor's pictures in two stages.
 * SummariseRealShindo sorts one document's sites into a scene of marks and area icons, plus the
 * contents of the list panel. The drawing helpers then paint through a TPictureMapping, so the
 * same code serves the unscaled picture and a scaled view. The spot bitmaps have to be made by
 * InitSpotBitmaps beforehand, at the scale they are shown in. The area list is shared state:
 * summarising scores and reorders it, then sorts it back by Index, because sites refer to areas by
 * position.
 */
#include "TMonitorRenderer.h"
#include "TWarningAreaLayer.h"

#include "IntensityGlyphs.h"
#include "MiscPlatform.h"
#include "SeismicCalc.h"
#include "TLog.h"

#include <QFont>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

namespace {

// The intensity colour scale, deep blue through green and yellow to dark red.
constexpr std::array<uint32_t, 100> ScaleColors = {
    0xFF0004D2, 0xFF000CD4, 0xFF0014D9, 0xFF001BDE, 0xFF0020E1, 0xFF0028E6, 0xFF002FEA, 0xFF0038F0, 0xFF003FF4,
    0xFF0046FB, 0xFF0052F2, 0xFF0060E5, 0xFF006DD9, 0xFF007DCD, 0xFF0087C5, 0xFF0095B9, 0xFF00A4AD, 0xFF00B3A1,
    0xFF00C096, 0xFF00CD91, 0xFF04D384, 0xFF0AD77B, 0xFF12DB71, 0xFF16DE6B, 0xFF1DE362, 0xFF23E759, 0xFF2AEC50,
    0xFF30F047, 0xFF35F441, 0xFF3CF639, 0xFF48FA33, 0xFF56FB2D, 0xFF64FB28, 0xFF6BFC26, 0xFF79FB21, 0xFF87FD1D,
    0xFF93FC19, 0xFFA3FE13, 0xFFABFD11, 0xFFB4FE0E, 0xFFC2FF0B, 0xFFC9FF09, 0xFFCDFF08, 0xFFD4FF07, 0xFFDBFF05,
    0xFFE3FF04, 0xFFE9FF03, 0xFFEEFF02, 0xFFF5FF01, 0xFFFAFD00, 0xFFFFFB00, 0xFFFFF800, 0xFFFFF600, 0xFFFFF200,
    0xFFFFED00, 0xFFFFEA00, 0xFFFFE700, 0xFFFFE400, 0xFFFFE000, 0xFFFFDC00, 0xFFFFD600, 0xFFFFD100, 0xFFFFC700,
    0xFFFFC000, 0xFFFFB700, 0xFFFFAE00, 0xFFFFAA00, 0xFFFFA100, 0xFFFF9900, 0xFFFF8C00, 0xFFFF8900, 0xFFFF8200,
    0xFFFF7B00, 0xFFFF7300, 0xFFFF6A00, 0xFFFF6100, 0xFFFF5D00, 0xFFFF5500, 0xFFFF4C00, 0xFFFF4600, 0xFFFE4000,
    0xFFFC3800, 0xFFFC3100, 0xFFFB2A00, 0xFFFA2200, 0xFFF91D00, 0xFFF81600, 0xFFF70F00, 0xFFF50700, 0xFFF20000,
    0xFFF00000, 0xFFE90000, 0xFFE10000, 0xFFD80000, 0xFFD00000, 0xFFCA0000, 0xFFC20000, 0xFFBA0000, 0xFFB20000,
    0xFF990000};

// The nine regions (west, north, east, south) and the window shown for each.
struct TMapRegion {
  // Bounds in degrees; both edges count as inside, so neighbouring regions share their border
  // lines.
  float West, North, East, South;
  // Upper-left corner of the window, in pixels of the whole picture.
  int Left, Top;
};
// Row by row from north to south, west to east within a row; the position is the view index, and 4
// is the middle. The longitude borders differ between rows, so a region can't be computed from a
// row and a column. Some regions share a window: 0, 1 and 4 all show the one at (260, 23).
constexpr std::array<TMapRegion, 9> MapRegions = {{
    {120.0f, 50.0f, 130.0f, 40.0f, 260, 23},
    {130.0f, 50.0f, 142.5f, 40.0f, 260, 23},
    {142.5f, 50.0f, 155.0f, 40.0f, 390, 0},
    {120.0f, 40.0f, 132.5f, 32.5f, 150, 150},
    {132.5f, 40.0f, 142.5f, 32.5f, 260, 23},
    {142.5f, 40.0f, 155.0f, 32.5f, 390, 110},
    {120.0f, 32.5f, 132.5f, 20.0f, 0, 280},
    {132.5f, 32.5f, 140.0f, 20.0f, 200, 280},
    {140.0f, 32.5f, 155.0f, 20.0f, 390, 110},
}};
// One window size for all regions. With the largest Left and Top above, the windows reach to x =
// 960 and y = 970 of the picture.
constexpr int WindowWidth = 570;
constexpr int WindowHeight = 690;

QImage LoadIcon(const char* name) {
  QImage image;
  LoadBitmapFromResource(QString::fromLatin1(name), &image);
  return image;
}

// Delphi-style Round: halves go to the even neighbour.
int RoundEven(double v) { return int(std::nearbyint(v)); }

}  // namespace

TMonitorIcons TMonitorIcons::Load() {
  TMonitorIcons icons;
  icons.Epicenter = LoadIcon("Epicenter_18");
  icons.Location0 = LoadIcon("Location_Red_18");
  icons.Location1 = LoadIcon("Home_Red_18");
  // Shindo is filled by position from the name table, so both must have the same length; a
  // mismatch stops the build instead of reading past the names.
  static_assert(std::tuple_size_v<decltype(icons.Shindo)> == IntensityGlyphs::IntensityCount);
  for (size_t i = 0; i < icons.Shindo.size(); ++i) icons.Shindo[i] = LoadIcon(IntensityGlyphs::Names[i]);
  return icons;
}

uint32_t TMonitorRenderer::ScaleColor(int index) { return ScaleColors[size_t(std::clamp(index, 0, 99))]; }

// Takes every fifth colour of the scale: index 3 gives colour 15, index 19 gives colour 95. Index
// 20 would land on 100, one past the end, so from there on the last colour is used.
uint32_t TMonitorRenderer::SpotColor(int index) {
  return index >= 20 ? ScaleColors[99] : ScaleColors[size_t(std::max(0, index) * 5)];
}

int TMonitorRenderer::SpotColorIndex(int scale) { return std::clamp(RoundEven(1.2 * scale - 4.2), 0, 20); }

void TMonitorRenderer::InitSpotBitmaps(TSpotBitmaps& spots, int size) { InitSpotBitmaps(spots, size, 1.0, 1.0); }

// Makes one disc per spot index at the size it will show, so that DrawMarks can copy the bitmaps
// without resampling. The two factors may differ, which gives an ellipse.
void TMonitorRenderer::InitSpotBitmaps(TSpotBitmaps& spots, int size, double scaleX, double scaleY) {
  try {
    const QSizeF disc(size * scaleX, size * scaleY);
    // Rounded up so that a fractional disc fits: size 7 at 1.5 is 10.5 wide and gets 11 pixels.
    // The tiny subtraction keeps a product that lands just above a whole number from gaining an
    // empty pixel, and the minimum of 1 avoids a null image at very small scales.
    const QSize pixels(std::max(1, int(std::ceil(disc.width() - 1e-9))), std::max(1, int(std::ceil(disc.height() - 1e-9))));
    for (size_t i = 0; i < spots.size(); ++i) {
      QImage& spot = spots[i];
      // Bitmaps of the right size are kept and just cleared, so repeated calls at one scale
      // allocate nothing here.
      if (spot.size() != pixels) spot = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
      spot.fill(Qt::transparent);
      QPainter p(&spot);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor::fromRgba(SpotColor(int(i))));
      p.drawEllipse(QRectF(QPointF(0, 0), disc));
    }
  } catch (const std::exception& e) {
    LogException(QStringLiteral("(TKyoshinLayer.)InitColorBitmap"), e);
  }
}

// Replaces `target` with a 256 by 80 panel. The 100 colours are stretched to 200 pixels from x =
// 28, with labels from -3 to 7, so an intensity step is 20 pixels and one colour covers 0.1.
// Colour 50, for example, starts at x = 128, which is intensity 2.
void TMonitorRenderer::DrawScalePanel(QImage& target) {
  try {
    QImage bar(100, 8, QImage::Format_ARGB32);
    for (int y = 0; y < bar.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(bar.scanLine(y));
      for (int x = 0; x < 100; ++x) line[x] = ScaleColors[size_t(x)];
    }
    target = QImage(256, 80, QImage::Format_ARGB32);
    target.fill(Qt::transparent);
    {
      // The enclosing block ends this painter before the border and ticks are set directly in the
      // image's pixels.
      QPainter p(&target);
      p.setRenderHint(QPainter::Antialiasing);
      p.setRenderHint(QPainter::TextAntialiasing);
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      QFont font(QStringLiteral("Arial"));
      font.setPixelSize(18);
      p.setFont(font);
      p.setPen(Qt::white);
      p.drawText(QRectF(28, 0, 88, 30), Qt::AlignCenter, QStringLiteral("JMA Int."));
      QImage logo;
      LoadBitmapFromResource(QStringLiteral("NiedWhite"), &logo);
      if (!logo.isNull()) p.drawImage(QRectF(116, 0, 112, 30), logo);
      p.drawImage(QRectF(28, 30, 200, 16), bar);
      const char* const labels[] = {"-3", "-1", "1", "3", "5", "7"};
      for (int m = 0; m < 6; ++m) {
        // Tick position; the label is centred in a box 40 wide around it, the same as the tick
        // spacing, so neighbouring boxes touch but do not overlap.
        const int x = 28 + 40 * m;
        p.drawText(QRectF(x - 20, 52, 40, 24), Qt::AlignHCenter | Qt::AlignTop, QString::fromLatin1(labels[m]));
      }
    }
    const QRgb white = 0xFFFFFFFFu;
    // Runs to 228 inclusive, one column past the bar's last pixel, because the tick for 7 stands
    // there and closes the frame on the right.
    for (int x = 28; x <= 228; ++x) {
      target.setPixel(x, 30, white);
      target.setPixel(x, 46, white);
    }
    // The ticks cross the bar and go on four pixels below its lower border at y = 46, towards the
    // labels.
    for (int y = 30; y <= 50; ++y)
      for (int m = 0; m < 6; ++m) target.setPixel(28 + 40 * m, y, white);
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TKyoshinLayer.DrawScalePanel"), e);
  }
}

// Starts a new picture by making `target` equal to the base map. Without a base map the target
// keeps its size and is only made transparent.
void TMonitorRenderer::ClearBitmap(QImage& target, const QImage& baseMap) {
  if (baseMap.isNull()) {
    target.fill(Qt::transparent);
    return;
  }
  if (target.size() != baseMap.size() || target.format() != QImage::Format_ARGB32_Premultiplied)
    target = QImage(baseMap.size(), QImage::Format_ARGB32_Premultiplied);
  // Drawing over a transparent picture leaves exactly the base map: in the
  // picture's own format that is a plain copy of the pixels.
  if (baseMap.format() == target.format() && baseMap.bytesPerLine() == target.bytesPerLine()) {
    // One block copy for all rows, which is why the test above also compares the bytes per line:
    // different row padding would shift the rows against each other.
    std::memcpy(target.bits(), baseMap.constBits(), size_t(target.sizeInBytes()));
    return;
  }
  target.fill(Qt::transparent);
  QPainter p(&target);
  p.drawImage(0, 0, baseMap);
}

namespace {

// Paints marks in list order, so the caller's sorting decides which one lies on top. `spotSize` is
// in picture pixels, while the bitmaps already have their shown size; with a scaled mapping the
// two differ.
void DrawMarks(QPainter& p, const TPictureMapping& mapping, const std::vector<TMonitorScene::TMark>& marks,
               const TSpotBitmaps& spots, int spotSize) {
  // The first bitmap stands for the whole set, since InitSpotBitmaps gives them all the same size.
  if (marks.empty() || spots[0].isNull()) return;
  const QRect target(QPoint(0, 0), mapping.Target);
  const QSize size = spots[0].size();
  for (const TMonitorScene::TMark& mark : marks) {
    const QImage& spot = spots[size_t(mark.Color)];
    QPoint at;
    if (mapping.Unscaled()) {
      at = QPoint(mark.At.X - spotSize - mapping.Source.x(), mark.At.Y - spotSize - mapping.Source.y());
    } else {
      // Just the corner goes through the mapping, then it is rounded to a whole pixel so that the
      // ready-made bitmap is copied without blurring.
      const QPointF corner = mapping.Map(QPointF(mark.At.X - spotSize, mark.At.Y - spotSize));
      at = QPoint(qRound(corner.x()), qRound(corner.y()));
    }
    if (target.intersects(QRect(at, size))) p.drawImage(at, spot);
  }
}

void DrawAreaIcons(QPainter& p, const TPictureMapping& mapping, const std::vector<TMonitorScene::TAreaIcon>& areas,
                   const TMonitorIcons& icons) {
  if (areas.empty()) return;
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  constexpr int size = TMonitorRenderer::AreaIconSize;
  // Icons are centred on the area's point and scaled with the view, unlike the spots. The index is
  // clamped to the twelve icons, so an odd value shows the nearest one.
  for (const TMonitorScene::TAreaIcon& area : areas)
    p.drawImage(mapping.Map(QRectF(area.At.X - size / 2, area.At.Y - size / 2, size, size)),
                icons.Shindo[size_t(std::clamp(area.Icon, 0, 11))]);
}

void DrawUserMarker(QPainter& p, const TPictureMapping& mapping, QSize picture, TPoint point, int markerType,
                    const TMonitorIcons& icons) {
  // Tested against the whole picture rather than the visible part, so a marker whose point lies
  // just outside the view can still show the part that reaches in.
  if (!QRect(QPoint(0, 0), picture).contains(point.X, point.Y)) return;
  const bool pin = markerType == 0;
  const QImage& icon = pin ? icons.Location0 : icons.Location1;
  if (icon.isNull()) return;
  constexpr int size = TMonitorRenderer::IconSize;
  // Type 0 stands on the point with the middle of its lower edge; other types are centred on it.
  const int dy = pin ? -size : -size / 2;
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(mapping.Map(QRectF(point.X - size / 2, point.Y + dy, size, size)), icon);
}

// Draws the P and S fronts of one report. The distance limit uses the P radius in kilometres and
// applies to both waves, while the circles use the radii in map pixels. The negated comparisons
// also turn away a radius that is not a number.
void DrawFronts(QPainter& p, const TPictureMapping& mapping, const TEEWRec& report, const TRenderSettings& settings,
                bool computed) {
  // Beyond 1500 km the fronts no longer mean anything for Japan.
  if (!(report.PWaveRadius <= 1500.0f)) return;
  // The circles change the painter's transform, pen and brush; the matching restore gives the
  // caller its painter back unchanged.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const auto circle = [&](const TWaveCircleSettings& wave, float radius) {
    if (!wave.Visible || !(radius > 0.0f)) return;
    const double r = radius;
    const QRectF square(report.EpicenterXY.X - r, report.EpicenterXY.Y - r, 2 * r, 2 * r);
    if (wave.Fill) {
      // The ring is made at the size it shows, not scaled from the picture's.
      const QRectF shown = mapping.Map(square);
      // `shown` is already in target coordinates, so any transform left on the painter, such as
      // the one set for the P front's outline, would be applied to it a second time.
      p.setTransform(QTransform());
      p.drawImage(shown, TMonitorRenderer::GetGradientBitmap(wave.Color, wave.FillStart, wave.FillEnd, shown.height(),
                                                             shown.width()));
      // A filled front from the feed is complete with its ring. A computed one goes on to the
      // outline below, since the dashes are what tells it apart.
      if (!computed) return;
    }
    // Width and dashes are in picture pixels, because the mapping's transform is set before the
    // ellipse is drawn. The dash pattern counts in pen widths, so 4 and 3 at width 2 mean lengths
    // of 8 and 6.
    QPen pen(QColor::fromRgba(wave.Color), computed ? 2.0 : 1.0);
    // A computed front is dashed, so nobody takes it for one the feed sent.
    if (computed) pen.setDashPattern({4.0, 3.0});
    p.setTransform(mapping.Transform());
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(square);
  };
  circle(settings.PWave, report.PWaveRadiusInMap);
  circle(settings.SWave, report.SWaveRadiusInMap);
  p.restore();
}

// Works in two passes, epicentre icons first and then the fronts, so a circle is never hidden
// under another report's icon. `computed` holds the IDs of reports whose fronts were calculated;
// null means none were.
void DrawReports(QPainter& p, const TPictureMapping& mapping, QSize picture, const std::vector<const TEEWRec*>& reports,
                 const TMonitorIcons& icons, const TRenderSettings& settings, const std::set<QString>* computed) {
  constexpr int size = TMonitorRenderer::IconSize;
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRect whole(QPoint(0, 0), picture);
  for (const TEEWRec* r : reports) {
    if (r->IsCancel) continue;  // a cancelled warning has no epicentre to show
    const TPoint xy = r->EpicenterXY;
    const bool inside = whole.contains(xy.X, xy.Y);
    // Inside the picture the icon is centred on the epicentre; outside, its upper-left corner is
    // put at the point instead.
    const QRect square =
        inside ? QRect(xy.X - size / 2, xy.Y - size / 2, size, size) : QRect(xy.X, xy.Y, size, size);
    if (!icons.Epicenter.isNull()) p.drawImage(mapping.Map(QRectF(square)), icons.Epicenter);
  }
  if (!settings.PWave.Visible && !settings.SWave.Visible) return;
  for (const TEEWRec* r : reports) {
    // Deep earthquakes get no circles: the fronts of the table do not describe them.
    if (r->DepthInt < 150 && !r->IsCancel)
      DrawFronts(p, mapping, *r, settings, computed && computed->count(r->ReportID) > 0);
  }
}

}  // namespace

void TMonitorRenderer::DrawUserLocation(QImage& target, TPoint point, int markerType, const TMonitorIcons& icons) {
  try {
    // An empty image contains no point, so this also returns before a painter is opened on a null
    // target.
    if (!target.rect().contains(point.X, point.Y)) return;
    QPainter p(&target);
    DrawUserMarker(p, TPictureMapping::Whole(target.size()), target.size(), point, markerType, icons);
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TKyoshinLayer.DrawUserLocation"), e);
  }
}

// Summarises and draws in one go on an unscaled picture. The panel state is worked out before any
// painting, so it is returned even when the drawing throws.
std::optional<TShindoPanelState> TMonitorRenderer::DrawRealShindo(QImage& target, const TKyoshinRec& document,
                                                                  size_t siteCount,
                                                                  std::vector<std::unique_ptr<TAreaCodeRec>>& areas,
                                                                  const TSpotBitmaps& spots, const TMonitorIcons& icons,
                                                                  const TRenderSettings& settings) {
  TMonitorScene scene;
  const std::optional<TShindoPanelState> panel = SummariseRealShindo(document, siteCount, areas, settings, scene);
  try {
    QPainter p(&target);
    const TPictureMapping whole = TPictureMapping::Whole(target.size());
    DrawMarks(p, whole, scene.Marks, spots, spots[0].width());
    DrawAreaIcons(p, whole, scene.AreaIcons, icons);
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TKyoshinLayer.DrawRealShindo"), e);
  }
  return panel;
}

// Fills the scene's marks and area icons and works out the list panel. No value comes back when
// the document has more sites than `siteCount`, when both icons and panel are switched off (the
// marks are still made), or after an exception. A value with Visible false means that no area
// reached the panel's minimum. `areas` must come in Index order, as AreaIndex is used as a
// position in it.
std::optional<TShindoPanelState> TMonitorRenderer::SummariseRealShindo(const TKyoshinRec& document, size_t siteCount,
                                                                       std::vector<std::unique_ptr<TAreaCodeRec>>& areas,
                                                                       const TRenderSettings& settings,
                                                                       TMonitorScene& scene) {
  std::optional<TShindoPanelState> panel;
  scene.Marks.clear();
  scene.AreaIcons.clear();
  try {
    if (siteCount < document.RealShindo.size()) return panel;
    // Pointers are sorted instead of the records, which leaves the document untouched and avoids
    // copying its sites.
    std::vector<const TSiteRec*> sites;
    sites.reserve(document.RealShindo.size());
    for (const TSiteRec& s : document.RealShindo) sites.push_back(&s);
    // Stronger sites are painted last, so they stay on top where marks overlap.
    std::stable_sort(sites.begin(), sites.end(), [](const TSiteRec* a, const TSiteRec* b) { return a->Scale < b->Scale; });

    scene.Marks.reserve(sites.size());
    for (const TSiteRec* site : sites)
      if (site->Scale >= settings.NoBlueSpot) scene.Marks.push_back({site->MapXY, SpotColorIndex(site->Scale)});
    if (!settings.ShindoIcon && !settings.ShindoPanel) return panel;

    // Clears the scores left by the previous document. Starting from 0 also means that a site at
    // or below 0 never raises its area, however low the minimums are set.
    for (auto& area : areas) {
      area->Shindo = 0;
      area->Cities.clear();
    }
    // Half a step lower, because an intensity class begins there: a minimum of 4 is met from 3.5
    // on.
    const float iconMin = float(settings.ShindoIconMin) - 0.5f;
    const float panelMin = float(settings.ShindoPanelMin) - 0.5f;
    // The lower limit lets one loop serve both outputs; each applies its own limit again later.
    // With icons from 3 and the panel from 4, a site at 2.7 counts for its area's icon but its
    // name is not listed.
    const float threshold = std::min(iconMin, panelMin);
    bool changed = false;
    for (const TSiteRec* site : sites) {
      if (site->Shindo < threshold || site->AreaIndex < 0 || size_t(site->AreaIndex) >= areas.size()) continue;
      TAreaCodeRec& area = *areas[size_t(site->AreaIndex)];
      if (site->Shindo > area.Shindo) {
        area.Shindo = site->Shindo;
        changed = true;
      }
      // Sites come weakest first, so the names are listed in that order, each followed by a blank.
      if (site->Shindo >= panelMin) area.Cities += site->CityName + u' ';
    }

    if (changed && settings.ShindoIcon) {
      // Ascending, so that stronger icons are painted over weaker ones; the area code settles ties
      // and keeps the order the same from one document to the next. Sorting breaks the link
      // between AreaIndex and position, so it has to come after the loop over the sites.
      std::stable_sort(areas.begin(), areas.end(), [](const auto& a, const auto& b) {
        return a->Shindo != b->Shindo ? a->Shindo < b->Shindo : a->AreaCode < b->AreaCode;
      });
      if (!areas.empty() && areas.back()->Shindo >= iconMin) {
        for (const auto& area : areas)
          if (area->Shindo >= iconMin) scene.AreaIcons.push_back({area->MapXY, ShindoToIconIndex(area->Shindo)});
      }
    }

    TShindoPanelState state;
    if (changed && settings.ShindoPanel) {
      // Strongest first for the rows; being stable, it keeps areas of equal intensity in the order
      // they had before.
      std::stable_sort(areas.begin(), areas.end(), [](const auto& a, const auto& b) { return a->Shindo > b->Shindo; });
      if (!areas.empty() && areas.front()->Shindo >= panelMin) {
        int n = 0;
        while (n < 4 && size_t(n) < areas.size() && areas[size_t(n)]->Shindo >= panelMin) ++n;
        for (int i = 0; i < n; ++i) {
          const TAreaCodeRec& area = *areas[size_t(i)];
          QString cities = area.Cities;
          if (cities.endsWith(u' ')) cities.chop(1);
          state.Rows[size_t(i)] = {true, ShindoToIconIndex(area.Shindo), area.AreaName, cities};
        }
        // 32 pixels a row plus 24: one row gives 56, the full four give 152.
        state.Height = 32 * n + 24;
        state.Visible = true;
      }
    }
    // Set even when nothing was felt, so the caller gets a hidden panel rather than no value.
    panel = state;
    // Back to Index order, since the next document looks areas up by position again. Without a
    // change no sort took place.
    if (changed)
      std::sort(areas.begin(), areas.end(), [](const auto& a, const auto& b) { return a->Index < b->Index; });
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TKyoshinLayer.DrawRealShindo"), e);
  }
  return panel;
}

// Paints a finished scene through the caller's painter, which stays open. `picture` is the size of
// the whole picture, used to tell whether points lie on it, and `spotSize` is the unscaled spot
// size even when the bitmaps are scaled.
void TMonitorRenderer::DrawScene(QPainter& p, const TPictureMapping& mapping, QSize picture, const TMonitorScene& scene,
                                 const TSpotBitmaps& spots, int spotSize, const TMonitorIcons& icons) {
  try {
    // The warned areas' fill lies under the marks, which stay readable over it; their
    // thin outline goes over the marks, which would otherwise hide it where sites are dense.
    using TPart = TWarningAreaLayer::TPart;
    if (scene.WarningOutlines) TWarningAreaLayer::Draw(p, mapping, *scene.WarningOutlines, TPart::Fill);
    DrawMarks(p, mapping, scene.Marks, spots, spotSize);
    if (scene.WarningOutlines) TWarningAreaLayer::Draw(p, mapping, *scene.WarningOutlines, TPart::Outline);
    DrawAreaIcons(p, mapping, scene.AreaIcons, icons);
    if (scene.UserMarker) DrawUserMarker(p, mapping, picture, scene.User, scene.MarkerType, icons);
    if (scene.Reports.empty()) return;
    // The pointers refer into the scene's own list, so the scene must stay unchanged until the
    // drawing is done.
    std::vector<const TEEWRec*> reports;
    for (const TEEWRec& report : scene.Reports) reports.push_back(&report);
    DrawReports(p, mapping, picture, reports, icons, scene.Render, &scene.Computed);
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TKyoshinLayer.DrawScene"), e);
  }
}

// Draws epicentres and fronts on an unscaled picture. The pointers in `reports` must not be null,
// as they are followed without a check.
void TMonitorRenderer::DrawREEWInfo(QImage& target, const std::vector<std::unique_ptr<TEEWRec>>& reports,
                                    const TMonitorIcons& icons, const TRenderSettings& settings,
                                    const std::set<QString>* computed) {
  try {
    std::vector<const TEEWRec*> shown;
    for (const auto& report : reports) shown.push_back(report.get());
    QPainter p(&target);
    DrawReports(p, TPictureMapping::Whole(target.size()), target.size(), shown, icons, settings, computed);
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TKyoshinLayer.DrawREEWInfo"), e);
  }
}

// Draws just the fronts of one report, without its icon. The tests for depth and cancellation are
// in DrawReports and do not apply here; the distance limit does.
void TMonitorRenderer::DrawPSWave(QImage& target, const TEEWRec& report, const TRenderSettings& settings,
                                  bool computed) {
  try {
    QPainter p(&target);
    DrawFronts(p, TPictureMapping::Whole(target.size()), report, settings, computed);
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TKyoshinLayer.DrawPSWave"), e);
  }
}

// Makes the glowing ring of a filled front. `start` is the opacity at the rim and `end` the one at
// the centre; note that height comes before width. A size that rounds to nothing gives a null
// image.
QImage TMonitorRenderer::GetGradientBitmap(uint32_t color, int start, int end, double height, double width) {
  QImage image;
  try {
    const int w = RoundEven(width), h = RoundEven(height);
    if (w <= 0 || h <= 0) return image;
    image = QImage(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
      QPainter p(&image);
      p.setRenderHint(QPainter::Antialiasing);
      const QRectF rect(0, 0, w, h);
      QRadialGradient gradient(rect.center(), std::max(w, h) / 2.0);
      QColor outer = QColor::fromRgba(color), inner = outer;
      outer.setAlpha(std::clamp(start, 0, 255));
      inner.setAlpha(std::clamp(end, 0, 255));
      gradient.setColorAt(0.0, inner);
      gradient.setColorAt(1.0, outer);
      p.setPen(Qt::NoPen);
      p.setBrush(gradient);
      p.drawEllipse(rect);
    }
    // Cut the disc down to the outer third, then stretch the ring back to full
    // strength: the circle reads as a glowing front rather than a filled area.
    const int t = RoundEven(start / 3.0 * 2.0);
    const QRgb rgb = color & 0x00FFFFFFu;
    // With start 90 and end 0, t is 60: the rim goes from 90 to 30 and back to 90, while opacities
    // of 60 and less vanish, which leaves the ring from two thirds of the radius outwards. Colour
    // and opacity can be written separately because this format is not premultiplied.
    for (int y = 0; y < h; ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < w; ++x) {
        int a = qAlpha(line[x]);
        a = a < t ? 0 : a - t;
        a = std::min(255, RoundEven(3.0 * a));  // only an end above the start could pass 255
        line[x] = (uint32_t(a) << 24) | rgb;
      }
    }
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TKyoshinLayer.GetGradientBitmap"), e);
  }
  return image;
}

// Finds the region of an epicentre given as longitude in X and latitude in Y. On a shared border
// the first region wins: (130, 45) gives 0, not 1. Points outside the covered area get the middle
// region, and so does a value that is not a number, which fails every comparison and reaches the
// last return.
int TMonitorRenderer::ViewIndexOf(TPointF epicenter) {
  const float lon = epicenter.X, lat = epicenter.Y;
  if (lon < 120.0f || lon > 155.0f || lat < 20.0f || lat > 50.0f) return 4;
  for (size_t i = 0; i < MapRegions.size(); ++i) {
    const TMapRegion& r = MapRegions[i];
    if (r.West <= lon && lon <= r.East && r.South <= lat && lat <= r.North) return int(i);
  }
  return 4;
}

// Middle of a region as longitude and latitude; index 4 gives (137.5, 36.25). Indexes out of range
// are clamped to the nearest end.
TPointF TMonitorRenderer::RegionCenter(int viewIndex) {
  const TMapRegion& r = MapRegions[size_t(std::clamp(viewIndex, 0, 8))];
  return TPointF{(r.West + r.East) / 2, (r.North + r.South) / 2};
}

QRect TMonitorRenderer::MapWindow(int viewIndex) {
  const TMapRegion& r = MapRegions[size_t(std::clamp(viewIndex, 0, 8))];
  return QRect(r.Left, r.Top, WindowWidth, WindowHeight);
}

// Gives 300 at row 113 and 163 at row 289. Halfway, at row 201, the offset is 68.5, which rounds
// to the even 68 and gives 232. Other rows simply continue the line, so the caller has to limit
// the result.
int TMonitorRenderer::FrameEdgeX(int row) {
  // The straight line from (300, 113) to (163, 289), one x per row.
  return 300 - RoundEven(137.0 * double(row - 113) / 176.0);
}

// Cuts the framed piece at FrameOrigin out of the picture. `from` is where the given picture's
// upper-left corner lies in the coordinates of FrameOrigin, so a cropped picture works too. Rows
// are handled as QRgb, so the picture needs a format of 32 bits per pixel.
void TMonitorRenderer::MakeFrame(const QImage& picture, QImage& frame, QPoint from) {
  try {
    if (frame.width() != FrameWidth || frame.height() != FrameHeight || frame.format() != picture.format())
      frame = QImage(FrameWidth, FrameHeight, picture.format());
    frame.fill(Qt::transparent);
    const QRgb white = 0xFFFFFFFFu;
    const int left = FrameOrigin.x() - from.x(), top = FrameOrigin.y() - from.y();
    const int width = picture.width(), height = picture.height();
    for (int r = 0; r < FrameHeight; ++r) {
      auto* line = reinterpret_cast<QRgb*>(frame.scanLine(r));
      // Above the diagonal the row is the picture's but for a white right edge;
      // along it, the picture's up to the edge, then two white pixels; the bottom
      // row is white up to the edge. Beyond the picture's edge it stays clear.
      const int edge = r <= 112 ? FrameWidth - 1 : FrameEdgeX(r);
      // The bottom row copies nothing, as it is all border.
      const int copied = r < FrameHeight - 1 ? std::clamp(edge, 0, FrameWidth) : 0;
      const int y = top + r;
      if (y >= 0 && y < height) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        // Limits the copy to columns that exist in both images. If the picture starts 20 pixels to
        // the right of the frame's origin, `left` is -20 and copying begins at column 20.
        const int first = std::max(0, -left), end = std::min(copied, width - left);
        if (end > first) std::memcpy(line + first, row + left + first, size_t(end - first) * sizeof(QRgb));
      }
      // The diagonal moves by at most one pixel per row, so two white pixels in each row join up
      // without gaps.
      if (r <= 112)
        line[FrameWidth - 1] = white;
      else if (r < FrameHeight - 1)
        for (int c = std::max(edge, 0); c <= edge + 1 && c < FrameWidth; ++c) line[c] = white;
      else
        for (int c = 0; c <= edge && c < FrameWidth; ++c) line[c] = white;
    }
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TMapLayer.MakeFrame"), e);
  }
}

void TMonitorRenderer::PaintView(QImage& target, const QImage& picture, const QRect& viewRect, const QImage* inset,
                                 const QRectF& infoPanel) {
  if (target.isNull()) return;
  QPainter p(&target);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // Replaces the target's pixels instead of blending, so nothing of the previous view shows
  // through where the picture is transparent.
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawImage(QRectF(target.rect()), picture, QRectF(viewRect));
  // Back to blending, so that the clear parts of the inset let the map show.
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (inset && !inset->isNull() && infoPanel.width() > 0) {
    const double w = infoPanel.width();
    // Keeps the inset's proportions at the info panel's width: an inset of 100 by 50 under a panel
    // 200 wide becomes 100 high.
    const double h = w * inset->height() / inset->width();
    p.drawImage(QRectF(0, infoPanel.bottom(), w, h), *inset);
  }
}
