/*
 * Fits a label's text to its current width in two steps, a smaller font and then an ellipsis,
 * measured afresh on each call; only the tool tip is stored, so UpdateToolTip must follow a change
 * of text, width or smallest size.
 */
#include "TElidedLabel.h"

#include <QPainter>
#include <QStyle>

TElidedLabel::TElidedLabel(QWidget* parent) : TElidedLabel(QString(), parent) {}

TElidedLabel::TElidedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  setWordWrap(false);
}

// QLabel::setText is not virtual: called directly, it leaves the old tool tip until the next
// resize.
void TElidedLabel::SetText(const QString& text) {
  setText(text);
  UpdateToolTip();
}

void TElidedLabel::UpdateToolTip() { setToolTip(ShownText() != text() ? text() : QString()); }

void TElidedLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  // Laid out after its text was set, or resized with the window: cut or whole now.
  UpdateToolTip();
}

void TElidedLabel::SetSmallestPointSize(double points) {
  FSmallest = points;
  UpdateToolTip();
  update();
}

QFont TElidedLabel::ShownFont() const {
  QFont shown = font();
  // A font sized in pixels reports -1 points, so it is cut but not shrunk.
  if (FSmallest <= 0 || shown.pointSizeF() <= 0) return shown;
  // From 12 points with a smallest of 9.75, shrinking ends at 10 at the latest, as 9.5 is below
  // the limit.
  const int room = contentsRect().width();
  // Half a point at a time: the largest size at which the whole text fits.
  while (QFontMetrics(shown).horizontalAdvance(text()) > room && shown.pointSizeF() - 0.5 >= FSmallest)
    shown.setPointSizeF(shown.pointSizeF() - 0.5);
  return shown;
}

QString TElidedLabel::ShownText() const {
  return QFontMetrics(ShownFont()).elidedText(text(), Qt::ElideRight, contentsRect().width());
}

QSize TElidedLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

QSize TElidedLabel::sizeHint() const { return {0, QLabel::sizeHint().height()}; }

void TElidedLabel::paintEvent(QPaintEvent*) {
  // QLabel's own painting is bypassed, so rich text would show its markup literally.
  QPainter p(this);
  p.setPen(palette().color(foregroundRole()));
  const QFont shown = ShownFont();
  p.setFont(shown);
  p.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine,
             QFontMetrics(shown).elidedText(text(), Qt::ElideRight, contentsRect().width()));
}
