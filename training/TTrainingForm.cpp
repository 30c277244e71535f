/*
 * Builds the training page and connects its widgets to the catalogue and the replay. A search
 * fills FLines and the event list in the same order, a click on an event's arrow makes it FMainRec
 * and shows its reports, and the start button hands FMainRec to FReplay. From then on FTimer1
 * drives the replay one tick at a time until it ends or is cancelled. FTimer2 separately counts
 * down to the release of the catalogue once the page has been left. The three tabs share one
 * status label and one details section below them.
 */
#include "TTrainingForm.h"

#include "DateTimeUtils.h"
#include "TClock.h"
#include "TClosing.h"
#include "TEpicenterTable.h"
#include "TLog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <exception>

namespace {

// Width of the arrow strip in pixels. The delegate paints the arrow in it and the click handler
// tests against it, so both must use this one value.
constexpr int AccessoryWidth = 28;
constexpr int64_t ReleaseAfterMSecs = 240000;
constexpr int EventRole = Qt::UserRole;
constexpr int CodeRole = Qt::UserRole + 1;
constexpr int NameRole = Qt::UserRole + 2;

// Event lines end in an arrow: a click on it opens the event's reports.
class TAccessoryDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The base class draws the line in a rectangle shortened by the strip, so that wrapped text does
  // not run under the arrow. Pen and font are restored afterwards because the view uses the same
  // painter for the following lines.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem o = option;
    o.rect.setRight(o.rect.right() - AccessoryWidth);
    QStyledItemDelegate::paint(painter, o, index);
    painter->save();
    painter->setPen(QColor(0x80, 0x80, 0x80));
    QFont f = painter->font();
    f.setPointSizeF(f.pointSizeF() * 1.6);
    painter->setFont(f);
    const QRect arrow(option.rect.right() - AccessoryWidth, option.rect.top(), AccessoryWidth, option.rect.height());
    painter->drawText(arrow, Qt::AlignCenter, QStringLiteral("›"));
    painter->restore();
  }
};

bool ModifierHeld() {
  return (QApplication::keyboardModifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != 0;
}

QDate DateOf(TDateTime t) {
  const TDateTimeParts p = DecodeDateTime(t);
  return QDate(p.Year, p.Month, p.Day);
}

// The button only turns its own arrow; the caller connects `toggled` to whatever section it opens.
// The button is also the context object of the connection, so the lambda goes away with it.
QToolButton* Expander(const QString& caption, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setText(caption);
  b->setCheckable(true);
  b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  b->setArrowType(Qt::RightArrow);
  b->setAutoRaise(true);
  QObject::connect(b, &QToolButton::toggled, b, [b](bool on) { b->setArrowType(on ? Qt::DownArrow : Qt::RightArrow); });
  return b;
}

}  // namespace

