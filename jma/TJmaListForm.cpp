/*
 * Shows the earthquake reports as a scrolling list and refreshes it over the network, by timer or
 * button. A refresh downloads and parses on a worker thread, then posts the records to the
 * user-interface thread, where FetchEnded updates the header and ShowNewRecords fills the list.
 * The fetching flag spans that whole path, so two refreshes do not overlap. FRows holds the
 * records and FList holds one item per row at the same index, so whatever changes one must change
 * the other in step. Reports from the relay enter by a separate path and give way when JMA's own
 * version arrives.
 */
#include "TJmaListForm.h"

#include "DateTimeUtils.h"
#include "MiscPlatform.h"
#include "P2PMessage.h"
#include "SeismicCalc.h"
#include "TClock.h"
#include "TClosing.h"
#include "THttpClient.h"
#include "TJmaEqList.h"
#include "TJmaImages.h"
#include "TLog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Item data beside Qt::DisplayRole, which holds the main text. rrRecord carries the address of the
// record as an integer.
enum TRowRole { rrDetail = Qt::UserRole, rrImage, rrHeader, rrRecord };

// Header rows: white on a dark band. Report rows: glyph on the left, the text at
// 16 and the grey detail line at 11 beside it, the accessory arrow on the right.
class TJmaRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // Only the two row kinds decide the height, which is why the list is told that its item sizes
  // are not uniform.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return QSize(option.rect.width(), index.data(rrHeader).toBool() ? 24 : 46);
  }

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    p->save();
    const QRect r = option.rect;
    QFont font = option.font;
    if (index.data(rrHeader).toBool()) {
      p->fillRect(r, QColor(0x50, 0x50, 0x58));
      font.setPixelSize(13);
      font.setBold(true);
      p->setFont(font);
      p->setPen(Qt::white);
      p->drawText(r.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, index.data(Qt::DisplayRole).toString());
      p->restore();
      return;
    }
    p->fillRect(r, (option.state & QStyle::State_Selected) ? QColor(0xdd, 0xe8, 0xf6) : QColor(Qt::white));
    p->setPen(QColor(0xe0, 0xe0, 0xe0));
    p->drawLine(r.bottomLeft(), r.bottomRight());
    const QImage& glyph = JmaImages::Glyph(index.data(rrImage).toInt());
    // A square inset by 4 on each side: a 46 pixel row gives a 38 pixel glyph. The text starts at
    // the same place when there is no glyph to draw.
    const QRect glyphRect(r.left() + 4, r.top() + 4, r.height() - 8, r.height() - 8);
    if (!glyph.isNull()) {
      p->setRenderHint(QPainter::SmoothPixmapTransform);
      p->drawImage(glyphRect, glyph);
    }
    // In a 46 pixel row the text starts 49 pixels from the left edge (4 + 38 - 1 + 8) and ends 5
    // pixels short of the accessory band, so a long title is elided before it reaches the arrow.
    const QRect textRect(glyphRect.right() + 8, r.top() + 3, r.width() - glyphRect.width() - 16 - TJmaListForm::AccessoryWidth,
                         r.height() - 6);
    font.setPixelSize(16);
    font.setBold(false);
    p->setFont(font);
    p->setPen(Qt::black);
    const QFontMetrics fm(font);
    p->drawText(textRect, Qt::AlignTop | Qt::AlignLeft,
                fm.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textRect.width()));
    font.setPixelSize(11);
    p->setFont(font);
    p->setPen(QColor(0x80, 0x80, 0x80));
    p->drawText(textRect, Qt::AlignBottom | Qt::AlignLeft, index.data(rrDetail).toString());
    // The accessory: a chevron in the rightmost band.
    const QPoint c(r.right() - TJmaListForm::AccessoryWidth / 2, r.center().y());
    QPen pen(QColor(0x70, 0x70, 0x70), 2);
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(pen);
    p->drawPolyline(QPolygon({QPoint(c.x() - 3, c.y() - 6), QPoint(c.x() + 3, c.y()), QPoint(c.x() - 3, c.y() + 6)}));
    p->restore();
  }
};

