#include "TMainForm.h"

#include "TKelvorCore.h"

#include "DateTimeUtils.h"
#include "FcmSender.h"
#include "MiscPlatform.h"
#include "SeismicCalc.h"
#include "TAniIndicator.h"
#include "TAreaCodeLocation.h"
#include "TBasicOptionsForm.h"
#include "TBusySpinner.h"
#include "TDelayBoard.h"
#include "TDelayExecute.h"
#include "TDelayView.h"
#include "TDrawer.h"
#include "TEEWPanelForm.h"
#include "TFileViewerPage.h"
#include "THomePage.h"
#include "THostPage.h"
#include "TVolCamForm.h"
#include "TImageBox.h"
#include "TJmaDetailsForm.h"
#include "TJmaListForm.h"
#include "TKelvorApplication.h"
#include "TIndexSelection.h"
#include "TKyoshinInfoPanel.h"
#include "TKyoshinLayer.h"
#include "TLog.h"
#include "TMainMonitorHost.h"
#include "TMapLayer.h"
#include "TMonitorRenderer.h"
#include "TNTPClient.h"
#include "TNoticeBar.h"
#include "TMakeSpotListForm.h"
#include "TOptions.h"
#include "TColorDialogForm.h"
#include "TOptionsPage.h"
#include "TP2PReceiver.h"
#include "TPageHeader.h"
#include "TPanelPlacement.h"
#include "TShindoListPanel.h"
#include "TTitleBar.h"
#include "TTrainingForm.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QGuiApplication>
#include <QImageReader>
#include <QComboBox>
#include <QPushButton>
#include <QMenu>
#include <QPainter>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <utility>

namespace {

TNtpSettings NtpSettingsOf(const TOptions& options) {
  TNtpSettings ntp;
  ntp.Server = options.NetAccess().NTPServerURL();
  ntp.Port = options.NetAccess().NTPPort();
  ntp.UTCEnabled = options.NonUI().UTCEnabled();
  return ntp;
}
// What the JMA report list reads from the settings, copied for its refresh.
TJmaListSettings JmaListSettingsOf(const TOptions& options) {
  TJmaListSettings s;
  s.AutoUpdate = options.JmaEqInfo().AutoUpdate();
  s.Interval = options.JmaEqInfo().Interval();
  s.GetCount = options.JmaEqInfo().GetCount();
  s.JmaURL = options.JmaEqInfo().JmaURL();
  s.InfoPageURL = options.JmaEqInfo().InfoPageURL();
  s.ExeVersion = TMainForm::VersionText();
  s.Net = options.NetAccess().Net();
  return s;
}
// What the client of P2P地震情報 reads from the settings.
TP2PReceiverSettings P2PSettingsOf(const TOptions& options) {
  TP2PReceiverSettings s;
  const TOptionsP2PQuake& p = options.P2PQuake();
  s.Client.Enabled = p.Enabled();
  s.Client.SocketUrl = p.SocketURL();
  s.Client.HistoryUrl = p.HistoryURL();
  s.Client.Codes = p.Codes();
  s.Net = options.NetAccess().Net();
  s.NotifyScaleCode = p.QuakeNotifyScaleCode();
  return s;
}
// How often JMA's list refreshes by itself; 0 when only by hand.
int JmaRefreshSeconds(const TOptions& options) {
  return options.JmaEqInfo().AutoUpdate() ? options.JmaEqInfo().Interval() : 0;
}
constexpr int ClientWidth = 320;
constexpr int ClientHeight = 600;
// The program's own information page, opened from the drawer.
const char* const KelvorSiteURL = "https://github.com/kelvor-app/kelvor";



QString OneDecimal(double v) { return QString::number(v, 'f', 1); }
}  // namespace

TMainForm::TMainForm(TKelvorCore& core, QWidget* parent) : QWidget(parent), FCore(core) {
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  setWindowTitle(QStringLiteral("強震モニタ by Yahoo"));
  // Decoding the Japan map's shade image takes about as long as building the
  // window's widgets and pages: it is done meanwhile, and waited for where the
  // map layer is made.
  FJapanShade = std::async(std::launch::async, [] {
    try {
      return TMapLayer::DecodeJapanShade();
    } catch (const std::exception& e) {
      LogException(QStringLiteral("TMainForm.DecodeJapanShade"), e);
    }
    return QImage();
  });
  BuildWindow();
  FormCreate();
}

TMainForm::~TMainForm() { FormDestroy(); }

QString TMainForm::VersionText() {
  QString version;
  GetVersionInfo(version);
  return version;
}

