/*
 * Draws one tile of the panel entirely in paintEvent; the setters only store a value and ask for a
 * repaint. Painting goes from the caption bar to the note and then to a glyph or a text, and the
 * kind given at construction decides which of these apply. The caption and the body have separate
 * enabled flags, both off at first, so a new tile is dimmed until its owner enables it.
 */
#include "TEEWTile.h"

#include "MiscPlatform.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace {
constexpr int CaptionHeight = 15;
constexpr double DimOpacity = 0.3;
}  // namespace

TEEWTile::TEEWTile(TKind kind, const QString& caption, QWidget* parent)
    : QWidget(parent), FKind(kind), FCaption(caption) {
  setMinimumSize(44, 46);
}

void TEEWTile::SetTileEnabled(bool enabled) {
  FEnabled = enabled;
  // update() only schedules a paint, so several setters called in a row normally cost one repaint.
  update();
}

void TEEWTile::SetCaptionEnabled(bool enabled) {
  FCaptionEnabled = enabled;
  update();
}

void TEEWTile::SetText(const QString& text, QColor color) {
  FText = text;
  FColor = color;
  update();
}

void TEEWTile::SetGlyph(const QPixmap& glyph) {
  FGlyph = glyph;
  update();
}

void TEEWTile::SetNote(const QString& note) {
  FNote = note;
  update();
}

void TEEWTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF all = rect();
  p.fillRect(all, QColor(0xFFF4F4F4u));
  QRectF body = all;

  if (FKind != tkCountDown) {
    const QRectF bar(0, 0, width(), CaptionHeight);
    p.setOpacity(FCaptionEnabled ? 1.0 : DimOpacity);
    p.fillRect(bar, Qt::black);
    // A long caption ("マグニチュード") shrinks to the tile rather than being cut.
    QFont f = font();
    f.setPointSizeF(std::min(7.5, FitFontSize(FCaption, f, width() - 4.0)));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(bar, Qt::AlignCenter, FCaption);
    body.setTop(CaptionHeight);
  }

  // The painter keeps its opacity, so it must be set again here or the caption's dimming would
  // carry over to the body.
  p.setOpacity(FEnabled ? 1.0 : DimOpacity);
  if (!FNote.isEmpty()) {
    // Under the caption bar, at the right: small, so the value keeps its room.
    QFont f = font();
    f.setPointSizeF(6.5);
    p.setFont(f);
    p.setPen(QColor(0xFF505050u));
    p.drawText(body.adjusted(2, 0, -2, 0), Qt::AlignRight | Qt::AlignTop, FNote);
  }
  if (FKind == tkGlyph) {
    if (!FGlyph.isNull()) {
      // The glyph stays square: a 62 by 50 tile leaves a body of 62 by 35 under the bar, so the
      // side is 31, centred.
      const double side = std::min(body.width(), body.height()) - 4;
      const QRectF target(body.center().x() - side / 2, body.center().y() - side / 2, side, side);
      p.drawPixmap(target, FGlyph, FGlyph.rect());
    }
    return;
  }
  QFont big = font();
  big.setBold(true);
  QString number = FText;
  QString before, after;
  if (FKind == tkCountDown) {
    // "あと 12 秒": the words small around the large number, all on one line.
    static const QString Prefix = QStringLiteral("あと "), Suffix = QStringLiteral(" 秒");
    // The length test asks for at least one character between the two words. Other texts, such as
    // "到達", stay whole in `number` and are centred without side words.
    if (FText.startsWith(Prefix) && FText.endsWith(Suffix) && FText.size() > Prefix.size() + Suffix.size()) {
      before = Prefix.trimmed();
      after = Suffix.trimmed();
      number = FText.mid(Prefix.size(), FText.size() - Prefix.size() - Suffix.size());
    }
  }
  // Up to three characters, such as "120", get the large size.
  big.setPointSizeF(number.size() > 3 ? 11 : 17);
  QFont small = font();
  small.setPointSizeF(8);
  const QFontMetricsF bigMetrics(big), smallMetrics(small);
  const double gap = 1;
  const double sides = before.isEmpty() ? 0 : smallMetrics.horizontalAdvance(before) + smallMetrics.horizontalAdvance(after) + 2 * gap;
  // A narrow tile shrinks the number rather than cutting it.
  const double room = body.width() - 2 - sides;
  // The room can be tiny or negative on a very narrow tile, and then no fitting is tried.
  // Otherwise 6 points is the lower limit.
  if (bigMetrics.horizontalAdvance(number) > room && room > 4)
    big.setPointSizeF(std::max(6.0, FitFontSize(number, big, room)));
  // Measured afresh, because bigMetrics still describes the font before it was shrunk.
  const double numberWidth = QFontMetricsF(big).horizontalAdvance(number);
  // The left edge of the whole group, so that words and number are centred together; x then moves
  // right past each part drawn.
  double x = body.center().x() - (numberWidth + sides) / 2;
  if (!before.isEmpty()) {
    p.setFont(small);
    p.setPen(Qt::black);
    const double w = smallMetrics.horizontalAdvance(before);
    p.drawText(QRectF(x, body.top(), w, body.height()), Qt::AlignLeft | Qt::AlignVCenter, before);
    x += w + gap;
  }
  p.setFont(big);
  p.setPen(FColor);
  if (before.isEmpty()) {
    p.drawText(body, Qt::AlignCenter, number);
    return;
  }
  p.drawText(QRectF(x, body.top(), numberWidth, body.height()), Qt::AlignLeft | Qt::AlignVCenter, number);
  x += numberWidth + gap;
  p.setFont(small);
  p.setPen(Qt::black);
  p.drawText(QRectF(x, body.top(), smallMetrics.horizontalAdvance(after) + 1, body.height()), Qt::AlignLeft | Qt::AlignVCenter,
             after);
}
