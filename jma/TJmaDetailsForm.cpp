/*
 * Fetches a report's detail document in the background and fills the details page with it.
 * SetDetails starts a worker that downloads and parses into a copy of the record, then queues the
 * result to the user-interface thread. There the record is updated and, for the newest click only,
 * the page is laid out, shown and filled by ShowDetails. Widgets, FNewestClick, FTreeNodes and
 * FLastRegion are touched on that thread alone, so they need no lock. ShowDetails clears the page
 * first, then lets the view chosen for the report type decide which drawing method runs.
 */
#include "TJmaDetailsForm.h"

#include "THttpClient.h"
#include "TJmaImages.h"
#include "TLog.h"
#include "TMapLayer.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

using namespace JmaDetails;

namespace {

void LogError(const char* op, const std::exception& e) {
  LogException(QStringLiteral("TJmaDetailsForm.") + QString::fromLatin1(op), e);
}

// DetailPath begins with a slash, so trailing ones are dropped here to avoid a double slash in the
// joined address.
QString BaseUrl(QString url) {
  while (url.endsWith(u'/')) url.chop(1);
  return url;
}

// Builds the item with everything below it. Each item owns its children, and the tree widget owns
// the top items once they are added, so nothing here is freed by hand.
QTreeWidgetItem* TreeItem(const TTreeNode& node) {
  auto* item = new QTreeWidgetItem(QStringList{node.Name});
  QFont font = item->font(0);
  static const double sizes[] = {12.0, 11.5, 11.0, 11.0};
  // Clamping keeps the index within the four sizes: level 4 reads index 3, and a level of 0 would
  // read index 0.
  font.setPointSizeF(sizes[std::clamp(node.Level, 1, 4) - 1]);
  font.setBold(node.Level == 1);
  item->setFont(0, font);
  if (node.Glyph >= 0) item->setIcon(0, QIcon(QPixmap::fromImage(JmaImages::Glyph(node.Glyph))));
  // The area code lies under UserRole and the level under the next role; the code is 0 for
  // anything but an area.
  item->setData(0, Qt::UserRole, node.AreaCode);
  item->setData(0, Qt::UserRole + 1, node.Level);
  for (const TTreeNode& child : node.Children) item->addChild(TreeItem(child));
  return item;
}

}  // namespace

void TJmaPictureBox::SetPicture(const QImage& image) {
  FPicture = image;
  update();
}

void TJmaPictureBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  if (FPicture.isNull()) return;
  // A 400 x 200 picture in a 300 x 200 box is fitted to 300 x 150, and the target below then
  // starts 25 pixels from the top.
  const QSize fitted = FPicture.size().scaled(size(), Qt::KeepAspectRatio);
  const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(target, FPicture);
}

