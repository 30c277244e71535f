/*
 * Shows one colour as a swatch and a hexadecimal code, with a button that asks for another. The
 * button only calls FPicker; the chosen colour comes back through SetColor, which stores it,
 * repaints the field and then calls FOnChange. Standard exceptions thrown by either callback go to
 * WriteOptionsError and do not reach the event loop.
 */
#include "TColorComboEx.h"

#include "OptionsErrorFile.h"
#include "TLog.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

QString ColorCode(TAlphaColor color) {
  // Padding to eight digits keeps a zero alpha visible: 0x000080FF gives "#000080FF".
  return QStringLiteral("#%1").arg(uint(color), 8, 16, QChar(u'0')).toUpper();
}

namespace {

QIcon PickerGlyph() {
  QPixmap pm(16, 14);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor colors[] = {QColor(230, 60, 60), QColor(60, 170, 60), QColor(60, 90, 230)};
  for (int i = 0; i < 3; ++i) {
    p.setBrush(colors[i]);
    p.setPen(Qt::NoPen);
    // The circles start at x = 1, 5.5 and 10 and are 7 wide, so each later one overlaps the one
    // before by 2.5.
    p.drawEllipse(QRectF(1 + i * 4.5, 3, 7, 7));
  }
  return QIcon(pm);
}

}  // namespace

TColorComboEx::TColorComboEx(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("ColorCombo"));
  setFixedSize(100, 22);
  setStyleSheet(QStringLiteral("#ColorCombo { background: white; border: 1px solid #797979; }"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  FColorBox = new QWidget(this);
  FColorBox->setFixedWidth(14);
  FColorBox->setAutoFillBackground(true);
  layout->addSpacing(4);
  auto* swatchHolder = new QVBoxLayout;
  swatchHolder->setContentsMargins(0, 4, 0, 4);
  swatchHolder->addWidget(FColorBox);
  layout->addLayout(swatchHolder);
  layout->addSpacing(2);
  FLabel = new QLabel(this);
  QFont font = FLabel->font();
  font.setPointSizeF(10.5 * 72.0 / 96.0);  // 10.5 logical pixels
  FLabel->setFont(font);
  layout->addWidget(FLabel, 1);
  FGlyph = new QToolButton(this);
  FGlyph->setFixedSize(18, 16);
  FGlyph->setAutoRaise(true);
  FGlyph->setIcon(PickerGlyph());
  FGlyph->setToolTip(QStringLiteral("色を選択"));
  layout->addSpacing(2);
  layout->addWidget(FGlyph);
  layout->addSpacing(1);
  // The code must show whole: the frame grows past its 100 pixels when the
  // font's digits need it.
  QString widest(QStringLiteral("#"));
  // Digit widths can differ in a proportional font, so the widest of the sixteen is repeated eight
  // times.
  for (int i = 0; i < 8; ++i) {
    QChar digit = u'0';
    for (const QChar c : QStringLiteral("0123456789ABCDEF"))
      if (FLabel->fontMetrics().horizontalAdvance(c) > FLabel->fontMetrics().horizontalAdvance(digit)) digit = c;
    widest += digit;
  }
  const int codeWidth = FLabel->fontMetrics().horizontalAdvance(widest) + 2;
  FLabel->setMinimumWidth(codeWidth);
  // The terms follow the layout from left to right, with 2 at the end for the border. All but the
  // code add up to 43, so the frame grows once codeWidth passes 57.
  setFixedWidth(std::max(100, 4 + 14 + 2 + codeWidth + 2 + 18 + 1 + 2));
  connect(FGlyph, &QToolButton::clicked, this, [this] {
    try {
      if (FPicker) FPicker(this);
    } catch (const std::exception& e) {
      WriteOptionsError(QStringLiteral("TColorComboEx.GlyphOnClick"), ExceptionText(e));
    }
  });
  // No change handler can be set yet, so this first colour is not reported.
  SetColor(0xFFFFFFFFu);
}

QString TColorComboEx::CodeText() const { return FLabel->text(); }

void TColorComboEx::SetColor(TAlphaColor color) {
  try {
    FColor = color;
    QPalette pal = FColorBox->palette();
    pal.setColor(QPalette::Window, QColor::fromRgba(color));
    FColorBox->setPalette(pal);
    FLabel->setText(ColorCode(color));
    // Called last, so that the handler reads the new colour, and also when the colour is the same
    // as before.
    if (FOnChange) FOnChange();
  } catch (const std::exception& e) {
    WriteOptionsError(QStringLiteral("TColorComboEx.SetColor"), ExceptionText(e));
  }
}