// FReplay receives the member FWarningInForce, because the parameter has already been moved from.
// This works only while FWarningInForce is declared before FReplay in the class, since members are
// initialised in declaration order. The clock is captured by reference and must outlive the page.
TTrainingForm::TTrainingForm(TQueueSlot<TEEWRec>& injection, const TClock& clock, const TClosing& closing,
                             const QString& appFolder, std::function<bool()> warningInForce, QWidget* parent)
    : QWidget(parent),
      FInjection(injection),
      FClock(clock),
      FClosing(closing),
      FAppFolder(appFolder),
      FWarningInForce(std::move(warningInForce)),
      FReplay(injection, [&clock] { return clock.Now(); }, FWarningInForce) {
  FInjection.Create();
  // The page takes the window's width; its lines never widen the narrow window.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  // Everything scrolls as one: with the search, the recordings and the details
  // open, a narrow or short window scrolls instead of pressing rows together.
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroller = new QScrollArea(this);
  scroller->setObjectName(QStringLiteral("TrainingScroller"));
  scroller->setWidgetResizable(true);
  scroller->setFrameShape(QFrame::NoFrame);
  outer->addWidget(scroller);
  auto* content = new QWidget(scroller);
  auto* root = new QVBoxLayout(content);
  root->setContentsMargins(4, 4, 4, 4);
  FTabs = new QStackedWidget(this);
  // The pages must be added in the order of TTab, because the enum values are used directly as
  // stack indexes: events 0, picker 1, reports 2.
  FTabs->addWidget(BuildEventsTab());
  FTabs->addWidget(BuildPickerTab());
  FTabs->addWidget(BuildReportsTab());
  root->addWidget(FTabs, 1);

  // The details section is added below the stack, not inside a page, so it stays in place
  // whichever tab is shown.
  FDetailsToggle = Expander(QStringLiteral("訓練報の詳細"), this);
  root->addWidget(FDetailsToggle);
  FDetailsBody = new QWidget(this);
  auto* details = new QHBoxLayout(FDetailsBody);
  details->setContentsMargins(0, 0, 0, 0);
  FDetails = new QPlainTextEdit(FDetailsBody);
  FDetails->setReadOnly(true);
  FDetails->setFixedHeight(150);
  details->addWidget(FDetails, 1);
  auto* copy = new QToolButton(FDetailsBody);
  copy->setText(QStringLiteral("コピー"));
  details->addWidget(copy, 0, Qt::AlignTop);
  connect(copy, &QToolButton::clicked, this, [this] { QApplication::clipboard()->setText(FDetails->toPlainText()); });
  root->addWidget(FDetailsBody);
  FDetailsBody->hide();
  connect(FDetailsToggle, &QToolButton::toggled, this, &TTrainingForm::SetDetailsOpen);
  scroller->setWidget(content);

  FTimer1 = new QTimer(this);
  // The replay is polled ten times a second. Timer1Timer stops and restarts the timer itself, so
  // the interval is counted from the end of one tick to the next.
  FTimer1->setInterval(100);
  connect(FTimer1, &QTimer::timeout, this, &TTrainingForm::Timer1Timer);
  FTimer2 = new QTimer(this);
  FTimer2->setInterval(1000);
  connect(FTimer2, &QTimer::timeout, this, &TTrainingForm::Timer2Timer);

  // The date fields and the picker list are created by the Build methods above, so they can be
  // filled only from here on. Until a catalogue is loaded, the search period is just today.
  const QDate today = DateOf(FClock.Now());
  FStartDate->setDate(today);
  FEndDate->setDate(today);
  FillPicker();
  FTabs->setCurrentIndex(tbEvents);
}

TTrainingForm::~TTrainingForm() {
  // The timers stop first so that no tick can reach the data being released. An exception must not
  // leave a destructor, as that would end the program, hence the catch-all.
  try {
    FTimer1->stop();
    FTimer2->stop();
    FLines.clear();
    FMainRec.reset();
    FCatalogue.ClearEEWList();
    // Whatever the monitor has not taken yet goes with the queue.
    FInjection.Detach();
  } catch (...) {
  }
}

