/*
 * Filters the spin box's changes through FFocusedByClick, which a press or gained focus sets and
 * lost focus clears. An accepted number goes to FValue and then to the callback; a refused one is
 * replaced by FValue.
 */
#include "TNumberBoxEx.h"

#include <QFocusEvent>
#include <QSignalBlocker>
#include <QWheelEvent>

TNumberBoxEx::TNumberBoxEx(QWidget* parent) : QDoubleSpinBox(parent) {
  // A wheel must not give the focus: that would let it change the value.
  setFocusPolicy(Qt::StrongFocus);
  setKeyboardTracking(true);
  connect(this, &QDoubleSpinBox::valueChanged, this, &TNumberBoxEx::NumberChanged);
}

void TNumberBoxEx::SetInitValue(float value) {
  const QSignalBlocker block(this);
  // Stored as given, though the box shows it limited to its range and decimals: with two decimals
  // 0.126 shows as 0.13, while Value() returns 0.126.
  FValue = value;
  setValue(double(value));
}

void TNumberBoxEx::NumberChanged(double value) {
  if (!FFocusedByClick) {
    const QSignalBlocker block(this);
    setValue(double(FValue));
    return;
  }
  FValue = float(value);
  if (FOnValueChange) FOnValueChange();
}

void TNumberBoxEx::mousePressEvent(QMouseEvent* event) {
  FFocusedByClick = true;
  QDoubleSpinBox::mousePressEvent(event);
}

void TNumberBoxEx::focusInEvent(QFocusEvent* event) {
  FFocusedByClick = true;
  QDoubleSpinBox::focusInEvent(event);
}

void TNumberBoxEx::focusOutEvent(QFocusEvent* event) {
  FFocusedByClick = false;
  QDoubleSpinBox::focusOutEvent(event);
}

void TNumberBoxEx::wheelEvent(QWheelEvent* event) {
  // Not ours to turn: the page under it scrolls.
  if (!FFocusedByClick) {
    event->ignore();
    return;
  }
  QDoubleSpinBox::wheelEvent(event);
}