void TMainForm::BuildWindow() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The window's size is the user's (and the settings'), never its content's:
  // a long text in some panel must not widen it.
  layout->setSizeConstraint(QLayout::SetNoConstraint);
  FTitleBar = new TTitleBar(this);
  layout->addWidget(FTitleBar);
  FPages = new QStackedWidget(this);
  layout->addWidget(FPages, 1);

  FHome = new THomePage(FPages);
  FPages->addWidget(FHome);
  FPageWidgets[piHome] = FHome;
  QList<std::pair<TPageItems, QString>> hosts;
  for (const TPageEntry& entry : PageTable)
    if (entry.HeaderCaption) hosts.append({entry.Page, QString::fromUtf16(entry.HeaderCaption)});
  for (const auto& [page, caption] : hosts) {
    // The JMA list page has no back button of its own: the list lives on the home page.
    auto* host = new THostPage(caption, page, FPages);
    if (page == piJmaList) host->Header()->BackButton()->hide();
    connect(host->Header(), &TPageHeader::backClicked, this, &TMainForm::BackToHomePage);
    FPages->addWidget(host);
    FPageWidgets[page] = host;
  }
  auto* volCam = static_cast<THostPage*>(FPageWidgets[piVolCam]);
  FVolCamUpdate = volCam->Header()->AddButton(QStringLiteral("Refresh_16"), QStringLiteral("更新"));
  FVolCamToList = volCam->Header()->AddButton(QStringLiteral("List_16"), QStringLiteral("カメラ一覧画面"));
  FFileViewer = new TFileViewerPage(FCore.Folders().AppFolder, FPages);
  connect(FFileViewer->Header(), &TPageHeader::backClicked, this, &TMainForm::BackToHomePage);
  FPages->addWidget(FFileViewer);
  FPageWidgets[piFileViewer] = FFileViewer;

  FDrawer = new TDrawer(this);
  FDrawer->hide();
  connect(FDrawer, &TDrawer::entryClicked, this, [this](int tag) { FNavigator.DrawerClicked(tag); });
  connect(FDrawer, &TDrawer::filePressed, this, [this](bool shift) { FNavigator.FileEntryPressed(shift); });
  connect(FDrawer, &TDrawer::siteClicked, this, [] { ExecuteFile(QString::fromLatin1(KelvorSiteURL)); });
  connect(FDrawer, &TDrawer::monitoringToggled, this, [this](bool on) {
    FCore.Monitoring = on;
    CloseDrawer();
  });

  connect(FTitleBar, &TTitleBar::menuClicked, this, &TMainForm::OpenDrawer);
  connect(FTitleBar, &TTitleBar::minimiseClicked, this, &QWidget::showMinimized);
  connect(FTitleBar, &TTitleBar::closeClicked, this, [this] {
    if (HideToTray()) return;
    CloseWindow();
  });
  connect(FTitleBar, &TTitleBar::released, this, [this] {
    StoreWindowPosition();
    CloseDrawer();
  });
  connect(FTitleBar, &TTitleBar::mapMoveClicked, this, &TMainForm::MapMoveClicked);
  connect(FTitleBar, &TTitleBar::mapPositionChosen, this, &TMainForm::MapPositionChosen);
  connect(FDrawer, &TDrawer::categoryChosen, this, [this](int category) {
    if (!FOptions) return;
    const TIndexSelection::TChoice c = TIndexSelection::ChooseCategory(category, FOptions->NonUI());
    FillIndexBox(c.Category, c.Item);
  });
  connect(FDrawer, &TDrawer::indexChosen, this, [this](int item) {
    if (FOptions) TIndexSelection::ChooseIndex(FDrawer->CategoryBox()->currentIndex(), item, FOptions->NonUI());
  });
  connect(FTitleBar, &TTitleBar::screenshotPressed, this, [this](bool) { FScreenShotFlag = ssNormal; });
  connect(FTitleBar, &TTitleBar::screenshotClicked, this, &TMainForm::SaveScreenshot);
  connect(FTitleBar, &TTitleBar::screenshotEntryChosen, this, &TMainForm::ScreenshotEntryChosen);

  // Under the pages, in a place of its own: it never lies over a control.
  FNoticeBar = new TNoticeBar(this);
  layout->addWidget(FNoticeBar);
  FDrawer->raise();
  FReplayTimer = new QTimer(this);
  FReplayTimer->setInterval(200);
  connect(FReplayTimer, &QTimer::timeout, this, &TMainForm::RefreshReplay);

  FBusySpinner = new TBusySpinner(this);
  FAniIndicator = new TAniIndicator([this](bool visible) { FBusySpinner->SetSpinning(visible); }, nullptr, this);
  resize(ClientWidth, ClientHeight);
}

