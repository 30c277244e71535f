/*
 * Builds the basic settings page and moves values between its controls and the settings object: a
 * basic tab, a location tab with a map run by a separate program, and a push notification tab. On
 * the first two tabs edits stay in the controls until Apply stores them, and a pending flag locks
 * the menu meanwhile; the notification tab stores its switch and token directly. The location grid
 * is where the map, the area lookup and the amplification answer meet; a worker thread fetches
 * that answer and queues it back to the page's thread. Map scripts need an open map, whose gate is
 * released before the map program.
 */
#include "TBasicOptionsForm.h"

#include "DateTimeUtils.h"
#include "FcmSender.h"
#include "MiscPlatform.h"
#include "PushSettings.h"
#include "TAreaCodeLocation.h"
#include "TEdgeGate.h"
#include "THttpClient.h"
#include "TLocationGrid.h"
#include "TLog.h"
#include "TMapProcess.h"
#include "TOptions.h"
#include "TOptionsEEW.h"
#include "TOptionsJmaEqInfo.h"
#include "TOptionsKyoshinBasic.h"
#include "TOptionsLocation.h"
#include "TOptionsNetAccess.h"
#include "TOptionsNotification.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace {

const QString kScheme = QStringLiteral("vantor");
constexpr int kGateTag = 0;

QIcon Icon(const char* name) { return ResourceIcon(QString::fromLatin1(name)); }

// Replaces the first occurrence, letter case ignored.
QString ReplaceFirst(QString text, const QString& what, const QString& with) {
  // indexOf gives -1 when nothing matches, and the text then comes back unchanged.
  const qsizetype at = text.indexOf(what, 0, Qt::CaseInsensitive);
  if (at >= 0) text.replace(at, what.size(), with);
  return text;
}

QLabel* Band(const QString& text) {
  auto* label = new QLabel(text);
  label->setStyleSheet(QStringLiteral("background:#dde4ee; font-weight:bold; padding:3px;"));
  return label;
}

QLabel* Note(const QString& text) {
  auto* label = new QLabel(text);
  label->setWordWrap(true);
  label->setStyleSheet(QStringLiteral("color:#808080; font-size:10px;"));
  return label;
}

// A caption with its control, and the grey explanation below.
QWidget* Row(const QString& caption, QWidget* control, const QString& note) {
  // The layouts make the control and the labels children of this row, and the row gets its own
  // parent when the caller adds it to a layout, so nothing here is deleted by hand.
  auto* row = new QWidget;
  auto* grid = new QGridLayout(row);
  grid->setContentsMargins(6, 2, 6, 2);
  grid->addWidget(new QLabel(caption), 0, 0);
  grid->addWidget(control, 0, 1, Qt::AlignRight);
  grid->addWidget(Note(note), 1, 0, 1, 2);
  return row;
}

// The order is fixed: FillGrid, InfoArrived and PosChanged write rows by number, and
// ApplyLocationTab hands them to TLocationGrid::Read in the same order. Row 0 is the latitude, 1
// the longitude, 3 the area code and 6 the amplification. A new row needs a change in all of these
// places and in kGridRows.
const char* const kGridCaptions[] = {"緯度", "経度", "エリア名", "エリアコード", "都道府県", "市区町村", "地盤増幅率"};
constexpr int kGridRows = 7;
constexpr int kGridRowHeight = 22;

}  // namespace

TBasicOptionsForm::TBasicOptionsForm(TOptions& options, const TClock& clock, const TClosing& closing,
                                     TBasicOptionsHost host, QWidget* parent)
    : QWidget(parent), FOptions(options), FClock(clock), FClosing(closing), FHost(std::move(host)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  // The menu: three tab buttons in a strip that scrolls when the page is narrow.
  FMenuBar = new QWidget;
  auto* menu = new QHBoxLayout(FMenuBar);
  menu->setContentsMargins(2, 2, 2, 2);
  auto* left = new QToolButton;
  left->setIcon(Icon("ScrollLeft_16"));
  left->setToolTip(QStringLiteral("左へスクロール"));
  auto* right = new QToolButton;
  right->setIcon(Icon("ScrollRight_16"));
  right->setToolTip(QStringLiteral("右へスクロール"));
  FMenuStrip = new QScrollArea;
  FMenuStrip->setFrameShape(QFrame::NoFrame);
  FMenuStrip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FMenuStrip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FMenuStrip->setWidgetResizable(true);
  FMenuStrip->setFixedHeight(30);
  auto* strip = new QWidget;
  auto* stripLayout = new QHBoxLayout(strip);
  stripLayout->setContentsMargins(0, 0, 0, 0);
  FMenuButtons = new QButtonGroup(this);
  FMenuButtons->setObjectName(QStringLiteral("BasicMenuButtons"));
  FMenuButtons->setExclusive(true);
  const QString captions[] = {QStringLiteral("基本"), QStringLiteral("現在地"), QStringLiteral("通知")};
  // The tag is the button's id in the group, the page's index in FTabs and the number of its TTab
  // value, so these captions and the addWidget calls on FTabs must keep one order.
  for (int tag = 0; tag < 3; ++tag) {
    auto* button = new QToolButton;
    button->setText(captions[tag]);
    button->setCheckable(true);
    button->setMinimumWidth(70);
    FMenuButtons->addButton(button, tag);
    stripLayout->addWidget(button);
  }
  stripLayout->addStretch();
  FMenuButtons->button(0)->setChecked(true);
  FMenuStrip->setWidget(strip);
  menu->addWidget(left);
  menu->addWidget(FMenuStrip, 1);
  menu->addWidget(right);
  // Each click moves the strip by 150 pixels; the scroll bar keeps its value within its range, so
  // clicks at either end do nothing.
  connect(left, &QToolButton::clicked, this,
          [this] { FMenuStrip->horizontalScrollBar()->setValue(FMenuStrip->horizontalScrollBar()->value() - 150); });
  connect(right, &QToolButton::clicked, this,
          [this] { FMenuStrip->horizontalScrollBar()->setValue(FMenuStrip->horizontalScrollBar()->value() + 150); });
  // idClicked comes from clicks alone and not from setChecked, so ShowTab and MenuClicked can set
  // the checked button without starting another tab change.
  connect(FMenuButtons, &QButtonGroup::idClicked, this, [this](int id) { MenuClicked(TTab(id)); });
  layout->addWidget(FMenuBar);

  FTabs = new QStackedWidget;
  FTabs->addWidget(BuildBasicTab());
  FTabs->addWidget(BuildLocationTab());
  FTabs->addWidget(BuildNotificationTab());
  layout->addWidget(FTabs, 1);
  // The bar comes last because building it calls SetPending, which needs FMenuBar.
  layout->addWidget(BuildBottomBar());

  // ShowTab changes the visibility of the bottom bar, and LoadBasicTab ends in SetPending, so both
  // have to wait until every part above exists.
  ShowTab(TTab::Basic);
  LoadBasicTab();
}

