#pragma once

#include "OptionsTypes.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>

#include <functional>

class QToolButton;

// Editors that take a new value only while the user is deliberately working with
// them: a wheel turned over a row the user merely scrolls past must not change a
// setting. Each keeps the accepted value beside what it shows; FFocusedByClick
// says whether the user clicked it (or, for the number box, gave it the focus).
// Without the flag a change of the display is put back at once and reported to
// nobody; the wheel then scrolls the page instead.

// A number box with up/down steps, in integer mode (no decimals) or decimal mode.
class TNumberBoxEx : public QDoubleSpinBox {
  Q_OBJECT

 public:
  explicit TNumberBoxEx(QWidget* parent = nullptr);

  // Sets the accepted value and shows it without reporting a change.
  void SetInitValue(float value);
  float Value() const { return FValue; }
  void SetOnValueChange(std::function<void()> proc) { FOnValueChange = std::move(proc); }
  bool FocusedByClick() const { return FFocusedByClick; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void NumberChanged(double value);

  float FValue = 0;
  bool FFocusedByClick = false;
  std::function<void()> FOnValueChange;
};

// The two lists share their guard: set by a click or by opening the list,
// cleared when the list closes or the focus leaves.
class TGuardedCombo : public QComboBox {
  Q_OBJECT

 public:
  explicit TGuardedCombo(QWidget* parent = nullptr);
  bool FocusedByClick() const { return FFocusedByClick; }
  void SetOnValueChange(std::function<void()> proc) { FOnValueChange = std::move(proc); }

  void showPopup() override;
  void hidePopup() override;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool PopupOpen() const;

  bool FFocusedByClick = false;
  std::function<void()> FOnValueChange;
};

// A drop-down list of fixed entries.
class TComboBoxEx : public TGuardedCombo {
  Q_OBJECT

 public:
  explicit TComboBoxEx(QWidget* parent = nullptr);

  void SetInitValue(int index);
  int Value() const { return FValue; }

 private:
  void SelectionChanged(int index);

  int FValue = -1;
};

// An editable list: free text with suggestions (the installed font families).
class TComboEditEx : public TGuardedCombo {
  Q_OBJECT

 public:
  explicit TComboEditEx(QWidget* parent = nullptr);

  void SetInitValue(const QString& text);
  const QString& Value() const { return FValue; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void TextChanged(const QString& text);

  QString FValue;
};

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