void TMainForm::FormCreate() {
  // The settings come first: everything after reads them.
  CreateAdvancedPage();
  FOptions = std::make_unique<TOptions>(FCore.Folders(), FAdvancedPage);
  FAdvancedPage->SetOptions(FOptions.get());
  EEWPanel()->SetOptions(FOptions.get());
  // A settings file that could not be read, or cannot be saved, is told once.
  FOptions->SetProblemHandler([this](const QString& message) { FNoticeBar->AddMessage(message); });
  FRepaintReady = false;
  ShownEnabled = true;
  FScreenShotFlag = ssNormal;
  FNavigator.OptionsEditing = false;

  AddLogText(ltInfo, QStringLiteral("Kelvor start"));
  if (!FCore.Folders().FolderNote.isEmpty()) AddLogText(ltInfo, FCore.Folders().FolderNote);

  // The site-list maker lends its content to its host page; a list it saves is
  // taken up by the running monitor at once.
  FMakeSpotList = new TMakeSpotListForm(*FOptions, FCore.Folders().AppFolder, FCore.Closing().Token(),
                                      HostPage(piMakeSiteList));
  HostPage(piMakeSiteList)->ContentHost()->addWidget(FMakeSpotList);
  FMakeSpotList->SetSitesInUse([this] { return FCore.Sites().Get(); });
  FMakeSpotList->SetSavedHandler([this](const QString&, int64_t id) {
    if (!FKyoshinLayer || !FKyoshinLayer->UseNewSiteList() || FKyoshinLayer->Feed().Catalogue()->ConfigID != id) return;
    FMakeSpotList->ShowInUse(id);
    FNoticeBar->RemoveMessage(SiteListOutdatedText());
    FNoticeBar->RemoveMessage(std::exchange(FSiteListProblem, QString()));
    FNoticeBar->AddMessage(QStringLiteral("新しいサイトリスト（%1）を使い始めました。").arg(id));
  });
  // A failed try for the feed's newer list is tried again after a growing wait; the band says why and when.
  FMakeSpotList->SetFailedHandler([this](const QString& reason) {
    const std::optional<int> wait = FKyoshinLayer ? FKyoshinLayer->SiteListRefused() : std::nullopt;
    if (!wait) return;
    FNoticeBar->RemoveMessage(FSiteListProblem);
    FSiteListProblem = QStringLiteral("新しいサイトリストを取り込めませんでした：%1。").arg(reason) +
                       (FOptions && FOptions->Yahoo().SiteListAutoMake()
                            ? QStringLiteral("%1秒後にもう一度試します。").arg(*wait)
                            : QStringLiteral("「SiteList作成」でもう一度作成してください。"));
    FNoticeBar->AddMessage(FSiteListProblem);
  });

  // The JMA report list fills the home page's sub-panel; the drawer's site link
  // turns to the new-version icon when our information page announces a newer build.
  FJmaList = new TJmaListForm(
      [this] {
        TJmaListSettings s = FOptions ? JmaListSettingsOf(*FOptions) : TJmaListSettings{};
        s.Debug = FCore.Debug;
        return s;
      },
      FCore.Clock(), FCore.Closing(), FHome);
  FHome->JmaListHost()->addWidget(FJmaList);
  if (QPushButton* link = FDrawer->Entry(QStringLiteral("Kelvor サイトへ")))
    FJmaList->SetVersionHooks([link] { return link->property("newVersion").toBool(); },
                              [link] {
                                link->setIcon(ResourceIcon(QStringLiteral("LinkNew_16")));
                                link->setProperty("newVersion", true);
                              });

  // A report's arrow opens it on the details page.
  FJmaDetails = new TJmaDetailsForm(
      [this] {
        return FOptions ? TJmaDetailsSettings{FOptions->JmaEqInfo().JmaURL(), FOptions->NetAccess().Net()}
                        : TJmaDetailsSettings{};
      },
      nullptr,
      [this] { return FCore.Sites().Get(); },
      FCore.Closing().Token(), HostPage(piJmaDetails));
  HostPage(piJmaDetails)->ContentHost()->addWidget(FJmaDetails);
  FJmaDetails->SetClientWidth(ClientWidth);
  FJmaDetails->SetShowPage([this] { GotoPageOf(piJmaDetails); });
  FJmaList->SetOpenDetails([this](TJmaRec* rec) { FJmaDetails->SetDetails(rec); });

  // How late each source is, on a page of its own; JMA's list tells it of every refresh.
  FDelayBoard = std::make_unique<TDelayBoard>(FCore.Clock().Now());
  FDelayBoard->SetJmaListInterval(JmaRefreshSeconds(*FOptions));
  FJmaList->SetOnRefreshed([this](TDateTime newest) { FDelayBoard->JmaListRefreshed(newest, FCore.Clock().Now()); });
  FDelayView = new TDelayView(
      [this] { return FDelayBoard->Rows(FCore.Clock().Now(), FKyoshinLayer && FKyoshinLayer->FeedStopped()); },
      HostPage(piDelays));
  HostPage(piDelays)->ContentHost()->addWidget(FDelayView);

  // JMA's telegrams relayed by P2P地震情報: warnings to the monitor, quake reports to the
  // list (and, from the chosen intensity on, to the desktop). Started with the monitor.
  TP2PRoutes routes;
  routes.Monitor = [this](const TP2PMessage& m, TDateTime arrived, bool fromHistory) {
    if (FKyoshinLayer) FKyoshinLayer->TakeP2P(m, arrived, fromHistory);
  };
  routes.JmaList = [this](const TP2PQuake& quake) { FJmaList->ShowRelayedReport(quake); };
  routes.Notify = [this](const QString& title, const QString& body) {
    if (FMonitorHost) FMonitorHost->ShowDesktopNotification(title, body);
  };
  routes.Arrived = [this](TDateTime issued, TDateTime arrived, bool fromHistory) {
    FDelayBoard->P2PMessage(issued, arrived, fromHistory);
  };
  routes.Heard = [this] { FDelayBoard->P2PHeard(FCore.Clock().Now()); };
  routes.Connected = [this](bool connected) { FDelayBoard->SetP2PConnected(connected); };
  FP2P = std::make_unique<TP2PReceiver>(FCore.Clock(), FCore.Closing(), std::move(routes));

  // The training page lends its content to its host page; it creates the
  // monitor's EEW injection queue.
  FTrainingForm = new TTrainingForm(FCore.EEWInjection(), FCore.Clock(), FCore.Closing(), FCore.Folders().AppFolder,
                                    [this] { return InEEWMode(); }, HostPage(piTraining));
  HostPage(piTraining)->ContentHost()->addWidget(FTrainingForm);
  // Recorded episodes play through the monitor (made later, at the first timer tick).
  FTrainingForm->Recordings()->SetControl(
      {[this](std::vector<TRecording> list, double speed) {
         if (!FKyoshinLayer) return;
         // A recording made on a site list that is not here is not played; the band says which list it needs.
         if (const QString refused = FKyoshinLayer->PlayRecordings(std::move(list), speed); !refused.isEmpty())
           FNoticeBar->AddMessage(refused);
       },
       [this] { if (FKyoshinLayer) FKyoshinLayer->PlayRecordings({}); },
       [this](bool paused) { if (FKyoshinLayer) FKyoshinLayer->PauseReplay(paused); },
       [this](double seconds) { if (FKyoshinLayer) FKyoshinLayer->SeekReplay(seconds); },
       [this] {
         const TEpisodeReplay* replay = FKyoshinLayer ? FKyoshinLayer->Replay() : nullptr;
         return replay && !replay->Finished() ? replay->Position(FCore.Clock().Now()) : -1.0;
       }});

  if (auto* app = qobject_cast<TKelvorApplication*>(QCoreApplication::instance()))
    app->SetErrorHook(&TMainForm::ApplicationOnError);

  FMapLayer = std::make_unique<TMapLayer>(*FOptions, FJapanShade.valid() ? FJapanShade.get() : QImage());
  FJmaDetails->SetMapLayer(FMapLayer.get());

  FNTPClient = std::make_unique<TNTPClient>(NtpSettingsOf(*FOptions), FCore.Clock(), FCore.Closing());
  FNTPClient->SetClockLabelProc([this](const QString& text, bool bold) { FTitleBar->SetClock(text, bold); });
  FNTPClient->Start();
  // The time server and the UTC option take effect when applied, not at the next start.
  FOptions->SetOnApplied([this](TOptionsItemList* group) {
    if (FNTPClient && FOptions) FNTPClient->SetSettings(NtpSettingsOf(*FOptions));
    // The panels over the map take their fonts and colours now; the monitor's
    // next tick takes the rest (feed, site marks, base map, EEW drawing).
    if (FOptions && group == &FOptions->KyoshinBasic()) {
      SetKyoshinInfoPanel();
      SetShindoPanel();
      SetPanelPos();
    }
    // The user's marker, countdown and estimate follow an applied location.
    if (FOptions && group == &FOptions->Location()) LoadCurrentLocation();
    // Other addresses, kinds or network settings: a new connection at once; disabled: the client stops.
    if (FOptions && (group == &FOptions->P2PQuake() || group == &FOptions->NetAccess()) && FKyoshinLayer) ApplyP2P();
    if (FOptions && group == &FOptions->JmaEqInfo()) FDelayBoard->SetJmaListInterval(JmaRefreshSeconds(*FOptions));
  });

  ShowPage(piHome);

  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
      switch (state) {
        case Qt::ApplicationActive:
          AppEvent(aeBecameActive);
          break;
        case Qt::ApplicationInactive:
          // On a desktop this only means another program has the focus: the
          // monitor must go on watching (and fetching) behind it.
          break;
        case Qt::ApplicationHidden:
        case Qt::ApplicationSuspended:
          AppEvent(aeEnteredBackground);
          break;
      }
    });
    connect(app, &QCoreApplication::aboutToQuit, this, [this] { AppEvent(aeWillTerminate); });
  }
  qApp->installEventFilter(this);
}