// The join can block until FetchMeshInfo returns. It must come first, because the worker posts its
// answer to this object; an answer already queued is discarded by Qt when the object is destroyed.
TBasicOptionsForm::~TBasicOptionsForm() {
  // An amplification lookup in flight ends before the page does; its answer is dropped.
  if (FInfoThread.joinable()) FInfoThread.join();
  try {
    // The gate was built with a pointer to the map program, so it goes before the program is
    // deleted. The catch is there because an exception leaving a destructor would end the
    // application.
    FScriptGate.reset();
    delete FWebBrowser;  // ends the map program
    FWebBrowser = nullptr;
  } catch (...) {
  }
}

// A minimum width of 0 lets the window become narrower than the controls ask for; the height keeps
// its usual minimum.
QSize TBasicOptionsForm::minimumSizeHint() const { return QSize(0, QWidget::minimumSizeHint().height()); }

QWidget* TBasicOptionsForm::BuildBasicTab() {
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(2);

  FDataSource = new QComboBox;
  FDataSource->addItems({QStringLiteral("防災科研"), QStringLiteral("Yahoo")});
  FSpotSize = new QComboBox;
  FSpotSize->addItems({QStringLiteral("小"), QStringLiteral("中"), QStringLiteral("大")});
  FPWave = new QCheckBox;
  FSWave = new QCheckBox;
  FInterval = new QSpinBox;
  // The box limits what it is given to this range: an interval of 10 in the settings is shown as
  // 30, and Apply then stores 30.
  FInterval->setRange(30, 600);
  FInterval->setSingleStep(10);
  FCount = new QComboBox;
  FCount->addItems({QStringLiteral("3日分"), QStringLiteral("1週間分"), QStringLiteral("1か月分")});

  v->addWidget(Band(QStringLiteral("強震モニタ（要リスタート）")));
  QWidget* sourceRow = Row(QStringLiteral("データソース"), FDataSource,
                           QStringLiteral("強震モニタ・緊急地震速報のデータソースを指定します"));
  // Only the one feed exists; the row shows it without offering a choice.
  sourceRow->setEnabled(false);
  v->addWidget(sourceRow);
  v->addWidget(Row(QStringLiteral("スポットサイズ"), FSpotSize, QStringLiteral("観測点の表示サイズを指定します")));
  v->addWidget(Band(QStringLiteral("緊急地震速報")));
  v->addWidget(Row(QStringLiteral("P波をグラデーションで表示"), FPWave,
                   QStringLiteral("P波の円の描画法（塗潰し・グラデーション）を指定します")));
  v->addWidget(Row(QStringLiteral("S波をグラデーションで表示"), FSWave,
                   QStringLiteral("S波の円の描画法（塗潰し・グラデーション）を指定します")));
  v->addWidget(Band(QStringLiteral("地震履歴（要リスタート）")));
  v->addWidget(Row(QStringLiteral("アクセス間隔"), FInterval,
                   QStringLiteral("アクセス間隔を秒単位で指定します（30～600秒）")));
  v->addWidget(Row(QStringLiteral("取得数"), FCount,
                   QStringLiteral("取得数を「3日分」「1週間分」「1か月分」から指定します")));
  v->addStretch();
  scroll->setWidget(page);

  // The first edit makes the page pending, and later ones need no further work until Apply or
  // Cancel. The signals are connected only after the boxes are filled, because adding the first
  // entry or setting the range already reports a change, and SetPending uses buttons that do not
  // exist until BuildBottomBar has run.
  auto changed = [this] {
    if (!FLoading && !FPending) SetPending(true);
  };
  connect(FDataSource, &QComboBox::currentIndexChanged, this, changed);
  connect(FSpotSize, &QComboBox::currentIndexChanged, this, changed);
  connect(FCount, &QComboBox::currentIndexChanged, this, changed);
  connect(FInterval, &QSpinBox::valueChanged, this, changed);
  for (QCheckBox* box : {FPWave, FSWave}) {
    // The text follows the box even while the tab is loading; only the pending state is held back
    // by FLoading.
    connect(box, &QCheckBox::toggled, this, [this, box, changed] {
      UpdateCheckText(box);
      changed();
    });
  }
  return scroll;
}