QString LogPlace(const char* op) { return QStringLiteral("TJmaListForm.") + QString::fromLatin1(op); }

QString BaseUrl(QString url) {
  while (url.endsWith(u'/')) url.chop(1);
  return url;
}

}  // namespace

// A positive `today` fixes the day the window is counted from; otherwise the clock gives it.
// Settings are read once here for the window and the timer, and again at each refresh for the
// rest.
TJmaListForm::TJmaListForm(TSettingsSource settings, const TClock& clock, const TClosing& closing, QWidget* parent,
                           TDateTime today)
    : QWidget(parent), FSettings(std::move(settings)), FClock(clock), FClosing(closing) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* header = new QWidget(this);
  // The style sheet below selects by this name, so the background applies to the header alone and
  // not to the widgets inside it.
  header->setObjectName(QStringLiteral("JmaListHeader"));
  header->setStyleSheet(QStringLiteral("#JmaListHeader { background: #e8e8ec; }"));
  auto* lines = new QVBoxLayout(header);
  lines->setContentsMargins(6, 2, 2, 2);
  lines->setSpacing(0);
  auto* row = new QHBoxLayout;
  row->setSpacing(4);
  lines->addLayout(row);
  auto* title = new QLabel(QStringLiteral("地震履歴"), header);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  row->addWidget(title);
  FLocationGlyph = new QLabel(header);
  FLocationGlyph->setFixedSize(20, 20);
  FLocationGlyph->setScaledContents(true);
  row->addWidget(FLocationGlyph);
  FLocation = new QLabel(header);
  FLocation->setObjectName(QStringLiteral("JmaListLocation"));
  // The stretch gives the location text the spare width and pushes the buttons to the right edge.
  row->addWidget(FLocation, 1);
  FLocationButton = new QToolButton(header);
  FLocationButton->setIcon(ResourceIcon(QStringLiteral("Location_16")));
  FLocationButton->setAutoRaise(true);
  FLocationButton->hide();
  row->addWidget(FLocationButton);
  // The busy mark: runs while a refresh is on its way.
  FBusy = new QProgressBar(header);
  FBusy->setObjectName(QStringLiteral("JmaListBusy"));
  // An empty range makes the bar run without end, as the progress of a fetch is not known.
  FBusy->setRange(0, 0);
  FBusy->setTextVisible(false);
  FBusy->setFixedSize(32, 8);
  FBusy->setToolTip(QStringLiteral("取得中"));
  FBusy->hide();
  row->addWidget(FBusy);
  FRefresh = new QToolButton(header);
  FRefresh->setIcon(ResourceIcon(QStringLiteral("Refresh_16")));
  FRefresh->setAutoRaise(true);
  FRefresh->setToolTip(QStringLiteral("今すぐ更新"));
  FRefresh->setAccessibleName(QStringLiteral("今すぐ更新"));
  row->addWidget(FRefresh);
  // A list that cannot be fetched says so here instead of staying silently empty.
  FState = new QLabel(header);
  FState->setObjectName(QStringLiteral("JmaListState"));
  FState->setWordWrap(true);
  FState->setStyleSheet(QStringLiteral("color: #B00020;"));
  FState->hide();
  lines->addWidget(FState);
  // Reports relayed by P2P地震情報 name their source while they stand in the list.
  FAttribution = new QLabel(P2PAttribution(), header);
  FAttribution->setObjectName(QStringLiteral("JmaListAttribution"));
  FAttribution->setStyleSheet(QStringLiteral("color: #555555;"));
  FAttribution->hide();
  lines->addWidget(FAttribution);
  layout->addWidget(header);

  FList = new QListWidget(this);
  // The view does not take ownership of a delegate; as a child of the list it is deleted with it.
  FList->setItemDelegate(new TJmaRowDelegate(FList));
  FList->setUniformItemSizes(false);
  FList->setFrameShape(QFrame::NoFrame);
  FList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Mouse events of an item view arrive at its viewport, so the filter has to sit there and not on
  // the list.
  FList->viewport()->installEventFilter(this);
  layout->addWidget(FList, 1);

  connect(FRefresh, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });

  // FormCreate: the window start is fixed once, from the settings read now.
  const TJmaListSettings s = FSettings ? FSettings() : TJmaListSettings{};
  FInited = false;
  FLastJson.clear();
  FFetching = false;
  // Midnight minus 3, 7 or 31 days. A later change of the count setting does not move the window
  // of this form.
  FWindowStart = JmaEqList::ListWindowStart(s.GetCount, today > 0 ? today : FClock.Now());
  FTimer = new QTimer(this);
  FTimer->setInterval(1000);
  connect(FTimer, &QTimer::timeout, this, [this] { Timer1Timer(); });
  if (s.AutoUpdate) {
    // The first automatic refresh comes one full interval from now. The timer only ticks each
    // second and compares the clock with this time.
    FNextAcessTime = IncSecond(FClock.Now(), s.Interval);
    SetHint();
    // Zero makes the version check due at the first refresh.
    FNextCheckTime = 0;
    FTimer->start();
  }
}

