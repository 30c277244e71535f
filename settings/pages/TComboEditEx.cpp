#include "TComboEditEx.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSignalBlocker>

TComboEditEx::TComboEditEx(QWidget* parent) : TGuardedCombo(parent) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  // Free text that scrolls: the longest name offered is no measure of its width.
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setMinimumContentsLength(6);
  // Clicks land on the text field inside.
  lineEdit()->installEventFilter(this);
  connect(this, &QComboBox::editTextChanged, this, &TComboEditEx::TextChanged);
}

void TComboEditEx::SetInitValue(const QString& text) {
  const QSignalBlocker block(this);
  FValue = text;
  setEditText(text);
  // A long name reads from its start.
  lineEdit()->setCursorPosition(0);
}

void TComboEditEx::TextChanged(const QString& text) {
  if (!FFocusedByClick) {
    const QSignalBlocker block(this);
    setEditText(FValue);
    return;
  }
  if (text == FValue) return;
  FValue = text;
  if (FOnValueChange) FOnValueChange();
}

bool TComboEditEx::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lineEdit()) {
    if (event->type() == QEvent::MouseButtonPress) FFocusedByClick = true;
    if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason &&
        !PopupOpen())
      FFocusedByClick = false;
  }
  return QComboBox::eventFilter(watched, event);
}
