#pragma once

#include <QImage>
#include <QWidget>

enum TBitmapType { btRed, btGreen, btBlue, btSaturation, btLuminance, btHue, btAlpha };

// A horizontal slider drawn over its own gradient: white to pure red, green or
// blue, the saturation or luminance run of a hue, the hue circle, or alpha.
class TColorTrackBar : public QWidget {
  Q_OBJECT

 public:
  TColorTrackBar(QWidget* owner, TBitmapType bitmapType);

  TBitmapType BitmapType() const { return FBitmapType; }
  double Value() const { return FValue; }
  double Minimum() const { return FMin; }
  double Maximum() const { return FMax; }
  // Moves the thumb without telling anyone.
  void SetValue(double value);
  // Only on a luminance slider: the hue and saturation its run is drawn for.
  void UpdateLum(float hue, float sat);
  // Only on a saturation slider: the hue and luminance its run is drawn for.
  void UpdateSat(float hue, float lum);
  // The gradient as drawn, for `width` pixel columns.
  QImage FillBitmap(int width) const;

 Q_SIGNALS:
  void valueChanged(double value);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void TakeMouse(double x);

  TBitmapType FBitmapType;
  float FHue = 0.5f, FSat = 0.5f, FLum = 0.5f;
  double FMin = 0, FMax = 1, FValue = 0.5;
};

// The colour of hue, saturation and luminance (each 0 … 1, clamped), opaque.
QColor HslColor(double h, double s, double l);
