/*
 * Declares a strip holding a hue from 0 to 1; the mouse emits picked, while SetHue only repaints.
 */
#pragma once

#include <QWidget>

// The vertical hue strip beside the square.
class THueStrip : public QWidget {
  Q_OBJECT

 public:
  explicit THueStrip(QWidget* parent = nullptr);
  void SetHue(double hue);

 Q_SIGNALS:
  void picked(double hue);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  double FHue = 0;
};
