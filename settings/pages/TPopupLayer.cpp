/*
 * Covers its window with a dimmed layer that follows the window's size, places the content on it,
 * and hides both when a press lands outside the content.
 */
#include "TPopupLayer.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

TPopupLayer::TPopupLayer(QWidget* window) : QWidget(window) {
  hide();
  window->installEventFilter(this);
  setGeometry(window->rect());
}

void TPopupLayer::SetContent(QWidget* content) {
  FContent = content;
  content->setParent(this);
  content->hide();
}

void TPopupLayer::Popup() {
  setGeometry(parentWidget()->rect());
  Place();
  show();
  raise();
}

void TPopupLayer::Place() {
  if (!FContent) return;
  const QSize s = FContent->size();
  // A third of the spare height goes above: 600 high with content of 300 gives y = 100. Content
  // taller than the layer starts at 0.
  FContent->move((width() - s.width()) / 2, std::max(0, (height() - s.height()) / 3));
}

bool TPopupLayer::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) {
    setGeometry(parentWidget()->rect());
    Place();
  }
  return QWidget::eventFilter(watched, event);
}

void TPopupLayer::mousePressEvent(QMouseEvent* event) {
  // Presses that the content ignores bubble up to here and must not close it.
  if (FContent && FContent->isVisible() && FContent->geometry().contains(event->position().toPoint())) return;
  hide();
  if (FContent) FContent->hide();
  Q_EMIT closedOutside();
}

void TPopupLayer::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0, 0, 0, 60));
}