QWidget* TBasicOptionsForm::BuildLocationTab() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(2);

  auto* search = new QHBoxLayout;
  search->setContentsMargins(2, 2, 2, 2);
  FAddress = new QLineEdit;
  FAddress->setPlaceholderText(QStringLiteral("住所"));
  auto* searchButton = new QToolButton;
  searchButton->setIcon(Icon("Search_16"));
  searchButton->setToolTip(QStringLiteral("検索"));
  FOpenMap = new QPushButton(QStringLiteral("地図表示"));
  auto* here = new QToolButton;
  here->setIcon(Icon("Location_16"));
  here->setToolTip(QStringLiteral("現在地にマーカーを移動する（モバイルはGPSを使用）"));
  search->addWidget(FAddress, 1);
  search->addWidget(searchButton);
  search->addWidget(FOpenMap);
  search->addWidget(here);
  v->addLayout(search);

  FMapArea = new QWidget;
  FMapArea->setMinimumHeight(150);
  FMapArea->setStyleSheet(QStringLiteral("background:#e8eef4;"));
  FMapLayout = new QVBoxLayout(FMapArea);
  FMapLayout->setContentsMargins(0, 0, 0, 0);
  v->addWidget(FMapArea, 1);

  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(2, 2, 2, 2);
  const QString captions[] = {QStringLiteral("中央移動"), QStringLiteral("地図移動"), QStringLiteral("住所取得"),
                              QStringLiteral("情報取得")};
  QToolButton* mapButtons[4];
  for (int i = 0; i < 4; ++i) {
    // Tool buttons: four fit a row of the narrowest window (push buttons ask 80 pixels
    // each, which made the tab scroll sideways under the map).
    mapButtons[i] = new QToolButton;
    mapButtons[i]->setText(captions[i]);
    mapButtons[i]->setToolButtonStyle(Qt::ToolButtonTextOnly);
    mapButtons[i]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    buttons->addWidget(mapButtons[i]);
  }
  v->addLayout(buttons);

  FStatus = new QLabel;
  FStatus->setWordWrap(true);
  FStatus->setStyleSheet(QStringLiteral("color:#a04000; font-size:10px;"));
  FStatus->hide();
  v->addWidget(FStatus);

  FGrid = new QTableWidget(kGridRows, 2);
  FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FGrid->setSelectionMode(QAbstractItemView::NoSelection);
  FGrid->horizontalHeader()->hide();
  FGrid->verticalHeader()->hide();
  FGrid->verticalHeader()->setMinimumSectionSize(kGridRowHeight);
  FGrid->verticalHeader()->setDefaultSectionSize(kGridRowHeight);
  FGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  FGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // With scroll bars off and sections fixed, the height must hold every row exactly: 7 rows of 22
  // pixels are 154, plus the frame above and below, so a frame width of 1 gives 156. A larger row
  // height without this sum would cut off the last row.
  FGrid->setFixedHeight(kGridRows * kGridRowHeight + 2 * FGrid->frameWidth());
  for (int r = 0; r < kGridRows; ++r) {
    FGrid->setItem(r, 0, new QTableWidgetItem(QString::fromUtf8(kGridCaptions[r])));
    // Every value cell gets an item here, since SetGridText uses the item without checking for
    // null.
    FGrid->setItem(r, 1, new QTableWidgetItem);
  }
  v->addWidget(FGrid);

  connect(searchButton, &QToolButton::clicked, this, &TBasicOptionsForm::SearchClicked);
  // Enter in the address field takes the same path as the search button.
  connect(FAddress, &QLineEdit::returnPressed, this, &TBasicOptionsForm::SearchClicked);
  connect(FOpenMap, &QPushButton::clicked, this, &TBasicOptionsForm::OpenMapClicked);
  connect(here, &QToolButton::clicked, this, &TBasicOptionsForm::CurrentLocationClicked);
  connect(mapButtons[0], &QToolButton::clicked, this, &TBasicOptionsForm::CenterMarkerClicked);
  connect(mapButtons[1], &QToolButton::clicked, this, &TBasicOptionsForm::MapToMarkerClicked);
  connect(mapButtons[2], &QToolButton::clicked, this, &TBasicOptionsForm::ReverseGeocodeClicked);
  connect(mapButtons[3], &QToolButton::clicked, this, &TBasicOptionsForm::InfoClicked);
  // In a short window the tab scrolls rather than squeezing the map, the note and the grid.
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(page);
  return scroll;
}

QWidget* TBasicOptionsForm::BuildNotificationTab() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(4, 4, 4, 4);
  v->addWidget(Band(QStringLiteral("デスクトップ用")));
  FSendSwitch = new QCheckBox(QStringLiteral("緊急地震速を自動配信する"));
  v->addWidget(FSendSwitch);
  auto* kind = new QGroupBox(QStringLiteral("送信の種類"));
  auto* kindLayout = new QVBoxLayout(kind);
  FToTopic = new QRadioButton(QStringLiteral("全デバイスに一斉送信"));
  FToDevice = new QRadioButton(QStringLiteral("特定デバイスに送信"));
  kindLayout->addWidget(FToTopic);
  kindLayout->addWidget(FToDevice);
  auto* testSend = new QPushButton(QStringLiteral("テスト送信"));
  kindLayout->addWidget(testSend);
  v->addWidget(kind);
  auto* tokenRow = new QHBoxLayout;
  tokenRow->addWidget(new QLabel(QStringLiteral("送信先スマホのDeviceToken")), 1);
  auto* saveToken = new QPushButton(QStringLiteral("トークン保存"));
  tokenRow->addWidget(saveToken);
  v->addLayout(tokenRow);
  FToken = new QPlainTextEdit;
  FToken->setMaximumHeight(70);
  v->addWidget(FToken);
  v->addWidget(new QLabel(QStringLiteral("送信履歴")));
  FHistory = new QPlainTextEdit;
  FHistory->setReadOnly(true);
  v->addWidget(FHistory, 1);

  // The switch goes into the settings at once, without Apply, which is why this tab has no bottom
  // bar. The FLoading check keeps LoadNotificationTab from writing back the value it is just
  // showing.
  connect(FSendSwitch, &QCheckBox::toggled, this, [this](bool on) {
    if (!FLoading) FOptions.Notification().SetSendEnabled(on);
  });
  connect(testSend, &QPushButton::clicked, this, &TBasicOptionsForm::TestSendClicked);
  connect(saveToken, &QPushButton::clicked, this, &TBasicOptionsForm::SaveTokenClicked);
  return page;
}