// Creates the search fields, the sort bar, the status label and the event list that the rest of
// the class uses without null checks, so the constructor has to call it before anything sets a
// status or shows lines.
QWidget* TTrainingForm::BuildEventsTab() {
  auto* page = new QWidget(this);
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(0, 0, 0, 0);

  auto* header = new QHBoxLayout;
  FSearchToggle = Expander(QStringLiteral("検索"), page);
  header->addWidget(FSearchToggle);
  header->addStretch(1);
  FCancelButton = new QPushButton(QStringLiteral("訓練報をキャンセルする"), page);
  FCancelButton->hide();
  header->addWidget(FCancelButton);
  v->addLayout(header);
  connect(FCancelButton, &QPushButton::clicked, this, &TTrainingForm::SpeedButton7Click);

  FSearchBody = new QWidget(page);
  auto* g = new QGridLayout(FSearchBody);
  g->setContentsMargins(4, 0, 4, 0);
  // The two dates take a line of their own: beside the captions they would not fit the narrow window.
  g->addWidget(new QLabel(QStringLiteral("期間:"), FSearchBody), 0, 0, 1, 2);
  auto* period = new QHBoxLayout;
  FStartDate = new QDateEdit(FSearchBody);
  FEndDate = new QDateEdit(FSearchBody);
  for (QDateEdit* d : {FStartDate, FEndDate}) {
    d->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    d->setCalendarPopup(true);
  }
  period->addWidget(FStartDate);
  period->addWidget(new QLabel(QStringLiteral("～"), FSearchBody));
  period->addWidget(FEndDate);
  g->addLayout(period, 1, 0, 1, 2);
  g->addWidget(new QLabel(QStringLiteral("マグニチュード:"), FSearchBody), 2, 0);
  FMagnitudeBox = new QComboBox(FSearchBody);
  FMagnitudeBox->addItems(TEEWCatalogue::ChoiceTexts());
  FMagnitudeBox->setCurrentIndex(5);
  g->addWidget(FMagnitudeBox, 2, 1);
  g->addWidget(new QLabel(QStringLiteral("最大震度:"), FSearchBody), 3, 0);
  FShindoBox = new QComboBox(FSearchBody);
  FShindoBox->addItems(TEEWCatalogue::ChoiceTexts());
  FShindoBox->setCurrentIndex(0);
  g->addWidget(FShindoBox, 3, 1);
  g->addWidget(new QLabel(QStringLiteral("震央:"), FSearchBody), 4, 0);
  auto* epicenter = new QHBoxLayout;
  FEpicenterEdit = new QLineEdit(QStringLiteral("指定なし"), FSearchBody);
  FEpicenterEdit->setReadOnly(true);
  auto* ellipsis = new QToolButton(FSearchBody);
  ellipsis->setText(QStringLiteral("…"));
  epicenter->addWidget(FEpicenterEdit, 1);
  epicenter->addWidget(ellipsis);
  g->addLayout(epicenter, 4, 1);
  auto* buttons = new QVBoxLayout;
  auto* search = new QPushButton(QStringLiteral("検索して抽出する"), FSearchBody);
  auto* discard = new QPushButton(QStringLiteral("データファイルを破棄する"), FSearchBody);
  auto* load = new QPushButton(QStringLiteral("データファイルを読み込む"), FSearchBody);
  for (QPushButton* b : {search, discard, load}) buttons->addWidget(b);
  g->addLayout(buttons, 5, 0, 1, 2);
  v->addWidget(FSearchBody);
  // Starts hidden to match the unchecked toggle; from then on the toggle's state alone decides the
  // visibility.
  FSearchBody->hide();
  connect(FSearchToggle, &QToolButton::toggled, FSearchBody, &QWidget::setVisible);
  connect(ellipsis, &QToolButton::clicked, this, &TTrainingForm::EllipsesEditButton1Click);
  connect(search, &QPushButton::clicked, this, &TTrainingForm::SpeedButton1Click);
  connect(discard, &QPushButton::clicked, this, &TTrainingForm::SpeedButton5Click);
  connect(load, &QPushButton::clicked, this, &TTrainingForm::DoActivate);

  FSortBar = new QWidget(page);
  // Presses on the bar go to eventFilter, which turns a left press into a move of the window.
  FSortBar->installEventFilter(this);
  auto* barLines = new QVBoxLayout(FSortBar);
  barLines->setContentsMargins(4, 2, 4, 2);
  barLines->setSpacing(0);
  auto* bar = new QHBoxLayout;
  bar->setSpacing(6);
  barLines->addLayout(bar);
  // Four choices and the status share the narrow window's width.
  QFont small = FSortBar->font();
  small.setPixelSize(11);
  FSortBar->setFont(small);
  bar->addWidget(new QLabel(QStringLiteral("並び順"), FSortBar));
  FSortGroup = new QButtonGroup(this);
  const std::pair<TSortOrder, QString> orders[] = {{TSortOrder::Time, QStringLiteral("時間")},
                                                   {TSortOrder::Magnitude, QStringLiteral("マグニチュード")},
                                                   {TSortOrder::Epicenter, QStringLiteral("震央")},
                                                   {TSortOrder::Shindo, QStringLiteral("震度")}};
  for (const auto& [order, caption] : orders) {
    auto* r = new QRadioButton(caption, FSortBar);
    // The default is checked before idToggled is connected. Otherwise SetSortOrder would run here
    // and call ShowLines while FEventList is still null.
    r->setChecked(order == TSortOrder::Time);
    // The button's id is the numeric value of its TSortOrder, so the id can be cast back in the
    // handler and SortButton can look a button up by order.
    FSortGroup->addButton(r, int(order));
    bar->addWidget(r);
  }
  // A change of choice reports two toggles, one for the button switched off and one for the button
  // switched on. Only the second one sorts.
  connect(FSortGroup, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
    if (checked) SetSortOrder(TSortOrder(id));
  });
  bar->addStretch(1);
  // The status has a line of its own, so that neither it nor a choice is cut.
  FStatus = new QLabel(FSortBar);
  FStatus->setWordWrap(true);
  FStatus->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  barLines->addWidget(FStatus);
  v->addWidget(FSortBar);

  FEventList = new QListWidget(page);
  FEventList->setItemDelegate(new TAccessoryDelegate(FEventList));
  FEventList->setWordWrap(true);
  // Enough lines to choose from even when the open sections make the page scroll.
  FEventList->setMinimumHeight(120);
  // Mouse presses in an item view arrive at its viewport, so the filter has to sit there and not
  // on the list itself.
  FEventList->viewport()->installEventFilter(this);
  // itemClicked carries neither a position nor the modifiers, so both come from the press that
  // eventFilter stored. In a viewport 300 pixels wide, a press at x = 272 or beyond counts as a
  // hit on the arrow.
  connect(FEventList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    const int row = FEventList->row(item);
    const bool accessory = FPressPos.x() >= FEventList->viewport()->width() - AccessoryWidth;
    ListView1ItemClickEx(row, accessory, FListviewShift);
  });
  v->addWidget(FEventList, 1);
  FRecordings = new TRecordingsPanel(EpisodeRecording::FolderOf(FAppFolder), page);
  v->addWidget(FRecordings);
  return page;
}

