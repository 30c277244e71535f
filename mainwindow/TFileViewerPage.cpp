/*
 * Shows a folder as a list, with a text or picture view below it, and lets the user open entries
 * and delete files. The read-only path field holds the current folder: navigation changes its text
 * and then calls UpdateFileViewer, which reads it back and rebuilds the list. FRecords holds the
 * entries, and each row knows its entry only by index, so rows and records must be replaced
 * together.
 */
#include "TFileViewerPage.h"

#include "TDataModule.h"
#include "TLog.h"
#include "TPageHeader.h"
#include "TPageItems.h"

#include <QFile>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

TFileViewerPage::TFileViewerPage(QString appFolder, QWidget* parent) : QWidget(parent), FAppFolder(std::move(appFolder)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  FHeader = new TPageHeader(QStringLiteral("ファイル"), piFileViewer, this);
  FPath = new QLineEdit(FHeader);
  FPath->setReadOnly(true);
  FHeader->AddWidget(FPath, 1);
  connect(FHeader->AddButton(QStringLiteral("Up_16"), QStringLiteral("上へ")), &QToolButton::clicked, this,
          &TFileViewerPage::Up);
  connect(FHeader->AddButton(QStringLiteral("Refresh_16"), QStringLiteral("更新")), &QToolButton::clicked, this,
          &TFileViewerPage::UpdateFileViewer);
  layout->addWidget(FHeader);

  auto* infoBar = new QWidget(this);
  auto* infoLayout = new QHBoxLayout(infoBar);
  infoLayout->setContentsMargins(6, 2, 4, 2);
  FInfo = new QLabel(infoBar);
  infoLayout->addWidget(FInfo, 1);
  FDelete = new QToolButton(infoBar);
  FDelete->setIcon(TDataModule::Icon(QStringLiteral("Delete_16")));
  FDelete->setToolTip(QStringLiteral("削除"));
  FDelete->setAutoRaise(true);
  connect(FDelete, &QToolButton::clicked, this, &TFileViewerPage::DeleteSelected);
  infoLayout->addWidget(FDelete);
  layout->addWidget(infoBar);

  FList = new QListWidget(this);
  FList->setIconSize(QSize(16, 16));
  layout->addWidget(FList, 3);

  FText = new QPlainTextEdit(this);
  FText->setReadOnly(true);
  layout->addWidget(FText, 2);
  // The picture area shares its place with the text view: it starts hidden, and opening an entry
  // shows one and hides the other.
  FImageArea = new QScrollArea(this);
  FImage = new QLabel(FImageArea);
  // The label stretches its pixmap to its own size, so ShowPicture can zoom by resizing the label
  // alone.
  FImage->setScaledContents(true);
  FImageArea->setWidget(FImage);
  FImageArea->setAlignment(Qt::AlignCenter);
  FImageArea->hide();
  layout->addWidget(FImageArea, 2);

  // The question is a replaceable function, so a caller can answer it without a dialog. The
  // default button is No, so pressing Enter at once deletes nothing.
  Confirm = [this](const QString& text) {
    return QMessageBox::question(this, QStringLiteral("確認"), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
  };
}

TFileViewerPage::~TFileViewerPage() = default;

QString TFileViewerPage::Path() const { return FPath->text(); }
// Only the field changes here; the list follows at the next UpdateFileViewer.
void TFileViewerPage::SetPath(const QString& relativePath) { FPath->setText(relativePath); }
QString TFileViewerPage::InfoText() const { return FInfo->text(); }

void TFileViewerPage::SetMouseEnabled(bool enabled) {
  // Qt applies this attribute to child widgets as well, so the arrow buttons inside the rows stop
  // reacting too.
  FList->setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
  FText->setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
}

void TFileViewerPage::ClearListview2() {
  try {
    FList->clear();
    FRecords.clear();
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TMainForm.ClearListview2"), e);
  }
}

void TFileViewerPage::UpdateFileViewer() {
  try {
    // The new list is read before the old one is cleared, so there is still something to keep if
    // the folder is gone.
    auto list = TFileViewerModel::List(TFileViewerModel::FolderOf(FAppFolder, FPath->text()));
    // A folder that vanished leaves the list as it was.
    if (!list) return;
    // Painting is held back while the rows are rebuilt. The handler below turns it on again too,
    // or an exception would leave the list frozen.
    FList->setUpdatesEnabled(false);
    ClearListview2();
    FRecords = std::move(*list);
    for (size_t i = 0; i < FRecords.size(); ++i) AddRow(*FRecords[i], int(i));
    FList->setUpdatesEnabled(true);
    FInfo->clear();
    FText->clear();
  } catch (const std::exception& e) {
    FList->setUpdatesEnabled(true);
    LogException(QStringLiteral("TMainForm.ResetFileViewer"), e);
  }
}

void TFileViewerPage::AddRow(const TFileListRec& rec, int index) {
  // Indexed by TFileKind, so the order must match the enum: folder, text, picture.
  static const char* const Icons[] = {"Folder_16", "FileText_16", "FilePicture_16"};
  auto* item = new QListWidgetItem(FList);
  // The same index is stored in the item for DeleteSelected and captured by the arrow's click for
  // OpenItem. It stays valid until the list is rebuilt.
  item->setData(Qt::UserRole, index);
  item->setSizeHint(QSize(0, 36));
  auto* row = new QWidget(FList);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(4, 1, 2, 1);
  auto* icon = new QLabel(row);
  icon->setPixmap(TDataModule::Icon(QString::fromLatin1(Icons[rec.FileKind])).pixmap(16, 16));
  h->addWidget(icon);
  auto* text = new QLabel(rec.Filename + u'\n' + rec.Detail, row);
  QFont f = text->font();
  f.setPointSizeF(8.5);
  text->setFont(f);
  h->addWidget(text, 1);
  auto* arrow = new QToolButton(row);
  arrow->setIcon(TDataModule::Icon(QStringLiteral("Next_16")));
  arrow->setAutoRaise(true);
  connect(arrow, &QToolButton::clicked, this, [this, index] { OpenItem(index); });
  h->addWidget(arrow);
  FList->setItemWidget(item, row);
}

void TFileViewerPage::OpenItem(int row) {
  if (row < 0 || size_t(row) >= FRecords.size()) return;
  // A copy, because opening a folder makes UpdateFileViewer replace FRecords and free the original
  // record.
  const TFileListRec rec = *FRecords[size_t(row)];
  // Clicking the arrow does not by itself select the row; this makes the opened entry the one
  // DeleteSelected acts on.
  FList->setCurrentRow(row);
  switch (rec.FileKind) {
    case fkDirectory:
      // The path must change before the update, which takes the folder from this field.
      FPath->setText(TFileViewerModel::DownPath(FPath->text(), rec.Filename));
      UpdateFileViewer();
      break;
    case fkTextFile: {
      FImageArea->hide();
      FText->show();
      QFile file(rec.FilePath);
      if (file.open(QIODevice::ReadOnly)) FText->setPlainText(QString::fromUtf8(file.readAll()));
      FInfo->clear();
      break;
    }
    case fkImageFile:
      ShowPicture(rec.FilePath);
      break;
  }
}

void TFileViewerPage::ShowPicture(const QString& path) {
  FText->hide();
  FImageArea->show();
  const QImage image(path);
  // Leaves before the divisions by width and height when the picture could not be read.
  if (image.isNull() || image.width() == 0 || image.height() == 0) return;
  const QSize view = FImageArea->viewport()->size();
  // The smaller ratio makes both sides fit, with 5 percent to spare: a 1000 by 500 picture in a
  // 400 by 300 view gives 0.95 * 0.4 = 0.38, so 380 by 190. Small pictures are enlarged in the
  // same way.
  FZoom = 0.95 * std::min(double(view.width()) / image.width(), double(view.height()) / image.height());
  FImage->setPixmap(QPixmap::fromImage(image));
  FImage->resize(QSize(int(image.width() * FZoom), int(image.height() * FZoom)));
  FInfo->setText(QStringLiteral("w=%1  y=%2").arg(image.width()).arg(image.height()));
}

void TFileViewerPage::Up() {
  // An empty path is the application folder, so Up stops there and climbs no higher.
  if (FPath->text().isEmpty()) return;
  FPath->setText(TFileViewerModel::UpPath(FPath->text()));
  UpdateFileViewer();
}

void TFileViewerPage::DeleteSelected() {
  const QListWidgetItem* item = FList->currentItem();
  if (!item) return;
  const int index = item->data(Qt::UserRole).toInt();
  // Folders are left out, so only files can be deleted here.
  if (index < 0 || size_t(index) >= FRecords.size() || FRecords[size_t(index)]->IsFolder) return;
  const TFileListRec& rec = *FRecords[size_t(index)];
  // An unset Confirm counts as a refusal.
  if (!Confirm || !Confirm(QStringLiteral("ファイル「") + rec.Filename + QStringLiteral("」 を削除しますか？"))) return;
  QFile::remove(rec.FilePath);
  // The folder is read again rather than just dropping the row, so a file that could not be
  // removed shows up again.
  UpdateFileViewer();
}
