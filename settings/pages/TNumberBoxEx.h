#pragma once

#include <QDoubleSpinBox>

#include <functional>

// A number box with up/down steps, in integer mode (no decimals) or decimal mode,
// guarded as TOptionsEditors.h tells; it also counts as worked with while it has
// the focus.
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
