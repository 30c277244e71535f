#include "TEEWTile.h"

#include "MiscPlatform.h"

#include <QPainter>

#include <algorithm>

namespace {
constexpr int CaptionHeight = 15;
constexpr double DimOpacity = 0.3;
}  // namespace

TEEWTile::TEEWTile(TKind kind, const QString& caption, QWidget* parent)
    : QWidget(parent), FKind(kind), FCaption(caption) {
  setMinimumSize(50, 60);
}

void TEEWTile::SetTileEnabled(bool enabled) {
  FEnabled = enabled;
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

  p.setOpacity(FEnabled ? 1.0 : DimOpacity);
  if (FKind == tkGlyph) {
    if (!FGlyph.isNull()) {
      const double side = std::min(body.width(), body.height()) - 4;
      const QRectF target(body.center().x() - side / 2, body.center().y() - side / 2, side, side);
      p.drawPixmap(target, FGlyph, FGlyph.rect());
    }
    return;
  }
  QFont big = font();
  big.setBold(true);
  if (FKind == tkCountDown) {
    QFont small = font();
    small.setPointSizeF(8);
    p.setFont(small);
    p.setPen(Qt::black);
    const double third = body.height() / 4;
    p.drawText(QRectF(body.left(), body.top(), body.width(), third), Qt::AlignCenter, QStringLiteral("あと"));
    p.drawText(QRectF(body.left(), body.bottom() - third, body.width(), third), Qt::AlignCenter,
               QStringLiteral("秒"));
    body.adjust(0, third, 0, -third);
  }
  big.setPointSizeF(FText.size() > 3 ? 11 : 17);
  p.setFont(big);
  p.setPen(FColor);
  p.drawText(body, Qt::AlignCenter, FText);
}
