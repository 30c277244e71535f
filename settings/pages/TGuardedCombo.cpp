#include "TGuardedCombo.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

TGuardedCombo::TGuardedCombo(QWidget* parent) : QComboBox(parent) { setFocusPolicy(Qt::StrongFocus); }

bool TGuardedCombo::PopupOpen() const { return view() && view()->isVisible(); }

void TGuardedCombo::showPopup() {
  FFocusedByClick = true;
  // Every entry shows whole: the list may be wider than the field.
  if (QAbstractItemView* list = view()) {
    const QScrollBar* bar = list->verticalScrollBar();
    list->setMinimumWidth(list->sizeHintForColumn(modelColumn()) + 2 * list->frameWidth() +
                          (bar ? bar->sizeHint().width() : 0));
  }
  QComboBox::showPopup();
}

void TGuardedCombo::hidePopup() {
  QComboBox::hidePopup();
  // Qt closes the list first and reports the entry picked in it afterwards, in
  // the same turn of the event loop: the guard drops only once that is through.
  QTimer::singleShot(0, this, [this] {
    if (!PopupOpen()) FFocusedByClick = false;
  });
}

void TGuardedCombo::mousePressEvent(QMouseEvent* event) {
  FFocusedByClick = true;
  QComboBox::mousePressEvent(event);
}

void TGuardedCombo::focusOutEvent(QFocusEvent* event) {
  // Opening the list takes the focus to it; that is still working with the list.
  if (event->reason() != Qt::PopupFocusReason && !PopupOpen()) FFocusedByClick = false;
  QComboBox::focusOutEvent(event);
}

void TGuardedCombo::wheelEvent(QWheelEvent* event) {
  if (!FFocusedByClick) {
    event->ignore();
    return;
  }
  QComboBox::wheelEvent(event);
}
