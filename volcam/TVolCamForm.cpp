/*
 * Shows volcano cameras on two tabs: a list sorted by region, and a details page with a viewer, a
 * strip of small boxes, playback and a GIF maker. UpdateData starts the catalogue fetch, and
 * CatalogueArrived stores the result and fills the list through ShowRegion. A row's arrow calls
 * OpenCamera, which shows the kept images and fetches new ones; UpdateDetailsTab rebuilds the
 * strip, and a selection runs through SelectBox and ImageSelected to ShowImage. Boxes, the current
 * camera and the current image are raw pointers into lists of owned records, so ClearImageBoxes
 * has to run before those records are freed.
 */
#include "TVolCamForm.h"

#include "DateTimeUtils.h"
#include "MiscPlatform.h"
#include "TAnimatedGif.h"
#include "TAutoLevels.h"
#include "TLog.h"
#include "TOptions.h"
#include "TOptionsNetAccess.h"
#include "TOptionsVolCam.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

QIcon Icon(const char* name) { return ResourceIcon(QString::fromLatin1(name)); }

// The parent widget owns the button, so callers use the returned pointer without deleting it.
QToolButton* IconButton(QWidget* parent, const char* icon, const QString& hint) {
  auto* b = new QToolButton(parent);
  b->setIcon(Icon(icon));
  b->setToolTip(hint);
  b->setAutoRaise(true);
  return b;
}

// The image is worth showing: at least 100 pixels wide and wider than high.
bool Usable(const TImageRec* rec) {
  // The null test comes first, so callers may pass FCurrentDetailRec unchecked. A 100x100 picture
  // fails because the width must exceed the height; 640x480 passes. Callers divide by the
  // picture's sides after this test, which also keeps them from being zero.
  return rec && !rec->Bitmap.isNull() && rec->Bitmap.width() >= 100 && rec->Bitmap.width() > rec->Bitmap.height();
}

}  // namespace

// ---------------------------------------------------------------------------

TVolImageBox::TVolImageBox(TImageRec* rec, int index, QWidget* parent) : QWidget(parent), FRec(rec), FIndex(index) {
  // Box and record point at each other: the box paints from the record, and the record's ImageBox
  // lets ImageSelected scroll to the box. ClearImageBoxes cuts the way back before the box is
  // destroyed.
  setFixedSize(Pitch, 60);
  if (rec) rec->ImageBox = this;
}

void TVolImageBox::SetSelected(bool selected) {
  FSelected = selected;
  update();
}

void TVolImageBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // QPainter draws a rectangle's outline one pixel past its width and height, hence the odd
  // margins: at a height of 60 the outline runs from y 4 to y 55.
  const QRect box(4, 4, BoxWidth - 1, height() - 9);
  p.fillRect(box, Qt::white);
  if (FRec && !FRec->Bitmap.isNull()) {
    const QRect inner = box.adjusted(1, 1, -1, -1);
    // The largest size with the picture's proportions that fits inside the frame, then centred.
    // The inner height is 49, so a 640x480 picture becomes 65x49 where the box is wide enough.
    const QSize fitted = FRec->Bitmap.size().scaled(inner.size(), Qt::KeepAspectRatio);
    const QRect target(inner.x() + (inner.width() - fitted.width()) / 2,
                       inner.y() + (inner.height() - fitted.height()) / 2, fitted.width(), fitted.height());
    p.drawImage(target, FRec->Bitmap);
  }
  // The frame is drawn after the picture so that the picture cannot cover it; red marks the
  // selected box.
  p.setPen(QPen(FSelected ? QColor(0xFF, 0x00, 0x00) : QColor(0x80, 0x80, 0x80), 2));
  p.setBrush(Qt::NoBrush);
  p.drawRect(box);
}

// The box does not select itself. The form's handler, connected in UpdateDetailsTab, does that,
// because selecting one box has to deselect the others.
void TVolImageBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) Q_EMIT clicked(this);
}

// ---------------------------------------------------------------------------

TVolCamForm::TVolCamForm(TOptions& options, const TAppFolders& folders, std::stop_token closing, QWidget* parent)
    : QWidget(parent), FOptions(options), FFolders(folders), FClosing(closing), FFetcher(closing) {
  // Stands in wherever a picture is missing: ShowRegion uses it for undecoded thumbnails,
  // ShowImage for unusable images.
  FNoImage = ResourceImage(QStringLiteral("NoImage2"));
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  // A read-only line: a long address shows its beginning and scrolls, never
  // widening the window.
  FUrlLabel = new QLineEdit(this);
  FUrlLabel->setReadOnly(true);
  FUrlLabel->setFrame(false);
  FUrlLabel->setStyleSheet(QStringLiteral("color: #606060; font-size: 8pt; background: transparent;"));
  FTabs = new QStackedWidget(this);
  root->addWidget(FTabs, 1);
  // The order fixes the tab numbers: the list becomes index 0 and the details index 1, and the
  // rest of the form compares against these numbers.
  BuildListTab();
  BuildDetailsTab();
  root->addWidget(FUrlLabel);
  FPlayTimer = new QTimer(this);
  // Single shot: PlayTick starts the timer again after showing a frame, so a slow frame delays the
  // next one instead of letting ticks pile up.
  FPlayTimer->setSingleShot(true);
  connect(FPlayTimer, &QTimer::timeout, this, &TVolCamForm::PlayTick);
  FTabs->setCurrentIndex(0);
  // A checkable QGroupBox starts out checked, so it is unchecked here to begin closed.
  FGifBox->setChecked(false);
  OpenGifExpander(false);
}

