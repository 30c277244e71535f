/*
 * Keeps the accepted index beside the shown one: without the click flag a change is rolled back
 * with signals blocked, otherwise it is stored before the callback runs.
 */
#include "TComboBoxEx.h"

#include <QSignalBlocker>

TComboBoxEx::TComboBoxEx(QWidget* parent) : TGuardedCombo(parent) {
  connect(this, &QComboBox::currentIndexChanged, this, &TComboBoxEx::SelectionChanged);
}

void TComboBoxEx::SetInitValue(int index) {
  const QSignalBlocker block(this);
  FValue = index;
  setCurrentIndex(index);
}

void TComboBoxEx::SelectionChanged(int index) {
  if (!FFocusedByClick) {
    const QSignalBlocker block(this);
    setCurrentIndex(FValue);
    return;
  }
  if (index == FValue) return;
  FValue = index;
  if (FOnValueChange) FOnValueChange();
}
