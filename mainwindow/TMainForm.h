#pragma once

#include "TPageHost.h"
#include "TPageItems.h"
#include "TPageNavigator.h"
#include "KelvorTypes.h"
#include "TReplayBand.h"
#include "TScreenShot.h"

#include <QImage>
#include <QWidget>

#include <map>
#include <functional>
#include <future>
#include <memory>
#include <optional>

class QStackedWidget;
class QTimer;
class TAniIndicator;
class TBusySpinner;
class TDelayExecute;
class TDrawer;
class TEEWPanelForm;
class TFileViewerPage;
class TJmaDetailsForm;
class TJmaListForm;
class TKelvorCore;
class TKyoshinLayer;
class TMainMonitorHost;
class THomePage;
class THostPage;
class TLog;
class TMapLayer;
class TNTPClient;
class TNoticeBar;
class TMakeSpotListForm;
class TVolCamForm;
class QToolButton;
class TOptions;
class TOptionsPage;
class TColorDialogForm;
class TPopupLayer;
class TTitleBar;
class TTrainingForm;
class TAreaCodeLocation;
class TBasicOptionsForm;
class TDelayBoard;
class TDelayView;
class TP2PReceiver;

// The program's only top-level window and the owner of its long-lived objects:
// settings, log writer, map layer, clock thread, the feed queues, the delayed-
// execution thread and the monitor. Every other screen is a page of it. It is a
// frameless 320 x 600 window with its own title bar and a drawer menu.
class TMainForm : public QWidget, public TPageHost {
  Q_OBJECT

 public:
  // The platform's application events, as far as they matter to the monitor.
  enum TApplicationEvent {
    aeFinishedLaunching,
    aeBecameActive,
    aeWillBecomeInactive,
    aeEnteredBackground,
    aeWillBecomeForeground,
    aeWillTerminate,
    aeLowMemory,
    aeTimeChange,
    aeOpenURL
  };

  // The window takes what it hands its pages, panels and workers from `core`,
  // which must outlive it.
  explicit TMainForm(TKelvorCore& core, QWidget* parent = nullptr);
  ~TMainForm() override;

  TMapLayer* MapLayer() const { return FMapLayer.get(); }

  void GotoPageOf(TPageItems item);
  // The feed has moved to a newer site list than the one loaded: the maker's
  // page opens, says why, and starts building when the settings ask for it.
  void SiteListHandOff();
  // What the notice band says while the feed's site list is newer than ours.
  static QString SiteListOutdatedText();
  // The monitor asks the maker to try again for the feed's newer site list; the
  // page the user is on stays.
  void SiteListRetry();
  void BackToHomePage(int tag);
  void SetSubPanel(TSubPanelItem item);
  bool AppEvent(TApplicationEvent event);
  static void ApplicationOnError(const QString& message);
  void RedrawMap();
  void CreateAdvancedPage();
  void AniIndicatorStart();
  void AniIndicatorEnd();
  void ForceAniIndicatorEnd(const QString& message);
  void SetPanelPos();
  // Where the inset of the south-western islands shows on the map box in the default window.
  QRect InsetRect() const;
  void SetKyoshinInfoPanel();
  void SetShindoPanel();
  // The replay running now (a recording through the monitor, or a past warning
  // from the training page), or nothing while the live feed shows.
  std::optional<TReplayStatus> ReplayStatus() const;
  // Shows the replay band and the recorded time beside the clock, or takes them
  // away; run every 200 ms and whenever a replay starts or stops.
  void RefreshReplay();
  std::optional<QImage> ScreenShotForm();
  std::optional<QImage> ScreenShotMap();
  void ScreenshotNow();
  void SaveScreenshot();

  // Where the desktop has a tray icon: closing the window then only hides it
  // while the setting KyoshinBasic.CloseToTray is on (the tray's menu quits).
  void SetCanHideToTray(std::function<bool()> canHide) { FCanHideToTray = std::move(canHide); }
  // Hides the window instead of closing it when the above allows; true when hidden.
  bool HideToTray();

  // Set by the basic settings page while it has changes neither applied nor cancelled.
  bool OptionsEditing() const { return FNavigator.OptionsEditing; }
  void SetOptionsEditing(bool editing) { FNavigator.OptionsEditing = editing; }
  bool JmaListOnHome() const { return FNavigator.JmaListOnHome; }
  // The version text shown in the drawer, for the pages that quote it.
  static QString VersionText();

