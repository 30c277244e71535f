/*
 * Implements the editors of a settings row. The number box and the lists pass their Qt change
 * signal to a handler that consults FFocusedByClick: a change is either put back from FValue or
 * stored there and reported through FOnValueChange. The colour field has no such guard: its button
 * hands the field to FPicker, and SetColor updates swatch, code and listener together.
 */
#include "TOptionsEditors.h"

#include "OptionsErrorFile.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

// Eight hex digits, alpha first and padded with zeros: 0x800000FF becomes "#800000FF".
QString ColorCode(TAlphaColor color) {
  return QStringLiteral("#%1").arg(uint(color), 8, 16, QChar(u'0')).toUpper();
}

// ---- TNumberBoxEx

TNumberBoxEx::TNumberBoxEx(QWidget* parent) : QDoubleSpinBox(parent) {
  // A wheel must not give the focus: that would let it change the value.
  setFocusPolicy(Qt::StrongFocus);
  // Reports while typing, not just at the end: entering 125 passes through 1, 12 and 125.
  setKeyboardTracking(true);
  connect(this, &QDoubleSpinBox::valueChanged, this, &TNumberBoxEx::NumberChanged);
}

void TNumberBoxEx::SetInitValue(float value) {
  const QSignalBlocker block(this);
  FValue = value;
  setValue(double(value));
}

void TNumberBoxEx::NumberChanged(double value) {
  if (!FFocusedByClick) {
    // setValue would emit valueChanged again and re-enter this handler while the flag is still
    // off.
    const QSignalBlocker block(this);
    setValue(double(FValue));
    return;
  }
  // FValue is updated first so that a callback reading Value() gets the new number.
  FValue = float(value);
  if (FOnValueChange) FOnValueChange();
}

void TNumberBoxEx::mousePressEvent(QMouseEvent* event) {
  FFocusedByClick = true;
  QDoubleSpinBox::mousePressEvent(event);
}

void TNumberBoxEx::focusInEvent(QFocusEvent* event) {
  FFocusedByClick = true;
  QDoubleSpinBox::focusInEvent(event);
}

void TNumberBoxEx::focusOutEvent(QFocusEvent* event) {
  FFocusedByClick = false;
  QDoubleSpinBox::focusOutEvent(event);
}

void TNumberBoxEx::wheelEvent(QWheelEvent* event) {
  // Not ours to turn: the page under it scrolls.
  if (!FFocusedByClick) {
    // An ignored wheel event goes on to the parent widget, which can then scroll.
    event->ignore();
    return;
  }
  QDoubleSpinBox::wheelEvent(event);
}

// ---- TGuardedCombo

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
  // An open list holds the focus itself, so losing it to the list does not end the user's work
  // here.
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

// ---- TComboBoxEx

TComboBoxEx::TComboBoxEx(QWidget* parent) : TGuardedCombo(parent) {
  connect(this, &QComboBox::currentIndexChanged, this, &TComboBoxEx::SelectionChanged);
}

void TComboBoxEx::SetInitValue(int index) {
  const QSignalBlocker block(this);
  // With signals blocked SelectionChanged does not run, so the accepted index has to be set here
  // by hand.
  FValue = index;
  setCurrentIndex(index);
}

void TComboBoxEx::SelectionChanged(int index) {
  if (!FFocusedByClick) {
    const QSignalBlocker block(this);
    setCurrentIndex(FValue);
    return;
  }
  // Choosing the entry already accepted is no change and is not reported.
  if (index == FValue) return;
  FValue = index;
  if (FOnValueChange) FOnValueChange();
}

// ---- TComboEditEx

TComboEditEx::TComboEditEx(QWidget* parent) : TGuardedCombo(parent) {
  setEditable(true);
  // Text confirmed with Enter stays in the field and is not added to the list of suggestions.
  setInsertPolicy(QComboBox::NoInsert);
  // Clicks land on the text field inside.
  lineEdit()->installEventFilter(this);
  connect(this, &QComboBox::editTextChanged, this, &TComboEditEx::TextChanged);
}

void TComboEditEx::SetInitValue(const QString& text) {
  const QSignalBlocker block(this);
  FValue = text;
  setEditText(text);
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

// Does for the inner text field what mousePressEvent and focusOutEvent do for the combo itself. It
// only watches: the events still go on to the base class.
bool TComboEditEx::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lineEdit()) {
    if (event->type() == QEvent::MouseButtonPress) FFocusedByClick = true;
    if (event->type() == QEvent::FocusOut && !PopupOpen()) FFocusedByClick = false;
  }
  return QComboBox::eventFilter(watched, event);
}

// ---- TColorComboEx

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
    // The discs are 7 wide and start 4.5 apart, so neighbours overlap by 2.5 pixels.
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
  // A plain widget paints its palette's Window colour only with this on; SetColor shows the colour
  // that way.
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
  connect(FGlyph, &QToolButton::clicked, this, [this] {
    // Exceptions must not travel out of a slot through Qt's event loop, so a failing picker is
    // logged here.
    try {
      if (FPicker) FPicker(this);
    } catch (const std::exception& e) {
      WriteOptionsError(QStringLiteral("TColorComboEx.GlyphOnClick"), QString::fromUtf8(e.what()));
    }
  });
  // Comes last because SetColor writes to FColorBox and FLabel, which must exist by then.
  SetColor(0xFFFFFFFFu);
}

QString TColorComboEx::CodeText() const { return FLabel->text(); }

void TColorComboEx::SetColor(TAlphaColor color) {
  try {
    FColor = color;
    QPalette pal = FColorBox->palette();
    // fromRgba keeps the alpha byte; building the QColor from the number directly would make it
    // opaque.
    pal.setColor(QPalette::Window, QColor::fromRgba(color));
    FColorBox->setPalette(pal);
    FLabel->setText(ColorCode(color));
    // Runs on each call, even for an unchanged colour or one set by code, so a handler that calls
    // SetColor on this field would re-enter it. Swatch, code and FColor are already up to date by
    // then.
    if (FOnChange) FOnChange();
  } catch (const std::exception& e) {
    WriteOptionsError(QStringLiteral("TColorComboEx.SetColor"), QString::fromUtf8(e.what()));
  }
}