TJmaDetailsForm::TJmaDetailsForm(TSettingsSource settings, TMapLayer* mapLayer, TCatalogueSource catalogue,
                                 std::stop_token closing, QWidget* parent)
    : QWidget(parent),
      FSettings(std::move(settings)),
      FMapLayer(mapLayer),
      FCatalogue(std::move(catalogue)),
      FClosing(std::move(closing)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);

  auto* titleBar = new QWidget(this);
  titleBar->setObjectName(QStringLiteral("JmaDetailsTitle"));
  titleBar->setStyleSheet(QStringLiteral("#JmaDetailsTitle { background: #7a7a80; } QLabel { color: white; }"));
  auto* titleRow = new QHBoxLayout(titleBar);
  titleRow->setContentsMargins(6, 3, 6, 3);
  FTitle = new QLabel(titleBar);
  QFont bold = FTitle->font();
  bold.setBold(true);
  FTitle->setFont(bold);
  FTraining = new QLabel(QStringLiteral("［訓練］"), titleBar);
  FTraining->hide();
  titleRow->addWidget(FTitle, 1);
  titleRow->addWidget(FTraining);
  layout->addWidget(titleBar);

  FGrid = new QTableWidget(4, 2, this);
  FGrid->horizontalHeader()->hide();
  FGrid->verticalHeader()->hide();
  FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FGrid->setSelectionMode(QAbstractItemView::NoSelection);
  FGrid->setFocusPolicy(Qt::NoFocus);
  FGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FGrid->setFixedHeight(4 * 22 + 8);
  for (int row = 0; row < 4; ++row) {
    FGrid->setItem(row, 0, new QTableWidgetItem());
    FGrid->setItem(row, 1, new QTableWidgetItem());
  }
  layout->addWidget(FGrid);

  FComment = new QLabel(this);
  FComment->setWordWrap(true);
  layout->addWidget(FComment);

  FPicture = new TJmaPictureBox(this);
  FPicture->setFixedHeight(160);
  layout->addWidget(FPicture);
  // A child of the picture and in no layout, so it floats over the image; InitNow gives it its
  // place and size.
  FInfoBox = new QWidget(FPicture);
  FInfoBox->setObjectName(QStringLiteral("JmaInfoBox"));
  FInfoBox->setStyleSheet(QStringLiteral("#JmaInfoBox { background: rgba(0, 0, 0, 140); border-radius: 3px; } "
                                         "QLabel { color: white; background: transparent; }"));
  auto* infoLayout = new QVBoxLayout(FInfoBox);
  infoLayout->setContentsMargins(4, 2, 4, 2);
  infoLayout->setSpacing(0);
  FInfoTime = new QLabel(FInfoBox);
  FInfoName = new QLabel(FInfoBox);
  infoLayout->addWidget(FInfoTime);
  infoLayout->addWidget(FInfoName);
  FInfoBox->hide();

  FLower = new QStackedWidget(this);
  FTree = new QTreeWidget(FLower);
  FTree->setHeaderHidden(true);
  FTree->setIconSize(QSize(18, 18));
  FText = new QPlainTextEdit(FLower);
  FText->setReadOnly(true);
  FLower->addWidget(FTree);
  FLower->addWidget(FText);
  layout->addWidget(FLower, 1);
}

TJmaDetailsForm::~TJmaDetailsForm() {
  // All workers are told to stop before the first is joined, so their endings overlap. Clearing
  // the list alone would stop each one only after the one before it had ended. The joins must
  // finish here, while the members the workers reach through this still exist.
  for (TWorker& worker : FWorkers) worker.Thread.request_stop();
  FWorkers.clear();  // joins each
}

// With a client width of 320 the result is at least 320 wide and exactly 160 high; a wider page
// widens only the first number.
QSizeF TJmaDetailsForm::PictureSize() const { return QSizeF(std::max(width(), FClientWidth), FClientWidth / 2.0); }

void TJmaDetailsForm::SetDetails(TJmaRec* rec) {
  if (!rec) return;
  // Finished workers are let go; the ones still fetching go on.
  for (auto it = FWorkers.begin(); it != FWorkers.end();) {
    // Erasing joins the thread. Done is set after the download and the parsing, so this join does
    // not hold up the user interface for the network.
    if (*it->Done) {
      it = FWorkers.erase(it);
    } else {
      ++it;
    }
  }
  // Settings are read before the worker starts, and it gets the finished address and network
  // values; it never calls FSettings itself.
  const TJmaDetailsSettings s = FSettings ? FSettings() : TJmaDetailsSettings{};
  const QString url = BaseUrl(s.JmaURL) + DetailPath(*rec);
  const TNetSettings net = s.Net.For(QStringLiteral("JMA detail"), TBodyCap::JmaPage);
  // The worker completes a copy; the page and the list's record take it on the UI thread.
  auto copy = std::make_shared<TJmaRec>(*rec);
  const quint64 click = ++FNewestClick;
  // The entry is in the list before its thread starts, and a list never moves its elements. The
  // thread holds its own share of Done, so setting the flag does not depend on the entry.
  TWorker& worker = FWorkers.emplace_back();
  worker.Thread = std::jthread([this, url, net, copy, rec, click, done = worker.Done,
                                closing = FClosing](std::stop_token stop) {
    // Two sources can end a fetch: the stop of this worker, requested by the destructor, and the
    // closing token given to the constructor.
    const auto stopping = [stop, closing] { return stop.stop_requested() || closing.stop_requested(); };
    bool read = false;
    try {
      THttpClient client(net);
      client.SetAbortCheck(stopping);
      const THttpResult answer = client.Get(url);
      if (!answer.IsOk() && !answer.Error.isEmpty())
        AddLog(ltNetError, QStringLiteral("TJmaDetailsForm.GetDetails"), answer.Error);
      read = answer.IsOk() && ReadDetails(answer.Body, *copy);
    } catch (const std::exception& e) {
      LogError("GetDetails", e);
    }
    *done = true;
    if (!read || stopping()) return;
    // Qt drops the queued call if the page is destroyed before it runs. The record is completed
    // even for an outdated click, and only the display is skipped: with clicks 1 and 2, if answer
    // 2 comes first, answer 1 still fills its own record but leaves the page alone. FNewestClick
    // is compared here, not in the worker, because it changes on this thread.
    QMetaObject::invokeMethod(
        this,
        [this, copy, rec, click] {
          *rec = *copy;
          // A slow answer to an earlier click never replaces the report the user
          // asked for since.
          if (click != FNewestClick) return;
          // Sizes are settled before the page becomes visible; the second InitNow, inside
          // ShowDetails, then returns at once.
          InitNow();
          if (FShowPage) FShowPage();
          ShowDetails(*rec);
        },
        Qt::QueuedConnection);
  });
}