// Both workers use this object, so they must have ended before its members go. Stop is requested
// of both before either is joined, so that neither wait delays the other's request. A result
// already posted is dropped by Qt together with the object it was posted to.
TJmaListForm::~TJmaListForm() {
  FWorker.request_stop();
  FVersionWorker.request_stop();
  if (FWorker.joinable()) FWorker.join();
  if (FVersionWorker.joinable()) FVersionWorker.join();
}

QString TJmaListForm::LocationText() const { return FLocation->text(); }
QString TJmaListForm::LocationHint() const { return FLocationGlyph->toolTip(); }
QString TJmaListForm::RefreshHint() const { return FRefresh->toolTip(); }

void TJmaListForm::SetHint() {
  FRefresh->setToolTip(QStringLiteral("今すぐ更新 - 次の自動更新は") + FormatDateTime(QStringLiteral("hh:nn:ss"), FNextAcessTime));
}

// A tick does nothing until the due time has passed. If a fetch is still running then, the refresh
// is put off to the first tick after it ends.
void TJmaListForm::Timer1Timer() {
  if (FClosing.Requested() || FFetching || FClock.Now() <= FNextAcessTime) return;
  FTimer->stop();
  // Reads the settings anew, so a changed interval counts from the next round, and the timer stays
  // stopped once automatic refresh is off. The interval runs from the start of the fetch, not from
  // its end.
  const auto restart = [this] {
    const TJmaListSettings s = FSettings ? FSettings() : TJmaListSettings{};
    FNextAcessTime = IncSecond(FClock.Now(), s.Interval);
    SetHint();
    if (!FClosing.Requested() && s.AutoUpdate) FTimer->start();
  };
  try {
    SpeedButton1Click();
  } catch (const std::exception& e) {
    LogException(LogPlace("Timer1Timer"), e);
  }
  // Reached after an exception too, so one failed start does not end the automatic refresh.
  restart();
}

