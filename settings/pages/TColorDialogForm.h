#pragma once

#include "OptionsTypes.h"
#include "TColorQuad.h"
#include "TColorTrackBar.h"
#include "THueStrip.h"
#include "TPopupLayer.h"

#include <QFrame>

#include <functional>

class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolButton;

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