// Runs its body once, so the client width must be set before the first report: column widths and
// picture height are not worked out again later. For a grid width of 320 the columns get 144 and
// 176; the second takes the remainder, so rounding leaves no gap.
void TJmaDetailsForm::InitNow() {
  if (FInited) return;
  FInited = true;
  const int gridWidth = std::max(FGrid->width(), FClientWidth);
  FGrid->setColumnWidth(0, int(gridWidth * 0.45));
  FGrid->setColumnWidth(1, gridWidth - int(gridWidth * 0.45));
  // Undoes the sum behind the fixed height set in the constructor: (96 - 8) / 4 = 22 pixels a row.
  const int rowHeight = (FGrid->height() - 8) / 4;
  for (int row = 0; row < 4; ++row) {
    FGrid->setRowHeight(row, rowHeight);
    FGrid->item(row, 0)->setText(SummaryCaptions[size_t(row)]);
  }
  FPicture->setFixedHeight(FClientWidth / 2);
  // Asks for the intensity base map up front. DrawShindo and DrawEpicenterPicture only read its
  // bitmap and leave the picture blank when there is none.
  if (FMapLayer) FMapLayer->DrawShindoMap();
  FInfoBox->setGeometry(4, 4, 108, 44);
  for (QLabel* label : {FInfoTime, FInfoName}) {
    QFont font = label->font();
    font.setPixelSize(12);
    label->setFont(font);
  }
}

void TJmaDetailsForm::ClearDetails() {
  try {
    for (int row = 0; row < 4; ++row) FGrid->item(row, 1)->setText(QString());
    FTitle->clear();
    FComment->clear();
    FPicture->SetPicture(QImage());
    FTree->clear();
    FTreeNodes.clear();
    FText->clear();
    FLastRegion = TMapRegion{};
  } catch (const std::exception& e) {
    LogError("ClearDetails", e);
  }
}

void TJmaDetailsForm::ShowDetails(const TJmaRec& rec) {
  InitNow();
  try {
    // Clearing comes first because the drawing methods may return without setting a picture. The
    // page then shows plain white and an empty region instead of the previous report's map.
    ClearDetails();
    FTitle->setText(rec.Title);
    FTraining->setVisible(rec.IsTraining);
    const std::array<QString, 4> rows = SummaryRows(rec);
    for (int row = 0; row < 4; ++row) FGrid->item(row, 1)->setText(rows[size_t(row)]);
  } catch (const std::exception& e) {
    LogError("ShowDetails", e);
  }
  FInfoBox->hide();
  const TDetailsView view = ViewOf(rec);
  FComment->setText(view.Comment);
  FText->setPlainText(view.TextLines.join(u'\n'));
  FLower->setCurrentWidget(view.Lower == TLowerView::Tree ? static_cast<QWidget*>(FTree) : FText);
  switch (view.Picture) {
    case TPictureKind::Placeholder:
      FPicture->SetPicture(JmaMapDrawer::Placeholder(PictureSize().toSize()));
      break;
    case TPictureKind::Epicenter:
      DrawEpicenterPicture(rec);
      break;
    case TPictureKind::WorldMap:
      DrawWorldMap(rec);
      break;
    case TPictureKind::IntensityMap:
      // The tree must be built first: DrawShindo takes its map entries from the FTreeNodes filled
      // here.
      JsonToTreeview(rec);
      DrawShindo(rec);
      break;
  }
  if (view.InfoBox) {
    // The name gets the 108 pixels of the box less its side margins of 4 each, so 100.
    FInfoTime->setText(view.InfoTime);
    // The box is small: a long name ends in an ellipsis, whole in its hint.
    FInfoName->setText(FInfoName->fontMetrics().elidedText(view.InfoName, Qt::ElideRight, FInfoBox->width() - 8));
    FInfoName->setToolTip(view.InfoName);
    FInfoBox->show();
    FInfoBox->raise();
  }
  ++FShownCount;
}