QWidget* TBasicOptionsForm::BuildBottomBar() {
  FBottomBar = new QWidget;
  auto* h = new QHBoxLayout(FBottomBar);
  h->setContentsMargins(4, 2, 4, 2);
  FApply = new QToolButton;
  FApply->setToolTip(QStringLiteral("適用"));
  FApply->setText(QStringLiteral("適用"));
  FCancel = new QToolButton;
  FCancel->setToolTip(QStringLiteral("取り消し"));
  FCancel->setText(QStringLiteral("取り消し"));
  FDefault = new QToolButton;
  FDefault->setToolTip(QStringLiteral("デフォルト（初期化）"));
  FDefault->setText(QStringLiteral("デフォルト"));
  FDefault->setIcon(Icon("Refresh_16"));
  for (QToolButton* b : {FApply, FCancel, FDefault}) {
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    h->addWidget(b);
  }
  h->addStretch();
  connect(FApply, &QToolButton::clicked, this, &TBasicOptionsForm::ApplyClicked);
  connect(FCancel, &QToolButton::clicked, this, &TBasicOptionsForm::CancelClicked);
  connect(FDefault, &QToolButton::clicked, this, &TBasicOptionsForm::DefaultClicked);
  // Gives the buttons their inactive icons and tells the host that nothing is being edited.
  SetPending(false);
  return FBottomBar;
}

// The one place that changes the pending state, so the flag, both buttons, the menu and the host's
// editing flag stay in step. The menu is locked while edits are pending, so a tab cannot be left
// with edits that are neither applied nor cancelled. The host's callback is optional.
void TBasicOptionsForm::SetPending(bool pending) {
  FPending = pending;
  // The buttons' icons are their state: Apply and Cancel act only while they look active.
  FApply->setIcon(Icon(pending ? "Apply_16" : "Apply_Off_16"));
  FCancel->setIcon(Icon(pending ? "Cancel_16" : "Cancel_Off_16"));
  FApply->setEnabled(pending);
  FCancel->setEnabled(pending);
  FMenuBar->setEnabled(!pending);
  if (FHost.SetOptionsEditing) FHost.SetOptionsEditing(pending);
}

void TBasicOptionsForm::UpdateCheckText(QCheckBox* box) {
  box->setText(box->isChecked() ? QStringLiteral("はい") : QStringLiteral("いいえ"));
}

void TBasicOptionsForm::ShowTab(TTab tab) {
  FTabs->setCurrentIndex(int(tab));
  FMenuButtons->button(int(tab))->setChecked(true);
  // Apply, Cancel and Default have no branch for the notification tab, so the bar is hidden there.
  FBottomBar->setVisible(tab != TTab::Notification);
}

void TBasicOptionsForm::MenuClicked(TTab tab) {
  // The exclusive group has already checked the clicked button by now, so a refused change has to
  // check the previous one again.
  if (FPending) {
    FMenuButtons->button(int(FLastTabItem))->setChecked(true);
    return;
  }
  // Leaving the location tab ends the map. Clicking the location button again while on that tab
  // keeps the map open and only reloads the grid.
  if (tab != TTab::Location && FLastTabItem == TTab::Location) FreeBrowser();
  switch (tab) {
    case TTab::Basic:
      ShowTab(tab);
      LoadBasicTab();
      break;
    case TTab::Location:
      ShowTab(tab);
      LoadLocationGrid();
      // LoadLocationGrid does not touch the pending state, unlike LoadBasicTab, so it is cleared
      // here.
      SetPending(false);
      break;
    case TTab::Notification:
      // Clicking the button of the tab already shown loads nothing, so a token typed but not yet
      // saved survives.
      if (FLastTabItem != TTab::Notification) {
        ShowTab(tab);
        LoadNotificationTab();
      }
      break;
  }
  // Set last, because the checks above compare the new tab with the one being left. The bottom
  // bar's handlers use it to choose the tab they act on.
  FLastTabItem = tab;
}

// ---- basic tab

void TBasicOptionsForm::LoadBasicTab() {
  // Filling the controls fires their change signals; FLoading keeps these from marking the page as
  // edited.
  FLoading = true;
  // The feed is always Yahoo's, whatever the file says.
  FDataSource->setCurrentIndex(1);
  FSpotSize->setCurrentIndex(FOptions.KyoshinBasic().SpotSize());
  const TOptionsEEW& eew = FOptions.EEW();
  // One box stands for two settings and is checked only when both are on; ApplyBasicTab writes its
  // state to both.
  FPWave->setChecked(eew.PWaveFill() && eew.PWaveFillFocusOnOuter());
  FSWave->setChecked(eew.SWaveFill() && eew.SWaveFillFocusOnOuter());
  // Needed besides the toggled handler: a box that is unchecked and stays unchecked reports no
  // change and would be left without its text.
  UpdateCheckText(FPWave);
  UpdateCheckText(FSWave);
  FInterval->setValue(FOptions.JmaEqInfo().Interval());
  FCount->setCurrentIndex(FOptions.JmaEqInfo().GetCount());
  FLoading = false;
  SetPending(false);
}