// Starts one refresh, for the button and the timer alike. The settings are read here and copied
// into the worker, which must not call the settings source from its own thread. The flag set here
// stays set until the records stand in the list or the fetch has ended without any.
void TJmaListForm::SpeedButton1Click() {
  if (FFetching || FClosing.Requested()) return;
  const TJmaListSettings s = FSettings ? FSettings() : TJmaListSettings{};
  FFetching = true;
  const QString url = BaseUrl(s.JmaURL) + QStringLiteral("/bosai/quake/data/list.json");
  const TNetSettings net = s.Net.For(QStringLiteral("JMA list"), TBodyCap::JmaPage);
  const TDateTime windowStart = FWindowStart;
  if (FWorker.joinable()) FWorker.join();  // the last one has already cleared the flag
  FBusy->show();
  FWorker = std::jthread([this, url, net, windowStart, closing = FClosing.Token()](std::stop_token stop) {
    const auto stopping = [stop, closing] { return stop.stop_requested() || closing.stop_requested(); };
    std::vector<std::unique_ptr<TJmaRec>> records;
    bool fetched = false;
    try {
      THttpClient client(net);
      client.SetAbortCheck(stopping);
      const THttpResult answer = client.Get(url);
      if (!answer.IsOk() && !answer.Error.isEmpty())
        AddLog(ltNetError, QStringLiteral("TJmaEqInfoForm.GetEqList"), answer.Error);
      // Any other status (a 404 while JMA rebuilds the list) adds nothing; the header tells.
      fetched = answer.IsOk();
      // This moves FLastJson on from the worker thread. That is no race, as the next refresh
      // starts only after the flag is cleared and this thread is joined.
      if (fetched) records = JmaEqList::GetEqList(answer.Body, FLastJson, windowStart, stopping);
    } catch (const std::exception& e) {
      LogException(QStringLiteral("TJmaEqInfoForm.GetEqList"), e);
    }
    // Nothing is posted when stopping, so FetchEnded will not run and the flag has to be cleared
    // here.
    if (stopping()) {
      FFetching = false;
      return;
    }
    const TDateTime when = FClock.Now();
    // The records can only be moved. A shared holder keeps the lambda below copyable and lets its
    // constant body still move them out.
    auto handed = std::make_shared<std::vector<std::unique_ptr<TJmaRec>>>(std::move(records));
    // Widgets may be touched only on their own thread, hence the queued call.
    QMetaObject::invokeMethod(
        this, [this, handed, fetched, when] { FetchEnded(std::move(*handed), fetched, when); }, Qt::QueuedConnection);
  });

  // The version check rides on a refresh, at most once in two hours, and not while a new version
  // is already announced. The next time is set before the check runs, so a failed check waits the
  // two hours as well.
  if (!s.InfoPageURL.isEmpty() && FClock.Now() > FNextCheckTime && !(FNewVersionShown && FNewVersionShown())) {
    FNextCheckTime = IncSecond(FClock.Now(), 7200);
    if (FVersionWorker.joinable()) FVersionWorker.join();
    FVersionWorker = std::jthread([this, s, closing = FClosing.Token()](std::stop_token) {
      if (!CheckVersion(s, closing) || closing.stop_requested()) return;
      QMetaObject::invokeMethod(this, [this] { if (FShowNewVersion) FShowNewVersion(); }, Qt::QueuedConnection);
    });
  }
}

// Runs on the user-interface thread. A fetch that succeeds with no records is the normal case of
// nothing new: it clears the error text and reports a newest time of 0.
void TJmaListForm::FetchEnded(std::vector<std::unique_ptr<TJmaRec>> records, bool fetched, TDateTime when) {
  FBusy->hide();
  if (fetched) {
    FState->clear();
    FState->hide();
  } else {
    const TJmaListSettings s = FSettings ? FSettings() : TJmaListSettings{};
    FState->setText(QStringLiteral("取得できません ") + FormatDateTime(QStringLiteral("hh:nn:ss"), when) +
                    (s.AutoUpdate ? QStringLiteral(" — 再試行します") : QStringLiteral(" — ↻ で再試行できます")));
    FState->show();
  }
  // Taken before the records are moved away below.
  TDateTime newest = 0;
  for (const auto& rec : records)
    if (rec) newest = std::max(newest, rec->ReportTime);
  // ShowNewRecords clears the fetching flag itself at its end; without records it has to be done
  // here.
  if (!records.empty()) ShowNewRecords(std::move(records));
  else FFetching = false;
  if (fetched && FOnRefreshed && !FClosing.Requested()) FOnRefreshed(newest);
}

// Asks for isHidden and not isVisible, because isVisible is also false while the page itself is
// not on screen. StateText and BusyShown do the same.
QString TJmaListForm::AttributionText() const { return FAttribution->isHidden() ? QString() : FAttribution->text(); }

// Looks through all rows, as the last relayed report may just have been replaced by JMA's own.
// Rows without a record are passed over.
void TJmaListForm::UpdateAttribution() {
  const bool relayed = std::any_of(FRows.Rows().begin(), FRows.Rows().end(),
                                   [](const TJmaListRow& row) { return row.Rec && row.Rec->Relayed; });
  FAttribution->setVisible(relayed);
}

QString TJmaListForm::StateText() const { return FState->isHidden() ? QString() : FState->text(); }
bool TJmaListForm::BusyShown() const { return !FBusy->isHidden(); }