// The basic settings and volcano-camera pages are not in the first picture: they
// are made just after the first paint, or at their first use if that comes first.
void TMainForm::MakeDeferredPages() {
  try {
    MakeBasicOptions();
    MakeVolCam();
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TMainForm.MakeDeferredPages"), e);
  }
}

void TMainForm::MakeBasicOptions() {
  if (FBasicOptions || !FOptions) return;
  // Its pending changes lock navigation; its map closes with the page.
  TBasicOptionsHost basicHost;
  basicHost.SetOptionsEditing = [this](bool editing) { SetOptionsEditing(editing); };
  basicHost.AreaCodeLocation = [this] { return FAreaCodeLocation.get(); };
  basicHost.CurrentLocation = [this] { return FCore.Location().PointF; };
  FBasicOptions = new TBasicOptionsForm(*FOptions, FCore.Clock(), FCore.Closing(), std::move(basicHost), HostPage(piBasicOptions));
  HostPage(piBasicOptions)->ContentHost()->addWidget(FBasicOptions);
}

void TMainForm::MakeVolCam() {
  if (FVolCam || !FOptions) return;
  // The volcano cameras lend their page to its host; messages go to the notice band.
  FVolCam = new TVolCamForm(*FOptions, FCore.Folders(), FCore.Closing().Token(), HostPage(piVolCam));
  HostPage(piVolCam)->ContentHost()->addWidget(FVolCam);
  FVolCam->SetMessageHandler([this](const QString& message) { FNoticeBar->AddMessage(message); });
  FVolCam->SetVisibleCheck([this] { return CurrentPage() == piVolCam && isVisible(); });
  connect(FVolCamUpdate, &QToolButton::clicked, FVolCam, &TVolCamForm::UpdateData);
  connect(FVolCamToList, &QToolButton::clicked, FVolCam, &TVolCamForm::BackToList);
}

TVolCamForm* TMainForm::VolCamForm() {
  MakeVolCam();
  return FVolCam;
}

TBasicOptionsForm* TMainForm::BasicOptions() {
  MakeBasicOptions();
  return FBasicOptions;
}

void TMainForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (FShowDone) return;
  FShowDone = true;
  FormShow();
}

void TMainForm::FormShow() {
  try {
    if (!FCore.Debug && FOptions) FCore.Debug = FOptions->NonUI().IsDebug();

    FDelayExecute = std::make_unique<TDelayExecute>(FCore.Clock(), FCore.Closing().Token());
    FDelayExecute->Start();
    FAniIndicator->SetDelayExecute(FDelayExecute.get());

    resize(ClientWidth, ClientHeight);
    FNavigator.JmaListOnHome = true;
    FHome->ShowSubPanel(spJmaList);
    if (FCore.Debug) {
      AddDebugLog(QStringLiteral("FormScale: ") + OneDecimal(1.0));
      AddDebugLog(QStringLiteral("FormWidth: ") + OneDecimal(width()));
    }

    InitForm();

    // One bitmap pixel per screen pixel, so the map stays sharp on a scaled screen; opaque,
    // as the map is, so that showing it is a plain copy to the screen.
    FPaintScale = std::max(1.0, devicePixelRatioF());
    const QSize box = FHome->MapBox()->size();
    FMainPaintBitmap = QImage(QSize(int(std::round(box.width() * FPaintScale)), int(std::round(box.height() * FPaintScale))),
                              QImage::Format_RGB32);
    FMainPaintBitmap.fill(Qt::white);
    FScaleImage = QImage();
    FHome->MapBox()->SetImage(&FMainPaintBitmap);
    FHome->ScalePanel()->SetImage(&FScaleImage);

    LoadCurrentLocation();

    // The monitor loads the site and area lists and starts its feed threads.
    FMonitorHost = std::make_unique<TMainMonitorHost>(*this);
    FKyoshinLayer = std::make_unique<TKyoshinLayer>(
        *FMonitorHost, *FMapLayer->MapBitmap(),
        TMonitorContext{FCore.Clock(), FCore.Closing(), FCore.Folders(), FOptions.get(), FCore.Location(),
                        FCore.EEWInjection(), FCore.Monitoring},
        TFeedContext{FCore.Sites(), FCore.Clock(), FCore.Closing(), FCore.Folders().AppFolder, FCore.Location(),
                     FCore.Active, FCore.Monitoring, FCore.Debug});
    FKyoshinLayer->Start();
    ApplyP2P();

    FDrawer->SetMonitoring(true);

    PaintDefaultMap();
    FRepaintReady = true;
    FHome->MapBox()->SetReady(true);
    FHome->ScalePanel()->SetReady(true);

    SetSubPanel(FNavigator.JmaListOnHome ? spJmaList : spNone);
    FReplayTimer->start();
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TMainForm.FormShow"), e);
  }
}