void TBasicOptionsForm::ApplyBasicTab() {
  // The setters change the settings held in memory; the call at the end passes the group on as
  // applied.
  FOptions.KyoshinBasic().SetDataSource(FDataSource->currentIndex());
  FOptions.KyoshinBasic().SetSpotSize(FSpotSize->currentIndex());
  TOptionsEEW& eew = FOptions.EEW();
  eew.SetPWaveFill(FPWave->isChecked());
  eew.SetPWaveFillFocusOnOuter(FPWave->isChecked());
  eew.SetSWaveFill(FSWave->isChecked());
  eew.SetSWaveFillFocusOnOuter(FSWave->isChecked());
  FOptions.JmaEqInfo().SetInterval(FInterval->value());
  FOptions.JmaEqInfo().SetGetCount(FCount->currentIndex());
  SetPending(false);
  // The spot size and the wave drawing show on the monitor at once.
  FOptions.AppliedElsewhere(&FOptions.KyoshinBasic());
}

void TBasicOptionsForm::DefaultBasicTab() {
  // Only the controls change here. The stored settings stay as they are until Apply, and Cancel
  // brings them back through LoadBasicTab.
  FLoading = true;
  FDataSource->setCurrentIndex(FOptions.KyoshinBasic().DefaultDataSource());
  FSpotSize->setCurrentIndex(FOptions.KyoshinBasic().DefaultSpotSize());
  FPWave->setChecked(FOptions.EEW().DefaultPWaveFillFocusOnOuter());
  FSWave->setChecked(FOptions.EEW().DefaultSWaveFillFocusOnOuter());
  UpdateCheckText(FPWave);
  UpdateCheckText(FSWave);
  FInterval->setValue(FOptions.JmaEqInfo().DefaultInterval());
  FCount->setCurrentIndex(FOptions.JmaEqInfo().DefaultGetCount());
  FLoading = false;
  // Set by hand because FLoading has held back the change signals. The page becomes pending even
  // when the defaults equal the stored values.
  SetPending(true);
}

// ---- bottom bar

void TBasicOptionsForm::ApplyClicked() {
  // Repeats the rule of the disabled button for calls that do not come from a click.
  if (!FPending) return;
  if (FLastTabItem == TTab::Basic)
    ApplyBasicTab();
  else if (FLastTabItem == TTab::Location)
    ApplyLocationTab();
}

void TBasicOptionsForm::CancelClicked() {
  if (!FPending) return;
  if (FLastTabItem == TTab::Basic) {
    LoadBasicTab();
  } else if (FLastTabItem == TTab::Location) {
    LoadLocationGrid();
    SetPending(false);
  }
}

void TBasicOptionsForm::DefaultClicked() {
  if (FLastTabItem == TTab::Basic)
    DefaultBasicTab();
  else if (FLastTabItem == TTab::Location)
    DefaultLocationTab();
}

// ---- location tab

QString TBasicOptionsForm::GridText(int row) const {
  // A cell without an item reads as empty text.
  return FGrid->item(row, 1) ? FGrid->item(row, 1)->text() : QString();
}

void TBasicOptionsForm::SetGridText(int row, const QString& text) { FGrid->item(row, 1)->setText(text); }

QString TBasicOptionsForm::StatusText() const { return FStatus->text(); }

void TBasicOptionsForm::SetStatus(const QString& text) {
  FStatus->setText(text);
  // An empty status hides the label, so it takes no room between the map buttons and the grid.
  FStatus->setVisible(!text.isEmpty());
}

void TBasicOptionsForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Both columns take 0.4 of the width, as on the phone-sized page it was made for.
  FGrid->setColumnWidth(0, int(width() * 0.4));
  FGrid->setColumnWidth(1, int(width() * 0.4));
}

QString TBasicOptionsForm::History() const { return FHistory->toPlainText(); }

void TBasicOptionsForm::FillGrid(double lat, double lon, const QString& areaName, int areaCode, const QString& pref,
                                 const QString& city, double amp) {
  // The grid's text is what Apply reads back, so rounding here also limits what is stored: a
  // latitude of 35.68123 becomes "35.6812", and an amplification of 1.456 becomes "1.46".
  // QString::number writes a decimal point whatever the system's language.
  SetGridText(0, QString::number(lat, 'f', 4));
  SetGridText(1, QString::number(lon, 'f', 4));
  SetGridText(2, areaName);
  SetGridText(3, QString::number(areaCode));
  SetGridText(4, pref);
  SetGridText(5, city);
  SetGridText(6, QString::number(amp, 'f', 2));
}

void TBasicOptionsForm::LoadLocationGrid() {
  const TOptionsLocation& loc = FOptions.Location();
  FillGrid(loc.Latitude(), loc.Longitude(), loc.AreaName(), loc.AreaCode(), loc.Prefecture(), loc.City(),
           loc.AmpFactor());
  SetStatus(QString());
}

