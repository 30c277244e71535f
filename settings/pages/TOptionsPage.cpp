/*
 * Builds the settings tab's widgets and passes data both ways between them and the settings object
 * given to SetOptions. A click on a strip button goes through PageClicked to SwitchPage, and the
 * strip is then re-read from CurrentItemList, so the settings object decides which button stays
 * down. Rows come the other way: CreateEditor builds one for an item, hands its ownership to the
 * caller and keeps a bare pointer in FRowsOf for RowOf. BeginBusy and EndBusy share a depth
 * counter and must come in pairs.
 */
#include "TOptionsPage.h"

#include "TOptions.h"
#include "TOptionsRow.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

// A row that takes itself out of the page's register when its item frees it.
class TPageRow : public TOptionsRow {
 public:
  // FKey keeps the item's address for the destructor, which uses it as a map key and does not read
  // the item through it.
  TPageRow(TOptionsItem& item, const TRowContext& context, TOptionsPage& page)
      : TOptionsRow(item, context), FPage(page), FKey(&item) {}
  // Runs before the base destructor deletes the panel, so RowOf cannot return a half-destroyed
  // row.
  ~TPageRow() override { FPage.FRowsOf.erase(FKey); }

 private:
  TOptionsPage& FPage;
  const TOptionsItem* FKey;
};