void TMainForm::InitForm() {
  try {
    if (FOptions) move(FOptions->NonUI().MainFormLeft(), FOptions->NonUI().MainFormTop());
    FTitleBar->ScreenshotMenu()->actions().at(ssFullScreen)->setEnabled(false);

    const int pageWidth = ClientWidth;
    const int mapHeight = int(std::round(pageWidth * 1.1875));
    FHome->MapBox()->setFixedSize(pageWidth, mapHeight);
    const double scaleWidth = pageWidth / 2.5;
    FHome->ScalePanel()->resize(int(std::round(scaleWidth)), int(std::round(scaleWidth / 3.2)));
    FHome->ShindoPanel()->resize(int(std::round(pageWidth * 0.4)), TShindoListPanel::TitleHeight);
    FDrawer->setFixedWidth(int(std::round(pageWidth * 0.4)));
    FFileViewer->SetMouseEnabled(false);

    SetKyoshinInfoPanel();
    SetShindoPanel();
    SetPanelPos();
    InitIndexSelection();
    // The drawer takes its share of the page, or more where its lists need it.
    FDrawer->setFixedWidth(std::max(int(std::round(pageWidth * 0.4)), FDrawer->minimumSizeHint().width()));

    if (FCore.Debug) {
      QSizeF screen;
      if (GetScreenSize(this, screen)) {
        AddDebugLog(QStringLiteral("FullScreenSize: ") + OneDecimal(screen.width()) + u',' + OneDecimal(screen.height()));
        AddDebugLog(QStringLiteral("ScreenSize: ") + OneDecimal(screen.width()) + u',' + OneDecimal(screen.height()));
      }
      AddDebugLog(QStringLiteral("ScreenScale: ") + OneDecimal(GetScreenScale(this)));
    }
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TMainForm.InitForm"), e);
  }
}

void TMainForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::ActivationChange || !isActiveWindow() || FActivateDone) return;
  FActivateDone = true;
  FormActivate();
}

void TMainForm::FormActivate() {
  try {
    if (FCore.Debug) {
      AddDebugLog(QStringLiteral("PaintBox1.Height: ") + QString::number(FHome->MapBox()->height()));
      AddDebugLog(QStringLiteral("TabControl1.Height: ") + QString::number(FPages->height()));
      AddDebugLog(QStringLiteral("Self.ClientHeight: ") + QString::number(height()));
      AddDebugLog(QStringLiteral("SubPanelHeight: ") + QString::number(FHome->SubPanelWidget()->height()));
    }
    resize(ClientWidth, ClientHeight);
    // Lay the drawer out once, so its first opening does not jump. Under X the
    // window is often activated only by the user's first click, after that
    // click has opened the drawer: it stays open then.
    if (!DrawerOpen()) {
      OpenDrawer();
      CloseDrawer();
    }
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TMainForm.FormActivate"), e);
  }
}

void TMainForm::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  if (FPaintDone) return;
  FPaintDone = true;
  // The rest of the start-up runs once the window is on the screen.
  if (FDelayExecute) FDelayExecute->Queue([this](const QString&) { FormShown(); }, QString(), 0);
}

void TMainForm::ApplyP2P() {
  if (!FP2P || !FOptions) return;
  FP2P->Apply(P2PSettingsOf(*FOptions));
  // Off, or with no kind of message chosen, the client does not run: the delay page says it is not used.
  FDelayBoard->SetP2PUsed(FP2P->Running());
}

void TMainForm::FormShown() {
  if (!ShownEnabled) return;
  ShownEnabled = false;
  AddDebugLog(QStringLiteral("FormShown"));
  EEWPanel()->SetInfoPanel(nullptr, nullptr, FCore.Clock().Now());
  FAreaCodeLocation = std::make_unique<TAreaCodeLocation>();
  // The monitor outlines warned areas with the shapes read here, not reading them again at the first warning.
  if (FKyoshinLayer) FKyoshinLayer->SetAreaShapes(&FAreaCodeLocation->Cities());
  SetAppInfo();
  if (FJmaList) FJmaList->SpeedButton1Click();
  try {
    QDir().mkpath(FCore.Folders().Pictures());
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TMainForm.FormShown"), e);
  }
  QStringList types;
  for (const QByteArray& t : QImageReader::supportedImageFormats()) types << QString::fromLatin1(t);
  AddDebugLog(QStringLiteral("Supported image types=") + types.join(u','));
  MakeDeferredPages();
}

void TMainForm::SetAppInfo() {
  try {
    QString version;
    GetVersionInfo(version);
    // The system's own text already begins with its name on Linux; it is not repeated.
    const QString platform = QStringLiteral("Linux");
    const QString system = GetOSVersionText();
    QString os = system.startsWith(platform) ? system : platform + u' ' + system;
    os.remove(QStringLiteral("バージョン"));
    const int year = DecodeDateTime(FCore.Clock().Now()).Year;
    FDrawer->SetAppInfo(GetProductName(), QStringLiteral("© Kelvor developers ") + QString::number(year),
                        QStringLiteral("version ") + version, QStringLiteral("OS: ") + os);
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TMainForm.SetAppInfo"), e);
  }
}

void TMainForm::LoadCurrentLocation() {
  const TOptionsLocation& loc = FOptions->Location();
  TCurrentLocation& cur = FCore.Location();
  cur.IsSensor = false;
  cur.PointF = TPointF{loc.Longitude(), loc.Latitude()};
  cur.PointXY = LatLonToMapXY(cur.PointF);
  cur.City = loc.City();
  cur.AreaName = loc.AreaName();
  cur.AreaCode = loc.AreaCode();
  cur.AmpFactor = loc.AmpFactor();
}