QListWidgetItem* TJmaListForm::MakeHeader(const TJmaListRow& row) const {
  auto* header = new QListWidgetItem(row.Text);
  header->setData(rrHeader, true);
  // Enabled but not selectable, so a click on a header does not move the selection to it.
  header->setFlags(Qt::ItemIsEnabled);
  return header;
}

QListWidgetItem* TJmaListForm::MakeItem(const TJmaListRow& row) const {
  auto* item = new QListWidgetItem(row.Text);
  item->setData(rrDetail, row.Detail);
  item->setData(rrImage, row.ImageIndex);
  item->setData(rrHeader, false);
  // A bare address: the row keeps the record. When a row gets another record, its item must be
  // made anew, or this address would dangle.
  item->setData(rrRecord, QVariant::fromValue(reinterpret_cast<quintptr>(row.Rec.get())));
  if (row.Rec && row.Rec->Relayed) item->setToolTip(P2PAttribution());
  return item;
}

// The records come newest first and are walked from the back, because each one added goes on top.
// With A newest, then B and C, the order of adding is C, B, A, and A ends at row 1 under the
// header.
void TJmaListForm::ShowNewRecords(std::vector<std::unique_ptr<TJmaRec>> records) {
  const size_t count = records.size();
  // Holds back painting, so a long first list appears at once instead of row by row.
  FList->setUpdatesEnabled(false);
  for (auto it = records.rbegin(); it != records.rend(); ++it) {
    if (FClosing.Requested()) {
      FList->setUpdatesEnabled(true);
      return;  // the fetch flag stays set: nothing starts again while closing
    }
    // A report relayed before gives way to JMA's own, with its details.
    const int relayed = *it ? FRows.FindReport((*it)->Title, (*it)->ReportTime) : -1;
    // Only a relayed row is replaced. A match with one of JMA's own reports goes on to be added
    // like any other.
    if (relayed >= 0 && FRows.Rows()[size_t(relayed)].Rec->Relayed) {
      if (FRows.Replace(relayed, std::move(*it))) {
        // The old item still holds the address of the replaced record, so a new one takes its
        // place at the same index.
        delete FList->takeItem(relayed);
        FList->insertItem(relayed, MakeItem(FRows.Rows()[size_t(relayed)]));
      }
      continue;
    }
    if (FRelayedShown) {
      // Relayed reports stand in the list: JMA's go where their times put them.
      const TJmaListRows::TInserted inserted = FRows.Insert(std::move(*it));
      if (!inserted.Ok) continue;
      // Row is the report's final index with a new header already counted. For Row 5 the header
      // goes in at 4 first, and the report then lands at 5.
      if (inserted.HeaderAdded) FList->insertItem(inserted.Row - 1, MakeHeader(FRows.Rows()[size_t(inserted.Row - 1)]));
      FList->insertItem(inserted.Row, MakeItem(FRows.Rows()[size_t(inserted.Row)]));
      continue;
    }
    // Add works at the top: a new header becomes row 0 and the report row 1. Without a new header
    // the report goes directly under the one already at row 0.
    const TJmaListRows::TAdded added = FRows.Add(std::move(*it));
    if (!added.Ok) continue;
    if (added.HeaderAdded) FList->insertItem(0, MakeHeader(FRows.Rows()[0]));
    FList->insertItem(1, MakeItem(FRows.Rows()[1]));
  }
  // Row 0 is a header, so the newest report is row 1 and exists only when there are at least two
  // rows.
  if (FList->count() > 1) {
    FList->setCurrentRow(1);
    FList->scrollToTop();
  }
  FList->setUpdatesEnabled(true);
  UpdateAttribution();
  if (FSettings && FSettings().Debug) AddDebugLog(QStringLiteral("Jma GET count: ") + QString::number(count));
  // Cleared last: until here clicks on rows and further refreshes are ignored.
  FFetching = false;
}

