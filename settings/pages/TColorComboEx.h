#pragma once

#include "OptionsTypes.h"

#include <QFrame>
#include <QLabel>

#include <functional>

class QToolButton;

// A colour field: swatch, "#AARRGGBB" and a button that opens the colour picker.
class TColorComboEx : public QFrame {
  Q_OBJECT

 public:
  // Opens the picker for a field; the picker calls back ColorEvent on Apply.
  using TPickerProc = std::function<void(TColorComboEx* field)>;

  explicit TColorComboEx(QWidget* parent = nullptr);

  TAlphaColor Color() const { return FColor; }
  // Stores and shows the colour, then reports a change.
  void SetColor(TAlphaColor color);
  void ColorEvent(TAlphaColor color) { SetColor(color); }
  void SetOnChange(std::function<void()> proc) { FOnChange = std::move(proc); }
  void SetPicker(TPickerProc proc) { FPicker = std::move(proc); }
  QString CodeText() const;
  QToolButton* Glyph() const { return FGlyph; }

 private:
  TAlphaColor FColor = 0xFFFFFFFFu;
  QWidget* FColorBox = nullptr;
  QLabel* FLabel = nullptr;
  QToolButton* FGlyph = nullptr;
  std::function<void()> FOnChange;
  TPickerProc FPicker;
};

// "#" and the colour as eight upper-case hexadecimal digits, alpha first.
QString ColorCode(TAlphaColor color);