void TMainForm::PaintDefaultMap() {
  const QImage* map = FMapLayer ? FMapLayer->MapBitmap() : nullptr;
  if (!map || map->isNull() || FMainPaintBitmap.isNull()) return;
  QPainter p(&FMainPaintBitmap);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRect view = FKyoshinLayer ? FKyoshinLayer->ViewRect() : TMonitorRenderer::DefaultWindow();
  p.drawImage(QRectF(FMainPaintBitmap.rect()), *map, QRectF(view));
}

bool TMainForm::AppEvent(TApplicationEvent event) {
  const bool before = FCore.Active;
  switch (event) {
    case aeFinishedLaunching:
    case aeBecameActive:
    case aeWillBecomeForeground:
      FCore.Active = true;
      break;
    case aeWillBecomeInactive:
    case aeEnteredBackground:
      FCore.Active = false;
      break;
    case aeWillTerminate:
      FCore.Active = false;
      FCore.RequestClose();
      AddDebugLog(QStringLiteral("AppClosing"));
      break;
    default:
      break;
  }
  if (before != FCore.Active && FCore.Debug)
    AddDebugLog(QStringLiteral("FormVisible := ") + (FCore.Active ? QStringLiteral("true") : QStringLiteral("false")));
  return true;
}

void TMainForm::ApplicationOnError(const QString& message) {
  AddErrorLog(QStringLiteral("ApplicationOnError"), message);
}

void TMainForm::CreateAdvancedPage() {
  // The settings object is built with this tab as its view: the tab comes first.
  FAdvancedPage = new TOptionsPage(HostPage(piAdvancedOptions));
  HostPage(piAdvancedOptions)->ContentHost()->addWidget(FAdvancedPage);
  FAdvancedPage->ActiveProc = [this] { return CurrentPage() == piAdvancedOptions; };
  FAdvancedPage->EditingProc = [this] { return FNavigator.OptionsEditing; };
  FAdvancedPage->ClearEditingProc = [this] { FNavigator.OptionsEditing = false; };
  FAdvancedPage->BusyStartProc = [this] { AniIndicatorStart(); };
  FAdvancedPage->BusyEndProc = [this] { AniIndicatorEnd(); };
  FPopupLayer = new TPopupLayer(this);
  FColorDialog = new TColorDialogForm(FPopupLayer);
  FAdvancedPage->PickerProc = [this](TColorComboEx* field) {
    const QPointer<TColorComboEx> receiver(field);
    FColorDialog->ColorEvent = [receiver](TAlphaColor color) {
      if (receiver) receiver->ColorEvent(color);
    };
    FColorDialog->SetOrgColor(field->Color());
    FColorDialog->ShowFormBase();
  };
}

void TMainForm::RedrawMap() {
  if (FMapLayer) FMapLayer->DrawMap();
}

// Pages and navigation.

void TMainForm::GotoPageOf(TPageItems item) { FNavigator.GotoPageOf(item); }

bool TMainForm::VolCamOnListPage() const { return !FVolCam || FVolCam->OnListPage(); }
void TMainForm::VolCamToListPage() {
  if (FVolCam) FVolCam->BackToList();
}
void TMainForm::VolCamClearAll() {
  if (FVolCam) FVolCam->ClearAll();
}

namespace {
const char* const SiteListOutdatedReason =
    "強震モニタの観測点の一覧（サイトリスト）が新しくなったため、今のサイトリストでは震度を表示できません。";
}  // namespace

QString TMainForm::SiteListOutdatedText() {
  return QString::fromUtf8(SiteListOutdatedReason) + QStringLiteral("「SiteList作成」で新しいサイトリストを作ってください。");
}

void TMainForm::SiteListHandOff() {
  FMakeSpotList->ShowReason(QString::fromUtf8(SiteListOutdatedReason));
  FNoticeBar->AddMessage(SiteListOutdatedText());
  GotoPageOf(piMakeSiteList);
  if (FOptions && FOptions->Yahoo().SiteListAutoMake())
    QTimer::singleShot(0, FMakeSpotList, [form = FMakeSpotList] { form->Button5Click(); });
}

void TMainForm::SiteListRetry() {
  if (!FOptions || !FOptions->Yahoo().SiteListAutoMake() || FMakeSpotList->Running()) return;
  QTimer::singleShot(0, FMakeSpotList, [form = FMakeSpotList] { form->Button5Click(); });
}

void TMainForm::BackToHomePage(int tag) { FNavigator.BackToHomePage(tag); }

void TMainForm::ShowPage(TPageItems page) {
  if (page == piBasicOptions) MakeBasicOptions();
  if (page == piVolCam) MakeVolCam();
  const auto it = FPageWidgets.find(page);
  if (it != FPageWidgets.end()) FPages->setCurrentWidget(it->second);
}

TPageItems TMainForm::CurrentPage() const {
  for (const auto& [page, widget] : FPageWidgets)
    if (widget == FPages->currentWidget()) return page;
  return piHome;
}

THostPage* TMainForm::HostPage(TPageItems page) const {
  const auto it = FPageWidgets.find(page);
  return it == FPageWidgets.end() ? nullptr : qobject_cast<THostPage*>(it->second);
}

bool TMainForm::InEEWMode() const { return FKyoshinLayer && FKyoshinLayer->EEWMode(); }

void TMainForm::CloseWindow() {
  FCore.RequestClose();
  close();
}

void TMainForm::OpenDrawer() {
  FDrawer->SetMonitoring(FCore.Monitoring);
  FDrawer->setGeometry(0, FTitleBar->height(), FDrawer->width(), height() - FTitleBar->height());
  FDrawer->show();
  FDrawer->raise();
}

void TMainForm::CloseDrawer() {
  if (FDrawer->isVisible()) FDrawer->hide();
}

bool TMainForm::DrawerOpen() const { return FDrawer->isVisible(); }

