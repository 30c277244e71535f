/*
 * A label that paints its own shortened text and reports no width of its own, while text() keeps
 * the full string for measuring and the tool tip.
 */
#include "TElidedLabel.h"

#include <QPainter>
#include <QStyle>

TElidedLabel::TElidedLabel(QWidget* parent) : TElidedLabel(QString(), parent) {}

TElidedLabel::TElidedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  // Ignored lets the layout give the label any width, whatever its hint; together with the
  // zero-width hints below, a long text cannot push the window wider.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  setWordWrap(false);
}

void TElidedLabel::SetText(const QString& text) {
  setText(text);
  setToolTip(fontMetrics().horizontalAdvance(text) > contentsRect().width() ? text : QString());
}

QString TElidedLabel::ShownText() const {
  return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

QSize TElidedLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

QSize TElidedLabel::sizeHint() const { return {0, QLabel::sizeHint().height()}; }

void TElidedLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(palette().color(foregroundRole()));
  p.setFont(font());
  p.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, ShownText());
}