namespace {

enum class TGlyph { Apply, Cancel, Default };

// The bar's icons, drawn in colour when the button acts and in grey when not.
QIcon BarIcon(TGlyph glyph, bool active) {
  QPixmap pm(24, 24);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QColor color = Qt::gray;
  if (active) color = glyph == TGlyph::Apply ? QColor(0, 140, 60) : glyph == TGlyph::Cancel ? QColor(200, 40, 40) : QColor(40, 90, 200);
  p.setPen(QPen(color, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  switch (glyph) {
    case TGlyph::Apply: p.drawPolyline(QPolygonF({QPointF(4, 13), QPointF(10, 19), QPointF(20, 5)})); break;
    case TGlyph::Cancel:
      p.drawLine(QPointF(6, 6), QPointF(18, 18));
      p.drawLine(QPointF(18, 6), QPointF(6, 18));
      break;
    case TGlyph::Default: {
      // Angles count in sixteenths of a degree, anticlockwise from three o'clock: the arc starts
      // at the top (90 * 16) and runs 270 degrees round the left and bottom to the right side,
      // leaving the upper right quarter open for the arrow head.
      p.drawArc(QRectF(4, 4, 16, 16), 90 * 16, 270 * 16);
      QPainterPath head;
      head.moveTo(12, 1);
      head.lineTo(17, 4);
      head.lineTo(12, 7);
      p.setBrush(color);
      p.drawPath(head);
      break;
    }
  }
  return QIcon(pm);
}

// One press of a strip arrow moves the strip this far.
constexpr int StripScrollStep = 150;

QToolButton* StripArrow(QWidget* parent, Qt::ArrowType arrow, const QString& tip) {
  auto* b = new QToolButton(parent);
  b->setArrowType(arrow);
  b->setToolTip(tip);
  b->setAccessibleName(tip);
  b->setAutoRaise(true);
  b->setFixedSize(20, 30);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

QToolButton* BarButton(QWidget* parent, const QString& tip) {
  auto* b = new QToolButton(parent);
  b->setToolTip(tip);
  b->setIconSize(QSize(24, 24));
  b->setAutoRaise(true);
  b->setFixedSize(40, 32);
  return b;
}

}  // namespace

TOptionsPage::TOptionsPage(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* stripRow = new QWidget(this);
  auto* stripLayout = new QHBoxLayout(stripRow);
  stripLayout->setContentsMargins(0, 0, 0, 0);
  stripLayout->setSpacing(0);
  FScrollLeft = StripArrow(stripRow, Qt::LeftArrow, QStringLiteral("左へスクロール"));
  FScrollRight = StripArrow(stripRow, Qt::RightArrow, QStringLiteral("右へスクロール"));
  FStripArea = new QScrollArea(stripRow);
  FStripArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FStripArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FStripArea->setFrameShape(QFrame::NoFrame);
  // The strip fills the viewport while its buttons fit and grows past it when they do not; only
  // then has the hidden scroll bar a range to move in.
  FStripArea->setWidgetResizable(true);
  FStripArea->setFixedHeight(34);
  FMenuBase = new QWidget(FStripArea);
  FStripLayout = new QHBoxLayout(FMenuBase);
  FStripLayout->setContentsMargins(2, 2, 2, 2);
  FStripLayout->setSpacing(2);
  FStripLayout->addStretch(1);
  FStripArea->setWidget(FMenuBase);
  FStripArea->viewport()->installEventFilter(this);
  FButtonGroup = new QButtonGroup(this);
  FButtonGroup->setExclusive(true);
  // idClicked follows clicks, not setChecked, so ShowCheckedPage can correct the buttons without
  // coming back to PageClicked.
  connect(FButtonGroup, &QButtonGroup::idClicked, this, &TOptionsPage::PageClicked);
  stripLayout->addWidget(FScrollLeft);
  stripLayout->addWidget(FStripArea, 1);
  stripLayout->addWidget(FScrollRight);
  layout->addWidget(stripRow);
  connect(FScrollLeft, &QToolButton::clicked, this, [this] { ScrollStrip(-StripScrollStep); });
  connect(FScrollRight, &QToolButton::clicked, this, [this] { ScrollStrip(StripScrollStep); });
  connect(FStripArea->horizontalScrollBar(), &QScrollBar::valueChanged, this, &TOptionsPage::ShowScrollButtonState);
  // A resize or an added button can change the range while the value stays, so the arrows listen
  // to both signals.
  connect(FStripArea->horizontalScrollBar(), &QScrollBar::rangeChanged, this, &TOptionsPage::ShowScrollButtonState);
  ShowScrollButtonState();

  FControlParent = new QScrollArea(this);
  FControlParent->setWidgetResizable(true);
  FControlParent->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FControlParent->setFrameShape(QFrame::NoFrame);
  FContent = new QWidget(FControlParent);
  FRows = new QVBoxLayout(FContent);
  FRows->setContentsMargins(0, 0, 0, 0);
  FRows->setSpacing(0);
  FRows->addStretch(1);
  FControlParent->setWidget(FContent);
  layout->addWidget(FControlParent, 1);

  auto* bar = new QWidget(this);
  auto* barLayout = new QHBoxLayout(bar);
  barLayout->setContentsMargins(4, 2, 4, 2);
  FBusyLabel = new QLabel(QStringLiteral("読み込み中…"), bar);
  FBusyLabel->hide();
  barLayout->addWidget(FBusyLabel);
  barLayout->addStretch(1);
  FDefaultButton = BarButton(bar, QStringLiteral("デフォルト（初期化）"));
  FDefaultButton->setIcon(BarIcon(TGlyph::Default, true));
  FCancelButton = BarButton(bar, QStringLiteral("取り消し"));
  FApplyButton = BarButton(bar, QStringLiteral("適用"));
  barLayout->addWidget(FDefaultButton);
  barLayout->addWidget(FCancelButton);
  barLayout->addWidget(FApplyButton);
  layout->addWidget(bar);
  connect(FApplyButton, &QToolButton::clicked, this, [this] {
    if (FOptions) FOptions->Apply();
  });
  connect(FCancelButton, &QToolButton::clicked, this, [this] {
    if (FOptions) FOptions->Cancel();
  });
  connect(FDefaultButton, &QToolButton::clicked, this, [this] {
    if (FOptions) FOptions->Default();
  });
  // Gives Apply and Cancel their first icons along with their grey starting state.
  ShowButtonState(false, false, true);
}

TOptionsPage::~TOptionsPage() = default;

// With a null pointer the clicks do nothing. An empty font list is filled here because
// CreateEditor passes it on to the rows built later.
void TOptionsPage::SetOptions(TOptions* options) {
  FOptions = options;
  if (!FOptions) return;
  // The font-name editors offer the installed families.
  if (FOptions->FontNames().isEmpty()) FOptions->FontNames() = QFontDatabase::families();
}

// The tag is the button's id in the group and also the index ShowCheckedPage gives to ClassItem,
// so it must match the page's position there.
void TOptionsPage::AddPageButton(const QString& caption, int tag) {
  auto* button = new QToolButton(FMenuBase);
  button->setText(caption);
  button->setCheckable(true);
  button->setFixedWidth(72);
  button->setObjectName(QStringLiteral("AdvancedButtonStyle"));
  button->setToolTip(QStringLiteral("マウスホイールで左右にスクロール"));
  QFont font = button->font();
  font.setPixelSize(11);
  button->setFont(font);
  FButtonGroup->addButton(button, tag);
  // The last layout item is the stretch: with two buttons the count is 3, and the new one goes in
  // at index 2, after them and before the stretch.
  FStripLayout->insertWidget(FStripLayout->count() - 1, button);
  button->installEventFilter(this);
}

QToolButton* TOptionsPage::PageButton(int tag) const { return qobject_cast<QToolButton*>(FButtonGroup->button(tag)); }

void TOptionsPage::PageClicked(int tag) {
  if (!FOptions) return;
  // The exclusive group has already checked the pressed button by now, whatever SwitchPage
  // decides.
  FOptions->SwitchPage(tag);
  // A refused switch leaves the pressed button on the page still shown.
  ShowCheckedPage();
}

void TOptionsPage::ShowCheckedPage() {
  const TOptionsItemList* current = FOptions ? FOptions->CurrentItemList() : nullptr;
  for (QAbstractButton* b : FButtonGroup->buttons()) {
    const int tag = FButtonGroup->id(b);
    // Pages are matched by address. The ClassCount test comes first so that ClassItem is not asked
    // for a tag past the end.
    const bool on = current && FOptions && tag < FOptions->ClassCount() && &FOptions->ClassItem(tag) == current;
    if (on) b->setChecked(true);
  }
  if (!current) {
    // An exclusive group refuses to uncheck its checked button, so the rule is lifted while the
    // buttons are cleared.
    FButtonGroup->setExclusive(false);
    for (QAbstractButton* b : FButtonGroup->buttons()) b->setChecked(false);
    FButtonGroup->setExclusive(true);
  }
}

void TOptionsPage::ScrollStrip(int pixels) {
  QScrollBar* bar = FStripArea->horizontalScrollBar();
  // setValue clamps to the range: at 100 of 180, a step of 150 stops at 180.
  bar->setValue(bar->value() + pixels);
}

void TOptionsPage::ShowScrollButtonState() {
  const QScrollBar* bar = FStripArea->horizontalScrollBar();
  FScrollLeft->setEnabled(bar->value() > bar->minimum());
  FScrollRight->setEnabled(bar->value() < bar->maximum());
}

void TOptionsPage::ShowButtonState(bool applyEnabled, bool cancelEnabled, bool stripEnabled) {
  FApplyButton->setEnabled(applyEnabled);
  FApplyButton->setIcon(BarIcon(TGlyph::Apply, applyEnabled));
  FCancelButton->setEnabled(cancelEnabled);
  FCancelButton->setIcon(BarIcon(TGlyph::Cancel, cancelEnabled));
  // Locks the page buttons only; the scroll arrows sit outside FMenuBase and keep their own state.
  FMenuBase->setEnabled(stripEnabled);
}

void TOptionsPage::ScrollToTop() { FControlParent->verticalScrollBar()->setValue(0); }

void TOptionsPage::BeginBusy() {
  // Only the outermost call acts. Two nested begins take the depth to 2, the first EndBusy leaves
  // 1 and returns, and the second reaches 0 and clears the display.
  if (FBusyDepth++ > 0) return;
  FBusyLabel->show();
  if (BusyStartProc) BusyStartProc();
  QApplication::setOverrideCursor(Qt::BusyCursor);
}

void TOptionsPage::EndBusy() {
  // An end without a begin is ignored. Qt stacks override cursors, so the one pushed by the
  // outermost begin must be popped exactly once.
  if (FBusyDepth == 0 || --FBusyDepth > 0) return;
  FBusyLabel->hide();
  if (BusyEndProc) BusyEndProc();
  QApplication::restoreOverrideCursor();
}

bool TOptionsPage::IsAdvancedPageActive() const { return ActiveProc ? ActiveProc() : isVisible(); }
// Without a callback nothing counts as being edited.
bool TOptionsPage::IsOptionsEditing() const { return EditingProc && EditingProc(); }
void TOptionsPage::ClearOptionsEditing() {
  if (ClearEditingProc) ClearEditingProc();
}

std::unique_ptr<TOptionsItemEditor> TOptionsPage::CreateEditor(TOptionsItem& item) {
  TRowContext context;
  context.Parent = FContent;
  context.Layout = FRows;
  if (FOptions) context.FontNames = FOptions->FontNames();
  context.Picker = PickerProc;
  if (FOptions) context.StartFolder = FOptions->AppFolder();
  // The rows go above the stretch that keeps a short page at the top.
  auto* stretch = FRows->takeAt(FRows->count() - 1);
  auto row = std::make_unique<TPageRow>(item, context, *this);
  FRows->addItem(stretch);
  FRowsOf[&item] = row.get();
  return row;
}

TOptionsRow* TOptionsPage::RowOf(const TOptionsItem& item) const {
  const auto it = FRowsOf.find(&item);
  return it == FRowsOf.end() ? nullptr : it->second;
}

bool TOptionsPage::eventFilter(QObject* watched, QEvent* event) {
  // The wheel over the strip moves it sideways.
  if (event->type() == QEvent::Wheel) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    QScrollBar* bar = FStripArea->horizontalScrollBar();
    const int delta = wheel->angleDelta().y() != 0 ? wheel->angleDelta().y() : wheel->angleDelta().x();
    // A usual mouse notch is 120 units, so turning it towards the user (-120) moves the strip 60
    // pixels to the right. The horizontal delta counts only when the vertical one is 0.
    bar->setValue(bar->value() - delta / 2);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
