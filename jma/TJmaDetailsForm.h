#pragma once

#include "NetSettings.h"
#include "SharedRecords.h"
#include "TJmaDetails.h"
#include "TJmaMapDrawer.h"

#include <QImage>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <list>
#include <thread>

class QLabel;
class QPlainTextEdit;
class QStackedWidget;
class QTableWidget;
class QTreeWidget;
class TMapLayer;

// What the details page needs from the settings, copied on the user-interface thread.
struct TJmaDetailsSettings {
  QString JmaURL = QStringLiteral("https://www.jma.go.jp");
  TNetSettings Net;
};

// Shows a picture scaled to fit, centred, on white.
class TJmaPictureBox : public QWidget {
 public:
  using QWidget::QWidget;
  void SetPicture(const QImage& image);
  const QImage& Picture() const { return FPicture; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage FPicture;
};

// One JMA report in full on the details page: title bar, the four summary rows,
// the comment line, the picture (intensity map, epicentre map, world map or a
// placeholder) and either the intensity tree or the text view.
class TJmaDetailsForm : public QWidget {
  Q_OBJECT

 public:
  using TSettingsSource = std::function<TJmaDetailsSettings()>;
  // `mapLayer` builds the intensity and world base maps when first needed.
  TJmaDetailsForm(TSettingsSource settings, TMapLayer* mapLayer, QWidget* parent = nullptr);
  ~TJmaDetailsForm() override;

  // Fetches the report's detail document on a worker; when it reads, the page is
  // laid out (once), shown (`SetShowPage`) and filled. When clicks overlap, the
  // last one wins: an earlier click's answer only completes its record. The record stays the caller's
  // and must outlive the fetch (the list keeps its records for the program's life).
  void SetDetails(TJmaRec* rec);
  void SetShowPage(std::function<void()> show) { FShowPage = std::move(show); }
  void SetMapLayer(TMapLayer* mapLayer) { FMapLayer = mapLayer; }
  // The width of the main window's client area; the picture is half as high.
  void SetClientWidth(int width) { FClientWidth = width; }

  void ClearDetails();
  void ShowDetails(const TJmaRec& rec);

  // What the page shows, for the tests and the developer tool.
  QString Title() const;
  bool TrainingShown() const;
  QString SummaryValue(int row) const;
  QString Comment() const;
  QString Text() const;
  bool TreeShown() const;
  QTreeWidget* Tree() const { return FTree; }
  const QImage& Picture() const;
  QWidget* PictureBox() const { return FPicture; }
  bool InfoBoxShown() const;
  // The box over the picture's corner.
  QWidget* InfoBox() const { return FInfoBox; }
  QStringList InfoBoxLines() const;
  // The picture area's size (full width, half the client width high).
  QSizeF PictureSize() const;
  // Reports shown since creation (every finished fetch that read).
  int ShownCount() const { return FShownCount; }
  TMapRegion LastRegion() const { return FLastRegion; }
  // Where the forecast areas lie on the intensity map; without it no area is marked.
  void SetAreaPoints(JmaMapDrawer::TAreaPointLookup lookup) { FAreaPoints = std::move(lookup); }

 private:
  JmaMapDrawer::TAreaPointLookup AreaPoint() const {
    if (FAreaPoints) return FAreaPoints;
    return [](int) { return std::optional<TPoint>(); };
  }
  JmaMapDrawer::TAreaPointLookup FAreaPoints;
  void InitNow();
  void JsonToTreeview(const TJmaRec& rec);
  void DrawShindo(const TJmaRec& rec);
  void DrawEpicenterPicture(const TJmaRec& rec);
  void DrawWorldMap(const TJmaRec& rec);

  TSettingsSource FSettings;
  TMapLayer* FMapLayer = nullptr;
  bool FInited = false;
  int FClientWidth = 320;
  int FShownCount = 0;
  TMapRegion FLastRegion;
  std::function<void()> FShowPage;
  std::vector<JmaDetails::TTreeNode> FTreeNodes;

  QLabel* FTitle = nullptr;
  QLabel* FTraining = nullptr;
  QTableWidget* FGrid = nullptr;
  QLabel* FComment = nullptr;
  TJmaPictureBox* FPicture = nullptr;
  QWidget* FInfoBox = nullptr;
  QLabel* FInfoTime = nullptr;
  QLabel* FInfoName = nullptr;
  QStackedWidget* FLower = nullptr;
  QTreeWidget* FTree = nullptr;
  QPlainTextEdit* FText = nullptr;
  struct TWorker {
    std::shared_ptr<std::atomic<bool>> Done = std::make_shared<std::atomic<bool>>(false);
    std::jthread Thread;  // last: joined before Done goes
  };
  std::list<TWorker> FWorkers;
  // The number of the newest click: only its answer shows.
  quint64 FNewestClick = 0;
};
