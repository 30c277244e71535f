/*
 * Paints hue from 0 at the top downwards and turns a press or drag into a hue, which is stored
 * before picked is emitted.
 */
#include "THueStrip.h"

#include "TColorTrackBar.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

THueStrip::THueStrip(QWidget* parent) : QWidget(parent) { setFixedSize(16, 88); }

void THueStrip::SetHue(double hue) {
  FHue = hue;
  update();
}

void THueStrip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  for (int y = 0; y < height(); ++y) {
    p.setPen(HslColor(double(y) / height(), 1, 0.5));
    p.drawLine(0, y, width() - 1, y);
  }
  // At height 88, hue 0.5 gives row 44, so the marker starts at 42; near the top it is held at 0.
  const int y = int(std::lround(FHue * (height() - 1)));
  p.setPen(Qt::black);
  p.setBrush(Qt::NoBrush);
  p.drawRect(0, std::max(0, y - 2), width() - 1, 4);
}

void THueStrip::mousePressEvent(QMouseEvent* event) {
  FHue = std::clamp(event->position().y() / (height() - 1), 0.0, 1.0);
  update();
  Q_EMIT picked(FHue);
}

void THueStrip::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) mousePressEvent(event);
}