QWidget* TTrainingForm::BuildPickerTab() {
  auto* page = new QWidget(this);
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(0, 0, 0, 0);
  auto* buttons = new QHBoxLayout;
  auto* back = new QPushButton(QStringLiteral("戻る"), page);
  auto* accept = new QPushButton(QStringLiteral("決定"), page);
  buttons->addWidget(back);
  buttons->addStretch(1);
  buttons->addWidget(accept);
  v->addLayout(buttons);
  FPickerList = new QListWidget(page);
  v->addWidget(FPickerList, 1);
  connect(back, &QPushButton::clicked, this, &TTrainingForm::SpeedButton3Click);
  connect(accept, &QPushButton::clicked, this, &TTrainingForm::SpeedButton4Click);
  // A double click makes its line the current one first, so it can share the handler of the accept
  // button, which reads the current line.
  connect(FPickerList, &QListWidget::itemDoubleClicked, this, &TTrainingForm::SpeedButton4Click);
  return page;
}

QWidget* TTrainingForm::BuildReportsTab() {
  auto* page = new QWidget(this);
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(0, 0, 0, 0);
  FHeading = new QLabel(page);
  FHeading->setWordWrap(true);
  v->addWidget(FHeading);
  FStartButton = new QPushButton(QStringLiteral("発報開始"), page);
  v->addWidget(FStartButton);
  // The modifiers are read at the moment of the click; Button1Click takes them as an argument and
  // does not query the keyboard itself.
  connect(FStartButton, &QPushButton::clicked, this, [this] { Button1Click(ModifierHeld()); });
  FReportList = new QListWidget(page);
  FReportList->setIconSize(QSize(24, 24));
  v->addWidget(FReportList, 1);
  return page;
}

