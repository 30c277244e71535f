/*
 * Draws the saturation/luminance plane for one hue and turns mouse presses and drags into values.
 * The plane is cached in FImage and rebuilt at the next paint after a hue change, while the ring
 * is drawn afresh each time. Setters only repaint; the mouse path also emits picked.
 */
#include "TColorQuad.h"

#include "TColorTrackBar.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

TColorQuad::TColorQuad(QWidget* parent) : QWidget(parent) { setFixedSize(113, 88); }

void TColorQuad::SetHsl(double hue, double sat, double lum) {
  // The pixels depend on hue alone, so a null image marks the cache as stale and other changes
  // keep it.
  if (hue != FHue) FImage = QImage();
  FHue = hue;
  FSat = sat;
  FLum = lum;
  update();
}

void TColorQuad::SetHue(double hue) { SetHsl(hue, FSat, FLum); }

void TColorQuad::paintEvent(QPaintEvent*) {
  if (FImage.isNull()) {
    FImage = QImage(width(), height(), QImage::Format_RGB32);
    for (int y = 0; y < height(); ++y)
      for (int x = 0; x < width(); ++x)
        FImage.setPixel(x, y, HslColor(FHue, double(x) / (width() - 1), 1.0 - double(y) / (height() - 1)).rgb());
  }
  QPainter p(this);
  p.drawImage(0, 0, FImage);
  const QPointF at(FSat * (width() - 1), (1 - FLum) * (height() - 1));
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(FLum > 0.5 ? Qt::black : Qt::white, 1.5));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(at, 4, 4);
}

void TColorQuad::TakeMouse(QPointF at) {
  // At width 113, x = 56 gives 56 / 112 = 0.5; a drag past the edge stays at 0 or 1.
  FSat = std::clamp(at.x() / (width() - 1), 0.0, 1.0);
  FLum = std::clamp(1 - at.y() / (height() - 1), 0.0, 1.0);
  update();
  Q_EMIT picked(FSat, FLum);
}

void TColorQuad::mousePressEvent(QMouseEvent* event) { TakeMouse(event->position()); }
void TColorQuad::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) TakeMouse(event->position());
}
