#include "TMonitorView.h"

#include <QPainter>

#include <cstring>

const QImage& TMonitorView::ScaledBase(const QImage& base, const QRect& viewRect, const QImage& target) {
  if (FBase.size() != target.size() || FBase.format() != target.format() || FBaseKey != base.cacheKey() ||
      FBaseView != viewRect) {
    FBase = QImage(target.size(), target.format());
    FBase.fill(Qt::transparent);
    if (!base.isNull()) {
      QPainter p(&FBase);
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      p.setCompositionMode(QPainter::CompositionMode_Source);
      p.drawImage(QRectF(FBase.rect()), base, QRectF(viewRect));
    }
    FBaseKey = base.cacheKey();
    FBaseView = viewRect;
  }
  return FBase;
}

void TMonitorView::MakeInset(const QImage& base, QSize picture, const TMonitorScene& scene, const TSpotBitmaps& spots,
                             const TMonitorIcons& icons) {
  const QRect part(TMonitorRenderer::FrameOrigin,
                   QSize(TMonitorRenderer::FrameWidth, TMonitorRenderer::FrameHeight));
  if (FRegion.size() != part.size()) FRegion = QImage(part.size(), QImage::Format_ARGB32_Premultiplied);
  FRegion.fill(Qt::transparent);
  {
    QPainter p(&FRegion);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    if (!base.isNull()) p.drawImage(QPoint(0, 0), base, part);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Nothing lies beyond the picture's edge.
    p.setClipRect(QRect(-part.topLeft(), picture));
    TMonitorRenderer::DrawScene(p, {part, part.size()}, picture, scene, spots, spots[0].width(), icons);
  }
  TMonitorRenderer::MakeFrame(FRegion, FFrame, part.topLeft());
}

void TMonitorView::Paint(QImage& target, const QImage& base, QSize picture, const QRect& viewRect,
                         const TMonitorScene& scene, const TSpotBitmaps& spots, const TMonitorIcons& icons, bool inset,
                         const QRectF& infoPanel) {
  if (target.isNull()) return;
  const QImage& scaled = ScaledBase(base, viewRect, target);
  std::memcpy(target.bits(), scaled.constBits(), size_t(target.sizeInBytes()));

  const TPictureMapping mapping{viewRect, target.size()};
  const int spotSize = spots[0].width();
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
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(0, infoPanel.bottom(), w, h), FFrame);
  }
}