void TTrainingForm::FillPicker() {
  FPickerList->clear();
  auto* none = new QListWidgetItem(QStringLiteral("指定なし"), FPickerList);
  // Code 0 marks the line that means no epicentre; SpeedButton4Click tests for it.
  none->setData(CodeRole, 0);
  none->setData(NameRole, QString());
  for (const TEpicenter& e : TEpicenterTable::Entries()) {
    const QString name = QString::fromUtf16(e.Name);
    auto* item = new QListWidgetItem(name + QStringLiteral(" : ") + QString::number(e.Code), FPickerList);
    item->setData(CodeRole, e.Code);
    item->setData(NameRole, name);
  }
}

// Only observes: the event is passed on to the base class, so the list still selects the line and
// emits itemClicked. The press comes before that signal, so FPressPos and FListviewShift are up to
// date when the click handler reads them.
bool TTrainingForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (watched == FEventList->viewport()) {
      FPressPos = mouse->position().toPoint();
      FListviewShift = (mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != 0;
    } else if (watched == FSortBar && mouse->button() == Qt::LeftButton) {
      // The window has no frame: the sort bar's background is a handle to move it.
      if (QWindow* w = window()->windowHandle()) w->startSystemMove();
    }
  }
  return QWidget::eventFilter(watched, event);
}

TTrainingForm::TTab TTrainingForm::CurrentTab() const { return TTab(FTabs->currentIndex()); }
bool TTrainingForm::OnFirstPage() const { return FTabs->currentIndex() == tbEvents; }
void TTrainingForm::ToFirstPage() { FTabs->setCurrentIndex(tbEvents); }
QString TTrainingForm::StatusText() const { return FStatus->text(); }
QAbstractButton* TTrainingForm::SortButton(TSortOrder order) const { return FSortGroup->button(int(order)); }
QString TTrainingForm::DetailsText() const { return FDetails->toPlainText(); }
QString TTrainingForm::HeadingText() const { return FHeading->text(); }
void TTrainingForm::SetStatus(const QString& text) { FStatus->setText(text); }

// Called both by code and by the toggle's own signal. When the states differ, setChecked emits
// `toggled` and this method runs once more inside itself; by then they agree, so the recursion
// ends there.
void TTrainingForm::SetDetailsOpen(bool open) {
  if (FDetailsToggle->isChecked() != open) FDetailsToggle->setChecked(open);
  FDetailsBody->setVisible(open);
}

// FLines and the list widget are emptied together, because a row number in the widget is used as
// an index into FLines.
void TTrainingForm::ClearLines() {
  FLines.clear();
  FEventList->clear();
}

// Item i of the widget always belongs to FLines[i]; ListView1ItemClickEx depends on it. Reordering
// one without the other would open the wrong event.
void TTrainingForm::ShowLines(const std::vector<PMainListRec>& lines) {
  FEventList->clear();
  FLines = lines;
  for (size_t i = 0; i < FLines.size(); ++i) {
    const TMainListRec& e = *FLines[i];
    auto* item = new QListWidgetItem(TEEWCatalogue::EventText(e) + u'\n' + TEEWCatalogue::EventDetail(e), FEventList);
    item->setData(EventRole, int(i));
    if (e.IsAlert) item->setForeground(QColor(0xFF, 0x00, 0x00));
  }
}

TSearchFilter TTrainingForm::Filter() const {
  TSearchFilter f;
  f.StartDate = FStartDate->date();
  f.EndDate = FEndDate->date();
  f.MagnitudeIndex = FMagnitudeBox->currentIndex();
  f.ShindoIndex = FShindoBox->currentIndex();
  f.EpicenterCode = FChosenCode;
  // Whether an epicentre was chosen is read from the text of the field, not from the code. The
  // literal must stay identical to the one set in BuildEventsTab and SpeedButton4Click.
  f.EpicenterChosen = FEpicenterEdit->text() != QStringLiteral("指定なし");
  return f;
}

// After a successful load the period is widened to the first and last date of the catalogue, so
// that the search that follows leaves out no event because of its date. If loading fails, the
// dates stay as they were and the search still runs. When that search returns a result, its status
// replaces the loaded status.
void TTrainingForm::DoActivate() {
  ClearLines();
  if (FCatalogue.LoadBuiltIn()) {
    SetStatus(TEEWCatalogue::LoadedStatus(int(FCatalogue.EEWList().size())));
    FStartDate->setDate(DateOf(FCatalogue.FirstDate()));
    FEndDate->setDate(DateOf(FCatalogue.LastDate()));
  }
  SpeedButton1Click();
}