TVolCamForm::~TVolCamForm() {
  try {
    // The boxes are owned by FImageBoxList and are also children of FStripContent. Deleting them
    // here takes them off the parent and clears the records' ImageBox pointers while both still
    // exist.
    ClearImageBoxes();
  } catch (const std::exception& e) {
    // An exception must not leave a destructor, since that would end the program; it is logged
    // instead.
    LogException(QStringLiteral("TVolCamForm.FormDestroy"), e);
  }
}

void TVolCamForm::BuildListTab() {
  auto* page = new QWidget(FTabs);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(2, 2, 2, 2);
  // Two rows of region buttons: five names side by side would be cut in the
  // narrow window, and the row must never widen it either.
  auto* buttons = new QGridLayout;
  buttons->setSpacing(2);
  constexpr int PerRow = 3;
  FRegionButtons = new QButtonGroup(this);
  FRegionButtons->setExclusive(true);
  // A button's id is its index in VolCamRegionNames, and ShowRegion compares that same number with
  // a camera's RegionNo, so the order of the names matters.
  for (int i = 0; i < VolCamRegionNames.size(); ++i) {
    auto* b = new QToolButton(page);
    b->setText(VolCamRegionNames[i]);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setCheckable(true);
    b->setChecked(i == 0);
    FRegionButtons->addButton(b, i);
    // With three buttons per row, index 4 goes to row 1, column 1.
    buttons->addWidget(b, i / PerRow, i % PerRow);
  }
  for (int c = 0; c < PerRow; ++c) buttons->setColumnStretch(c, 1);
  // idClicked comes from a click, not from setChecked, so CatalogueArrived and ClearAll can check
  // button 0 without running this handler.
  connect(FRegionButtons, &QButtonGroup::idClicked, this, [this](int id) {
    // Choosing the region already shown does nothing.
    if (FVolCamList.empty() || id == FCurrentRegionNo) return;
    FCurrentRegionNo = id;
    ShowRegion(id);
  });
  layout->addLayout(buttons);
  FList = new QListWidget(page);
  // Rows cannot be selected; a camera is opened with the arrow button at the end of its row.
  FList->setSelectionMode(QAbstractItemView::NoSelection);
  layout->addWidget(FList, 1);
  FTabs->addWidget(page);
}

