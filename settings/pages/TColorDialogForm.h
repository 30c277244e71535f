#pragma once

#include "OptionsTypes.h"

#include <QFrame>
#include <QImage>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolButton;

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

// A layer over the whole window that holds a pop-up and closes when clicked
// outside it.
class TPopupLayer : public QWidget {
  Q_OBJECT

 public:
  explicit TPopupLayer(QWidget* window);
  void SetContent(QWidget* content);
  void Popup();

 Q_SIGNALS:
  void closedOutside();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void Place();
  QWidget* FContent = nullptr;
};

// The colour picker: edits one ARGB colour as red, green, blue, hue, saturation,
// luminance and alpha at once, beside the colour it was opened with. Its content
// (241 × 294) lives in the window's pop-up layer.
class TColorDialogForm : public QFrame {
  Q_OBJECT

 public:
  explicit TColorDialogForm(TPopupLayer* layer);

  // The receiver of the chosen colour, set by the colour field that opens it.
  std::function<void(TAlphaColor)> ColorEvent;

  TAlphaColor Color() const { return FColor; }
  void SetColor(TAlphaColor color);
  // Starts picking with this colour as the original.
  void SetOrgColor(TAlphaColor color);
  void ShowFormBase();
  void Apply();
  void Cancel();
  void SetIsHex(bool hex);
  void ShowRgbTab(bool rgb);
  // The colour computed from hue, saturation, luminance and alpha.
  TAlphaColor SquareColor() const;

  bool Dirty() const { return FDirty; }
  bool IsHex() const { return FIsHex; }
  QLineEdit* ColorBox(int tag) const { return FBoxes[tag]; }
  QLabel* OriginalSwatch() const { return FOriginal; }
  QLabel* NewSwatch() const { return FNew; }
  QLineEdit* CodeField() const { return FCode; }
  QToolButton* ApplyButton() const { return FApplyButton; }
  QToolButton* CancelButton() const { return FCancelButton; }
  QToolButton* DecimalButton() const { return FDecButton; }
  QToolButton* HexButton() const { return FHexButton; }
  QToolButton* RgbButton() const { return FRgbButton; }
  QToolButton* HslButton() const { return FHslButton; }
  TColorTrackBar* Track(TBitmapType type) const;
  QLineEdit* HslBox(int index) const { return FHslBoxes[index]; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ColorBoxChange(int tag);
  void NormalizeColorBox(int tag);
  void QuadChanged();
  void SetDirty(bool dirty);
  void Close();
  QString BoxText(int byte) const;
  static void PaintSwatch(QLabel* swatch, TAlphaColor color);

  TPopupLayer* FLayer;
  TAlphaColor FColor = 0;
  TAlphaColor FOrgColor = 0;
  double FHue = 0, FSat = 0, FLum = 0, FAlpha = 1;
  bool FDirty = false;
  bool FIsHex = false;
  bool TheFirst = false;
  bool FUpdating = false;
  TColorQuad* FQuad = nullptr;
  THueStrip* FHueStrip = nullptr;
  QLabel* FOriginal = nullptr;
  QLabel* FNew = nullptr;
  QLineEdit* FCode = nullptr;
  QStackedWidget* FTabs = nullptr;
  TColorTrackBar *RedTrack = nullptr, *GreenTrack = nullptr, *BlueTrack = nullptr;
  TColorTrackBar *HueTrack = nullptr, *SatTrack = nullptr, *LumTrack = nullptr, *AlphaTrack = nullptr;
  QLineEdit* FBoxes[4] = {};
  QLineEdit* FHslBoxes[3] = {};
  QToolButton *FApplyButton = nullptr, *FCancelButton = nullptr;
  QToolButton *FRgbButton = nullptr, *FHslButton = nullptr;
  QToolButton *FDecButton = nullptr, *FHexButton = nullptr;
};