void TTrainingForm::SpeedButton1Click() {
  const std::optional<std::vector<PMainListRec>> lines = FCatalogue.Search(Filter(), FSortOrder);
  // No value leaves the shown lines and the status alone. An empty vector is a real result: it
  // clears the list and reports a count of 0.
  if (!lines) return;
  ShowLines(*lines);
  SetStatus(TEEWCatalogue::SearchStatus(int(lines->size())));
}

void TTrainingForm::SpeedButton5Click() {
  FCatalogue.ClearEEWList();
  ClearLines();
}

// The order is stored first, because checking the button emits idToggled and enters this method
// again with the same order. It also remains in force for the next search.
void TTrainingForm::SetSortOrder(TSortOrder order) {
  FSortOrder = order;
  if (auto* b = FSortGroup->button(int(order)); b && !b->isChecked()) b->setChecked(true);
  // Sorts a copy and lets ShowLines replace FLines and the widget items in one go, so the two keep
  // the same order.
  std::vector<PMainListRec> lines = FLines;
  TEEWCatalogue::ListSort(lines, order);
  ShowLines(lines);
}

void TTrainingForm::EllipsesEditButton1Click() {
  FTabs->setCurrentIndex(tbPicker);
  SetStatus(QString());
}

void TTrainingForm::SpeedButton4Click() {
  QListWidgetItem* item = FPickerList->currentItem();
  // Without a current line the picker stays open and the earlier choice is kept.
  if (!item) return;
  // The code and the text below belong together: Filter takes the code from one and whether it
  // applies from the other.
  FChosenCode = item->data(CodeRole).toInt();
  // "指定なし" turns the epicentre filter off again.
  FEpicenterEdit->setText(FChosenCode == 0 ? QStringLiteral("指定なし") : item->data(NameRole).toString());
  FEpicenterEdit->setToolTip(QString::number(FChosenCode));
  FTabs->setCurrentIndex(tbEvents);
}

void TTrainingForm::SpeedButton3Click() { FTabs->setCurrentIndex(tbEvents); }

void TTrainingForm::ListView1ItemClickEx(int row, bool accessory, bool modifier) {
  try {
    // While a replay is being processed, an arrow click opens the reports only with a modifier
    // held; otherwise it would replace FMainRec. A click beside the arrow opens nothing. The row
    // is checked because it can come from a caller other than the list.
    if (!(FProcessing && !modifier) && accessory && row >= 0 && size_t(row) < FLines.size()) PrepareDetails(FLines[size_t(row)]);
    // Runs on every click, even one that opens nothing, so the travel-time table is requested
    // before the start button can be reached.
    FReplay.LoadSojihyo();
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TTrainingForm.ListView1ItemClickEx"), e);
  }
}

