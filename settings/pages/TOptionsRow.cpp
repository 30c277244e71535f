/*
 * Turns one settings item into widgets and carries its value between them and the item. The
 * constructor builds a band for a header, or a panel with caption, editor and hint for the other
 * types, where CreateEditor chooses the editor. Edits go through Report to the item's OnChange,
 * EditedValue reads the widget back as a typed value, and ShowValue writes a value into it.
 * TRowPanel has no inner layout: Arrange places the parts by hand and keeps the height in step
 * with the wrapped hint.
 */
#include "TOptionsRow.h"

#include "OptionsErrorFile.h"
#include "TLog.h"
#include "TOptionsItem.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

constexpr int CaptionLineHeight = 30;
constexpr int RowMargin = 8;
// Colours are written as alpha, red, green, blue, the order QColor::fromRgba reads.
constexpr TAlphaColor SeparatorColor = 0xFFD3D3D3u;
constexpr TAlphaColor BandColor = 0xFFC0C0C0u;
constexpr TAlphaColor HintColor = 0xFF808080u;

QFont SizedFont(const QWidget* w, double pixels) {
  QFont f = w->font();
  // Qt takes whole pixel sizes: the hint's 10.8 becomes 11.
  f.setPixelSize(int(std::lround(pixels)));
  return f;
}

// The row's panel: lays its caption line and hint out itself, since the caption
// must be exactly half the host wide and the row as tall as its wrapped hint.
class TRowPanel : public QWidget {
 public:
  explicit TRowPanel(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
  }

  // Children of the panel, set by CreateControl. Arrange skips those still null, since a resize
  // may come before all are made.
  TElidedCaption* Caption = nullptr;
  QWidget* Editor = nullptr;
  QLabel* Hint = nullptr;

  int HintHeight(int width) const {
    // The floor of 1 keeps a row narrower than its two margins from asking for a negative width.
    return Hint ? Hint->heightForWidth(std::max(1, width - 2 * RowMargin)) : 0;
  }
  bool hasHeightForWidth() const override { return true; }
  // Arrange ends the hint 2 pixels above the bottom, so at this height it starts just under the
  // caption line: a 16-pixel hint gives 48, and 48 - 2 - 16 = 30.
  int heightForWidth(int width) const override { return HintHeight(width) + 28 + 4; }
  // A panel with no width yet is measured as if it were 400 wide.
  QSize sizeHint() const override { return {200, heightForWidth(width() > 0 ? width() : 400)}; }
  QSize minimumSizeHint() const override { return {0, heightForWidth(width() > 0 ? width() : 400)}; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    Arrange();
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(QRect(0, height() - 1, width(), 1), QColor::fromRgba(SeparatorColor));
  }

 public:
  void Arrange() {
    const int w = width();
    // Half the row for the caption; on a narrow row the value comes first and
    // the caption, which elides, gives way down to a third.
    int captionWidth = int(std::lround(w / 2.0));
    if (Editor) {
      const int editorNeeds = std::max(Editor->minimumSizeHint().width(), Editor->minimumWidth());
      // With an editor needing 150, a row of 400 keeps the half, 200. At 300 the caption gets 300
      // - 24 - 150 = 126 and the editor its full 150. At 240 only 66 would be left, so the third,
      // 80, wins and the editor is squeezed.
      captionWidth = std::max(w / 3, std::min(captionWidth, w - 3 * RowMargin - editorNeeds));
    }
    if (Caption) Caption->setGeometry(RowMargin, 0, captionWidth, CaptionLineHeight);
    if (Editor) {
      const int eh = Editor->sizeHint().height();
      const int top = (CaptionLineHeight - eh) / 2;
      const int left = RowMargin + captionWidth + RowMargin;
      // An editor with a maximum width of its own takes exactly that; others fill the row up to
      // the right margin.
      const int ew = Editor->maximumWidth() < QWIDGETSIZE_MAX ? Editor->maximumWidth()
                                                             : std::max(0, w - left - RowMargin);
      Editor->setGeometry(left, top, ew, eh);
    }
    if (Hint) {
      const int hh = HintHeight(w);
      Hint->setGeometry(RowMargin, height() - 2 - hh, std::max(0, w - 2 * RowMargin), hh);
    }
    // Changing the height brings another resizeEvent and so a second pass, which places the hint
    // against the new bottom. The wanted height depends on the width, not on the height, so that
    // pass finds them equal and stops.
    if (const int h = heightForWidth(w); h != height()) setFixedHeight(h);
  }
};

