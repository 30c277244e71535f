/*
 * Paints a borrowed bitmap into the box, directly when its pixel size fits and otherwise through a
 * cached stretched copy.
 */
#include "TImageBox.h"

#include <QMouseEvent>
#include <QPainter>

void TImageBox::paintEvent(QPaintEvent*) {
  if (!FReady || !FImage || FImage->isNull()) return;
  QPainter p(this);
  const double ratio = devicePixelRatioF();
  // Sizes are compared in screen pixels: a box 320 wide at ratio 1.5 needs 480.
  const QSize pixels = (QSizeF(size()) * ratio).toSize();
  if (FImage->size() == pixels) {
    p.drawImage(QRectF(rect()), *FImage, QRectF(FImage->rect()));
    return;
  }
  // cacheKey() changes when the bitmap's contents are modified, so a redraw at the same size also
  // renews the copy.
  if (FStretched.size() != pixels || FStretchedOf != FImage->cacheKey()) {
    FStretched = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    FStretched.fill(Qt::transparent);
    QPainter stretch(&FStretched);
    stretch.setRenderHint(QPainter::SmoothPixmapTransform);
    stretch.drawImage(QRectF(FStretched.rect()), *FImage, QRectF(FImage->rect()));
    FStretchedOf = FImage->cacheKey();
  }
  p.drawImage(QRectF(rect()), FStretched, QRectF(FStretched.rect()));
}

void TImageBox::mousePressEvent(QMouseEvent* event) {
  Q_EMIT pressed();
  QWidget::mousePressEvent(event);
}