void TVolCamForm::BuildDetailsTab() {
  // The details scroll as a whole: in a narrow or short window (or with the GIF
  // fields open) the rows keep their sizes instead of being pressed over each other.
  auto* scroller = new QScrollArea(FTabs);
  scroller->setObjectName(QStringLiteral("VolCamDetailsScroller"));
  scroller->setWidgetResizable(true);
  scroller->setFrameShape(QFrame::NoFrame);
  auto* page = new QWidget(scroller);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(2, 2, 2, 2);
  auto* head = new QHBoxLayout;
  FDetailsHeader = new QLabel(QStringLiteral("詳細 - "), page);
  FDetailsHeader->setStyleSheet(QStringLiteral("font-weight: bold;"));
  // Ignored lets the layout shrink the label below its text, so a long camera name is cut off
  // instead of widening the page.
  FDetailsHeader->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  FVolInfoButton = new QPushButton(QStringLiteral("火山情報へ"), page);
  connect(FVolInfoButton, &QPushButton::clicked, this, [this] {
    // VolInfoURL is appended to the configured base address. It comes from ImagesArrived, and
    // while it is empty the button does nothing.
    if (FCurrentVolCamRec && !FCurrentVolCamRec->VolInfoURL.isEmpty())
      ExecuteFile(FOptions.VolCam().VolInfoUrl() + FCurrentVolCamRec->VolInfoURL);
  });
  head->addWidget(FDetailsHeader, 1);
  head->addWidget(FVolInfoButton);
  layout->addLayout(head);

  FViewerArea = new QScrollArea(page);
  FViewer = new QLabel(FViewerArea);
  FViewer->setAlignment(Qt::AlignCenter);
  FViewerArea->setWidget(FViewer);
  // ShowImage sizes the label itself. Were the label resized to the area, a picture zoomed beyond
  // the viewport could not be scrolled.
  FViewerArea->setWidgetResizable(false);
  FViewerArea->setAlignment(Qt::AlignCenter);
  layout->addWidget(FViewerArea, 1);
  // The resize that matters is the viewport's, not the scroll area's, so eventFilter watches the
  // viewport.
  FViewerArea->viewport()->installEventFilter(this);

  auto* tools = new QHBoxLayout;
  auto* copy = IconButton(page, "Copy_16", QStringLiteral("画像をクリップボードにコピー"));
  connect(copy, &QToolButton::clicked, this, [this] {
    // FShown is the picture at its full size, with level correction when that is on, so the zoom
    // does not affect the copy. The new QImage is handed over to the callee.
    if (!FShown.isNull()) CopyBitmapToClipboard(std::make_unique<QImage>(FShown));
  });
  auto* save = IconButton(page, "Save_16", QStringLiteral("ファイルに保存"));
  connect(save, &QToolButton::clicked, this, [this] { SaveShownImage(); });
  FAutoLevel = IconButton(page, "AutoLevel_16", QStringLiteral("自動レベル補正"));
  FAutoLevel->setCheckable(true);
  // toggled, unlike clicked, also fires when the state is changed from code, so SetAutoLevel
  // redraws through here too.
  connect(FAutoLevel, &QToolButton::toggled, this, [this](bool) { ShowImage(); });
  tools->addWidget(copy);
  tools->addWidget(save);
  tools->addWidget(FAutoLevel);
  tools->addWidget(new QLabel(QStringLiteral("表示倍率"), page));
  FZoom = new QSlider(Qt::Horizontal, page);
  FZoom->setRange(ZoomLowest, 200);
  FZoom->setSingleStep(5);
  // Set before valueChanged is connected, so nothing is drawn while the page is still being built.
  FZoom->setValue(100);
  FZoomLabel = new QLabel(QStringLiteral("1.00"), page);
  connect(FZoom, &QSlider::valueChanged, this, [this](int v) {
    FZoomLabel->setText(QString::number(v / 100.0, 'f', 2));
    // Changes to the slider redraw only while the details are open. FitToViewer blocks this signal
    // and does the label and the redraw itself.
    if (FDetailsShown && FTabs->currentIndex() == 1) ShowImage();
  });
  tools->addWidget(FZoom, 1);
  tools->addWidget(FZoomLabel);
  layout->addLayout(tools);

  FStrip = new QScrollArea(page);
  FStrip->setFixedHeight(64 + 4);
  // The strip's own scroll bars are hidden; FThinBar takes their place and is kept in step with
  // the hidden horizontal one.
  FStrip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FStrip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FStripContent = new QWidget(FStrip);
  FStrip->setWidget(FStripContent);
  layout->addWidget(FStrip);
  FThinBar = new QScrollBar(Qt::Horizontal, page);
  FThinBar->setFixedHeight(8);
  connect(FThinBar, &QScrollBar::valueChanged, FStrip->horizontalScrollBar(), &QScrollBar::setValue);
  connect(FStrip->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
    // Without the blocker, setting FThinBar here would send its value straight back to the strip's
    // bar.
    const QSignalBlocker block(FThinBar);
    FThinBar->setValue(v);
  });
  layout->addWidget(FThinBar);

  auto* steps = new QHBoxLayout;
  auto* first = IconButton(page, "First_16", QStringLiteral("最初"));
  auto* prev = IconButton(page, "Previous_16", QStringLiteral("前"));
  FPlayButton = IconButton(page, "Play_16", QStringLiteral("再生／停止"));
  FPlayButton->setCheckable(true);
  auto* next = IconButton(page, "Next_16", QStringLiteral("次"));
  auto* last = IconButton(page, "Last_16", QStringLiteral("最後"));
  connect(first, &QToolButton::clicked, this, &TVolCamForm::First);
  connect(prev, &QToolButton::clicked, this, &TVolCamForm::Previous);
  connect(FPlayButton, &QToolButton::clicked, this, &TVolCamForm::TogglePlay);
  connect(next, &QToolButton::clicked, this, &TVolCamForm::Next);
  connect(last, &QToolButton::clicked, this, &TVolCamForm::Last);
  FCounter = new QLabel(page);
  FTime = new QLabel(page);
  for (QWidget* w : {static_cast<QWidget*>(first), static_cast<QWidget*>(prev), static_cast<QWidget*>(FPlayButton),
                     static_cast<QWidget*>(next), static_cast<QWidget*>(last)})
    steps->addWidget(w);
  steps->addStretch(1);
  steps->addWidget(FCounter);
  steps->addWidget(FTime);
  layout->addLayout(steps);

  // The GIF expander: its fields are filled when it opens.
  FGifBox = new QGroupBox(QStringLiteral("Gif アニメ作成"), page);
  FGifBox->setCheckable(true);
  auto* grid = new QVBoxLayout(FGifBox);
  // Adds one captioned line to the expander. `edit` is a reference to the member pointer, which is
  // set here, so a connection to that field has to come after its row() call.
  const auto row = [&](const QString& caption, QLineEdit*& edit, std::initializer_list<QWidget*> extra) {
    auto* h = new QHBoxLayout;
    h->addWidget(new QLabel(caption, FGifBox));
    edit = new QLineEdit(FGifBox);
    h->addWidget(edit, 1);
    for (QWidget* w : extra) h->addWidget(w);
    grid->addLayout(h);
  };
  auto* clearName = IconButton(FGifBox, "Clear_16", QStringLiteral("ファイル名をクリア"));
  row(QStringLiteral("ファイル名"), FGifFileName, {clearName});
  connect(clearName, &QToolButton::clicked, FGifFileName, &QLineEdit::clear);
  auto* setStart = IconButton(FGifBox, "First_16", QStringLiteral("このフレームを開始フレームに指定"));
  row(QStringLiteral("開始フレーム"), FGifStart, {setStart});
  // Copies the counter as it stands, such as "3/12", into the field; MakeGif passes that text on
  // to GifRange.
  connect(setStart, &QToolButton::clicked, this, [this] { FGifStart->setText(FCounter->text()); });
  auto* setEnd = IconButton(FGifBox, "Last_16", QStringLiteral("このフレームを終了フレームに指定"));
  row(QStringLiteral("終了フレーム"), FGifEnd, {setEnd});
  connect(setEnd, &QToolButton::clicked, this, [this] { FGifEnd->setText(FCounter->text()); });
  auto* frameMinus = IconButton(FGifBox, "Minus_16", QStringLiteral("短く"));
  auto* framePlus = IconButton(FGifBox, "Plus_16", QStringLiteral("長く"));
  row(QStringLiteral("フレーム時間"), FGifFrameTime, {frameMinus, framePlus});
  connect(frameMinus, &QToolButton::clicked, this, [this] { StepFrameTime(false, -100); });
  connect(framePlus, &QToolButton::clicked, this, [this] { StepFrameTime(false, 100); });
  auto* lastMinus = IconButton(FGifBox, "Minus_16", QStringLiteral("短く"));
  auto* lastPlus = IconButton(FGifBox, "Plus_16", QStringLiteral("長く"));
  row(QStringLiteral("最終フレーム時間"), FGifLastFrameTime, {lastMinus, lastPlus});
  connect(lastMinus, &QToolButton::clicked, this, [this] { StepFrameTime(true, -100); });
  connect(lastPlus, &QToolButton::clicked, this, [this] { StepFrameTime(true, 100); });
  // Both times change through OpenGifExpander and StepFrameTime, not by typing.
  FGifFrameTime->setReadOnly(true);
  FGifLastFrameTime->setReadOnly(true);
  FGifLoop = new QCheckBox(QStringLiteral("はい"), FGifBox);
  connect(FGifLoop, &QCheckBox::toggled, this,
          [this](bool on) { FGifLoop->setText(on ? QStringLiteral("はい") : QStringLiteral("いいえ")); });
  auto* loopRow = new QHBoxLayout;
  loopRow->addWidget(new QLabel(QStringLiteral("ループ"), FGifBox));
  loopRow->addWidget(FGifLoop, 1);
  grid->addLayout(loopRow);
  auto* clearComment = IconButton(FGifBox, "Clear_16", QStringLiteral("コメントをクリア"));
  row(QStringLiteral("コメント"), FGifComment, {clearComment});
  connect(clearComment, &QToolButton::clicked, FGifComment, &QLineEdit::clear);
  auto* makeRow = new QHBoxLayout;
  FGifLevel = new QCheckBox(QStringLiteral("レベル補正"), FGifBox);
  auto* make = new QPushButton(QStringLiteral("Gif作成"), FGifBox);
  connect(make, &QPushButton::clicked, this, [this] { MakeGif(); });
  makeRow->addStretch(1);
  makeRow->addWidget(FGifLevel);
  makeRow->addWidget(make);
  grid->addLayout(makeRow);
  connect(FGifBox, &QGroupBox::toggled, this, &TVolCamForm::OpenGifExpander);
  layout->addWidget(FGifBox);
  scroller->setWidget(page);
  FTabs->addWidget(scroller);
}

