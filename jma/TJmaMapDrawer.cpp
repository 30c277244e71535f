/*
 * Paints earthquake marks on copies of the base maps and cuts out the part that fits the details
 * picture. For a domestic map DrawShindo runs three steps: DrawMapNow paints the whole map and
 * chooses a region, DrawEpicenter shifts and widens that region, and Cut takes it from the painted
 * bitmap. DrawWorldMap takes a shorter path with a region centred on the epicentre. Regions near
 * an edge are slid back rather than trimmed, which keeps their size. A null image tells the caller
 * that there is nothing to show.
 */
#include "TJmaMapDrawer.h"

#include "SeismicCalc.h"
#include "TJmaImages.h"
#include "TLog.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace JmaMapDrawer {

namespace {

constexpr int Mark = 18;  // the side of an area glyph and of the epicentre mark on the intensity map

bool Inside(TPoint p, int w, int h) { return p.X >= 0 && p.Y >= 0 && p.X < w && p.Y < h; }

void Widen(TMapRegion& r, TPoint p) {
  r.Left = std::min(r.Left, p.X);
  r.Top = std::min(r.Top, p.Y);
  r.Right = std::max(r.Right, p.X);
  r.Bottom = std::max(r.Bottom, p.Y);
}

// Moves [lo, hi) back inside [0, size) where it sticks out on one side.
void KeepInside(int& lo, int& hi, int size) {
  // The length is kept: [-10, 310) becomes [0, 320). Only one side is corrected, so a span longer
  // than `size` still sticks out, and QImage::copy fills that part with transparent pixels.
  if (lo < 0) {
    hi -= lo;
    lo = 0;
  } else if (hi > size) {
    lo -= hi - size;
    hi = size;
  }
}

// Grows [lo, hi) to at least `least`, then back inside [0, size).
void GrowTo(int& lo, int& hi, int least, int size) {
  const int missing = least - (hi - lo);
  if (missing <= 0) return;
  lo -= missing / 2;
  hi += missing - missing / 2;  // the odd pixel too: the region is never narrower than `least`
  KeepInside(lo, hi, size);
}

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int RoundEven(double v) { return int(std::nearbyint(v)); }

QImage Cut(const QImage& image, const TMapRegion& r) { return image.copy(r.Left, r.Top, r.Width(), r.Height()); }

}  // namespace

std::optional<TPoint> AreaListPoint(const std::vector<TAreaCodeRec>& areas, int areaCode) {
  for (const TAreaCodeRec& area : areas)
    if (area.AreaCode == areaCode) return area.MapXY;
  return std::nullopt;
}

// The lookup owns its list, so it may outlive the caller's.
TAreaPointLookup AreaPoints(std::vector<TAreaCodeRec> areas) {
  return [areas = std::move(areas)](int areaCode) { return AreaListPoint(areas, areaCode); };
}

