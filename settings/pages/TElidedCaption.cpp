/*
 * Keeps the full text in the label and tooltip but paints a version shortened to the present
 * width, recomputed at each paint.
 */
#include "TElidedCaption.h"

#include <QPainter>

TElidedCaption::TElidedCaption(const QString& text, QWidget* parent) : QLabel(parent), FFull(text) {
  setText(text);
  setToolTip(text);
}

QString TElidedCaption::ShownText() const {
  return fontMetrics().elidedText(FFull, Qt::ElideRight, contentsRect().width());
}

void TElidedCaption::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setFont(font());
  p.setPen(palette().color(QPalette::WindowText));
  p.drawText(contentsRect(), int(alignment() | Qt::TextSingleLine), ShownText());
}

// For "Colour" the width is that of "C…" plus margins, which lets a layout squeeze the caption
// below its full text.
QSize TElidedCaption::minimumSizeHint() const {
  const QMargins m = contentsMargins();
  const QString shortest = FFull.isEmpty() ? QString() : FFull.left(1) + QChar(0x2026);
  return {fontMetrics().horizontalAdvance(shortest) + m.left() + m.right(), QLabel::minimumSizeHint().height()};
}