// A snapshot of the options for one batch: a setting changed while a batch runs counts from the
// next one. The number of workers, the pauses and the pixel limit keep TConfig's defaults.
TVolCamFetcher::TConfig TVolCamForm::Config() const {
  TVolCamFetcher::TConfig c;
  c.MainURL = FOptions.VolCam().MainURL();
  c.ImageURL = FOptions.VolCam().ImageURL();
  c.Net = FOptions.NetAccess().Net();
  c.CacheFolder = FOptions.VolCam().VolCamFolder();
  // At least one image is kept, even with a setting of zero or less.
  c.MaxImages = std::max(1, FOptions.VolCam().MaxImages());
  return c;
}

void TVolCamForm::Say(const QString& text) {
  // A handler in FMessage replaces the message box, which would otherwise block until the user
  // closes it.
  if (FMessage)
    FMessage(text);
  else
    QMessageBox::information(this, QStringLiteral("Kelvor"), text);
}

bool TVolCamForm::OnListPage() const { return FTabs->currentIndex() == 0; }

// Refreshes whichever page is showing: the list page loads the catalogue, the details page opens
// its camera again, which fetches its images anew.
void TVolCamForm::UpdateData() {
  if (FFetcher.Busy()) {
    Say(QStringLiteral("火山カメラの画像を取得中です。終わってからもう一度お試しください。"));
    return;
  }
  if (OnListPage()) {
    // A loaded catalogue is kept and not fetched again until ClearAll has emptied the list.
    if (!FVolCamList.empty()) return;
    FUrlLabel->setText(FOptions.VolCam().MainURL());
    FUrlLabel->setCursorPosition(0);
    FFetcher.FetchCatalogue(Config(), [this](std::vector<std::unique_ptr<TVolCam>> cameras, bool stopped) {
      // A stopped batch leaves the page as it is; the next visit fetches the whole catalogue.
      if (!stopped) CatalogueArrived(std::move(cameras));
    });
  } else if (FCurrentVolCamRec) {
    OpenCamera(FCurrentVolCamRec);
  }
}

void TVolCamForm::CatalogueArrived(std::vector<std::unique_ptr<TVolCam>> cameras) {
  // A new catalogue replaces every camera; none of the old ones stays current.
  ClearImageBoxes();
  // The pointer leads into FVolCamList, whose old cameras are destroyed by the assignment that
  // follows, so it is reset first.
  FCurrentVolCamRec = nullptr;
  FVolCamList = std::move(cameras);
  // After an empty catalogue the list stays empty, so the next UpdateData on the list page tries
  // again.
  if (FVolCamList.empty()) return;
  FRegionButtons->button(0)->setChecked(true);
  FCurrentRegionNo = 0;
  ShowRegion(0);
}