// Returns whether a row was added; a kind the list has no place for, or a report with the same
// title and time, gives false. It may come in the middle of a fetch, as the worker does not touch
// FRows. FLastJson is left alone, so JMA's list still brings its own version, which then replaces
// this row.
bool TJmaListForm::ShowRelayedReport(const TP2PQuake& quake) {
  std::unique_ptr<TJmaRec> rec = JmaEqList::RecordOfRelayedReport(quake);
  if (!rec || FClosing.Requested() || FRows.FindReport(rec->Title, rec->ReportTime) >= 0) return false;
  const TJmaListRows::TInserted inserted = FRows.Insert(std::move(rec));
  if (!inserted.Ok) return false;
  // From now on ShowNewRecords inserts by time, since a relayed report may be newer than the ones
  // JMA's list brings next.
  FRelayedShown = true;
  FAttribution->show();
  if (inserted.HeaderAdded) FList->insertItem(inserted.Row - 1, MakeHeader(FRows.Rows()[size_t(inserted.Row - 1)]));
  FList->insertItem(inserted.Row, MakeItem(FRows.Rows()[size_t(inserted.Row)]));
  // The selection moves only when the report landed on top; an older one leaves the user's place
  // in the list as it is.
  if (inserted.Row == 1) {
    FList->setCurrentRow(1);
    FList->scrollToTop();
  }
  return true;
}

// Without a site the header keeps what it showed before.
void TJmaListForm::SetCurrentLocation(const TCurrentLocation& here, const TSiteRec* site) {
  if (!site) return;
  FLocation->setText(here.City + u'(' + here.AreaName + u')');
  FLocationButton->setVisible(here.IsSensor);
  const QImage& glyph = JmaImages::Glyph(ShindoToIconIndex(site->Shindo));
  FLocationGlyph->setPixmap(QPixmap::fromImage(glyph));
  FLocationGlyph->setToolTip(site->CityName + QStringLiteral("の震度: ") + QString::number(site->Shindo, 'f', 1));
}

// QRect::right() is the last pixel inside, so the strict comparison gives exactly AccessoryWidth
// columns. For an item from 0 to 319 and a band of 40, those are 280 to 319.
bool TJmaListForm::IsAccessoryHit(const QRect& itemRect, const QPoint& pos) {
  return itemRect.contains(pos) && pos.x() > itemRect.right() - AccessoryWidth;
}

void TJmaListForm::ListView1ItemClickEx(const QPoint& pos) {
  if (FFetching) return;
  QListWidgetItem* item = FList->itemAt(pos);
  if (!item || item->data(rrHeader).toBool()) return;
  auto* rec = reinterpret_cast<TJmaRec*>(item->data(rrRecord).value<quintptr>());
  // A relayed report has no detail document until JMA's own list brings it.
  if (!rec || rec->Json.isEmpty() || !IsAccessoryHit(FList->visualItemRect(item), pos)) return;
  // Hands out the record itself, not a copy. ShowNewRecords replaces only relayed records, and
  // those have no Json and do not get this far, so an opened record is not swapped out there.
  if (FOpenDetails) FOpenDetails(rec);
}

// Only watches: the event is passed on, so the list still handles the release itself. The position
// is in viewport coordinates, as itemAt and visualItemRect expect.
bool TJmaListForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FList->viewport() && event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton) ListView1ItemClickEx(mouse->position().toPoint());
  }
  return QWidget::eventFilter(watched, event);
}

bool TJmaListForm::CheckVersion(const TJmaListSettings& settings, std::stop_token closing) {
  try {
    AddDebugLog(QStringLiteral("TJmaListForm.CheckVersion"));
    const QString page = GetText(settings.InfoPageURL, settings.Net.For(QStringLiteral("information page"), TBodyCap::JmaPage),
                                 QStringLiteral("UTF-8"), closing);
    if (page.isEmpty()) return false;
    const int site = JmaEqList::BuildNumberOf(JmaEqList::SiteVersionOf(page));
    const int own = JmaEqList::BuildNumberOf(settings.ExeVersion);
    AddDebugLog(QStringLiteral("SiteVersion=") + QString::number(site) + QStringLiteral("  ExeVersion=") + QString::number(own));
    return own < site;
  } catch (const std::exception& e) {
    LogException(LogPlace("CheckVersion"), e);
    return false;
  }
}
