#pragma once

#include "TFileViewerModel.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QScrollArea;
class QToolButton;
class TPageHeader;

// The file viewer page: browses the application folder, shows a text file or a
// picture, deletes a file after asking. What it lists and how comes from
// TFileViewerModel.
class TFileViewerPage : public QWidget {
  Q_OBJECT

 public:
  // Lists `appFolder` (the program's data folder) and the folders below it.
  explicit TFileViewerPage(QString appFolder, QWidget* parent = nullptr);
  ~TFileViewerPage() override;

  TPageHeader* Header() const { return FHeader; }

  // Re-reads the current folder into the list.
  void UpdateFileViewer();
  // Disposes the records and empties the list.
  void ClearListview2();
  // Whether the list and the text view take the mouse.
  void SetMouseEnabled(bool enabled);
  void SetPath(const QString& relativePath);
  QString Path() const;

  // The accessory arrow of list row `row`: into a folder, or show the file.
  void OpenItem(int row);
  void Up();
  void DeleteSelected();
  // Asks whether to delete; replaceable so the question can be answered without a dialog.
  std::function<bool(const QString& text)> Confirm;

  const std::vector<std::unique_ptr<TFileListRec>>& Records() const { return FRecords; }
  QListWidget* List() const { return FList; }
  QPlainTextEdit* TextView() const { return FText; }
  QScrollArea* ImageView() const { return FImageArea; }
  QString InfoText() const;
  double Zoom() const { return FZoom; }

 private:
  QString FAppFolder;
  void AddRow(const TFileListRec& rec, int index);
  void ShowPicture(const QString& path);

  TPageHeader* FHeader = nullptr;
  QLineEdit* FPath = nullptr;
  QLabel* FInfo = nullptr;
  QToolButton* FDelete = nullptr;
  QListWidget* FList = nullptr;
  QPlainTextEdit* FText = nullptr;
  QScrollArea* FImageArea = nullptr;
  QLabel* FImage = nullptr;
  double FZoom = 1.0;
  std::vector<std::unique_ptr<TFileListRec>> FRecords;
};