// A grey section band.
class TBandPanel : public QWidget {
 public:
  TBandPanel(const QString& caption, QWidget* parent) : QWidget(parent) {
    setFixedHeight(20);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor::fromRgba(BandColor));
    setPalette(pal);
    Caption = new TElidedCaption(caption, this);
    Caption->setFont(SizedFont(this, 13));
    Caption->setToolTip(QString());
  }
  TElidedCaption* Caption;

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    const int h = Caption->sizeHint().height();
    // Centred in the 20-pixel band: a caption 17 high leaves 3 to spare and sits at 1.5, rounded
    // to 2.
    Caption->setGeometry(8, int(std::lround((height() - h) / 2.0)), std::max(0, width() - 16), h);
  }
};

// A field with buttons placed inside it at its right end.
QToolButton* AddInnerButton(QLineEdit* field, int width, const QIcon& icon, const QString& tip) {
  // The button is a child laid over the field, so the right text margin keeps typed text from
  // running under it: a width of 18 reserves 20. setTextMargins replaces earlier margins, so the
  // room is for one button.
  auto* button = new QToolButton(field);
  button->setCursor(Qt::ArrowCursor);
  button->setAutoRaise(true);
  button->setIcon(icon);
  button->setToolTip(tip);
  button->setFixedWidth(width);
  button->setFocusPolicy(Qt::NoFocus);
  field->setTextMargins(0, 0, width + 2, 0);
  struct Placer : QObject {
    QToolButton* B;
    // Owned by the button, so it goes with the row.
    explicit Placer(QToolButton* b) : QObject(b), B(b) {}
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::Resize || e->type() == QEvent::Show) {
        auto* f = static_cast<QWidget*>(o);
        // As high as the field inside its frame, which is lower than a free button.
        B->setFixedHeight(std::max(0, f->height() - 2));
        // In a field 200 wide and 24 high, an 18-wide button lands at x = 181, y = 1 and is 22
        // high.
        B->setGeometry(f->width() - B->width() - 1, 1, B->width(), f->height() - 2);
      }
      // False lets the field handle the event itself as well.
      return false;
    }
  };
  field->installEventFilter(new Placer(button));
  return button;
}

QIcon EyeIcon() {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(80, 80, 80), 1.4));
  p.drawEllipse(QRectF(1.5, 4.5, 13, 7));
  p.setBrush(QColor(80, 80, 80));
  p.drawEllipse(QRectF(6, 6, 4, 4));
  return QIcon(pm);
}

QIcon FolderIcon() {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // A one-pixel pen on half coordinates covers whole pixels, which keeps the outline sharp.
  p.setPen(QPen(QColor(150, 110, 30), 1));
  p.setBrush(QColor(240, 200, 90));
  p.drawRect(QRectF(1.5, 4.5, 13, 9));
  p.drawRect(QRectF(1.5, 2.5, 5, 2));
  return QIcon(pm);
}

// Keeps trailing zeros: 1.5 with two digits reads 1.50.
QString ZeroDecimalsText(float v, int digits) { return QString::number(double(v), 'f', digits); }

}  // namespace

TOptionsRow::TOptionsRow(TOptionsItem& item, const TRowContext& context) : FItem(item) {
  // Holds Report back until the constructor is done, because the item has not received this row
  // yet.
  FFilling = true;
  try {
    if (item.ItemType() == itHeader)
      CreateHeader(context);
    else
      CreateControl(context);
  } catch (const std::exception& e) {
    // A failed build is logged and the row lives on with whatever was made. FPanel is set before
    // the parts are added, so the destructor still frees them, and a missing FControl makes
    // EditedValue return the item's own value.
    WriteOptionsError(item.ItemType() == itHeader ? QStringLiteral("TOptionsItem.CreateHeader")
                                                  : QStringLiteral("TOptionsItem.CreateControl"),
                      ExceptionText(e));
  }
  FFilling = false;
}

// FPanel is a QPointer and turns null when the parent deletes the panel first, so the panel is
// deleted once either way. Caption, editor and hint are its children and go with it.
TOptionsRow::~TOptionsRow() {
  // The page may already be gone with its window; the row then went with it.
  delete FPanel.data();
}

// A band has no FControl, so ShowValue leaves it alone and EditedValue gives the stored value.
void TOptionsRow::CreateHeader(const TRowContext& context) {
  auto* band = new TBandPanel(FItem.Caption(), context.Parent);
  FPanel = band;
  FCaption = band->Caption;
  if (context.Layout) context.Layout->addWidget(band);
  // A widget created under a visible parent starts hidden.
  band->show();
}