void TMainForm::FillFileViewer() {
  FFileViewer->SetPath(QString());
  FFileViewer->UpdateFileViewer();
}

void TMainForm::SetFileViewerMouse(bool enabled) { FFileViewer->SetMouseEnabled(enabled); }

void TMainForm::FreeBasicBrowser() {
  if (FBasicOptions) FBasicOptions->FreeBrowser();
}

void TMainForm::EnableCloseButton() { FTitleBar->CloseButton()->setEnabled(true); }

bool TMainForm::TrainingOnFirstPage() const { return !FTrainingForm || FTrainingForm->OnFirstPage(); }
void TMainForm::TrainingToFirstPage() { if (FTrainingForm) FTrainingForm->ToFirstPage(); }
void TMainForm::TrainingResetFreeTimer() { if (FTrainingForm) FTrainingForm->ResetFreeTimer(); }
void TMainForm::TrainingSetFreeTimer() { if (FTrainingForm) FTrainingForm->SetFreeTimer(); }

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  // A click anywhere on the page area closes the drawer.
  if (event->type() == QEvent::MouseButtonPress && FDrawer->isVisible()) {
    if (auto* w = qobject_cast<QWidget*>(watched); w && (w == FPages || FPages->isAncestorOf(w))) CloseDrawer();
  }
  return QWidget::eventFilter(watched, event);
}

// The home page's panels.

TEEWPanelForm* TMainForm::EEWPanel() const { return FHome->EEWPanel(); }

TSubPanelItem TMainForm::SubPanel() const { return FHome->SubPanel(); }

void TMainForm::SetSubPanel(TSubPanelItem item) {
  switch (item) {
    case spEEW:
      FHome->ShowSubPanel(spEEW);
      EEWPanel()->InitNow();
      // A notice keeps one line while the warning needs the room.
      FNoticeBar->SetCompact(true);
      break;
    case spJmaList:
      FHome->ShowSubPanel(spJmaList);
      FNoticeBar->SetCompact(false);
      break;
    case spNone:
      break;
  }
}

void TMainForm::SetKyoshinInfoPanel() {
  if (FOptions) FHome->InfoPanel()->Layout(FHome->MapBox()->width(), FOptions->KyoshinBasic(), FCore.Clock().Now());
}

void TMainForm::SetShindoPanel() {
  if (FOptions) FHome->ShindoPanel()->Style(FOptions->KyoshinBasic());
}

std::optional<TReplayStatus> TMainForm::ReplayStatus() const {
  if (FKyoshinLayer)
    if (const std::optional<TKyoshinLayer::TReplayInfo> info = FKyoshinLayer->ReplayInfo())
      return TReplayStatus{info->RecordedTime, info->Speed};
  if (FTrainingForm && FTrainingForm->Replay().Processing())
    if (const TDateTime recorded = FTrainingForm->Replay().RecordedTime(FCore.Clock().Now()); recorded > 0)
      return TReplayStatus{recorded, 1.0};
  return std::nullopt;
}

void TMainForm::RefreshReplay() {
  try {
    const std::optional<TReplayStatus> status = ReplayStatus();
    TReplayBand* band = FHome->ReplayBand();
    const bool was = band->isVisibleTo(FHome);
    band->Show(status);
    FHome->InfoPanel()->SetRecordedText(
        status ? QStringLiteral("記録 ") + FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), status->RecordedTime)
               : QString());
    // The band takes the foot of the map: the panels in the lower corners move up.
    if (was != band->isVisibleTo(FHome)) SetPanelPos();
    // Its time runs on five times a second; a replay to come is looked for once a second.
    FReplayTimer->setInterval(status ? 200 : 1000);
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TMainForm.RefreshReplay"), e);
  }
}

void TMainForm::SetPanelPos() {
  QSize map = FHome->MapBox()->size();
  TReplayBand* band = FHome->ReplayBand();
  band->Place(map.width(), map.height());
  if (band->isVisibleTo(FHome)) map.rheight() -= band->height();
  const int info = FHome->InfoPanel()->height();
  QWidget* shindo = FHome->ShindoPanel();
  QWidget* scale = FHome->ScalePanel();
  const int viewIndex = FKyoshinLayer ? FKyoshinLayer->ViewIndex() : 4;
  const bool eewMode = FKyoshinLayer && FKyoshinLayer->EEWMode();
  const TPanelPlacement::TCorner corner = TPanelPlacement::ShindoPanelCorner(viewIndex);
  QPoint at = TPanelPlacement::Position(corner, map, shindo->size(), info);
  // Outside EEW mode the default window shows the inset of the south-western
  // islands below the information panel: the list goes below it, not over it.
  if (viewIndex == 4 && !eewMode && corner == TPanelPlacement::cTopLeft) at.ry() += InsetRect().height();
  shindo->move(at);
  scale->move(TPanelPlacement::Position(TPanelPlacement::ScalePanelCorner(viewIndex), map, scale->size(), info));
}

QRect TMainForm::InsetRect() const {
  const QRect info = FHome->InfoPanel()->geometry();
  const int height = int(std::ceil(info.width() * double(TMonitorRenderer::FrameHeight) / TMonitorRenderer::FrameWidth));
  return QRect(0, info.bottom() + 1, info.width(), height);
}

void TMainForm::MapMoveClicked() {
  // The monitor moves the panels and the picture at its next document.
  if (FKyoshinLayer) FKyoshinLayer->SetViewIndex(FKyoshinLayer->ViewIndex() == 4 ? 6 : 4);
}

TPointF TMainForm::MapRegionCenter(int viewIndex) { return TMonitorRenderer::RegionCenter(viewIndex); }

void TMainForm::MapPositionChosen(int tag) {
  if (FKyoshinLayer) FKyoshinLayer->RecalcMapRect(MapRegionCenter(tag));
}