  TPageNavigator& Navigator() { return FNavigator; }
  TPageItems CurrentPage() const;
  TSubPanelItem SubPanel() const;
  TScreenShotFlag ScreenShotFlag() const { return FScreenShotFlag; }
  TTitleBar* TitleBar() const { return FTitleBar; }
  TNoticeBar* NoticeBar() const { return FNoticeBar; }
  TMakeSpotListForm* MakeSpotListForm() const { return FMakeSpotList; }
  TJmaListForm* JmaList() const { return FJmaList; }
  TJmaDetailsForm* JmaDetails() const { return FJmaDetails; }
  TDrawer* Drawer() const { return FDrawer; }
  THomePage* HomePage() const { return FHome; }
  TEEWPanelForm* EEWPanel() const;
  TFileViewerPage* FileViewer() const { return FFileViewer; }
  THostPage* HostPage(TPageItems page) const;
  // The advanced settings tab and the colour picker over the window.
  TOptionsPage* AdvancedPage() const { return FAdvancedPage; }
  // The settings object; null once the window has closed.
  TOptions* Settings() const { return FOptions.get(); }
  TColorDialogForm* ColorDialog() const { return FColorDialog; }
  TAniIndicator* AniIndicator() const { return FAniIndicator; }
  TBusySpinner* BusySpinner() const { return FBusySpinner; }
  TDelayExecute* DelayExecute() const { return FDelayExecute.get(); }
  const QImage& MainPaintBitmap() const { return FMainPaintBitmap; }
  // The bitmap the monitor paints into; null until the first show made it.
  QImage* PaintBitmap() { return FMainPaintBitmap.isNull() ? nullptr : &FMainPaintBitmap; }
  // The intensity scale the monitor drew, shown in the scale panel.
  void SetScaleImage(const QImage& image);
  // Screen pixels per window pixel on the screen the paint bitmap was made for.
  double PaintScale() const { return FPaintScale; }
  TKyoshinLayer* KyoshinLayer() const { return FKyoshinLayer.get(); }
  TMainMonitorHost* MonitorHost() const { return FMonitorHost.get(); }
  // The client of P2P地震情報 and where its messages go; null once the window has closed.
  TP2PReceiver* P2PReceiver() const { return FP2P.get(); }
  // The delays of the feed, P2P地震情報 and JMA's list, and the page that shows them.
  TDelayBoard& DelayBoard() const { return *FDelayBoard; }
  TDelayView* DelayView() const { return FDelayView; }
  TKelvorCore& Core() const { return FCore; }
  // The address lookup of the basic settings page; null until the first paint made it.
  TAreaCodeLocation* AreaCodeLocation() const { return FAreaCodeLocation.get(); }
  // The centre of the geographic region of one of the nine map positions.
  static TPointF MapRegionCenter(int viewIndex);
  bool RepaintReady() const { return FRepaintReady; }
  bool DrawerOpen() const;
  void OpenDrawer();

  // TPageHost
  void ShowPage(TPageItems page) override;
  void CloseWindow() override;
  bool InEEWMode() const override;
  void CloseDrawer() override;
  void FillFileViewer() override;
  void SetFileViewerMouse(bool enabled) override;
  void EnableCloseButton() override;
  bool VolCamOnListPage() const override;
  void VolCamToListPage() override;
  void VolCamClearAll() override;
  // Made here if it was not yet (it is made just after the first paint).
  TVolCamForm* VolCamForm();
  bool TrainingOnFirstPage() const override;
  void TrainingToFirstPage() override;
  void TrainingResetFreeTimer() override;
  void TrainingSetFreeTimer() override;
  TTrainingForm* TrainingForm() const { return FTrainingForm; }
  void FreeBasicBrowser() override;
  // Made here if it was not yet (it is made just after the first paint).
  TBasicOptionsForm* BasicOptions();

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TKelvorCore& FCore;
  void FormCreate();
  void BuildWindow();
  void FormShow();
  void InitForm();
  void FormActivate();
  void FormShown();
  // P2P地震情報 as the settings say, and whether the delay page counts it.
  void ApplyP2P();
  void MakeDeferredPages();
  void MakeBasicOptions();
  void MakeVolCam();
  void SetAppInfo();
  void LoadCurrentLocation();
  void PaintDefaultMap();
  void FormCloseQuery();
  void FormDestroy();
  void StoreWindowPosition();
  void MapMoveClicked();
  void MapPositionChosen(int tag);
  void InitIndexSelection();
  void FillIndexBox(int category, int item);
  void ScreenshotEntryChosen(int tag);

  // The Japan map's shade image, decoded on a thread of its own while the window is built.
  std::future<QImage> FJapanShade;
  std::unique_ptr<TMapLayer> FMapLayer;
  std::unique_ptr<TMainMonitorHost> FMonitorHost;
  std::unique_ptr<TKyoshinLayer> FKyoshinLayer;
  std::unique_ptr<TNTPClient> FNTPClient;
  bool FRepaintReady = false;
  bool ShownEnabled = true;
  TScreenShotFlag FScreenShotFlag = ssNormal;
  std::unique_ptr<TDelayExecute> FDelayExecute;
  std::unique_ptr<TAreaCodeLocation> FAreaCodeLocation;
  std::unique_ptr<TDelayBoard> FDelayBoard;
  std::unique_ptr<TP2PReceiver> FP2P;
  TDelayView* FDelayView = nullptr;

  std::unique_ptr<TOptions> FOptions;
  TOptionsPage* FAdvancedPage = nullptr;
  TPopupLayer* FPopupLayer = nullptr;
  TColorDialogForm* FColorDialog = nullptr;
  TPageNavigator FNavigator{*this};
  QImage FMainPaintBitmap;
  double FPaintScale = 1.0;
  QImage FScaleImage;

  bool FShowDone = false;
  bool FActivateDone = false;
  bool FPaintDone = false;
  bool FCloseDone = false;

  TTitleBar* FTitleBar = nullptr;
  TNoticeBar* FNoticeBar = nullptr;
  QTimer* FReplayTimer = nullptr;
  TMakeSpotListForm* FMakeSpotList = nullptr;
  QString FSiteListProblem;  // the notice of the last failed try, while it holds
  std::function<bool()> FCanHideToTray;
  TJmaListForm* FJmaList = nullptr;
  TJmaDetailsForm* FJmaDetails = nullptr;
  // The volcano-camera page and its header's update and list buttons.
  TVolCamForm* FVolCam = nullptr;
  QToolButton* FVolCamUpdate = nullptr;
  QToolButton* FVolCamToList = nullptr;
  TTrainingForm* FTrainingForm = nullptr;
  TBasicOptionsForm* FBasicOptions = nullptr;
  QStackedWidget* FPages = nullptr;
  std::map<TPageItems, QWidget*> FPageWidgets;
  THomePage* FHome = nullptr;
  TFileViewerPage* FFileViewer = nullptr;
  TDrawer* FDrawer = nullptr;
  TBusySpinner* FBusySpinner = nullptr;
  TAniIndicator* FAniIndicator = nullptr;
};
