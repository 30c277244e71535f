#pragma once

#include <QImage>
#include <QWidget>

// The saturation/luminance square for one hue: saturation grows to the right,
// luminance upwards.
class TColorQuad : public QWidget {
  Q_OBJECT

 public:
  explicit TColorQuad(QWidget* parent = nullptr);
  void SetHsl(double hue, double sat, double lum);
  void SetHue(double hue);

 Q_SIGNALS:
  void picked(double sat, double lum);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void TakeMouse(QPointF at);
  double FHue = 0, FSat = 0, FLum = 0;
  QImage FImage;
};
