#include "TGuardedCombo.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QWheelEvent>

TGuardedCombo::TGuardedCombo(QWidget* parent) : QComboBox(parent) { setFocusPolicy(Qt::StrongFocus); }

bool TGuardedCombo::PopupOpen() const { return view() && view()->isVisible(); }

void TGuardedCombo::showPopup() {
  FFocusedByClick = true;
  QComboBox::showPopup();
}

void TGuardedCombo::hidePopup() {
  QComboBox::hidePopup();
  // The pick made in the list arrives before the list closes.
  FFocusedByClick = false;
}

void TGuardedCombo::mousePressEvent(QMouseEvent* event) {
  FFocusedByClick = true;
  QComboBox::mousePressEvent(event);
}

void TGuardedCombo::focusOutEvent(QFocusEvent* event) {
  if (!PopupOpen()) FFocusedByClick = false;
  QComboBox::focusOutEvent(event);
}

void TGuardedCombo::wheelEvent(QWheelEvent* event) {
  if (!FFocusedByClick) {
    event->ignore();
    return;
  }
  QComboBox::wheelEvent(event);
}