void TVolCamForm::ShowRegion(int region) {
  // The old rows go first: their arrow buttons hold raw pointers to cameras.
  FList->clear();
  for (const auto& cam : FVolCamList) {
    if (cam->RegionNo != region) continue;
    auto* item = new QListWidgetItem(FList);
    // A widget set on an item does not give the item its height, so the height is set here,
    // matching the 40 pixels of the picture.
    item->setSizeHint(QSize(0, 40));
    auto* row = new QWidget(FList);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(2, 0, 2, 0);
    auto* picture = new QLabel(row);
    picture->setFixedSize(53, 40);
    if (cam->Thumbnail) {
      const QImage& thumb = cam->Thumbnail->Bitmap.isNull() ? FNoImage : cam->Thumbnail->Bitmap;
      picture->setPixmap(QPixmap::fromImage(thumb.scaled(picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
    auto* text = new QLabel(row);
    text->setTextFormat(Qt::RichText);
    // The label reads rich text, so the name is escaped; otherwise a "<" or "&" in it would be
    // taken as markup.
    text->setText(QStringLiteral("%1<br><span style='color:#808080;font-size:8pt'>%2</span>")
                      .arg(cam->Name.toHtmlEscaped())
                      .arg(cam->VolNo));
    auto* accessory = new QToolButton(row);
    accessory->setArrowType(Qt::RightArrow);
    accessory->setAutoRaise(true);
    accessory->setEnabled(cam->Thumbnail != nullptr);
    // The cameras are held by unique_ptr, so their addresses stay the same when the vector is
    // moved. The pointer is good as long as the camera stays in FVolCamList, and the rows have to
    // go along with it.
    TVolCam* raw = cam.get();
    connect(accessory, &QToolButton::clicked, this, [this, raw] { OpenCamera(raw); });
    h->addWidget(picture);
    h->addWidget(text, 1);
    h->addWidget(accessory);
    FList->setItemWidget(item, row);
  }
  FList->scrollToTop();
}

// The row's one QToolButton is its arrow. A row number outside the list gives no item and so a
// null result.
QToolButton* TVolCamForm::Accessory(int row) const {
  QListWidgetItem* item = FList->item(row);
  QWidget* w = item ? FList->itemWidget(item) : nullptr;
  return w ? w->findChild<QToolButton*>() : nullptr;
}

void TVolCamForm::OpenCamera(TVolCam* cam) {
  // A camera without a picture cannot be opened.
  if (!cam || !cam->Thumbnail) return;
  // Tested before anything is cleared, so a refused call leaves the page as it was.
  if (FFetcher.Busy()) {
    Say(QStringLiteral("火山カメラの画像を取得中です。終わってからもう一度お試しください。"));
    return;
  }
  StopPlay();
  ClearImageBoxes();
  // The boxes are gone by now; freeing the images earlier would leave them pointing at destroyed
  // records.
  cam->ImageList.clear();
  FCurrentVolCamRec = cam;
  FUrlLabel->setText(cam->URL);
  FUrlLabel->setCursorPosition(0);
  FAutoLevel->setChecked(false);
  // A copy for the callback, which compares addresses rather than keeping `cam`: the camera may
  // have been destroyed by the time the images arrive.
  const QString url = cam->URL;
  const TVolCamFetcher::TConfig config = Config();
  // Each camera keeps its images in a folder named by its number.
  const QString folder =
      config.CacheFolder.isEmpty() ? QString() : QDir(config.CacheFolder).filePath(QString::number(cam->VolNo));
  // What was kept from an earlier visit shows at once; the fetch then brings the new images.
  std::vector<std::unique_ptr<TImageRec>> kept = TVolCamFetcher::LoadCached(folder, config.MaxImages, config);
  // UpdateDetailsTab is what switches to the details page, so with nothing kept the list stays in
  // front until ImagesArrived.
  if (!kept.empty()) {
    cam->ImageList = std::move(kept);
    UpdateDetailsTab();
  }
  FFetcher.FetchImages(config, url, folder,
                       [this, url](std::vector<std::unique_ptr<TImageRec>> images, const QString& volInfo,
                                   bool stopped) {
                         // After a stopped batch the kept images stay on show and the partial
                         // result is dropped.
                         if (!stopped) ImagesArrived(url, std::move(images), volInfo);
                       });
}

void TVolCamForm::ImagesArrived(const QString& cameraUrl, std::vector<std::unique_ptr<TImageRec>> images,
                                const QString& volInfo) {
  // A cleared list (ClearAll) forgets the current camera, and another camera may
  // have been opened since: the images belong only to the camera still current.
  TVolCam* cam = FCurrentVolCamRec;
  if (!cam || cam->URL != cameraUrl) return;
  // The boxes may show the kept images of this camera: they go before their records.
  ClearImageBoxes();
  // The new list replaces the kept images and frees their records.
  cam->ImageList = std::move(images);
  // An empty address leaves the one from an earlier visit in place.
  if (!volInfo.isEmpty()) cam->VolInfoURL = volInfo;
  UpdateDetailsTab();
}

// Returns the details to "no image". It writes through the boxes' record pointers, so it has to be
// called while the records still exist, before an ImageList or FVolCamList is changed.
void TVolCamForm::ClearImageBoxes() {
  for (auto& box : FImageBoxList)
    if (box->ImageRec()) box->ImageRec()->ImageBox = nullptr;
  FImageBoxList.clear();
  FCurrentDetailRec = nullptr;
  FCurrentBoxIndex = -1;
  FShown = QImage();
  if (FViewer) FViewer->clear();
}

// Rebuilds the strip and the controls from the current camera's ImageList and selects the newest
// image. FCurrentVolCamRec must be set; OpenCamera and ImagesArrived see to that.
void TVolCamForm::UpdateDetailsTab() {
  try {
    FTabs->setCurrentIndex(1);
    FDetailsHeader->setText(QStringLiteral("詳細 - ") + FCurrentVolCamRec->Name);
    // Has to come before the erase below, which destroys records that boxes may still point to.
    ClearImageBoxes();
    auto& list = FCurrentVolCamRec->ImageList;
    // Images without bytes, or too short to be a picture, are dropped.
    std::erase_if(list, [](const auto& rec) { return rec->Stream.size() < 300; });
    // The strip runs from the oldest (left) to the newest (right): the list is newest first.
    const int n = int(list.size());
    FStripContent->setFixedSize(TVolImageBox::Pitch * std::max(n, 1), 60);
    // Box number and list index run against each other and add up to n - 1. With three images,
    // list index 2 (the oldest) becomes box 0 at x 0, and index 0 (the newest) becomes box 2 at
    // twice the pitch. Playback relies on this.
    for (int i = n - 1; i >= 0; --i) {
      auto box = std::make_unique<TVolImageBox>(list[size_t(i)].get(), n - 1 - i, FStripContent);
      box->move(TVolImageBox::Pitch * (n - 1 - i), 0);
      // A child added to a parent that is already visible stays hidden until it is shown.
      box->show();
      connect(box.get(), &TVolImageBox::clicked, this, [this](TVolImageBox* b) {
        if (!b->Selected()) SelectBox(b->Index());
      });
      FImageBoxList.push_back(std::move(box));
    }
    // Numbers follow the images that are left.
    for (int i = 0; i < n; ++i) list[size_t(i)]->Index = i;
    // OnDetailsShown: the newest image, at the strip's right end.
    FPlaying = false;
    FPlayButton->setChecked(false);
    FDetailsShown = true;
    if (!FImageBoxList.empty()) {
      SelectBox(int(FImageBoxList.size()) - 1);
      // The newest image's time; OpenGifExpander builds the suggested file name from it.
      FLastDetailsDateTime = FImageBoxList.back()->ImageRec()->DateTime;
    }
    // The offset that brings the right end into view: boxes 1000 pixels wide in a viewport of 300
    // give 700. When they all fit, it is 0.
    const int x = std::max(0, TVolImageBox::Pitch * n - FStrip->viewport()->width());
    FStrip->horizontalScrollBar()->setValue(x);
    FThinBar->setRange(0, std::max(0, FStripContent->width() - FStrip->viewport()->width()));
    FThinBar->setPageStep(FStrip->viewport()->width());
    FThinBar->setValue(x);
    // An open expander still holds the values of the previous contents, so its fields are filled
    // again.
    if (FGifBox->isChecked()) OpenGifExpander(true);
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TVolCamForm.UpdateDetailsTab"), e);
  }
}

void TVolCamForm::SelectBox(int index) {
  // An index outside the strip is ignored. Previous on box 0 passes -1 and Next on the last box
  // passes the size, so both simply stay where they are, and an empty strip needs no special case.
  if (index < 0 || index >= int(FImageBoxList.size())) return;
  for (auto& box : FImageBoxList) box->SetSelected(false);
  FImageBoxList[size_t(index)]->SetSelected(true);
  FCurrentBoxIndex = index;
  ImageSelected(FImageBoxList[size_t(index)]->ImageRec());
}

void TVolCamForm::ImageSelected(TImageRec* rec) {
  try {
    FCurrentDetailRec = rec;
    const int count = FCurrentVolCamRec ? int(FCurrentVolCamRec->ImageList.size()) : 0;
    // The list is newest first, so the newest of 12 images reads "1/12" and the oldest "12/12":
    // the number falls as playback moves right.
    FCounter->setText(rec ? QStringLiteral("%1/%2").arg(rec->Index + 1).arg(count) : QString());
    FTime->setText(rec ? QStringLiteral("[") + FormatDateTime(QStringLiteral("hh:nn:ss"), rec->DateTime) +
                             QStringLiteral("]")
                       : QString());
    if (Usable(rec)) {
      // The viewer takes the picture's proportions at its width (up to a height
      // that leaves room for the rest of the page) ...
      const int width = std::max(100, FViewerArea->viewport()->width());
      // Height for the picture at the full viewport width, plus 4, at most 300. A 640x480 picture
      // in a width of 300 gives 225 + 4 = 229; in a width of 400 it would be 304 and is held at
      // 300.
      FViewerArea->setMinimumHeight(std::min(300, rec->Bitmap.height() * width / rec->Bitmap.width() + 4));
      // ... and, once the page has taken its new layout, shows the whole frame.
      if (QWidget* page = FViewerArea->parentWidget(); page && page->layout()) page->layout()->activate();
      // A newly selected usable image starts at the fitted zoom, replacing one the user had set.
      FitToViewer();
    } else {
      ShowImage();
    }
    // Keep the selected box in view.
    if (rec && rec->ImageBox) {
      const int centre = rec->ImageBox->x() + TVolImageBox::Pitch / 2;
      const int left = FStrip->horizontalScrollBar()->value();
      // Scrolls just when the middle of the box is out of view, so a box that is cut at the edge
      // but still more than half visible does not move the strip.
      if (centre < left || centre > left + FStrip->viewport()->width())
        FStrip->horizontalScrollBar()->setValue(rec->ImageBox->x());
    }
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TVolCamForm.ImageSelected"), e);
  }
}

void TVolCamForm::ShowImage() {
  TImageRec* rec = FCurrentDetailRec;
  if (!Usable(rec)) {
    FShown = QImage();
    FViewer->setPixmap(QPixmap::fromImage(FNoImage));
    FViewer->resize(FNoImage.size());
    FViewer->setToolTip(QStringLiteral("NoIname"));
    return;
  }
  // The correction is worked out on first use and stays in the record, where MakeGif finds it too.
  if (FAutoLevel->isChecked() && rec->Corrected.isNull())
    rec->Corrected = DoAutoLevels(rec->Bitmap, FOptions.VolCam().AutoLevelMinRange());
  FShown = FAutoLevel->isChecked() ? rec->Corrected : rec->Bitmap;
  const double scale = FZoom->value() / 100.0;
  // Both sides are cut to whole pixels: 640x480 at 0.62 gives 396x297. FShown itself stays
  // unscaled.
  const QSize size(int(FShown.width() * scale), int(FShown.height() * scale));
  FViewer->setPixmap(QPixmap::fromImage(FShown.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  FViewer->resize(size);
  FViewer->setToolTip(QStringLiteral("(%1x%2)").arg(FShown.width()).arg(FShown.height()));
}

// The zoom in percent that shows the whole picture. For 640x480 in a viewport of 400x300 both
// ratios are 0.625, which gives 62. The result is kept within 10 to 200, so a small picture is at
// most doubled.
int TVolCamForm::FittedZoom() const {
  const TImageRec* rec = FCurrentDetailRec;
  if (!Usable(rec)) return 100;
  const QSize room = FViewerArea->viewport()->size();
  // The whole frame: the smaller of the width and height ratios.
  const double scale = std::min(double(std::max(1, room.width())) / rec->Bitmap.width(),
                                double(std::max(1, room.height())) / rec->Bitmap.height());
  // Rounded down to the slider's step of 0.01, so the frame never overflows by a pixel.
  return std::clamp(int(std::floor(scale * 100.0)), 10, 200);
}

void TVolCamForm::FitToViewer() {
  const int fit = FittedZoom();
  // Remembered so that eventFilter can tell a fitted zoom from one the user chose: as long as the
  // slider equals this value, a resize fits the picture again.
  FFittedZoom = fit;
  {
    // setMinimum and setValue can both change the value, and each change would draw the picture.
    // The signals are held back so that one ShowImage at the end is enough.
    const QSignalBlocker block(FZoom);
    // The slider starts at the fitted scale and can go below it, to its usual lower end.
    FZoom->setMinimum(std::min(ZoomLowest, fit));
    FZoom->setValue(fit);
  }
  FZoomLabel->setText(QString::number(fit / 100.0, 'f', 2));
  // Called even when the zoom did not change, since the picture may be another one.
  ShowImage();
}

bool TVolCamForm::eventFilter(QObject* watched, QEvent* event) {
  // A resized viewer fits the frame again, unless the user has zoomed it.
  if (watched == FViewerArea->viewport() && event->type() == QEvent::Resize && FDetailsShown &&
      Usable(FCurrentDetailRec) && FZoom->value() == FFittedZoom && FittedZoom() != FFittedZoom)
    QTimer::singleShot(0, this, [this] {
      // Runs after the resize has been handled, so the label is not resized in the middle of it.
      // The conditions are tested again because the user may have zoomed or left the page in
      // between.
      if (FDetailsShown && Usable(FCurrentDetailRec) && FZoom->value() == FFittedZoom) FitToViewer();
    });
  // The event is passed on, so the scroll area still handles its own resize.
  return QWidget::eventFilter(watched, event);
}

QString TVolCamForm::CounterText() const { return FCounter->text(); }
QString TVolCamForm::TimeText() const { return FTime->text(); }
QString TVolCamForm::ViewerHint() const { return FViewer->toolTip(); }
QString TVolCamForm::ZoomText() const { return FZoomLabel->text(); }
// The viewer's size on screen, zoom included; an invalid size after ClearImageBoxes has emptied
// the viewer.
QSize TVolCamForm::ShownSize() const { return FViewer->pixmap().isNull() ? QSize() : FViewer->size(); }

void TVolCamForm::First() {
  if (FPlaying) StopPlay();
  // Box 0 is the oldest image, at the left end of the strip.
  SelectBox(0);
}

void TVolCamForm::Previous() {
  if (FPlaying) StopPlay();
  SelectBox(FCurrentBoxIndex - 1);
}

void TVolCamForm::Next() {
  StopPlay();
  SelectBox(FCurrentBoxIndex + 1);
}

void TVolCamForm::Last() {
  if (FPlaying) StopPlay();
  // For an empty strip this passes -1, which SelectBox ignores.
  SelectBox(int(FImageBoxList.size()) - 1);
}

void TVolCamForm::StopPlay() {
  FPlaying = false;
  // The button is connected through clicked, which setChecked does not emit, so this does not lead
  // back into TogglePlay.
  if (FPlayButton) FPlayButton->setChecked(false);
  if (FPlayTimer) FPlayTimer->stop();
}

void TVolCamForm::TogglePlay() {
  FPlaying = !FPlaying;
  // Playback walks right, towards the newest image, and ends on it (index 0).
  if (FPlaying && FCurrentDetailRec && FCurrentDetailRec->Index > 0) {
    // The click has already switched the checkable button; this and StopPlay bring it into line
    // with what playback really does. On the newest image there is nothing left to play, and the
    // button springs back.
    FPlayButton->setChecked(true);
    FPlayTimer->start(FOptions.VolCam().PlayFrameTime());
  } else {
    StopPlay();
  }
}

void TVolCamForm::PlayTick() {
  FPlayTimer->stop();
  // Without a check installed, the page counts as visible.
  const bool shown = !FVisibleCheck || FVisibleCheck();
  // Playback ends as soon as the program closes, the page is hidden or left, or no newer image
  // remains.
  if (!FClosing.stop_requested() && shown && FTabs->currentIndex() == 1 && FCurrentDetailRec && FCurrentDetailRec->Index > 0 &&
      FCurrentBoxIndex + 1 < int(FImageBoxList.size())) {
    SelectBox(FCurrentBoxIndex + 1);
    // From box 0 of three images, the first tick reaches Index 1 and starts the timer again; the
    // second reaches Index 0 and falls through to StopPlay. The frame time is read on each start,
    // so a changed option works during playback.
    if (FCurrentDetailRec && FCurrentDetailRec->Index > 0) {
      FPlayTimer->start(FOptions.VolCam().PlayFrameTime());
      return;
    }
  }
  StopPlay();
}

void TVolCamForm::SetAutoLevel(bool on) { FAutoLevel->setChecked(on); }

// Saves the picture as shown, corrected if that is on, but at full size whatever the zoom. Returns
// the path, or an empty string when there is nothing to save or the write failed.
QString TVolCamForm::SaveShownImage() {
  if (FShown.isNull() || !FCurrentVolCamRec || !FCurrentDetailRec) return QString();
  const QString folder = FFolders.Pictures();
  QDir().mkpath(folder);
  const QString name = SafeFileNamePart(FCurrentVolCamRec->Name) + u'_' +
                       FormatDateTime(QStringLiteral("yyyymmdd-hhnnss"), FCurrentDetailRec->DateTime) +
                       QStringLiteral(".png");
  const QString path = QDir(folder).filePath(name);
  QString error;
  if (!SaveImageFile(FShown, path, "PNG", &error)) {
    AddErrorLog(QStringLiteral("TVolCamForm.BtnSaveToFIleClick"), error);
    return QString();
  }
  return path;
}

void TVolCamForm::OpenGifExpander(bool open) {
  // The rows' widgets are direct children of the group box, so hiding them collapses it to its
  // title.
  for (QWidget* w : FGifBox->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) w->setVisible(open);
  if (!open) return;
  const TOptionsVolCam& v = FOptions.VolCam();
  const QString base = FCurrentVolCamRec ? SafeFileNamePart(FCurrentVolCamRec->Name) : QStringLiteral("camera");
  // Suggests the camera's name and the time of its newest image.
  FGifFileName->setText(base + u'_' + FormatDateTime(QStringLiteral("yyyymmdd-hhnnss"), FLastDetailsDateTime) +
                        QStringLiteral(".gif"));
  FGifStart->clear();
  FGifEnd->clear();
  FGifFrameTime->setText(QString::number(v.NormalFrameTime()));
  FGifLastFrameTime->setText(QString::number(v.LastFrameTime()));
  FGifLoop->setChecked(v.Loop());
  // Set by hand because toggled does not fire when the box already has the wanted state.
  FGifLoop->setText(v.Loop() ? QStringLiteral("はい") : QStringLiteral("いいえ"));
  FGifComment->setText(v.Comment());
}

// Moves a frame time by 100 ms; the sign of `delta` gives the direction.
void TVolCamForm::StepFrameTime(bool last, int delta) {
  QLineEdit* field = last ? FGifLastFrameTime : FGifFrameTime;
  const int v = field->text().toInt();
  const int top = last ? 4000 : 1000;
  // Keeps the time between 100 and 1000 ms, or 4000 for the last frame: 200 can go down to 100,
  // and 100 goes no lower. Text that is not a number reads as 0 and is left alone.
  if (delta < 0 && v >= 200 && v <= top) field->setText(QString::number(v - 100));
  if (delta > 0 && v >= 100 && v <= top - 100) field->setText(QString::number(v + 100));
}

// Builds the animation from the chosen images and returns the file's path, or an empty string when
// no camera is current, the range is not valid or the file could not be written.
QString TVolCamForm::MakeGif() {
  try {
    // The writer brings its own GIF encoder (giflib), so GIF is always available.
    if (!FCurrentVolCamRec) return QString();
    const auto& list = FCurrentVolCamRec->ImageList;
    const std::optional<TGifRange> range = GifRange(FGifStart->text(), FGifEnd->text(), int(list.size()));
    if (!range) return QString();
    const int s = range->First, e = range->Last;
    // A ticked box writes a looping count of 99; -1 writes none, so the animation plays once. The
    // last argument turns optimisation on.
    TAnimatedGif gif(FGifComment->text(), FGifLoop->isChecked() ? 99 : -1, true);
    const int frame = FGifFrameTime->text().toInt();
    const int lastFrame = FGifLastFrameTime->text().toInt();
    // Counts down because the list is newest first and the animation runs forward in time. With s
    // = 5 and e = 2 the frames are 5, 4, 3, 2, and image 2 gets the last frame's time.
    for (int i = s; i >= e; --i) {
      TImageRec& rec = *list[size_t(i)];
      // Images that were not decoded are left out. If none remains, SaveToFile returns false and
      // no file is made.
      if (rec.Bitmap.isNull()) continue;
      if (FGifLevel->isChecked() && rec.Corrected.isNull())
        rec.Corrected = DoAutoLevels(rec.Bitmap, FOptions.VolCam().AutoLevelMinRange());
      gif.AddImage(FGifLevel->isChecked() ? rec.Corrected : rec.Bitmap, i == e ? lastFrame : frame);
    }
    // The name is the user's, but the file stays in the pictures folder.
    QString name = SafeFileNamePart(QFileInfo(FGifFileName->text()).fileName());
    // Compared without regard to case, so a name ending in ".GIF" does not get a second ending.
    if (!name.endsWith(QStringLiteral(".gif"), Qt::CaseInsensitive)) name += QStringLiteral(".gif");
    const QString folder = FFolders.Pictures();
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    if (!gif.SaveToFile(path)) return QString();
    Say(QStringLiteral("File saved as \"%1\"").arg(path));
    return path;
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TVolCamForm.SpeedButton9Click"), e);
    return QString();
  }
}

// Leaves the camera, its images and its boxes in place; OpenCamera replaces them when a camera is
// opened next.
bool TVolCamForm::BackToList() {
  StopPlay();
  FTabs->setCurrentIndex(0);
  FCurrentDetailRec = nullptr;
  // Switches off the redraw by the zoom slider and the fitting on resize.
  FDetailsShown = false;
  return true;
}

void TVolCamForm::ClearAll() {
  StopPlay();
  // Leaving the page stops a running batch; it ends (and frees the fetcher) at once.
  FFetcher.Stop();
  // While a batch runs its records are the batch's own; the list here can go.
  ClearImageBoxes();
  // Reset before the cameras are freed. Images that still arrive from a batch find no current
  // camera, and ImagesArrived drops them.
  FCurrentVolCamRec = nullptr;
  FVolCamList.clear();
  // The rows' buttons point into the cameras just freed, so the rows go as well.
  FList->clear();
  FRegionButtons->button(0)->setChecked(true);
  FCurrentRegionNo = 0;
  FTabs->setCurrentIndex(0);
  FDetailsShown = false;
}