void TOptionsRow::CreateControl(const TRowContext& context) {
  auto* panel = new TRowPanel(context.Parent);
  FPanel = panel;
  FCaption = new TElidedCaption(FItem.Caption(), panel);
  FCaption->setFont(SizedFont(panel, 13));
  FCaption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  panel->Caption = FCaption;
  FHintLabel = new QLabel(FItem.HintText(), panel);
  FHintLabel->setWordWrap(true);
  FHintLabel->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
  FHintLabel->setFont(SizedFont(panel, 10.8));
  QPalette hp = FHintLabel->palette();
  hp.setColor(QPalette::WindowText, QColor::fromRgba(HintColor));
  FHintLabel->setPalette(hp);
  panel->Hint = FHintLabel;
  FControl = CreateEditor(context);
  panel->Editor = FControl;
  if (context.Layout) context.Layout->addWidget(panel);
  panel->show();
  // Caption, editor and hint are all set now; an earlier resize could have placed only some of
  // them.
  panel->Arrange();
}

// Each editor gets its value first and its callback after, so filling it reports nothing. The
// callbacks capture this, which stays valid because the row's destructor deletes the widgets too.
QWidget* TOptionsRow::CreateEditor(const TRowContext& context) {
  QWidget* parent = FPanel;
  const TOptionsValue& value = FItem.Value();
  switch (FItem.ItemType()) {
    case itInteger:
    case itSingle: {
      auto* box = new TNumberBoxEx(parent);
      const bool integer = FItem.ItemType() == itInteger;
      box->setDecimals(integer ? 0 : FItem.Digits());
      if (FItem.Min() == 0 && FItem.Max() == 0) {
        // No range in the definition: the box must still hold what is stored.
        box->setRange(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
        box->setSingleStep(1);
      } else {
        // Bounds of an integer item are cut towards zero: -1.5 to 10.9 becomes -1 to 10.
        box->setRange(integer ? std::trunc(FItem.Min()) : FItem.Min(), integer ? std::trunc(FItem.Max()) : FItem.Max());
        box->setSingleStep(integer ? std::trunc(FItem.Step()) : FItem.Step());
      }
      box->SetInitValue(value.AsFloat());
      // A fractional item with no digits gets no tooltip.
      if (integer)
        box->setToolTip(QStringLiteral("初期値: ") + QString::number(FItem.DefaultValue().AsInt()));
      else if (FItem.Digits() >= 1)
        box->setToolTip(QStringLiteral("初期値: ") + ZeroDecimalsText(FItem.DefaultValue().AsFloat(), FItem.Digits()));
      box->SetOnValueChange([this] { Report(); });
      return box;
    }
    case itBoolean: {
      auto* check = new QCheckBox(parent);
      const auto label = [check] { check->setText(check->isChecked() ? QStringLiteral("はい") : QStringLiteral("いいえ")); };
      check->setChecked(value.AsBool());
      label();
      QObject::connect(check, &QCheckBox::toggled, check, [this, label] {
        label();
        Report();
      });
      return check;
    }
    case itStrList: {
      auto* list = new TComboBoxEx(parent);
      // Empty parts keep their place, so "a,,c" gives three entries and later positions do not
      // shift.
      list->addItems(FItem.ArrayStr().split(u','));
      list->SetInitValue(value.AsInt());
      list->SetOnValueChange([this] { Report(); });
      return list;
    }
    case itColor: {
      auto* field = new TColorComboEx(parent);
      field->SetColor(value.AsColor());  // before the callback: building reports nothing
      field->SetPicker(context.Picker);
      field->SetOnChange([this] { Report(); });
      return field;
    }
    case itString:
      // A text item whose key contains FontName, in upper or lower case, gets the list of
      // families; other text items fall through to the plain field.
      if (FItem.KeyName().contains(QStringLiteral("FontName"), Qt::CaseInsensitive)) {
        auto* edit = new TComboEditEx(parent);
        edit->addItems(context.FontNames);
        edit->SetInitValue(value.AsText());
        edit->SetOnValueChange([this] { Report(); });
        return edit;
      }
      [[fallthrough]];
    case itPassword:
    case itFolder:
    case itFile: {
      auto* field = new QLineEdit(parent);
      field->setText(value.AsText());
      // A long address reads from its start.
      field->setCursorPosition(0);
      QObject::connect(field, &QLineEdit::textChanged, field, [this] { Report(); });
      // The push server key is a secret like a password: shown masked on the page,
      // stored as it always was.
      const bool secret = FItem.ItemType() == itPassword ||
                          (FItem.Section() == QStringLiteral("Notification") && FItem.KeyName() == QStringLiteral("ServerKey"));
      if (secret) {
        field->setEchoMode(QLineEdit::Password);
        FSubControl = AddInnerButton(field, 18, EyeIcon(), QStringLiteral("押している間表示します"));
        // Changing the echo mode leaves the text alone, so showing the secret reports no change.
        QObject::connect(FSubControl, &QToolButton::pressed, field, [field] { field->setEchoMode(QLineEdit::Normal); });
        QObject::connect(FSubControl, &QToolButton::released, field, [field] { field->setEchoMode(QLineEdit::Password); });
      } else if (FItem.ItemType() == itFolder || FItem.ItemType() == itFile) {
        const bool folder = FItem.ItemType() == itFolder;
        FEditButton = AddInnerButton(field, folder ? 18 : 15, FolderIcon(), QStringLiteral("参照"));
        // Copied, because the caller's context is gone by the time the button is clicked.
        const QString start = context.StartFolder;
        QObject::connect(FEditButton, &QToolButton::clicked, field, [field, folder, start] {
          const QString chosen = folder ? QFileDialog::getExistingDirectory(field, QStringLiteral("フォルダを選択"), start)
                                        : QFileDialog::getOpenFileName(field, QString(), start);
          // A cancelled dialog returns an empty string and the old text stays; a choice raises
          // textChanged and is reported like typing.
          if (!chosen.isEmpty()) field->setText(chosen);
        });
      }
      return field;
    }
    case itHeader: break;
  }
  return nullptr;
}

void TOptionsRow::Report() {
  if (!FFilling) FItem.OnChange();
}

// The casts find the kind of widget CreateEditor made; a null FControl matches none and nothing
// happens. FFilling stays false here, so it does not hold Report back.
void TOptionsRow::ShowValue(const TOptionsValue& value) {
  if (auto* box = qobject_cast<TNumberBoxEx*>(FControl)) {
    box->SetInitValue(value.AsFloat());
  } else if (auto* check = qobject_cast<QCheckBox*>(FControl)) {
    // The blocker also stops the handler that updates the label, so the text is set by hand below.
    const QSignalBlocker block(check);
    check->setChecked(value.AsBool());
    check->setText(check->isChecked() ? QStringLiteral("はい") : QStringLiteral("いいえ"));
  } else if (auto* list = qobject_cast<TComboBoxEx*>(FControl)) {
    list->SetInitValue(value.AsInt());
  } else if (auto* edit = qobject_cast<TComboEditEx*>(FControl)) {
    edit->SetInitValue(value.AsText());
  } else if (auto* field = qobject_cast<TColorComboEx*>(FControl)) {
    field->SetColor(value.AsColor());  // reports a change, like every colour shown
  } else if (auto* line = qobject_cast<QLineEdit*>(FControl)) {
    const QSignalBlocker block(line);
    line->setText(value.AsText());
    line->setCursorPosition(0);
  }
}

// An integer item is rounded to the nearest whole number, so 2.6 gives 3; a fractional one is
// passed on as the box holds it.
TOptionsValue TOptionsRow::EditedValue() const {
  if (auto* box = qobject_cast<TNumberBoxEx*>(FControl))
    return FItem.ItemType() == itInteger ? TOptionsValue(int32_t(std::lround(box->Value()))) : TOptionsValue(box->Value());
  if (auto* check = qobject_cast<QCheckBox*>(FControl)) return TOptionsValue(check->isChecked());
  if (auto* list = qobject_cast<TComboBoxEx*>(FControl)) return TOptionsValue(int32_t(list->Value()));
  if (auto* edit = qobject_cast<TComboEditEx*>(FControl)) return TOptionsValue(edit->Value());
  // The same 32 bits are carried as a signed number, so opaque white, 0xFFFFFFFF, becomes -1.
  if (auto* field = qobject_cast<TColorComboEx*>(FControl)) return TOptionsValue(int32_t(field->Color()));
  if (auto* line = qobject_cast<QLineEdit*>(FControl)) return TOptionsValue(line->text());
  return FItem.Value();
}

// Serves bands and control rows alike. The caption is null when building failed before it was
// made.
void TOptionsRow::SetCaptionColor(TAlphaColor color) {
  if (!FCaption) return;
  QPalette pal = FCaption->palette();
  pal.setColor(QPalette::WindowText, QColor::fromRgba(color));
  FCaption->setPalette(pal);
  FCaption->update();
}