TMapNow DrawMapNow(std::vector<TShindListRec>& entries, TPointF epicenter, const QImage& shindoMap,
                   const TAreaPointLookup& areaPoint) {
  TMapNow result;
  try {
    const int w = shindoMap.width(), h = shindoMap.height();
    const TPoint p = LatLonToMapXY(TPointF{epicenter.X, epicenter.Y});
    const bool epicenterShown = p.X > 0 && Inside(p, w, h);
    TMapRegion& r = result.Region;
    std::vector<bool> placed(entries.size(), false);
    if (!entries.empty()) {
      // Ascending glyph order makes higher indexes paint last, on top where marks overlap. Sorting
      // has to come before the loop below, since `placed` is matched to the entries by position.
      std::stable_sort(entries.begin(), entries.end(),
                       [](const TShindListRec& a, const TShindListRec& b) { return a.ImageIndex < b.ImageIndex; });
      // Starts inside out, so the first Widen sets all four edges to that point.
      r = TMapRegion{w, h, 0, 0};
      for (size_t i = 0; i < entries.size(); ++i) {
        TShindListRec& e = entries[i];
        e.DispXY = TPoint{0, 0};
        const std::optional<TPoint> at = e.AreaCode > 0 && areaPoint ? areaPoint(e.AreaCode) : std::nullopt;
        if (!at) continue;
        e.DispXY = *at;
        placed[i] = true;
        // A point off the map does not stretch the region, though its entry still counts as
        // placed.
        if (Inside(*at, w, h)) Widen(r, *at);
      }
      if (epicenterShown) Widen(r, p);
    } else {
      if (p.X < 1 || !Inside(p, w, h)) return result;
      // With the margin and the minimum size added, the width becomes 18, then 54, then 320: from
      // p.X - 151 to p.X + 169, if no map edge is near.
      r = TMapRegion{p.X, p.Y, p.X + Mark, p.Y + Mark};
    }
    // A region that stayed empty turns round into the whole map.
    if (r.Left > r.Right) std::swap(r.Left, r.Right);
    if (r.Top > r.Bottom) std::swap(r.Top, r.Bottom);
    // Marks are centred on their points and reach 9 pixels out, so a margin of 18 keeps them whole
    // at the region's border. Clipping at the map's edge may make the region smaller, which is why
    // the minimum size is applied afterwards.
    r = TMapRegion{std::max(0, r.Left - Mark), std::max(0, r.Top - Mark), std::min(w, r.Right + Mark),
                   std::min(h, r.Bottom + Mark)};
    GrowTo(r.Left, r.Right, 320, w);
    GrowTo(r.Top, r.Bottom, 160, h);

    result.Bitmap = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    result.Bitmap.fill(Qt::white);
    // The painter ends with the try block, before the bitmap is handed on.
    QPainter painter(&result.Bitmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(0, 0, shindoMap);
    // Painted before the area glyphs, which therefore cover it where they meet.
    if (epicenterShown) painter.drawImage(QRect(p.X - Mark / 2, p.Y - Mark / 2, Mark, Mark), JmaImages::Epicenter());
    for (size_t i = 0; i < entries.size(); ++i) {
      const TShindListRec& e = entries[i];
      // Entries with other indexes get no mark, but their points have already widened the region.
      if (!placed[i] || e.ImageIndex < 1 || e.ImageIndex > 11) continue;
      painter.drawImage(QRect(e.DispXY.X - Mark / 2, e.DispXY.Y - Mark / 2, Mark, Mark), JmaImages::Glyph(e.ImageIndex));
    }
  } catch (const std::exception& e) {
    AddErrorLog(QStringLiteral("TJmaDetailsForm.DrawNow"), QString::fromUtf8(e.what()));
  }
  return result;
}

TMapRegion DrawEpicenter(TReportType type, TMapRegion r, QSizeF picture, QSize map) {
  // Both heights are divisors below.
  if (type == rtTeleseism || picture.height() <= 0 || r.Height() <= 0) return r;
  // The info box covers the picture's top-left corner: the marks move to the right.
  const int shift = r.Width() / 4;
  r.Left -= shift;
  r.Right -= shift;
  KeepInside(r.Left, r.Right, map.width());
  const double a = picture.width() / picture.height();
  const double ratio = double(r.Width()) / r.Height();
  // Only the side that is too short grows, half at each end. A 320 x 160 region for a 300 x 100
  // picture grows by 80 on the left and right to 480 x 160; for a square picture it grows at the
  // top and bottom to 320 x 320.
  if (a > ratio) {
    const int grow = RoundEven((a * r.Height() - r.Width()) / 2.0);
    r.Left -= grow;
    r.Right += grow;
    KeepInside(r.Left, r.Right, map.width());
  } else {
    const int grow = RoundEven((r.Width() / a - r.Height()) / 2.0);
    r.Top -= grow;
    r.Bottom += grow;
    KeepInside(r.Top, r.Bottom, map.height());
  }
  return r;
}

QImage DrawShindo(const TJmaRec& rec, std::vector<TShindListRec> entries, const QImage& shindoMap, QSizeF picture,
                  const TAreaPointLookup& areaPoint, TMapRegion* region) {
  try {
    // `entries` is this function's own copy, so the sorting and the DispXY values do not reach the
    // caller.
    TMapNow now = DrawMapNow(entries, rec.Epicenter, shindoMap, areaPoint);
    if (now.Bitmap.isNull()) return {};
    const TMapRegion r = DrawEpicenter(rec.ReportType, now.Region, picture, shindoMap.size());
    // Written only when there is a picture; otherwise the caller's region keeps its old value.
    if (region) *region = r;
    return Cut(now.Bitmap, r);
  } catch (const std::exception& e) {
    AddErrorLog(QStringLiteral("TJmaDetailsForm.DrawShindo"), QString::fromUtf8(e.what()));
    return {};
  }
}

QImage DrawWorldMap(const TJmaRec& rec, const QImage& worldMap, QSizeF picture, TMapRegion* region) {
  try {
    // (0, 0) is no position: no mark in the Gulf of Guinea.
    const bool unknown = rec.Epicenter.X == 0.0f && rec.Epicenter.Y == 0.0f;
    if (unknown || rec.Epicenter.Y < -56.0f || rec.Epicenter.Y > 83.0f || worldMap.isNull()) return {};
    QImage map = worldMap.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const TPoint p = LatLonToWorldXY(rec.Epicenter);
    {
      // The inner block ends the painter before the map is read again. Painting detaches `map`, so
      // the caller's world map stays unmarked.
      QPainter painter(&map);
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.drawImage(QRect(p.X - 18, p.Y - 18, 36, 36), JmaImages::Epicenter());
    }
    const int pw = RoundEven(picture.width()), ph = RoundEven(picture.height());
    TMapRegion r{p.X - RoundEven(picture.width() / 2), p.Y - RoundEven(picture.height() / 2), 0, 0};
    // Taken from the left edge rather than rounded separately, so the width is exactly `pw`.
    r.Right = r.Left + pw;
    r.Bottom = r.Top + ph;
    const int gx = RoundEven(picture.width() * 0.25), gy = RoundEven(picture.height() * 0.25);
    // A quarter more on each side makes the cut one and a half times the picture: 320 x 160 gives
    // 480 x 240.
    r = TMapRegion{r.Left - gx, r.Top - gy, r.Right + gx, r.Bottom + gy};
    // The map does not wrap round: near its edge the region slides inwards and the epicentre is no
    // longer in the middle.
    KeepInside(r.Left, r.Right, map.width());
    KeepInside(r.Top, r.Bottom, map.height());
    if (region) *region = r;
    return Cut(map, r);
  } catch (const std::exception& e) {
    AddErrorLog(QStringLiteral("TJmaDetailsForm.DrawWorldMap"), QString::fromUtf8(e.what()));
    return {};
  }
}

QImage Placeholder(QSize picture) {
  // A size with a side of zero or less would give a null image that cannot be painted on, so a
  // fixed size stands in.
  QImage image(picture.isEmpty() ? QSize(320, 160) : picture, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QImage mark = JmaImages::NoImage();
  // A picture lower than the mark shows it whole, made smaller.
  if (!mark.isNull() && (mark.width() > image.width() || mark.height() > image.height()))
    mark = mark.scaled(image.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
  QPainter painter(&image);
  // After the scaling neither offset is negative: a 200 x 200 mark on 320 x 160 shrinks to 160 x
  // 160 and goes to (80, 0).
  painter.drawImage((image.width() - mark.width()) / 2, (image.height() - mark.height()) / 2, mark);
  return image;
}

}  // namespace JmaMapDrawer