bool TBasicOptionsForm::ApplyLocationTab() {
  // Every number is checked before anything is stored, so a bad row changes nothing.
  std::array<QString, TLocationGrid::Rows> rows;
  // GridText gives empty text for a missing cell, so a grid shorter than TLocationGrid::Rows would
  // not crash here.
  for (int r = 0; r < TLocationGrid::Rows; ++r) rows[size_t(r)] = GridText(r);
  const std::optional<TLocationGrid> grid = TLocationGrid::Read(rows);
  if (!grid) {
    // Rows 0, 1, 3 and 6 are the numeric ones. The page stays pending after this failure, so the
    // user can still cancel or fill the rows again.
    AddErrorLog(QStringLiteral("TBasicOptionsForm.ApplyLocation"),
                QStringLiteral("not a number: %1,%2,%3,%4").arg(GridText(0), GridText(1), GridText(3), GridText(6)));
    SetStatus(QStringLiteral("数値でない項目があるため適用できません"));
    return false;
  }
  TOptionsLocation& loc = FOptions.Location();
  loc.SetLatitude(grid->Latitude);
  loc.SetLongitude(grid->Longitude);
  loc.SetAreaName(grid->AreaName);
  loc.SetAreaCode(grid->AreaCode);
  loc.SetPrefecture(grid->Prefecture);
  loc.SetCity(grid->City);
  loc.SetAmpFactor(grid->AmpFactor);
  SetStatus(QString());
  SetPending(false);
  // The monitor's marker, countdown and estimate follow at once.
  FOptions.AppliedElsewhere(&FOptions.Location());
  return true;
}

void TBasicOptionsForm::DefaultLocationTab() {
  const TOptionsLocation& loc = FOptions.Location();
  FillGrid(loc.DefaultLatitude(), loc.DefaultLongitude(), loc.DefaultAreaName(), loc.DefaultAreaCode(),
           loc.DefaultPrefecture(), loc.DefaultCity(), loc.DefaultAmpFactor());
  // Without a loaded map the call can be left out: MapLoaded sends the grid's position itself once
  // the map is ready, and by then the grid holds these defaults.
  if (FScriptGate && FMapLoaded)
    FScriptGate->CallScript(TEdgeGate::ScriptCall(QStringLiteral("gotoHere"), {GridText(0), GridText(1)}));
  SetPending(true);
}

// What the map page may call, each operation with its name, the kinds of its parameters and its
// handler. PosChanged reads a[0] and a[1] without checking the count, so its list of kinds must
// keep two entries.
std::vector<TEdgeOperation> TBasicOptionsForm::EdgeOperations() {
  using K = TEdgeParamKind;
  return {{QStringLiteral("PosChanged"), {K::Text, K::Text},
           [this](const QVariantList& a) { PosChanged(a[0].toString(), a[1].toString()); }},
          {QStringLiteral("ScriptLoaded"), {}, [this](const QVariantList&) { ScriptLoaded(); }},
          {QStringLiteral("MapLoaded"), {}, [this](const QVariantList&) { MapLoaded(); }},
          {QStringLiteral("FreeBrowser"), {}, [this](const QVariantList&) { FreeBrowser(); }}};
}

void TBasicOptionsForm::PosChanged(const QString& lat, const QString& lon) {
  // The texts go into the grid as the map sent them and are parsed only by ApplyLocationTab or
  // InfoClicked. A half-empty position is ignored, so the grid never mixes an old coordinate with
  // a new one.
  if (lat.isEmpty() || lon.isEmpty()) return;
  SetGridText(0, lat);
  SetGridText(1, lon);
}

void TBasicOptionsForm::MapLoaded() {
  // A repeated report from the same map is ignored; FreeBrowser clears the flag, so the next map
  // is positioned again.
  if (FMapLoaded || !FScriptGate) return;
  try {
    FMapLoaded = true;
    FScriptGate->CallScript(TEdgeGate::ScriptCall(QStringLiteral("gotoHere"), {GridText(0), GridText(1)}));
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TBasicOptionsForm.MapLoaded"), e);
  }
}

void TBasicOptionsForm::OpenMapClicked() {
  // One map at a time: FWebBrowser is non-null from here until FreeBrowser.
  if (FWebBrowser) return;
  try {
    FScriptGateBusy = false;
    FOpenMap->setEnabled(false);
    SetStatus(QString());
    // The host may name another program; an empty name means the default one.
    const QString program = FHost.MapProgram.isEmpty() ? TMapProcess::DefaultProgram() : FHost.MapProgram;
    FWebBrowser = new TMapProcess(program, FHost.MapUrl, FMapArea, this);
    connect(FWebBrowser, &TMapProcess::Ended, this, [this](TMapProcess::TEnd how) { MapEnded(int(how)); });
    connect(FWebBrowser, &TMapProcess::Note, this, [this](const QString& note) {
      // Each different note is logged once. The list is not cleared when the map closes, so
      // opening it again does not repeat them.
      if (FMapNotes.contains(note)) return;
      FMapNotes << note;
      AddLog(ltInfo, QStringLiteral("TBasicOptionsForm"), note);
    });
    // The gate and the signal connections are in place before Start, so neither a failed start nor
    // the page's first call can be missed.
    FScriptGate = std::make_unique<TEdgeGate>(FEdgeBus, FClock, FClosing, this, FWebBrowser, kScheme, kGateTag);
    FWebBrowser->Start();
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TBasicOptionsForm.Button1Click(WebBrowser init)"), e);
  }
}

// Called when the user leaves the tab, when the page asks for it and when the program has ended,
// so it must work with the gate, the program or both already gone.
void TBasicOptionsForm::FreeBrowser() {
  // release() empties FScriptGate at once, so later checks see no gate, while the object itself
  // lives until control is back in the event loop.
  try {
    // The page may ask for this itself, from inside a call the gate is running:
    // both go once that call has returned.
    if (FScriptGate) FScriptGate.release()->deleteLater();
    if (FWebBrowser) {
      // It goes once its program has ended, after the gate.
      FWebBrowser->Close();
      FWebBrowser = nullptr;
    }
  } catch (...) {
  }
  // Puts everything back as it was before the map was opened, so OpenMapClicked can start afresh.
  FMapLoaded = false;
  FScriptGateBusy = false;
  FOpenMap->setEnabled(true);
}

