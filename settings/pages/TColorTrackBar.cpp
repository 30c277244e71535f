/*
 * Draws a slider over a computed gradient and maps the mouse back to a value. The bitmap type
 * fixes the range and the colour run; for saturation and luminance the run also depends on the
 * stored HSL parts, which UpdateSat and UpdateLum supply. Painting and TakeMouse share the same
 * inset bar, so changing one inset means changing the other.
 */
#include "TColorTrackBar.h"

#include "OptionsErrorFile.h"
#include "TLog.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

}  // namespace

// QColor rejects components outside 0 … 1 and yields an invalid colour, hence the clamp before the
// call.
QColor HslColor(double h, double s, double l) {
  return QColor::fromHslF(float(std::clamp(h, 0.0, 1.0)), float(std::clamp(s, 0.0, 1.0)),
                          float(std::clamp(l, 0.0, 1.0)));
}

TColorTrackBar::TColorTrackBar(QWidget* owner, TBitmapType bitmapType) : QWidget(owner), FBitmapType(bitmapType) {
  setFixedHeight(18);
  setMinimumWidth(60);
  // Red, green and blue run over 0 … 255; the remaining types use fractions from 0 to 1.
  if (bitmapType == btRed || bitmapType == btGreen || bitmapType == btBlue) {
    FMin = 0;
    FMax = 255;
    FValue = 127;
  } else {
    FMin = 0;
    FMax = 1;
    FValue = 0.5;
  }
}

void TColorTrackBar::SetValue(double value) {
  FValue = std::clamp(value, FMin, FMax);
  update();
}

void TColorTrackBar::UpdateLum(float hue, float sat) {
  if (FBitmapType != btLuminance) return;
  FHue = hue;
  FSat = sat;
  update();
}

void TColorTrackBar::UpdateSat(float hue, float lum) {
  if (FBitmapType != btSaturation) return;
  FHue = hue;
  FLum = lum;
  update();
}

QImage TColorTrackBar::FillBitmap(int width) const {
  // At least one column, so a bar of no width still gets a valid image.
  QImage image(std::max(1, width), 1, QImage::Format_ARGB32);
  try {
    for (int x = 0; x < image.width(); ++x) {
      const double t = double(x) / image.width();
      // Fades the two other channels: at width 100, x = 50 gives t = 0.5 and v = 128, so a red bar
      // shows (255, 128, 128) there.
      const int v = int(std::lround(255 - 255 * t));
      QColor c;
      switch (FBitmapType) {
        case btRed: c = QColor(255, v, v); break;
        case btGreen: c = QColor(v, 255, v); break;
        case btBlue: c = QColor(v, v, 255); break;
        case btSaturation: c = HslColor(FHue, t, FLum); break;
        case btLuminance: c = HslColor(FHue, FSat, t); break;
        case btHue: c = HslColor(t, 1, 0.5); break;
        case btAlpha: c = QColor(0, 0, 0, int(t * 255)); break;
      }
      image.setPixel(x, 0, c.rgba());
    }
  } catch (const std::exception& e) {
    WriteOptionsError(QStringLiteral("TColorTrackBar.FillBitmap"), ExceptionText(e));
  }
  return image;
}

void TColorTrackBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect bar = rect().adjusted(3, 4, -3, -4);
  if (FBitmapType == btAlpha) {
    // A chequer under the alpha run shows what transparency means.
    for (int x = bar.left(); x < bar.right(); x += 5)
      for (int y = bar.top(); y < bar.bottom(); y += 5)
        p.fillRect(QRect(x, y, 5, 5).intersected(bar), ((x - bar.left()) / 5 + (y - bar.top()) / 5) % 2 ? Qt::lightGray : Qt::white);
  }
  // The image is one pixel high and is stretched over the bar's height.
  p.drawImage(bar, FillBitmap(bar.width()));
  p.setPen(QColor(0x80, 0x80, 0x80));
  p.drawRect(bar.adjusted(0, 0, -1, -1));
  const double t = FMax > FMin ? (FValue - FMin) / (FMax - FMin) : 0;
  // For a widget 60 wide the bar starts at 3 and is 54 wide: red 127 gives t = 0.498 and x = 3 +
  // 26 = 29.
  const int x = bar.left() + int(std::lround(t * (bar.width() - 1)));
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::white);
  p.drawRect(QRect(x - 3, 0, 6, height() - 1));
}

void TColorTrackBar::TakeMouse(double x) {
  const QRect bar = rect().adjusted(3, 4, -3, -4);
  const double t = std::clamp((x - bar.left()) / std::max(1, bar.width() - 1), 0.0, 1.0);
  double v = FMin + t * (FMax - FMin);
  // Only the 0 … 255 channels have a maximum above 1, and they take whole numbers.
  if (FMax > 1) v = std::round(v);
  SetValue(v);
  // The signal is sent here and not in SetValue, so a receiver can set sliders without starting
  // another round.
  Q_EMIT valueChanged(FValue);
}

void TColorTrackBar::mousePressEvent(QMouseEvent* event) { TakeMouse(event->position().x()); }
void TColorTrackBar::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) TakeMouse(event->position().x());
}
