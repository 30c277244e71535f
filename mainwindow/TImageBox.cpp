#include "TImageBox.h"

#include <QMouseEvent>
#include <QPainter>

void TImageBox::paintEvent(QPaintEvent*) {
  if (!FReady || !FImage || FImage->isNull()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(QRectF(rect()), *FImage, QRectF(FImage->rect()));
}

void TImageBox::mousePressEvent(QMouseEvent* event) {
  Q_EMIT pressed();
  QWidget::mousePressEvent(event);
}