void TBasicOptionsForm::MapEnded(int how) {
  switch (TMapProcess::TEnd(how)) {
    case TMapProcess::TEnd::FailedToStart:
      SetStatus(QStringLiteral("地図のプログラム（kelvor-mapview）を起動できませんでした。"));
      break;
    case TMapProcess::TEnd::Hung:
      SetStatus(QStringLiteral("地図が応答しなくなったため閉じました。「地図表示」でもう一度開けます。"));
      break;
    case TMapProcess::TEnd::Ended:
      SetStatus(QStringLiteral("地図が終了しました。「地図表示」でもう一度開けます。"));
      break;
  }
  // FreeBrowser leaves the status line alone, so the message set above stays visible until it is
  // replaced or cleared, for example by OpenMapClicked.
  FreeBrowser();
}

// The common way for the buttons to run a script in the map. The call is silently dropped when
// there is no area lookup, no open map or another call still inside CallScript. An exception is
// logged under `context`, and the busy flag is cleared in that case too.
void TBasicOptionsForm::RunMapScript(const QString& script, const QString& context,
                                     std::function<void(const QString&)> answer) {
  const bool haveLookup = FHost.AreaCodeLocation && FHost.AreaCodeLocation();
  if (!haveLookup || !FScriptGate || FScriptGateBusy) return;
  FScriptGateBusy = true;
  try {
    FScriptGate->CallScript(script, std::move(answer));
  } catch (const std::exception& e) {
    LogException(context, e);
  }
  FScriptGateBusy = false;
}

void TBasicOptionsForm::SearchClicked() {
  const QString address = FAddress->text();
  // An empty field starts no search.
  if (address.isEmpty()) return;
  // The address goes in as a string literal: whatever it holds, it is searched as text.
  RunMapScript(TEdgeGate::ScriptCall(QStringLiteral("codeAddress"), {address}),
               QStringLiteral("TBasicOptionsForm.SearchEditButton1Click(Geocoding)"));
}

QString TBasicOptionsForm::AddressFromAnswer(const QString& answer) {
  // Keeps what follows the first space and removes the first "日本、" from it: "A 日本、東京都千代田区" becomes
  // "東京都千代田区". An answer without a space gives an empty address.
  const qsizetype space = answer.indexOf(u' ');
  if (space < 0) return {};
  QString rest = answer.mid(space + 1);
  return ReplaceFirst(rest, QStringLiteral("日本、"), QString());
}

void TBasicOptionsForm::ReverseGeocodeClicked() {
  // The answer may come after the page is gone; the guarded pointer is null then and the answer is
  // ignored.
  QPointer<TBasicOptionsForm> self(this);
  RunMapScript(QStringLiteral("codeLatLng()"), QStringLiteral("TBasicOptionsForm.SpeedButton3Click(Reverse geocoding)"),
               [self](const QString& answer) {
                 if (self && !answer.isEmpty()) self->FAddress->setText(AddressFromAnswer(answer));
               });
}

void TBasicOptionsForm::CenterMarkerClicked() {
  RunMapScript(QStringLiteral("centerMarker()"), QStringLiteral("TBasicOptionsForm.SpeedButton20Click(centerMarker)"));
}

void TBasicOptionsForm::MapToMarkerClicked() {
  RunMapScript(QStringLiteral("setMapCenterToMarkerCenter()"),
               QStringLiteral("TBasicOptionsForm.SpeedButton15Click(setMapCenterToMarkerCenter)"));
}

void TBasicOptionsForm::CurrentLocationClicked() {
  if (!FScriptGate || !FMapLoaded || !FHost.CurrentLocation) return;
  // X is the longitude and Y the latitude, while gotoHere takes the latitude first, hence the
  // swapped order: X 139.7671 and Y 35.6812 are sent as "35.6812", "139.7671".
  const TPointF p = FHost.CurrentLocation();
  FScriptGate->CallScript(TEdgeGate::ScriptCall(
      QStringLiteral("gotoHere"), {QString::number(p.Y, 'f', 4), QString::number(p.X, 'f', 4)}));
}

// Looks up the area of the address in the local tables on this thread, then asks for the
// amplification of the grid's position on a worker. It needs an address and a lookup object, and
// does nothing while an earlier request is running.
void TBasicOptionsForm::InfoClicked() {
  TAreaCodeLocation* location = FHost.AreaCodeLocation ? FHost.AreaCodeLocation() : nullptr;
  if (FAddress->text().isEmpty() || !location || FInfoBusy) return;
  try {
    bool okLat = false, okLon = false;
    const float lat = GridText(0).toFloat(&okLat);
    const float lon = GridText(1).toFloat(&okLon);
    // Ends in the catch below, which tells the user that the coordinates are not numbers; no
    // request is started.
    if (!okLat || !okLon) throw std::runtime_error("latitude or longitude is not a number");
    // The municipality the address names, also when written without the prefecture or with
    // the county of a town; otherwise the address as it stands.
    const auto named = location->Cities().Locate(FAddress->text());
    location->SetAddress(named ? named->Name : FAddress->text());
    // Taken as copies now and carried along with the request, so a later SetAddress on the lookup
    // cannot change what InfoArrived shows.
    const QString areaName = location->AreaName(), pref = location->PrefName(), city = location->CityName();
    const int areaCode = location->AreaCode();
    FInfoBusy = true;
    SetStatus(QStringLiteral("地盤増幅率を取得しています…"));
    // FInfoBusy was cleared by InfoArrived, which the previous worker posts as its last step, so
    // that thread is finished or about to be and the wait is short.
    if (FInfoThread.joinable()) FInfoThread.join();
    // The request may take the whole time-out; the page stays responsive meanwhile.
    const TNetSettings net = FOptions.NetAccess().Net();
    QPointer<TBasicOptionsForm> self(this);
    // The service's address is a setting unless the window says otherwise (tests).
    QString base = FHost.JshisBaseUrl.isEmpty() ? FOptions.NetAccess().JshisURL() : FHost.JshisBaseUrl;
    // The order is the host's address, then the setting, then the built-in one when both are
    // empty.
    if (base.isEmpty()) base = kJshisBaseUrl;
    const std::stop_token stop = FClosing.Token();  // closing gives the lookup up
    // The lambda captures copies, so the worker reads neither the settings nor any control. The
    // queued call runs InfoArrived on the page's thread, where widgets may be changed.
    FInfoThread = std::jthread([=] {
      const std::optional<QString> amp = FetchMeshInfo(3, lat, lon, net, base, stop);
      QMetaObject::invokeMethod(
          self, [=] { if (self) self->InfoArrived(amp.value_or(QString()), amp.has_value(), areaName, areaCode, pref, city); },
          Qt::QueuedConnection);
    });
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TBasicOptionsForm.SpeedButton17Click"), e);
    SetStatus(QStringLiteral("緯度・経度が数値ではありません"));
  }
}