QImage TTrainingForm::ReportNumberImage(int reportNo) {
  QImage image(24, 24, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setPen(Qt::black);
  QFont f = p.font();
  // Three digits need the smaller font to fit into 24 pixels: 99 is drawn at 14 pixels, 100 at 10.
  f.setPixelSize(reportNo >= 100 ? 10 : 14);
  p.setFont(f);
  p.drawText(image.rect(), Qt::AlignCenter, QString::number(reportNo));
  return image;
}

void TTrainingForm::PrepareDetails(const PMainListRec& event) {
  try {
    if (!event) return;
    // This is the event that Button1Click starts later. It stays chosen when the event list is
    // searched again or cleared, because FMainRec holds its own pointer.
    FMainRec = event;
    FHeading->setText(TEEWCatalogue::DetailsHeading(*event));
    FReportList->clear();
    FTabs->setCurrentIndex(tbReports);
    for (const TReportRec* r : event->Reports()) {
      auto* item = new QListWidgetItem(TEEWCatalogue::ReportText(*r) + u'\n' + TEEWCatalogue::ReportDetail(*r), FReportList);
      item->setIcon(QIcon(QPixmap::fromImage(ReportNumberImage(r->ReportNo))));
      if (r->IsAlert) {
        item->setForeground(QColor(0xFF, 0x00, 0x00));
        QFont bold = item->font();
        bold.setBold(true);
        item->setFont(bold);
      }
    }
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TTrainingForm.PrepareDetails"), e);
  }
}

void TTrainingForm::SetProcessing(bool processing) {
  // Protects the saved status. A second call with true, as when a replay is restarted with a
  // modifier held, would otherwise save the "訓練報の処理中" text itself and bring it back at the end.
  if (processing == FProcessing) return;
  FProcessing = processing;
  if (processing) {
    FLabelText = FStatus->text();
    SetStatus(QStringLiteral("訓練報の処理中"));
  } else {
    SetStatus(FLabelText);
  }
}

void TTrainingForm::Button1Click(bool modifier) {
  // Nothing at all, not even a change of tab, while a warning is shown or a
  // replay runs and no modifier was held.
  if ((FWarningInForce && FWarningInForce()) || (FReplay.Processing() && !modifier)) return;
  // If Start refuses, no timer runs and the status stays unchanged, but the page still returns to
  // the event list.
  if (FReplay.Start(FMainRec, modifier)) {
    SetProcessing(true);
    FTimer1->start();
    FCancelButton->show();
  }
  FTabs->setCurrentIndex(tbEvents);
}

// The timer is stopped on entry and started again only after the work, so a slow tick cannot be
// followed at once by another. Once the replay has ended it is not restarted.
void TTrainingForm::Timer1Timer() {
  FTimer1->stop();
  const TTrainingReplay::TTick tick = FReplay.Tick();
  // Details are written only when a report has just been posted and the section is open. Opening
  // it later shows the earlier text until the next report is posted.
  if (tick == TTrainingReplay::TTick::Posted && FDetailsToggle->isChecked() && FReplay.Current()) {
    FDetails->clear();
    FDetails->setPlainText(FReplay.ReportDetails(*FReplay.Current()));
  }
  if (tick == TTrainingReplay::TTick::Ended) {
    SetProcessing(false);
    return;
  }
  // Once closing has been requested the timer is not started again, so the replay goes no further.
  if (!FClosing.Requested()) FTimer1->start();
}

void TTrainingForm::SpeedButton7Click() {
  // Only a cancel report that was really posted ends the processing here. Otherwise the timer goes
  // on ticking and the replay takes its course; the button disappears in both cases.
  if (FReplay.PostCancelReport()) {
    FTimer1->stop();
    SetProcessing(false);
  }
  FCancelButton->hide();
}

void TTrainingForm::SetFreeTimer() {
  // With an empty event list no release is scheduled.
  if (FEventList->count() == 0) return;
  // Stores a deadline and does not start one long timer: left at 12:00:00, the page may release
  // its data after 12:04:00. Timer2Timer compares this with FClock every second, so the wait
  // follows the program's clock.
  FFreeTime = IncMilliSecond(FClock.Now(), ReleaseAfterMSecs);
  FTimer2->start();
}

void TTrainingForm::ResetFreeTimer() {
  FTimer2->stop();
  // Zero means that no release is due. Timer2Timer checks for it before it compares times.
  FFreeTime = 0;
}

void TTrainingForm::Timer2Timer() {
  FTimer2->stop();
  if (FFreeTime <= 0) return;
  // At the deadline itself the timer still waits another round; the release comes with the first
  // tick that finds the clock past it.
  if (FClock.Now() <= FFreeTime) {
    FTimer2->start();
    return;
  }
  // A running replay keeps its own event: its time table holds it.
  FCatalogue.ClearEEWList();
  ClearLines();
  // Back to the unarmed state. The timer was stopped on entry, so nothing more happens until
  // SetFreeTimer is called again.
  FFreeTime = 0;
  AddDebugLog(QStringLiteral("TTrainingForm - freed memory"));
}