void TMainForm::InitIndexSelection() {
  if (!FOptions) return;
  QStringList allNames;
  for (int category = 0; category < 3; ++category) allNames << TIndexSelection::IndexNames(category);
  FDrawer->FitIndexNames(allNames);
  const TIndexSelection::TChoice c =
      TIndexSelection::StartUp(FOptions->KyoshinBasic().DataSource(), FOptions->NonUI());
  FillIndexBox(c.Category, c.Item);
}

void TMainForm::FillIndexBox(int category, int item) {
  FDrawer->CategoryBox()->setCurrentIndex(category);
  QComboBox* box = FDrawer->IndexBox();
  box->clear();
  box->addItems(TIndexSelection::IndexNames(category));
  box->setCurrentIndex(item);
}

void TMainForm::SetScaleImage(const QImage& image) {
  FScaleImage = image;
  FHome->ScalePanel()->update();
}

// The busy indicator.

void TMainForm::AniIndicatorStart() { FAniIndicator->Start(); }
void TMainForm::AniIndicatorEnd() { FAniIndicator->End(); }
void TMainForm::ForceAniIndicatorEnd(const QString& message) { FAniIndicator->ForceEnd(message); }

// Screenshots.

namespace {
// A widget's picture at its own size in device-independent pixels.
QImage RenderWidget(QWidget* widget, QWidget::RenderFlags flags) {
  QImage image(widget->size(), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  widget->render(&image, QPoint(), QRegion(), flags);
  return image;
}

const QWidget::RenderFlags Whole = QWidget::DrawWindowBackground | QWidget::DrawChildren;
}  // namespace

std::optional<QImage> TMainForm::ScreenShotForm() {
  try {
    return TScreenShot::ComposeForm(RenderWidget(FTitleBar, Whole), RenderWidget(FPages, Whole));
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TMainForm.ScreenShotForm"), e);
  }
  return std::nullopt;
}

std::optional<QImage> TMainForm::ScreenShotMap() {
  try {
    // The map without the panels over it; the information panel as it looks on
    // the map, see-through where it is.
    return TScreenShot::ComposeMap(RenderWidget(FHome->MapBox(), QWidget::DrawWindowBackground),
                                   RenderWidget(FHome->InfoPanel(), QWidget::DrawChildren));
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TMainForm.ScreenShotMap"), e);
  }
  return std::nullopt;
}

void TMainForm::ScreenshotNow() {
  FScreenShotFlag = ssNormal;
  SaveScreenshot();
}

void TMainForm::ScreenshotEntryChosen(int tag) {
  FTitleBar->ScreenshotMenu()->close();
  FNavigator.ClearShift();
  FScreenShotFlag = TScreenShotFlag(tag);
  SaveScreenshot();
}

void TMainForm::SaveScreenshot() {
  try {
    const QString fileName = TScreenShot::FileName(FCore.Folders().Pictures(), FCore.Clock().Now());
    const std::optional<QImage> picture = FScreenShotFlag == ssMapOnly ? ScreenShotMap() : ScreenShotForm();
    QString error;
    if (picture && !SaveImageFile(*picture, fileName, "PNG", &error))
      AddErrorLog(QStringLiteral("TMainForm.SaveScreenshot"), QFileInfo(fileName).fileName() + u':' + error);
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TMainForm.SpeedButton18Click(ScreenShot)"), e);
  }
}

// Shutdown.

void TMainForm::StoreWindowPosition() {
  if (!FOptions) return;
  FOptions->NonUI().SetMainFormLeft(x());
  FOptions->NonUI().SetMainFormTop(y());
}

void TMainForm::resizeEvent(QResizeEvent* event) { QWidget::resizeEvent(event); }

bool TMainForm::HideToTray() {
  if (FCore.Closing().Requested() || !FCanHideToTray || !FCanHideToTray() || !FOptions || !FOptions->KyoshinBasic().CloseToTray())
    return false;
  hide();
  return true;
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // Closed by the desktop (not by the program's own end) with the tray setting on: only hidden.
  if (HideToTray()) {
    event->ignore();
    return;
  }
  FormCloseQuery();
  event->accept();
}

void TMainForm::FormCloseQuery() {
  if (FCloseDone) return;
  FCloseDone = true;
  try {
    FCore.RequestClose();
    // Nothing more comes in from the relay: its messages went to the monitor and the list.
    if (FP2P) FP2P->Stop();
    // The monitor reads the settings object, which goes below.
    if (FKyoshinLayer) FKyoshinLayer->Stop();
    StoreWindowPosition();
    AddLogText(ltInfo, QStringLiteral("Kelvor end"));
    if (FOptions) {
      FOptions->WriteAll();
      // Nobody may reach the settings once they are being freed.
      EEWPanel()->SetOptions(nullptr);
      if (FMapLayer) FMapLayer->SetOptions(nullptr);
      FOptions.reset();
    }
  } catch (...) {
  }
}

void TMainForm::FormDestroy() {
  // A window destroyed without being closed (the application quit) still logs
  // its end and writes the settings.
  FormCloseQuery();
  try {
    qApp->removeEventFilter(this);
    if (auto* app = qobject_cast<TKelvorApplication*>(QCoreApplication::instance())) app->SetErrorHook(nullptr);
    FNTPClient.reset();
    FFileViewer->ClearListview2();
    FAniIndicator->SetDelayExecute(nullptr);
    FDelayExecute.reset();
    if (FOptions) {
      EEWPanel()->SetOptions(nullptr);
      if (FMapLayer) FMapLayer->SetOptions(nullptr);
      FOptions.reset();
    }
    FP2P.reset();
    FKyoshinLayer.reset();
    FMonitorHost.reset();
    // The monitor draws on the layer's Japan map: the map goes after it.
    if (FJmaDetails) FJmaDetails->SetMapLayer(nullptr);
    FMapLayer.reset();
    FHome->MapBox()->SetImage(nullptr);
    FHome->ScalePanel()->SetImage(nullptr);
    FMainPaintBitmap = QImage();
    FScaleImage = QImage();
  } catch (...) {
  }
}