void TBasicOptionsForm::InfoArrived(const QString& amp, bool ok, const QString& areaName, int areaCode,
                                    const QString& pref, const QString& city) {
  // The latitude and longitude rows are left alone; only the rows derived from the address and the
  // service are replaced.
  FInfoBusy = false;
  SetGridText(2, areaName);
  SetGridText(3, QString::number(areaCode));
  SetGridText(4, pref);
  SetGridText(5, city);
  // Without an answer the factor is 1, as for a point the service knows nothing of:
  // the area still comes from the built-in tables, so a location can be set offline.
  bool okAmp = false;
  // An answer of "1.4" is shown as "1.40", and a failed request as "1.00". An answer that is not a
  // number is shown as it came, and ApplyLocationTab then refuses the grid.
  const double value = ok ? amp.trimmed().toDouble(&okAmp) : 1.0;
  SetGridText(6, !ok || okAmp ? QString::number(value, 'f', 2) : amp.trimmed());
  if (ok) {
    SetStatus(QString());
  } else {
    AddErrorLog(QStringLiteral("TBasicOptionsForm.SpeedButton17Click"),
                QStringLiteral("no answer from the ground amplification service"));
    SetStatus(QStringLiteral("地盤増幅率を取得できませんでした（サーバーから応答がありません）。増幅率は 1.00 としました"));
  }
  // The new rows are only a proposal until Apply, after a failed request as well.
  SetPending(true);
  Q_EMIT InfoFinished(ok);
}

// ---- notification tab

void TBasicOptionsForm::LoadNotificationTab() {
  // Keeps the switch's toggled handler from writing to the settings while the stored state is
  // shown.
  FLoading = true;
  const TOptionsNotification& n = FOptions.Notification();
  FSendSwitch->setChecked(n.SendEnabled());
  FToTopic->setChecked(n.ToTopic());
  FToDevice->setChecked(!n.ToTopic());
  FToken->setPlainText(n.ToDeviceToken());
  FLoading = false;
}

// Trimming removes line breaks and spaces pasted around the token. The settings take it directly,
// without Apply.
void TBasicOptionsForm::SaveTokenClicked() { FOptions.Notification().SetToDeviceToken(FToken->toPlainText().trimmed()); }

namespace {

// The report a test message is filled with.
TEEWRec TestReport() {
  // Shared by the test texts and the test message, so they show the same quake; fields not set
  // here keep the defaults of TEEWRec.
  TEEWRec report;
  report.EpicenterName = QStringLiteral("千葉県北西部");
  report.Magnitude = 5.6f;
  report.Depth = QStringLiteral("10km");
  return report;
}

}  // namespace

QString TBasicOptionsForm::TestTitle(const QString& titleTemplate, TDateTime now) {
  // The body template is empty because only the title is used.
  return BuildPushMessage(titleTemplate, QString(), TestReport(), now).Title;
}

QString TBasicOptionsForm::TestBody(const QString& bodyTemplate) {
  // Takes no clock and passes 0 as the time, so the same template gives the same text on every
  // call.
  return BuildPushMessage(QString(), bodyTemplate, TestReport(), 0).Body;
}

void TBasicOptionsForm::TestSendClicked() {
  try {
    // The templates and sending parameters come from the settings, while the kind of target and
    // the token are read from the controls below, so a token can be tried before it is saved. The
    // automatic sending switch is not checked here.
    const TPushSettings push = PushSettingsOf(FOptions);
    const TPushMessage message = BuildPushMessage(push.Title, push.Body, TestReport(), FClock.Now());
    const QString token = FToken->toPlainText().trimmed();
    // The target is the token only when the single device is chosen and the token is not blank;
    // otherwise it is empty.
    const QString target = !FToTopic->isChecked() && !token.isEmpty() ? token : QString();
    QPointer<TBasicOptionsForm> self(this);
    FPushSender.Send(
        target, message.Title,
        [self](const QString& text, int status) {
          if (!self) return;
          // Each answer adds its status number between dashes, its text and a blank line to the
          // history, so a status of 200 starts with "---- 200 ----". The check before it covers a
          // page closed while the message was being sent.
          self->FHistory->appendPlainText(QStringLiteral("---- %1 ----").arg(status));
          self->FHistory->appendPlainText(text);
          self->FHistory->appendPlainText(QString());
          Q_EMIT self->HistoryChanged();
        },
        message.Data, message.Body, push.Fcm, push.Net);
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TMainForm.Button2Click"), e);
  }
}
