/*
 * Paints one monitor cycle into the window's bitmap, reusing the scaled base map, site marks and
 * inset while their inputs stay the same. Paint first copies the scaled map over the target, which
 * wipes the previous cycle, then draws the scene and finally lays the inset on top. The inset
 * passes through three images: FRegion at picture scale, FFrame cut from it, and FInsetShown
 * scaled to the panel. Stored keys decide what is rebuilt, so a new input to a kept image must
 * also join its comparison.
 */
#include "TMonitorView.h"

#include <QPainter>

#include <cmath>
#include <cstring>

const QImage& TMonitorView::ScaledBase(const QImage& base, const QRect& viewRect, const QImage& target,
                                       const TTsunamiCoasts& coasts) {
  // The cache key stands for the map's pixels, so they need no comparing. A null base is
  // remembered too, as a transparent image without coasts.
  if (FBase.size() != target.size() || FBase.format() != target.format() || FBaseKey != base.cacheKey() ||
      FBaseView != viewRect || !(FBaseCoasts == coasts)) {
    FBase = QImage(target.size(), target.format());
    FBase.fill(Qt::transparent);
    if (!base.isNull()) {
      QPainter p(&FBase);
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      p.setCompositionMode(QPainter::CompositionMode_Source);
      p.drawImage(QRectF(FBase.rect()), base, QRectF(viewRect));
      p.setCompositionMode(QPainter::CompositionMode_SourceOver);
      TTsunamiLayer::Draw(p, {viewRect, FBase.size()}, coasts);
    }
    FBaseKey = base.cacheKey();
    FBaseView = viewRect;
    FBaseCoasts = coasts;
  }
  return FBase;
}

// Leaves FFrame untouched when the filtered scene equals the last one, which also keeps its cache
// key and so spares Paint the rescaling.
void TMonitorView::MakeInset(const QImage& base, QSize picture, const TMonitorScene& scene, const TSpotBitmaps& spots,
                             const TMonitorIcons& icons) {
  const QRect part(TMonitorRenderer::FrameOrigin,
                   QSize(TMonitorRenderer::FrameWidth, TMonitorRenderer::FrameHeight));
  // Only what may reach into the part counts: no mark or icon is larger than an icon.
  const QRect reach = part.adjusted(-TMonitorRenderer::IconSize, -TMonitorRenderer::IconSize,
                                    TMonitorRenderer::IconSize + spots[0].width(),
                                    TMonitorRenderer::IconSize + spots[0].height());
  // With 16-pixel marks, reach spans x 4 to 391 around a part spanning 40 to 339: a mark at x 350
  // extends left to about 334 and must count.
  TInsetSource source{base.cacheKey(), spots[0].width(), {}};
  for (const TMonitorScene::TMark& mark : scene.Marks)
    if (reach.contains(mark.At.X, mark.At.Y)) source.Scene.Marks.push_back(mark);
  for (const TMonitorScene::TAreaIcon& icon : scene.AreaIcons)
    if (reach.contains(icon.At.X, icon.At.Y)) source.Scene.AreaIcons.push_back(icon);
  if (scene.UserMarker && reach.contains(scene.User.X, scene.User.Y)) {
    source.Scene.UserMarker = true;
    source.Scene.User = scene.User;
    source.Scene.MarkerType = scene.MarkerType;
  }
  // Reports are not filtered by place, since a wave front can reach the part from a distant
  // epicentre. Any report makes the comparison below fail, so the inset is then redrawn on every
  // call.
  source.Scene.Reports = scene.Reports;
  source.Scene.Computed = scene.Computed;
  source.Scene.Render = scene.Render;
  source.Scene.Tsunami = scene.Tsunami;
  if (FInsetSource && *FInsetSource == source && !FFrame.isNull()) return;
  // From here on the scene is read through FInsetSource, as source has been moved from.
  FInsetSource = std::move(source);
  if (FRegion.size() != part.size()) FRegion = QImage(part.size(), QImage::Format_ARGB32_Premultiplied);
  FRegion.fill(Qt::transparent);
  {
    QPainter p(&FRegion);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    if (!base.isNull()) p.drawImage(QPoint(0, 0), base, part);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    TTsunamiLayer::Draw(p, {part, part.size()}, FInsetSource->Scene.Tsunami);
    // Nothing lies beyond the picture's edge.
    p.setClipRect(QRect(-part.topLeft(), picture));
    TMonitorRenderer::DrawScene(p, {part, part.size()}, picture, FInsetSource->Scene, spots, spots[0].width(), icons);
  }
  TMonitorRenderer::MakeFrame(FRegion, FFrame, part.topLeft());
}

void TMonitorView::Paint(QImage& target, const QImage& base, QSize picture, const QRect& viewRect,
                         const TMonitorScene& scene, const TSpotBitmaps& spots, const TMonitorIcons& icons, bool inset,
                         const QRectF& infoPanel) {
  if (target.isNull()) return;
  const QImage& scaled = ScaledBase(base, viewRect, target, scene.Tsunami);
  // Rows line up because ScaledBase returns an image of the target's own size and format. Drawing
  // on a copy keeps the cycle's marks out of the kept map.
  std::memcpy(target.bits(), scaled.constBits(), size_t(target.sizeInBytes()));

  const TPictureMapping mapping{viewRect, target.size()};
  const int spotSize = spots[0].width();
  // A 570 x 690 view on a 1140 x 1380 target gives scale 2 both ways; the axes are compared
  // separately because the window may stretch them differently.
  if (FSpotSize != spotSize || FSpotScaleX != mapping.ScaleX() || FSpotScaleY != mapping.ScaleY()) {
    TMonitorRenderer::InitSpotBitmaps(FSpots, spotSize, mapping.ScaleX(), mapping.ScaleY());
    FSpotSize = spotSize;
    FSpotScaleX = mapping.ScaleX();
    FSpotScaleY = mapping.ScaleY();
  }
  QPainter p(&target);
  TMonitorRenderer::DrawScene(p, mapping, picture, scene, FSpots, spotSize, icons);
  if (inset && infoPanel.width() > 0) {
    MakeInset(base, picture, scene, spots, icons);
    const double w = infoPanel.width();
    const double h = w * FFrame.height() / FFrame.width();
    // Scaled again only when it or the panel changed; drawn where it was drawn
    // before, within its first pixel, so the window shows it as it always did.
    const QRectF at(0, infoPanel.bottom(), w, h);
    const QPoint corner(int(std::floor(at.x())), int(std::floor(at.y())));
    if (FInsetShown.isNull() || FInsetShownOf != FFrame.cacheKey() || FInsetShownAt != at) {
      // With the panel's bottom at 64.5 and a width of 150, a 300 x 290 frame becomes 145 high:
      // corner is (0, 64), within starts at y 0.5, and the image is 150 x 146 to hold the partial
      // last row.
      const QRectF within = at.translated(-corner);
      FInsetShown = QImage(int(std::ceil(within.right())), int(std::ceil(within.bottom())),
                           QImage::Format_ARGB32_Premultiplied);
      FInsetShown.fill(Qt::transparent);
      QPainter scale(&FInsetShown);
      scale.setRenderHint(QPainter::SmoothPixmapTransform);
      scale.drawImage(within, FFrame);
      FInsetShownOf = FFrame.cacheKey();
      FInsetShownAt = at;
    }
    p.drawImage(corner, FInsetShown);
  }
}