void TJmaDetailsForm::JsonToTreeview(const TJmaRec& rec) {
  try {
    FTreeNodes = IntensityTree(rec.Intensity);
    // Repainting is off while items are added, so a large tree is painted once; the handler below
    // turns it on again, or the tree would stay frozen after an exception.
    FTree->setUpdatesEnabled(false);
    for (const TTreeNode& pref : FTreeNodes) FTree->addTopLevelItem(TreeItem(pref));
    FTree->expandAll();
    FTree->setUpdatesEnabled(true);
  } catch (const std::exception& e) {
    FTree->setUpdatesEnabled(true);
    LogError("JsonToTreeview", e);
  }
}

void TJmaDetailsForm::DrawShindo(const TJmaRec& rec) {
  std::vector<TShindListRec> entries = MapEntries(FTreeNodes);
  const QImage* base = FMapLayer ? FMapLayer->ShindoMapBitmap() : nullptr;
  // Without an area to mark there is no intensity map, even if the base map is ready.
  if (entries.empty() || !base || base->isNull()) return;
  const PSiteCatalogue catalogue = FCatalogue ? FCatalogue() : nullptr;
  // Stands in for the areas when there is no catalogue; as a named local it outlives the drawing
  // call that uses the lookup.
  const std::vector<TAreaCodeRec> none;
  FPicture->SetPicture(JmaMapDrawer::DrawShindo(rec, std::move(entries), *base, PictureSize(),
                                                JmaMapDrawer::AreaPointsOf(catalogue ? catalogue->Areas : none),
                                                &FLastRegion));
}

void TJmaDetailsForm::DrawEpicenterPicture(const TJmaRec& rec) {
  const QImage* base = FMapLayer ? FMapLayer->ShindoMapBitmap() : nullptr;
  if (!base || base->isNull()) return;
  // The epicentre map places no area.
  FPicture->SetPicture(JmaMapDrawer::DrawShindo(rec, {}, *base, PictureSize(), {}, &FLastRegion));
}

void TJmaDetailsForm::DrawWorldMap(const TJmaRec& rec) {
  // Epicentres south of 56°S or north of 83°N get no map and leave the picture blank; the two
  // limits themselves are still drawn.
  if (rec.Epicenter.Y < -56.0f || rec.Epicenter.Y > 83.0f) return;
  if (!FMapLayer) return;
  // The world map is drawn only when a report first needs it. The pointer is fetched again
  // afterwards, since it may have been null before.
  if (!FMapLayer->WorldMapBitmap() || FMapLayer->WorldMapBitmap()->isNull()) FMapLayer->DrawWorldMap();
  const QImage* world = FMapLayer->WorldMapBitmap();
  if (!world) return;
  FPicture->SetPicture(JmaMapDrawer::DrawWorldMap(rec, *world, PictureSize(), &FLastRegion));
}

QString TJmaDetailsForm::Title() const { return FTitle->text(); }
// Tests the label's own hidden flag, not isVisible(), which would be false whenever a parent is
// not on screen. InfoBoxShown does the same.
bool TJmaDetailsForm::TrainingShown() const { return !FTraining->isHidden(); }
QString TJmaDetailsForm::SummaryValue(int row) const { return FGrid->item(row, 1)->text(); }
QString TJmaDetailsForm::Comment() const { return FComment->text(); }
QString TJmaDetailsForm::Text() const { return FText->toPlainText(); }
bool TJmaDetailsForm::TreeShown() const { return FLower->currentWidget() == FTree; }
const QImage& TJmaDetailsForm::Picture() const { return FPicture->Picture(); }
bool TJmaDetailsForm::InfoBoxShown() const { return !FInfoBox->isHidden(); }
QStringList TJmaDetailsForm::InfoBoxLines() const { return {FInfoTime->text(), FInfoName->text()}; }
