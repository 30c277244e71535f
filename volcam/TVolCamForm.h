#pragma once

#include "TAppFolders.h"
#include "TVolCamFetcher.h"
#include "VolCamRecords.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <stop_token>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QScrollBar;
class QSlider;
class QStackedWidget;
class QTimer;
class QToolButton;
class TOptions;
class TVolImageBox;

// One box of the viewer's strip: a picture of one image, framed red when selected.
class TVolImageBox : public QWidget {
  Q_OBJECT

 public:
  static constexpr int BoxWidth = 66;
  static constexpr int Pitch = 70;

  TVolImageBox(TImageRec* rec, int index, QWidget* parent);
  bool Selected() const { return FSelected; }
  void SetSelected(bool selected);
  TImageRec* ImageRec() const { return FRec; }
  int Index() const { return FIndex; }

 Q_SIGNALS:
  void clicked(TVolImageBox* box);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  TImageRec* FRec;
  int FIndex;
  bool FSelected = false;
};

// The volcano-camera page: the camera list by region, and the viewer of one
// camera's images with automatic levels, playback, saving and GIF making.
class TVolCamForm : public QWidget {
  Q_OBJECT

 public:
  // `folders`: where pictures and GIFs are saved; `closing`: the program is closing
  // (batches and playback stop).
  TVolCamForm(TOptions& options, const TAppFolders& folders, std::stop_token closing, QWidget* parent = nullptr);
  ~TVolCamForm() override;

  // Where messages for the user go (the main window's notice band); a message box when unset.
  void SetMessageHandler(std::function<void(const QString&)> handler) { FMessage = std::move(handler); }
  // Whether the main window shows this page (playback runs only then).
  void SetVisibleCheck(std::function<bool()> check) { FVisibleCheck = std::move(check); }

  void UpdateData();
  bool BackToList();
  void ClearAll();
  bool OnListPage() const;
  bool Busy() const { return FFetcher.Busy(); }

  // The list.
  void ShowRegion(int region);
  int CurrentRegion() const { return FCurrentRegionNo; }
  const std::vector<std::unique_ptr<TVolCam>>& Cameras() const { return FVolCamList; }
  QListWidget* CameraList() const { return FList; }
  // The accessory of the list's row `row` (opens the camera).
  QToolButton* Accessory(int row) const;
  void OpenCamera(TVolCam* cam);

  // The viewer.
  const std::vector<std::unique_ptr<TVolImageBox>>& Boxes() const { return FImageBoxList; }
  TImageRec* CurrentImage() const { return FCurrentDetailRec; }
  int CurrentBoxIndex() const { return FCurrentBoxIndex; }
  QString CounterText() const;
  QString TimeText() const;
  QString ViewerHint() const;
  const QImage& ShownImage() const { return FShown; }
  bool Playing() const { return FPlaying; }
  void SelectBox(int index);
  void First();
  void Previous();
  void Next();
  void Last();
  void TogglePlay();
  void PlayTick();
  void SetAutoLevel(bool on);
  // Saves the shown image as PNG in the pictures folder; the path, or empty.
  QString SaveShownImage();
  // The GIF fields.
  QLineEdit* GifFileName() const { return FGifFileName; }
  QLineEdit* GifStart() const { return FGifStart; }
  QLineEdit* GifEnd() const { return FGifEnd; }
  QLineEdit* GifFrameTime() const { return FGifFrameTime; }
  QLineEdit* GifLastFrameTime() const { return FGifLastFrameTime; }
  QGroupBox* GifExpander() const { return FGifBox; }
  QSlider* ZoomSlider() const { return FZoom; }
  QString ZoomText() const;
  QScrollArea* ViewerArea() const { return FViewerArea; }
  // The size the shown image is drawn at in the viewer.
  QSize ShownSize() const;
  // The scale (in hundredths) at which the whole current frame fits the viewer.
  int FittedZoom() const;
  void StepFrameTime(bool last, int delta);
  // Makes the GIF; the written path, or empty when nothing was made.
  QString MakeGif();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static constexpr int ZoomLowest = 45;

  void BuildListTab();
  void FitToViewer();
  void BuildDetailsTab();
  void CatalogueArrived(std::vector<std::unique_ptr<TVolCam>> cameras);
  void ImagesArrived(const QString& cameraUrl, std::vector<std::unique_ptr<TImageRec>> images, const QString& volInfo);
  void UpdateDetailsTab();
  void ClearImageBoxes();
  void ImageSelected(TImageRec* rec);
  void ShowImage();
  void StopPlay();
  void OpenGifExpander(bool open);
  void Say(const QString& text);
  TVolCamFetcher::TConfig Config() const;

  TOptions& FOptions;
  TAppFolders FFolders;
  std::stop_token FClosing;
  TVolCamFetcher FFetcher;
  std::function<void(const QString&)> FMessage;
  std::function<bool()> FVisibleCheck;
  std::vector<std::unique_ptr<TVolCam>> FVolCamList;
  int FCurrentRegionNo = 0;
  TVolCam* FCurrentVolCamRec = nullptr;
  std::vector<std::unique_ptr<TVolImageBox>> FImageBoxList;
  TImageRec* FCurrentDetailRec = nullptr;
  int FCurrentBoxIndex = -1;
  TDateTime FLastDetailsDateTime = 0;
  bool FPlaying = false;
  bool FDetailsShown = false;
  int FFittedZoom = 0;
  QImage FNoImage;
  QImage FShown;

  QStackedWidget* FTabs = nullptr;
  QButtonGroup* FRegionButtons = nullptr;
  QListWidget* FList = nullptr;
  QLineEdit* FUrlLabel = nullptr;
  QLabel* FDetailsHeader = nullptr;
  QPushButton* FVolInfoButton = nullptr;
  QLabel* FViewer = nullptr;
  QScrollArea* FViewerArea = nullptr;
  QToolButton* FAutoLevel = nullptr;
  QSlider* FZoom = nullptr;
  QLabel* FZoomLabel = nullptr;
  QScrollArea* FStrip = nullptr;
  QWidget* FStripContent = nullptr;
  QScrollBar* FThinBar = nullptr;
  QToolButton* FPlayButton = nullptr;
  QLabel* FCounter = nullptr;
  QLabel* FTime = nullptr;
  QTimer* FPlayTimer = nullptr;
  QGroupBox* FGifBox = nullptr;
  QLineEdit* FGifFileName = nullptr;
  QLineEdit* FGifStart = nullptr;
  QLineEdit* FGifEnd = nullptr;
  QLineEdit* FGifFrameTime = nullptr;
  QLineEdit* FGifLastFrameTime = nullptr;
  QCheckBox* FGifLoop = nullptr;
  QLineEdit* FGifComment = nullptr;
  QCheckBox* FGifLevel = nullptr;
};
