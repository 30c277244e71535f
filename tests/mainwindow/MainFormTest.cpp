/*
 * Drives the main window in process and checks its pages, panels, pictures, log files and settings
 * file. The fixture opens a window over a temporary folder whose settings are written first, and
 * lets a test begin once the first paint is done. Feed data is built in memory and pushed into the
 * monitor's response queue, so a test queues a document and then waits until the window shows its
 * effect. Time is moved by shifting the offset of the core's clock instead of sleeping. The plain
 * TEST cases check placement, drawing, index, tray and text helpers without the fixture's window.
 */
#include "TMainForm.h"
#include "TAreaCodeLocation.h"
#include "TBasicOptionsForm.h"
#include "TMainMonitorHost.h"

#include "TAniIndicator.h"
#include "TBusySpinner.h"
#include "TDrawer.h"
#include "TEEWPanelForm.h"
#include "THomePage.h"
#include "THostPage.h"
#include "TImageBox.h"
#include "TIndexSelection.h"
#include "TIniDocument.h"
#include "TOptionsKyoshinBasic.h"
#include "TKyoshinLayer.h"
#include "TMonitorRenderer.h"
#include "TOptions.h"
#include "TOptions.h"
#include "SeismicCalc.h"
#include "DateTimeUtils.h"
#include "TKyoshinInfoPanel.h"
#include "TNoticeBar.h"
#include "TOptionsPage.h"
#include "TReplayBand.h"
#include "TFeedScenario.h"
#include "TEpisodeRecording.h"
#include "TPageHeader.h"
#include "TPanelPlacement.h"
#include "TShindoListPanel.h"
#include "TTitleBar.h"
#include "TTrainingForm.h"
#include "TRecordingsPanel.h"
#include "TPersonDriver.h"
#include "TTrayIcon.h"
#include "TVolCamForm.h"
#include "TestSupport.h"
#include "TTestWindow.h"
#include "P2PMessage.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QSoundEffect>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QMenu>
#include <QWindow>
#include <QTableWidget>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

// Gives each test a fresh folder, settings file and shown window. The window and its core are
// reached through one holder: the arrow leads to the form, the dot to the core, which stays usable
// after ResetWindow has destroyed the form.
class MainFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The settings must be on disk before the window is built in the next step, since they are
    // what points it at offline addresses. A failed write ends the set-up here.
    ASSERT_TRUE(WriteOfflineSettings(FFolder.FilePath("Kelvor.ini")));
    FForm = TTestWindow(FFolder.Folders());
    FForm->show();
    // Showing the window is not enough: part of the start-up work follows the first paint. Waiting
    // for the repaint flag and the Pictures folder together keeps a test from clicking or reading
    // bitmaps while that work is still pending.
    ASSERT_TRUE(WaitUntil([&] { return FForm->RepaintReady() && QDir(FFolder.FilePath("Pictures")).exists(); }));
  }
  void TearDown() override {
    // A test may already have destroyed the window through ResetWindow, or set-up may have failed
    // before making one, so the holder is checked before it is used. A window that a test has
    // merely closed is closed again here and then released.
    if (FForm) {
      FForm->close();
      FForm.reset();
    }
  }
  QStringList Lines(const char* name) const { return ReadLines(FFolder.FilePath(QString::fromLatin1(name))); }
  // QTest delivers the click to the widget itself, not to a place on the screen, so a drawer entry
  // can be clicked while the drawer is closed, as several tests do. On a null widget the ASSERT
  // leaves this helper alone: the failure is recorded, but the calling test runs on.
  void Click(QWidget* w, Qt::KeyboardModifiers modifiers = {}) {
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, modifiers);
  }
  QPushButton* Entry(const char* caption) const { return FForm->Drawer()->Entry(QString::fromUtf8(caption)); }
  // The feed's documents of a generated quake on the sites in use, from its origin
  // (2024-01-01 16:10:00) to `seconds` after it, as a recording holds them.
  std::vector<TRecordedDocument> RecordedQuake(int seconds) const {
    // The scenario is built on the sites and ConfigID of the catalogue the window is using, so
    // that the documents describe the same site list the monitor reads them with.
    std::vector<TPointF> sites;
    const PSiteCatalogue inUse = FForm->KyoshinLayer()->Feed().Catalogue();
    for (const TSiteRec& site : inUse->Sites) sites.push_back(site.LatLon);
    TScenarioQuake quake;
    quake.OriginTime = EncodeDateTime(2024, 1, 1, 16, 10, 0);
    const TFeedScenario scenario(quake, sites, inUse->ConfigID);
    std::vector<TRecordedDocument> documents;
    // Both ends are included: RecordedQuake(60) gives 61 documents, from 16:10:00 to 16:11:00, one
    // for each second. The span in seconds therefore equals the argument, which the seek bar test
    // relies on for its maximum of 120.
    for (int s = 0; s <= seconds; ++s)
      documents.push_back({IncSecond(quake.OriginTime, s), scenario.Document(IncSecond(quake.OriginTime, s))});
    return documents;
  }
  // A decoded feed document with sites of `areaCount` different areas at
  // intensity 3 and, when given, one EEW report; queued as the fetch threads would.
  void QueueDocument(int areaCount, const TEEWRec* report) {
    // The document is stamped with a fixed data time of 16:10:30 while the response carries the
    // clock's present time. Tests can thus compare the shown time with a constant, and the monitor
    // still sees data that has just arrived.
    auto doc = std::make_unique<TKyoshinRec>();
    const TDateTime now = FForm.Core().Clock().Now();
    InitKyoshinRec(*doc, now);
    doc->KyoshinDateTime = EncodeDateTime(2024, 1, 1, 16, 10, 30);
    std::vector<int> areas;
    for (const TSiteRec& site : FForm->KyoshinLayer()->Feed().Catalogue()->Sites) {
      // One site is taken for each area, the first the catalogue has for it, until enough areas
      // are found. With areaCount 5 the document has five sites in five different areas; a
      // catalogue with fewer areas would give a shorter list.
      if (int(areas.size()) == areaCount) break;
      if (std::find(areas.begin(), areas.end(), site.AreaIndex) != areas.end()) continue;
      areas.push_back(site.AreaIndex);
      TSiteRec& copy = doc->RealShindo.emplace_back(site);
      copy.Scale = 12;
      copy.Shindo = 3.0f;
    }
    // Sites were gathered in catalogue order, so the sort makes the document's list ascend by
    // Index whatever that order was.
    std::sort(doc->RealShindo.begin(), doc->RealShindo.end(),
              [](const auto& a, const auto& b) { return a.Index < b.Index; });
    // The document owns its reports, so it gets a copy. The caller's report stays untouched and
    // can be altered and queued again, as the tray test does to turn a warning into a drill.
    if (report) doc->EEWList.push_back(std::make_unique<TEEWRec>(*report));
    auto response = std::make_unique<TResponseRec>();
    InitResponseRec(*response, std::move(doc), now, 200);
    // This call only hands the response over. Nothing has changed on the window when it returns,
    // so callers follow it with WaitUntil on the state they expect.
    QueuePush(FForm->KyoshinLayer()->Feed().Responses(), std::move(response));
  }

  // Members are destroyed in reverse order of declaration, so the window goes before the folder.
  // Swapping the two would remove the folder while the window could still write its settings and
  // logs there.
  TTempAppFolder FFolder;
  TTestWindow FForm;
};

}  // namespace

// The sizes add up: 600 high less the 32-pixel title bar and the 380-pixel map leaves 188 pixels
// for the panel under the map. Other tests take pixels at fixed places and depend on these
// numbers.
TEST_F(MainFormTest, TheWindowIsAFramelessPortraitWindowWithTheHomePageAndTheJmaListBelowTheMap) {
  EXPECT_EQ(FForm->size(), QSize(320, 600));
  EXPECT_TRUE(FForm->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(FForm->windowTitle(), QStringLiteral("強震モニタ by Yahoo"));
  EXPECT_EQ(FForm->CurrentPage(), piHome);
  EXPECT_EQ(FForm->SubPanel(), spJmaList);
  EXPECT_EQ(FForm->HomePage()->MapBox()->size(), QSize(320, 380));
  EXPECT_EQ(FForm->MainPaintBitmap().size(), QSize(320, 380));
  EXPECT_TRUE(FForm->JmaListOnHome());
  EXPECT_TRUE(FForm.Core().Monitoring);
  EXPECT_TRUE(QDir(FFolder.FilePath("Pictures")).exists());
}

TEST_F(MainFormTest, TheFirstPaintStepsRunOnceHoweverOftenTheWindowIsPainted) {
  for (int i = 0; i < 5; ++i) {
    FForm->repaint();
    // The pause after each repaint gives deferred steps time to run, so that a repeated
    // first-paint step would have reached the log before the lines are counted.
    QTest::qWait(60);
  }
  EXPECT_EQ(Lines("KelvorDebug.log").filter(QStringLiteral("-FormShown")).size(), 1);
  EXPECT_EQ(FForm->EEWPanel()->Title(), QStringLiteral("現在地のリアルタイム震度"));
  // The address lookup of the basic settings page is made once, with the built-in tables.
  ASSERT_NE(FForm->AreaCodeLocation(), nullptr);
  // The code starts at 0, so the expected 451 can only have been put there by the lookup. The
  // address goes on past the city to a district, which shows that the lookup accepts text that is
  // longer than the city name.
  int code = 0;
  FForm->AreaCodeLocation()->AddressToAreaCode(QStringLiteral("愛知県安城市桜井町"), code);
  EXPECT_EQ(code, 451);
  const QStringList info = FForm->Drawer()->InfoLines();
  EXPECT_EQ(info[0], QStringLiteral("Kelvor"));
  EXPECT_TRUE(info[2].startsWith(QStringLiteral("version ")));
  EXPECT_TRUE(info[3].startsWith(QStringLiteral("OS: Linux ")));
  // The prefix already ends in the word Linux, so a system name that begins with it as well must
  // not lead to the word standing twice.
  EXPECT_FALSE(info[3].startsWith(QStringLiteral("OS: Linux Linux")));
}

// Follows the remembered target through three clicks. Shift and ファイル leads to the site list maker;
// after going home, a plain click on 訓練 still lands there and not on the training page; a plain
// click on ファイル then leads to the file viewer.
TEST_F(MainFormTest, ShiftClickOnFileInTheDrawerOpensTheSiteListMakerAndStaysTheTarget) {
  FForm->OpenDrawer();
  Click(Entry("ファイル"), Qt::ShiftModifier);
  EXPECT_EQ(FForm->CurrentPage(), piMakeSiteList);
  EXPECT_FALSE(FForm->DrawerOpen());
  Click(FForm->HostPage(piMakeSiteList)->Header()->BackButton());
  EXPECT_EQ(FForm->CurrentPage(), piHome);

  FForm->OpenDrawer();
  Click(Entry("訓練"));
  EXPECT_EQ(FForm->CurrentPage(), piMakeSiteList);

  FForm->OpenDrawer();
  Click(Entry("ファイル"));
  EXPECT_EQ(FForm->CurrentPage(), piFileViewer);
}

TEST_F(MainFormTest, NoDrawerEntryOrBackButtonMovesWhileTheBasicSettingsHaveUnappliedChanges) {
  Click(Entry("基本設定"));
  ASSERT_EQ(FForm->CurrentPage(), piBasicOptions);
  // The flag is set directly here, without a changed control, so this test covers the block on
  // moving alone. How a real change raises the flag is checked by the test that turns the spot
  // size box.
  FForm->SetOptionsEditing(true);
  Click(FForm->HostPage(piBasicOptions)->Header()->BackButton());
  // The list includes 終了, the entry that ends the program. It has to be held back like the page
  // entries, which is why the window's visibility and the closing flag are checked after the loop.
  for (const char* caption : {"詳細設定", "火山カメラ", "訓練", "ファイル", "終了"}) Click(Entry(caption));
  EXPECT_EQ(FForm->CurrentPage(), piBasicOptions);
  EXPECT_TRUE(FForm->isVisible());
  EXPECT_FALSE(FForm.Core().Closing().Requested());

  // The same back button works as soon as the flag is cleared, which shows that the flag, and not
  // a dead button, held the page before.
  FForm->SetOptionsEditing(false);
  Click(FForm->HostPage(piBasicOptions)->Header()->BackButton());
  EXPECT_EQ(FForm->CurrentPage(), piHome);
}

TEST_F(MainFormTest, EveryHostPageShowsItsCaptionAndItsBackButtonLeadsHome) {
  struct TCase {
    TPageItems Page;
    QString Caption;
  };
  for (const TCase& c : {TCase{piAdvancedOptions, "詳細設定"}, TCase{piBasicOptions, "基本設定"},
                         TCase{piTraining, "訓練"}, TCase{piJmaDetails, "地震情報 - 詳細"},
                         TCase{piMakeSiteList, "SiteList作成"}, TCase{piVolCam, "気象庁火山カメラ"}}) {
    FForm->GotoPageOf(c.Page);
    ASSERT_EQ(FForm->CurrentPage(), c.Page);
    THostPage* page = FForm->HostPage(c.Page);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Header()->Caption(), c.Caption);
    // The header carries the number of its page as its Tag, so this value has to follow the page
    // enumeration.
    EXPECT_EQ(page->Header()->Tag(), int(c.Page));
    Click(page->Header()->BackButton());
    EXPECT_EQ(FForm->CurrentPage(), piHome) << c.Caption.toStdString();
  }
}

// The back button has two meanings on this page. With the report list open it steps back to the
// event list; on the event list it leaves for home and starts the timer that will release the
// training data. Returning to the page before the timer fires has to call that off.
TEST_F(MainFormTest, TheTrainingPageLivesInItsHostPageAndItsBackButtonStepsBackThenArmsTheRelease) {
  TTrainingForm* training = FForm->TrainingForm();
  ASSERT_NE(training, nullptr);
  EXPECT_TRUE(FForm->HostPage(piTraining)->isAncestorOf(training));
  EXPECT_TRUE(FForm.Core().EEWInjection().Exists());
  FForm->GotoPageOf(piTraining);
  // The form's own handlers are called here instead of clicking: activation first, then a click on
  // item 0, which must leave the first page for the steps below to mean anything.
  training->DoActivate();
  training->ListView1ItemClickEx(0, true, false);
  ASSERT_FALSE(training->OnFirstPage());
  // From the report list the back button returns to the event list and stays on the page.
  THostPage* page = FForm->HostPage(piTraining);
  Click(page->Header()->BackButton());
  EXPECT_EQ(FForm->CurrentPage(), piTraining);
  EXPECT_TRUE(training->OnFirstPage());
  EXPECT_FALSE(training->ReleaseTimer()->isActive());
  // From the event list it goes home and arms the release; coming back disarms it.
  Click(page->Header()->BackButton());
  EXPECT_EQ(FForm->CurrentPage(), piHome);
  EXPECT_TRUE(training->ReleaseTimer()->isActive());
  EXPECT_GT(training->FreeTime(), FForm.Core().Clock().Now());
  FForm->GotoPageOf(piTraining);
  EXPECT_FALSE(training->ReleaseTimer()->isActive());
  // A FreeTime of 0 stands for no release pending; while one is armed it holds a moment later than
  // the clock's present, as checked above. Timer and time must be cleared together.
  EXPECT_EQ(training->FreeTime(), 0);
}

// The shot is compared with the bare map bitmap at two places. At (4, 4) the information panel
// lies on top, so the shot must be darker; two pixels under the panel's lower edge both must be
// identical.
TEST_F(MainFormTest, TheMapOnlyScreenshotHasThePaintBoxSizeWithTheInfoPanelInItsCorner) {
  const std::optional<QImage> map = FForm->ScreenShotMap();
  ASSERT_TRUE(map);
  EXPECT_EQ(map->size(), FForm->HomePage()->MapBox()->size());
  // The information panel darkens the top-left corner; the map shows beside it.
  const QRgb corner = map->pixel(4, 4);
  const QRgb plain = FForm->MainPaintBitmap().pixel(4, 4);
  EXPECT_LT(qGray(corner), qGray(plain));
  const int below = FForm->HomePage()->InfoPanel()->height() + 2;
  EXPECT_EQ(map->pixel(4, below), FForm->MainPaintBitmap().pixel(4, below));

  // The same through the screenshot button's menu: a file named by the clock.
  QAction* mapOnly = FForm->TitleBar()->ScreenshotMenu()->actions().at(ssMapOnly);
  mapOnly->trigger();
  const QStringList files = QDir(FFolder.FilePath("Pictures")).entryList({"ScreenShot_*.png"});
  ASSERT_EQ(files.size(), 1);
  // The digits depend on the clock, so the length is compared instead: 11 characters of prefix, 14
  // digits of date and time and 4 of extension make 29.
  EXPECT_EQ(files[0].size(), QStringLiteral("ScreenShot_20240101161030.png").size());
  EXPECT_EQ(QImage(FFolder.FilePath("Pictures/" + files[0])).size(), QSize(320, 380));
  EXPECT_EQ(FForm->ScreenShotFlag(), ssMapOnly);
  EXPECT_FALSE(FForm->TitleBar()->ScreenshotMenu()->actions().at(ssFullScreen)->isEnabled());
}

// The drawer is opened first on purpose. It covers the left side of the page, so a shot that
// showed it would differ from the map bitmap at x = 4.
TEST_F(MainFormTest, TheWindowScreenshotStacksTheTitleBarOverThePageArea) {
  FForm->OpenDrawer();
  const std::optional<QImage> shot = FForm->ScreenShotForm();
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->size(), QSize(320, 600));
  // The title bar's colour on top, the map right under it, and no drawer over the map.
  EXPECT_EQ(shot->pixel(300, 2), FForm->TitleBar()->grab().toImage().pixel(300, 2));
  // Row 332 of the shot is row 300 of the map, because the 32 rows of the title bar come first.
  EXPECT_EQ(shot->pixel(4, 32 + 300), FForm->MainPaintBitmap().pixel(4, 300));
  FForm->CloseDrawer();
}

TEST_F(MainFormTest, TheTimeOfTheInformationPanelFitsItsWidth) {
  TKyoshinInfoPanel* info = FForm->HomePage()->InfoPanel();
  EXPECT_EQ(info->width(), 160);
  const QFont font = info->TimeFont();
  // The panel is 160 wide with a margin of 4 on each side, which leaves 152 for the text. The two
  // checks bound the font from both sides: the time may take at most 152 pixels but must take more
  // than 132, so a font that is far too small fails as well.
  EXPECT_LE(QFontMetricsF(font).horizontalAdvance(QStringLiteral("2023-12-26 23:12:34")), 160 - 2 * 4);
  EXPECT_GT(QFontMetricsF(font).horizontalAdvance(QStringLiteral("2023-12-26 23:12:34")), 160 - 2 * 4 - 20);
}

TEST_F(MainFormTest, FourRowsOfTheIntensityListMakeItOneHundredFiftyTwoHigh) {
  TShindoListPanel* panel = FForm->HomePage()->ShindoPanel();
  const QStringList areas{"石川県能登", "富山県東部", "新潟県上越", "石川県加賀"};
  // Row numbers run from 0 and the glyph falls with them, 9, 8, 7, 6, which is why row 3 is
  // expected to hold glyph 6. The place names are given with blanks around them to show that the
  // panel trims them.
  for (int row = 0; row < 4; ++row) panel->SetRow(row, true, 9 - row, areas[row], QStringLiteral(" 輪島 珠洲 "));
  panel->SetPanelHeight(4 * TShindoListPanel::RowHeight + TShindoListPanel::TitleHeight);
  panel->show();
  EXPECT_EQ(panel->height(), 152);
  for (int row = 0; row < 4; ++row) EXPECT_TRUE(panel->RowVisible(row));
  EXPECT_EQ(panel->RowText(0), QStringLiteral("輪島 珠洲"));
  EXPECT_EQ(panel->RowGlyph(3), 6);

  panel->SetRow(2, false, 0, QString(), QString());
  panel->SetRow(3, false, 0, QString(), QString());
  // Two rows of 32 and the title of 24 make 88, just as four rows make 4 x 32 + 24 = 152. The
  // height is not worked out from the visible rows: the caller hides rows and sets the height as
  // two steps.
  panel->SetPanelHeight(2 * 32 + 24);
  EXPECT_EQ(panel->height(), 88);
  EXPECT_FALSE(panel->RowVisible(2));
}

TEST_F(MainFormTest, ThePanelsMoveToTheCornerOfTheViewIndex) {
  const int info = FForm->HomePage()->InfoPanel()->height();
  // View index 6 puts the intensity list in the bottom right corner, at x = 320 - 128 = 192 and
  // flush with the map's lower edge, and the scale in the top left one. A panel at the top left
  // starts below the information panel, hence the y of info.
  FForm->KyoshinLayer()->SetViewIndex(6);
  FForm->SetPanelPos();
  EXPECT_EQ(FForm->HomePage()->ShindoPanel()->pos(), QPoint(320 - 128, 380 - FForm->HomePage()->ShindoPanel()->height()));
  EXPECT_EQ(FForm->HomePage()->ScalePanel()->pos(), QPoint(0, info));
  // In the default window the list sits below the inset of the south-western islands.
  FForm->KyoshinLayer()->SetViewIndex(4);
  FForm->SetPanelPos();
  // Index 4 is the one view here with an inset in the top left corner, so the list is pushed down
  // by the inset's height in addition to that of the information panel.
  EXPECT_EQ(FForm->HomePage()->ShindoPanel()->pos(), QPoint(0, info + FForm->InsetRect().height()));
}

TEST_F(MainFormTest, ClosingWritesKelvorEndAndEverySettingAndStopsTheThreads) {
  FForm->move(140, 90);
  FForm->close();
  EXPECT_TRUE(FForm.Core().Closing().Requested());
  // The window is destroyed before the files are read, so whatever it writes on its way out is
  // included. The core outlives it and can still be asked.
  FForm.ResetWindow();
  const QStringList info = Lines("KelvorInfo.log");
  ASSERT_GE(info.size(), 2);
  EXPECT_TRUE(info.first().endsWith(QStringLiteral("-Kelvor start")));
  EXPECT_EQ(info.filter(QStringLiteral("-Kelvor end")).size(), 1);
  TIniDocument ini;
  ASSERT_TRUE(ini.LoadFromFile(FFolder.FilePath("Kelvor.ini")));
  for (const char* section : {"NonUI", "UserLocation", "KyoshinBasic", "EEW", "InfoPanel", "NetAccess", "JapanMap"})
    EXPECT_TRUE(ini.SectionExists(QString::fromLatin1(section))) << section;
  // The position set by move() at the start of the test must come back from the file, which shows
  // that the values are those at closing. The server address shows that settings loaded at the
  // start are written back and not replaced by defaults.
  EXPECT_EQ(ini.ReadString("NonUI", "MainFormLeft", ""), QStringLiteral("140"));
  EXPECT_EQ(ini.ReadString("NetAccess", "NTPServerURL", ""), QStringLiteral("127.0.0.1"));
  // The training page has let go of the core's training queue.
  EXPECT_FALSE(FForm.Core().EEWInjection().Exists());
}

// The tables give a corner for each of the nine view indexes. In every position the two corners
// differ, so the list and the scale do not start from the same one; a change to one table has to
// keep that true against the other.
TEST(PanelPlacementTest, CornersOfBothPanelsForTheNineMapPositions) {
  using P = TPanelPlacement;
  const std::array<P::TCorner, 9> shindo{P::cTopLeft,     P::cTopLeft,     P::cBottomRight, P::cBottomRight, P::cTopLeft,
                                         P::cBottomLeft,  P::cBottomRight, P::cBottomRight, P::cTopRight};
  const std::array<P::TCorner, 9> scale{P::cBottomRight, P::cBottomRight, P::cBottomLeft, P::cTopLeft, P::cBottomRight,
                                        P::cBottomRight, P::cTopLeft,     P::cTopLeft,    P::cBottomLeft};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(P::ShindoPanelCorner(i), shindo[size_t(i)]) << i;
    EXPECT_EQ(P::ScalePanelCorner(i), scale[size_t(i)]) << i;
  }
  const QSize map(320, 380), panel(128, 40);
  // With a map of 320 x 380 and a panel of 128 x 40, the right corners lie at x = 320 - 128 = 192
  // and the bottom ones at y = 380 - 40 = 340. The last argument, 50, is the room kept free at the
  // top, so it shifts the top corners and leaves the bottom ones alone.
  EXPECT_EQ(P::Position(P::cTopLeft, map, panel, 50), QPoint(0, 50));
  EXPECT_EQ(P::Position(P::cTopRight, map, panel, 50), QPoint(192, 50));
  EXPECT_EQ(P::Position(P::cBottomLeft, map, panel, 50), QPoint(0, 340));
  EXPECT_EQ(P::Position(P::cBottomRight, map, panel, 50), QPoint(192, 340));
}

// An M6.8 report timed like the documents of QueueDocument (16:10:30).
static TEEWRec NotoReport(const QString& regionName) {
  // Several facts are held twice, and the pairs have to agree: depth and highest intensity as text
  // and as number, the epicentre as coordinates and as a map position worked out from them. Change
  // both halves when changing a value.
  TEEWRec r;
  InitEEWRec(r, QStringLiteral("20240101161010"));
  r.ReportNo = 1;
  r.OriginTime = EncodeDateTime(2024, 1, 1, 16, 10, 25);
  r.ReportTime = EncodeDateTime(2024, 1, 1, 16, 10, 30);
  r.Magnitude = 6.8f;
  r.Epicenter = TPointF{137.2f, 37.5f};
  r.EpicenterXY = LatLonToMapXY(r.Epicenter);
  r.EpicenterName = regionName;
  r.Depth = QStringLiteral("10km");
  r.DepthInt = 10;
  r.MaxShindo = QStringLiteral("6.5");
  r.MaxShindoSingle = 6.5f;
  return r;
}

// Runs one whole episode: a document with a report switches the panel, moves the map view and
// fills the list, and a document without a report has to take all of it back.
TEST_F(MainFormTest, TheMonitorFillsThePanelsAndSwitchesToTheEEWPanelWhileAReportIsInForce) {
  ASSERT_NE(FForm->KyoshinLayer(), nullptr);
  const TEEWRec r = NotoReport(QStringLiteral("石川県能登地方"));
  QueueDocument(5, &r);
  ASSERT_TRUE(WaitUntil([&] { return FForm->KyoshinLayer()->EEWMode(); }));
  EXPECT_EQ(FForm->SubPanel(), spEEW);
  TEEWPanelForm* panel = FForm->EEWPanel();
  EXPECT_EQ(panel->Title(), QStringLiteral("緊急地震速報"));
  EXPECT_EQ(panel->HeaderColor(), QColor(0xFF, 0x00, 0x00));
  EXPECT_TRUE(panel->Detail().startsWith(QStringLiteral("(1報)  石川県能登地方 37.5N 137.2E")));
  EXPECT_EQ(panel->Grid()->rowCount(), 1);
  EXPECT_EQ(FForm->HomePage()->InfoPanel()->TimeText(), QStringLiteral("2024-01-01 16:10:30"));
  // The label is that of category 0, item 1, the choice the window starts with for this feed.
  EXPECT_EQ(FForm->HomePage()->InfoPanel()->IndexText(), TKyoshinLayer::IndexLabel(0, 1));

  // Five areas above the threshold: the four strongest rows, 4 x 32 + 24 high.
  TShindoListPanel* list = FForm->HomePage()->ShindoPanel();
  EXPECT_TRUE(list->isVisible());
  EXPECT_EQ(list->height(), 152);
  for (int row = 0; row < 4; ++row) EXPECT_TRUE(list->RowVisible(row)) << row;
  EXPECT_EQ(list->RowGlyph(0), 5);

  // The picture on the map moved to the epicentre's window and is painted.
  EXPECT_EQ(FForm->KyoshinLayer()->ViewRect(), TMonitorRenderer::MapWindow(TMonitorRenderer::ViewIndexOf(r.Epicenter)));
  // No inset in EEW mode: the list takes its corner under the information panel.
  const int info = FForm->HomePage()->InfoPanel()->height();
  EXPECT_EQ(list->pos(), QPoint(0, info));

  // A document that carries no report is what ends EEW mode here. Several tests queue one as their
  // last step.
  QueueDocument(1, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return !FForm->KyoshinLayer()->EEWMode(); }));
  EXPECT_EQ(FForm->SubPanel(), spJmaList);
  EXPECT_EQ(FForm->KyoshinLayer()->ViewRect(), TMonitorRenderer::DefaultWindow());
  EXPECT_EQ(list->pos(), QPoint(0, info + FForm->InsetRect().height()));  // below the inset again
}

// Stands in for the desktop: it counts the wake-ups and keeps the notification titles without
// touching the real screen.
class TCountingSession : public TDesktopSession {
 public:
  int Wakes = 0;
  QStringList Titles;
  void WakeScreen() override { ++Wakes; }
  void Notify(const QString& title, const QString&) override { Titles << title; }
};

// Records the requested sounds in order and plays nothing.
class TCountingPlayer : public TAlertPlayer {
 public:
  std::vector<TEEWSound> Played;
  void Play(TEEWSound sound) override { Played.push_back(sound); }
};

TEST(ImageBoxTest, ABitmapOfAnotherSizeIsStretchedToTheBoxAndEveryChangeShows) {
  QImage image(256, 80, QImage::Format_ARGB32);
  image.fill(Qt::blue);
  TImageBox box;
  box.resize(128, 40);
  // The box is given the address of the image and reads it when it paints. That is why filling the
  // image again below shows without another SetImage call, and why the image must stay alive as
  // long as the box may paint it.
  box.SetImage(&image);
  box.SetReady(true);
  const auto centre = [&] { return box.grab().toImage().pixel(64, 20); };
  EXPECT_EQ(centre(), QColor(Qt::blue).rgb());
  // The bitmap changed in place, as the window's bitmaps are.
  image.fill(Qt::red);
  EXPECT_EQ(centre(), QColor(Qt::red).rgb());
  // One of the box's own size is shown pixel for pixel.
  QImage same(128, 40, QImage::Format_RGB32);
  same.fill(Qt::green);
  // One pixel in a colour of its own, at the place that is sampled. Scaling with smoothing would
  // mix it with its green neighbours, so an exact match shows that the image was drawn unscaled.
  same.setPixel(64, 20, qRgb(1, 2, 3));
  box.SetImage(&same);
  EXPECT_EQ(centre(), qRgb(1, 2, 3));
}

TEST_F(MainFormTest, TheAlertSoundsAreMadeAtTheirFirstUseNotAtStartUp) {
  // The cast yields null if the window was given another kind of player, and the check after it
  // then stops the test.
  const auto* player = dynamic_cast<const TSoundEffectPlayer*>(&FForm->MonitorHost()->Player());
  ASSERT_NE(player, nullptr);
  QueueDocument(1, nullptr);
  ASSERT_TRUE(WaitUntil(
      [&] { return FForm->HomePage()->InfoPanel()->TimeText() == QStringLiteral("2024-01-01 16:10:30"); }));
  const TEEWSound sounds[] = {TEEWSound::NewWarning, TEEWSound::OverIntensity, TEEWSound::SWaveArrival};
  // Up and monitoring, and no sound made yet.
  for (const TEEWSound sound : sounds) EXPECT_EQ(player->Effect(sound), nullptr);
  // Playing one sound makes all three, as the loop below expects of each. The first alert
  // therefore pays for the loading, and the later ones find their effects there.
  FForm->MonitorHost()->PlaySound(TEEWSound::NewWarning);
  for (const TEEWSound sound : sounds) {
    const QSoundEffect* effect = player->Effect(sound);
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(WaitUntil([&] { return effect->status() == QSoundEffect::Ready; }))
        << TAlertPlayer::ResourceName(sound).toStdString();
  }
}

TEST_F(MainFormTest, ALongRegionNameNeverWidensTheWindow) {
  const QSize before = FForm->size();
  const TEEWRec r = NotoReport(QString(60, QChar(u'長')));
  QueueDocument(5, &r);
  ASSERT_TRUE(WaitUntil([&] { return FForm->KyoshinLayer()->EEWMode(); }));
  // The condition is never true, so this spends the full 200 ms. It gives a late layout the chance
  // to widen the window before the size is checked.
  WaitUntil([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_EQ(FForm->EEWPanel()->Detail(), TEEWPanelModel::DetailLine(r));
  EXPECT_EQ(FForm->size(), before);
  // The current size alone could hide the trouble: a minimum width beyond 320 would force the
  // window wider at a later layout. The long name therefore must not enter the minimum at all.
  EXPECT_LE(FForm->minimumSizeHint().width(), before.width());
  QueueDocument(1, nullptr);  // the episode ends, for the tests that follow
  EXPECT_TRUE(WaitUntil([&] { return !FForm->KyoshinLayer()->EEWMode(); }));
}

TEST_F(MainFormTest, TheIntensityListLeavesTheInsetFreeInTheDefaultWindow) {
  ASSERT_FALSE(FForm->KyoshinLayer()->EEWMode());  // the inset shows outside EEW mode only
  FForm->KyoshinLayer()->SetViewIndex(4);
  FForm->SetPanelPos();
  const QRect inset = FForm->InsetRect();
  ASSERT_GT(inset.height(), 50);
  TShindoListPanel* list = FForm->HomePage()->ShindoPanel();
  // The list is set to its full height for four rows, the case in which it would reach furthest,
  // and is then placed again so that its position belongs to that height.
  list->SetPanelHeight(152);  // four rows
  FForm->SetPanelPos();
  EXPECT_FALSE(list->geometry().intersects(inset)) << list->geometry().y() << " " << inset.bottom();
  EXPECT_LE(list->geometry().bottom(), FForm->HomePage()->MapBox()->height());
}

TEST_F(MainFormTest, TheWindowCarriesOutTheMonitorsAlarms) {
  auto player = std::make_unique<TCountingPlayer>();
  auto session = std::make_unique<TCountingSession>();
  // The plain pointers are taken before ownership moves into the host, and they are valid for as
  // long as the host lives. They are how the test reads what the fakes recorded.
  TCountingPlayer* played = player.get();
  TCountingSession* desktop = session.get();
  TMainMonitorHost host(*FForm, std::move(player), std::move(session));
  FForm->show();
  FForm->showMinimized();
  ASSERT_TRUE(FForm->isMinimized());
  host.Wakeup();
  EXPECT_FALSE(FForm->isMinimized());
  EXPECT_EQ(desktop->Wakes, 1);
  host.SetStayOnTop(true);
  EXPECT_TRUE(FForm->windowFlags() & Qt::WindowStaysOnTopHint);
  ASSERT_NE(FForm->windowHandle(), nullptr);
  EXPECT_TRUE(FForm->windowHandle()->flags() & Qt::WindowStaysOnTopHint);  // the window system was told
  EXPECT_TRUE(FForm->windowFlags() & Qt::FramelessWindowHint);  // the rest of the window stays as it was
  // In Qt, changing the window flags of a shown widget hides it. Switching the stay-on-top state
  // must leave the window visible whichever way it is done, so this is checked after each
  // direction.
  EXPECT_TRUE(FForm->isVisible());
  host.SetStayOnTop(false);
  EXPECT_FALSE(FForm->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(FForm->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(FForm->isVisible());
  host.PlaySound(TEEWSound::SWaveArrival);
  EXPECT_EQ(played->Played, std::vector<TEEWSound>{TEEWSound::SWaveArrival});
  host.ShowDesktopNotification(QStringLiteral("緊急地震速報（取消）"), QStringLiteral("body"));
  EXPECT_EQ(desktop->Titles, QStringList{QStringLiteral("緊急地震速報（取消）")});
}

TEST_F(MainFormTest, TheIndexChoiceStartsAtTheRealTimeIntensityWithTheYahooFeed) {
  EXPECT_EQ(FForm->Drawer()->CategoryBox()->currentIndex(), 0);
  EXPECT_EQ(FForm->Drawer()->IndexBox()->currentText(), QStringLiteral("リアルタイム震度"));
  EXPECT_EQ(FForm->Settings()->NonUI().LastKyoshinIndexItem(), 1);
  FForm->Drawer()->CategoryBox()->setCurrentIndex(2);
  // Setting the index from code does not emit activated, which Qt keeps for a choice made by the
  // user. The test emits it by hand to reach the code that refills the index list and stores the
  // choice.
  Q_EMIT FForm->Drawer()->CategoryBox()->activated(2);
  EXPECT_EQ(FForm->Drawer()->IndexBox()->count(), 8);
  EXPECT_EQ(FForm->Drawer()->IndexBox()->currentText(), QStringLiteral("長周期・階級"));
  EXPECT_EQ(FForm->Settings()->NonUI().LastKyoshinIndexCategory(), 2);
  EXPECT_EQ(FForm->Settings()->NonUI().LastKyoshinIndexItem(), 0);
}

TEST(IndexSelectionTest, NamesLoseTheirCategoryWord) {
  EXPECT_EQ(TIndexSelection::IndexNames(0).mid(0, 2), QStringList({"最大加速度", "リアルタイム震度"}));
  EXPECT_EQ(TIndexSelection::IndexNames(1)[3], QStringLiteral("最大変位"));
  EXPECT_EQ(TIndexSelection::IndexNames(2)[0], QStringLiteral("長周期・階級"));
  EXPECT_EQ(TIndexSelection::IndexNames(2)[7], QStringLiteral("長周期・周期7秒台"));
}

TEST(IndexSelectionTest, StartUpResetsToTheRealTimeIntensityOnlyForTheYahooFeed) {
  TTempAppFolder folder;
  TOptions options(folder.Folders());
  struct TCase {
    int DataSource;
    TIndexSelection::TChoice Stored;
    TIndexSelection::TChoice Expected;
  };
  // With source 1 the stored choice is dropped for category 0, item 1, even if it was valid, as
  // {0, 0} is. With source 0 it is kept, but brought into range: item 9 of category 1 becomes 7,
  // the last of the eight.
  for (const TCase& c : {TCase{1, {2, 5}, {0, 1}}, TCase{1, {0, 0}, {0, 1}}, TCase{0, {2, 5}, {2, 5}},
                         TCase{0, {1, 9}, {1, 7}}}) {
    options.NonUI().SetLastKyoshinIndexCategory(c.Stored.Category);
    options.NonUI().SetLastKyoshinIndexItem(c.Stored.Item);
    EXPECT_EQ(TIndexSelection::StartUp(c.DataSource, options.NonUI()), c.Expected) << c.DataSource;
    // The corrected choice is also written back to the options, so the stored setting and the
    // choice in use do not drift apart.
    EXPECT_EQ(options.NonUI().LastKyoshinIndexCategory(), c.Expected.Category);
    EXPECT_EQ(options.NonUI().LastKyoshinIndexItem(), c.Expected.Item);
  }
}

TEST(MapPositionTest, TheMenuEntriesHandTheMonitorAPointOfTheirOwnRegion) {
  // A round trip over all nine regions: the point given for a region must be sorted back into that
  // same region. It fails if the centres or the borders are changed without the other.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(TMonitorRenderer::ViewIndexOf(TMainForm::MapRegionCenter(i)), i) << i;
}

TEST_F(MainFormTest, ApplicationEventsSetTheActiveFlagAndTerminationTheClosingFlag) {
  struct TCase {
    TMainForm::TApplicationEvent Event;
    bool Active;
  };
  // The cases run in order on one flag, so each starts from the value the one before it left. None
  // of them may request closing; that is kept for aeWillTerminate below.
  for (const TCase c : {TCase{TMainForm::aeWillBecomeInactive, false}, TCase{TMainForm::aeBecameActive, true},
                        TCase{TMainForm::aeEnteredBackground, false}, TCase{TMainForm::aeLowMemory, false},
                        TCase{TMainForm::aeWillBecomeForeground, true}, TCase{TMainForm::aeFinishedLaunching, true}}) {
    EXPECT_TRUE(FForm->AppEvent(c.Event));
    EXPECT_EQ(FForm.Core().Active.load(), c.Active) << int(c.Event);
    EXPECT_FALSE(FForm.Core().Closing().Requested());
  }
  EXPECT_TRUE(FForm->AppEvent(TMainForm::aeWillTerminate));
  EXPECT_FALSE(FForm.Core().Active);
  EXPECT_TRUE(FForm.Core().Closing().Requested());
  // Log lines reach the file with a delay, so the test waits for the line instead of reading once.
  EXPECT_TRUE(WaitUntil([&] { return !Lines("KelvorDebug.log").filter(QStringLiteral("-AppClosing")).isEmpty(); }));
}

TEST_F(MainFormTest, AnExceptionThatEscapesIsLoggedAsApplicationOnError) {
  TMainForm::ApplicationOnError(QStringLiteral("bad_alloc"));
  EXPECT_TRUE(WaitUntil(
      [&] { return !Lines("KelvorError.log").filter(QStringLiteral("-ApplicationOnError:bad_alloc")).isEmpty(); }));
}

TEST_F(MainFormTest, AClickOnThePageAreaClosesTheDrawer) {
  FForm->OpenDrawer();
  EXPECT_TRUE(FForm->DrawerOpen());
  // Its share of the page, or more where the index names need it.
  EXPECT_GE(FForm->Drawer()->width(), 128);
  EXPECT_LT(FForm->Drawer()->width(), 300);
  EXPECT_TRUE(FForm->Drawer()->Monitoring());
  // Every index name of every category fits the index list whole.
  QComboBox* box = FForm->Drawer()->IndexBox();
  QStyleOptionComboBox option;
  option.initFrom(box);
  // The edit field is what remains of the combo box after its frame and arrow, in the style in
  // use. Measuring the names against the whole box would let them be cut by the arrow.
  const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
  for (int category = 0; category < 3; ++category)
    for (const QString& name : TIndexSelection::IndexNames(category))
      EXPECT_GE(field.width(), box->fontMetrics().horizontalAdvance(name)) << name.toStdString();
  // The point at x = 300 is sure to lie outside the drawer, since its width was just found to be
  // below 300.
  QTest::mouseClick(FForm->HomePage()->MapBox(), Qt::LeftButton, {}, QPoint(300, 200));
  EXPECT_FALSE(FForm->DrawerOpen());
}

TEST_F(MainFormTest, TheBusyIndicatorShowsUntilItIsEndedAndItsWatchdogIsCancelled) {
  FForm->AniIndicatorStart();
  EXPECT_TRUE(FForm->BusySpinner()->isVisible());
  // An index above 0 means that a delayed call is pending which would end the indicator by itself.
  // Ending it normally must bring the index back to 0, or that call could still fire during a
  // later run.
  EXPECT_GT(FForm->AniIndicator()->WatchdogIndex(), 0);
  FForm->AniIndicatorEnd();
  EXPECT_FALSE(FForm->BusySpinner()->isVisible());
  EXPECT_EQ(FForm->AniIndicator()->WatchdogIndex(), 0);
}

TEST_F(MainFormTest, AWindowDestroyedWithoutClosingStillLogsItsEndAndWritesTheSettings) {
  FForm->move(150, 120);
  bool closing = false;
  QObject::connect(&FForm.Core(), &TKelvorCore::closing, [&] { closing = true; });
  // No close() comes first: the destructor path alone has to log the end, save the settings and
  // emit the closing signal. The single log line also shows that the end is not written twice.
  FForm.ResetWindow();
  EXPECT_EQ(Lines("KelvorInfo.log").filter(QStringLiteral("-Kelvor end")).size(), 1);
  TIniDocument ini;
  ASSERT_TRUE(ini.LoadFromFile(FFolder.FilePath("Kelvor.ini")));
  EXPECT_EQ(ini.ReadString("NonUI", "MainFormTop", ""), QStringLiteral("120"));
  EXPECT_TRUE(closing);
  EXPECT_TRUE(FForm.Core().Closing().Requested());
}

TEST_F(MainFormTest, TheCameraButtonSavesTheWholeWindowAndSetsTheNormalMode) {
  // The map shot puts the mode to ssMapOnly first, so the change back to ssNormal below is a real
  // one. Its file is then deleted, so that the one picture found later is the camera button's.
  FForm->TitleBar()->ScreenshotMenu()->actions().at(ssMapOnly)->trigger();
  for (const QString& f : QDir(FFolder.FilePath("Pictures")).entryList({"*.png"}))
    QFile::remove(FFolder.FilePath("Pictures/" + f));
  Click(FForm->TitleBar()->ScreenshotButton());
  EXPECT_EQ(FForm->ScreenShotFlag(), ssNormal);
  const QStringList files = QDir(FFolder.FilePath("Pictures")).entryList({"ScreenShot_*.png"});
  ASSERT_EQ(files.size(), 1);
  const QImage saved(FFolder.FilePath("Pictures/" + files[0]));
  EXPECT_EQ(saved.size(), QSize(320, 600));
  // The map sits right under the 32-pixel title bar.
  EXPECT_EQ(saved.pixel(10, 32 + 300), FForm->MainPaintBitmap().pixel(10, 300));
}

TEST_F(MainFormTest, TheTrayStateFollowsTheMonitor) {
  TTrayIcon tray(*FForm);
  // The tray is refreshed on each poll instead of waiting for a timer of its own, so the result
  // depends just on the monitor's state.
  const auto stateAfter = [&](TTrayState wanted) {
    return WaitUntil([&] {
      tray.Refresh();
      return tray.State() == wanted;
    });
  };
  FForm.Core().Monitoring = true;
  QueueDocument(1, nullptr);
  EXPECT_TRUE(stateAfter(tsMonitoring)) << tray.State();

  TEEWRec report = NotoReport(QStringLiteral("石川県能登地方"));
  QueueDocument(5, &report);
  EXPECT_TRUE(stateAfter(tsEEW)) << tray.State();
  QueueDocument(1, nullptr);
  ASSERT_TRUE(stateAfter(tsMonitoring)) << tray.State();

  report.IsTraining = true;
  // A new ReportID makes the drill an event of its own and not a further report of the warning
  // that has just ended.
  report.ReportID = QStringLiteral("20240101161099");
  QueueDocument(5, &report);
  EXPECT_TRUE(stateAfter(tsDrill)) << tray.State();
  QueueDocument(1, nullptr);
  ASSERT_TRUE(stateAfter(tsMonitoring)) << tray.State();

  // No document for longer than the monitor waits: the data has stopped.
  FForm.Core().Clock().SetOffset(FForm.Core().Clock().Offset() + (TKyoshinLayer::FeedStoppedAfterSeconds + 5) / SecsPerDay);
  EXPECT_TRUE(stateAfter(tsFeedStopped)) << tray.State();

  // The feed is still silent at this point, so the step also shows that a switched-off monitor
  // reads as idle and not as a stopped feed.
  FForm.Core().Monitoring = false;
  EXPECT_TRUE(stateAfter(tsIdle)) << tray.State();
}

TEST(TrayModel, AWarningOutranksTheFeedAndTheMonitorSwitch) {
  struct TCase {
    TTrayInputs In;
    TTrayState State;
  };
  // The flags stand for monitoring, feed stopped, EEW mode, drill and, where a fifth is given,
  // replay. For example, a stopped feed together with a warning gives tsEEW, and a drill report
  // gives tsDrill even with monitoring off.
  const TCase cases[] = {
      {{false, false, false, false}, tsIdle},        {{true, false, false, false}, tsMonitoring},
      {{true, true, false, false}, tsFeedStopped},   {{true, true, true, false}, tsEEW},
      {{false, false, true, true}, tsDrill},         {{true, false, true, true}, tsDrill},
      // A replay is a drill from its first second, before any warning; a real warning outranks it.
      {{true, false, false, false, true}, tsDrill},  {{true, true, false, false, true}, tsDrill},
      {{true, false, true, false, true}, tsEEW},     {{true, false, true, true, true}, tsDrill},
  };
  for (const TCase& c : cases) {
    const TTrayState s = TTrayModel::State(c.In);
    EXPECT_EQ(s, c.State) << c.In.Monitoring << c.In.FeedStopped << c.In.EEWMode << c.In.Drill;
    EXPECT_TRUE(TTrayModel::ToolTip(s).startsWith(QStringLiteral("Kelvor - ")));
  }
  // Each state has a mark of its own colour.
  QSet<QRgb> colours;
  for (TTrayState s : {tsIdle, tsMonitoring, tsFeedStopped, tsEEW, tsDrill}) colours.insert(TTrayModel::MarkColor(s).rgb());
  // A set drops duplicates, so five entries remain only if no two states share a colour.
  EXPECT_EQ(colours.size(), 5);
}

TEST_F(MainFormTest, BasicSettingsPageWithPendingChangesHoldsTheWindowOnItUntilCancelled) {
  FForm->GotoPageOf(piBasicOptions);
  ASSERT_EQ(FForm->CurrentPage(), piBasicOptions);
  TBasicOptionsForm* page = FForm->BasicOptions();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(FForm->HostPage(piBasicOptions)->isAncestorOf(page));
  // Stepping to the next of three entries and wrapping round gives a different value whatever the
  // stored one is, so the page is sure to see a change.
  page->SpotSizeBox()->setCurrentIndex((page->SpotSizeBox()->currentIndex() + 1) % 3);
  EXPECT_TRUE(FForm->OptionsEditing());
  // Both ways out are tried, the direct call and the back button, because the hold must work for
  // either.
  FForm->GotoPageOf(piHome);
  Click(FForm->HostPage(piBasicOptions)->Header()->BackButton());
  EXPECT_EQ(FForm->CurrentPage(), piBasicOptions);
  page->CancelClicked();
  EXPECT_FALSE(FForm->OptionsEditing());
  Click(FForm->HostPage(piBasicOptions)->Header()->BackButton());
  EXPECT_EQ(FForm->CurrentPage(), piHome);
}

TEST_F(MainFormTest, WithTheTraySettingOnClosingOnlyHidesTheWindow) {
  bool trayPresent = true;
  // The window asks this function whether a tray is there. The test changes the answer by flipping
  // the variable, first for the cases that hide and later for the one that has to close.
  FForm->SetCanHideToTray([&] { return trayPresent; });
  TOptions* options = FForm->Settings();
  ASSERT_NE(options, nullptr);
  // Off by default: the close button ends the program.
  EXPECT_FALSE(options->KyoshinBasic().CloseToTray());
  options->KyoshinBasic().SetCloseToTray(true);
  FForm->TitleBar()->CloseButton()->click();
  EXPECT_FALSE(FForm->isVisible());
  EXPECT_FALSE(FForm.Core().Closing().Requested());
  FForm->show();
  // The desktop's own close does the same.
  FForm->close();
  EXPECT_FALSE(FForm->isVisible());
  EXPECT_FALSE(FForm.Core().Closing().Requested());
  EXPECT_TRUE(Lines("KelvorInfo.log").filter(QStringLiteral("-Kelvor end")).isEmpty());
  // Without a tray there is nothing to come back from: the window closes.
  FForm->show();
  trayPresent = false;
  FForm->TitleBar()->CloseButton()->click();
  EXPECT_TRUE(FForm.Core().Closing().Requested());
  ASSERT_TRUE(WaitUntil([&] { return !Lines("KelvorInfo.log").filter(QStringLiteral("-Kelvor end")).isEmpty(); }));
}

// The first picture needs neither the basic settings nor the volcano cameras:
// they are made just after the first paint (the fixture waited for it), and a
// window that has not painted yet makes each at its first use.
TEST_F(MainFormTest, TheBasicAndVolcanoPagesAreMadeAfterTheFirstPaintOrAtFirstUse) {
  EXPECT_EQ(FForm->HostPage(piBasicOptions)->findChildren<TBasicOptionsForm*>().size(), 1);
  EXPECT_EQ(FForm->HostPage(piVolCam)->findChildren<TVolCamForm*>().size(), 1);
  EXPECT_EQ(FForm->CurrentPage(), piHome);

  TTempAppFolder other;
  // This second window is never shown, so the step after the first paint does not run and the
  // pages stay empty until they are asked for.
  TTestWindow unpainted(other.Folders());
  EXPECT_TRUE(unpainted->HostPage(piBasicOptions)->findChildren<TBasicOptionsForm*>().isEmpty());
  EXPECT_TRUE(unpainted->HostPage(piVolCam)->findChildren<TVolCamForm*>().isEmpty());
  unpainted->GotoPageOf(piBasicOptions);
  EXPECT_EQ(unpainted->CurrentPage(), piBasicOptions);
  ASSERT_EQ(unpainted->HostPage(piBasicOptions)->findChildren<TBasicOptionsForm*>().size(), 1);
  // Asking for one page must not build the other: the camera form is still missing here and
  // appears with its own GotoPageOf below.
  EXPECT_TRUE(unpainted->HostPage(piVolCam)->findChildren<TVolCamForm*>().isEmpty());
  unpainted->GotoPageOf(piVolCam);
  EXPECT_EQ(unpainted->CurrentPage(), piVolCam);
  EXPECT_EQ(unpainted->HostPage(piVolCam)->findChildren<TVolCamForm*>().size(), 1);
  EXPECT_TRUE(unpainted->VolCamOnListPage());
}

TEST_F(MainFormTest, TheVolcanoPageHostsOneCameraFormWhoseListLeavingClears) {
  // The extra paints give the step that makes the page the chance to run again; the count of one
  // form below would reveal a second.
  for (int i = 0; i < 3; ++i) {
    FForm->update();
    QCoreApplication::processEvents();
  }
  // The page is made just after the first paint or at its first use, once.
  THostPage* host = FForm->HostPage(piVolCam);
  FForm->GotoPageOf(piVolCam);
  EXPECT_EQ(FForm->CurrentPage(), piVolCam);
  EXPECT_EQ(host->findChildren<TVolCamForm*>().size(), 1);
  ASSERT_TRUE(host->isAncestorOf(FForm->VolCamForm()));
  EXPECT_TRUE(FForm->VolCamOnListPage());
  Click(host->Header()->BackButton());
  EXPECT_EQ(FForm->CurrentPage(), piHome);
  FForm->GotoPageOf(piVolCam);
  EXPECT_EQ(host->findChildren<TVolCamForm*>().size(), 1);
}


namespace {
// Where a widget lies in the window, in window pixels.
QRect RectIn(const QWidget* window, const QWidget* w) { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); }
}  // namespace

TEST_F(MainFormTest, TheHistoryShowsFourRowsWithoutAHorizontalScrollBarInTheNarrowWindow) {
  ASSERT_EQ(FForm->size(), QSize(320, 600));
  const TEEWRec r = NotoReport(QStringLiteral("石川県能登地方"));
  QueueDocument(5, &r);
  ASSERT_TRUE(WaitUntil([&] { return FForm->KyoshinLayer()->EEWMode(); }));
  TEEWPanelForm* panel = FForm->EEWPanel();
  // Six reports with the widest texts of each column: a long region, a cancel, a drill.
  for (int no = 2; no <= 6; ++no) {
    // The grid already has one row from the queued report, and these five bring it to six. Report
    // numbers 12 to 16 are used so that this column has to hold two digits.
    TEEWRec b = r;
    b.ReportNo = no + 10;
    b.EpicenterName = QStringLiteral("択捉島南東沖");
    b.Depth = QStringLiteral("120km");
    b.IsTraining = no == 5;
    b.IsCancel = no == 6;
    panel->AddHistory(b);
  }
  QCoreApplication::processEvents();
  QTableWidget* grid = panel->Grid();
  ASSERT_EQ(grid->rowCount(), 6);
  EXPECT_TRUE(grid->isVisible());
  EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
  int columns = 0;
  for (int c = 0; c < grid->columnCount(); ++c) columns += grid->columnWidth(c);
  // The widths are added up as well as the scroll bar checked, because a bar that is switched off
  // would also be invisible while columns ran out of view.
  EXPECT_LE(columns, grid->viewport()->width());
  // The whole panel lies in the window, and its grid shows four whole rows at once.
  EXPECT_TRUE(FForm->rect().contains(RectIn(FForm.get(), panel)));
  grid->scrollToTop();
  for (int row = 0; row < 4; ++row) {
    // The whole cell rectangle has to lie in the viewport, so a fourth row that is cut at its
    // lower edge fails.
    const QRect cell = grid->visualRect(grid->model()->index(row, 3));
    EXPECT_TRUE(grid->viewport()->rect().contains(cell)) << "row " << row << " at " << cell.y() << ".." << cell.bottom()
                                                         << " of " << grid->viewport()->height();
  }
  // Magnitude and class are read whole, the region may be cut but says so.
  EXPECT_GE(grid->columnWidth(3), QFontMetrics(grid->font()).horizontalAdvance(grid->item(0, 3)->text()));
  QueueDocument(1, nullptr);  // the episode ends, for the tests that follow
  EXPECT_TRUE(WaitUntil([&] { return !FForm->KyoshinLayer()->EEWMode(); }));
}

TEST_F(MainFormTest, TheNoticeBandTakesItsOwnPlaceAndNeverCoversTheEEWPanelOrApplyAndCancel) {
  TNoticeBar* bar = FForm->NoticeBar();
  bar->AddMessage(QStringLiteral("設定ファイル（/home/user/.config/Kelvor/Kelvor.ini）が壊れています。読める部分だけを使い、"
                                 "設定を適用するまで元のファイルをそのまま残します。"));
  QCoreApplication::processEvents();
  ASSERT_TRUE(bar->isVisible());
  const QRect band = RectIn(FForm.get(), bar);
  // The band is anchored to the bottom and grows upwards: its top is the window's height less its
  // own.
  EXPECT_EQ(band, QRect(0, FForm->height() - bar->height(), 320, bar->height()));
  EXPECT_GT(bar->height(), 30);  // every line of the message
  // The home page gives up the height below the map: the map stays whole, nothing overlaps.
  const QRect mapBox = RectIn(FForm.get(), FForm->HomePage()->MapBox());
  const QRect sub = RectIn(FForm.get(), FForm->HomePage()->SubPanelWidget());
  EXPECT_EQ(mapBox.height(), 380);
  EXPECT_GT(sub.top(), mapBox.bottom()) << sub.top() << " map to " << mapBox.bottom();
  EXPECT_LT(sub.bottom(), band.top()) << sub.bottom() << " band from " << band.top();

  // A settings page: its buttons stay above the band, whole and clickable.
  FForm->GotoPageOf(piAdvancedOptions);
  QCoreApplication::processEvents();
  for (QWidget* button : {static_cast<QWidget*>(FForm->AdvancedPage()->ApplyButton()),
                          static_cast<QWidget*>(FForm->AdvancedPage()->CancelButton())}) {
    ASSERT_TRUE(button->isVisible());
    const QRect r = RectIn(FForm.get(), button);
    EXPECT_FALSE(r.intersects(RectIn(FForm.get(), bar))) << r.y() << ".." << r.bottom() << " band from " << bar->y();
    EXPECT_TRUE(FForm->rect().contains(r));
    // Asking the window which child lies at the button's centre proves that nothing covers it. A
    // comparison of rectangles would miss another widget lying on top.
    EXPECT_EQ(FForm->childAt(r.center()), button);
  }
  FForm->BackToHomePage(2);

  // A warning: the band keeps one line and the EEW panel its place above it.
  const TEEWRec r = NotoReport(QStringLiteral("石川県能登地方"));
  QueueDocument(5, &r);
  ASSERT_TRUE(WaitUntil([&] { return FForm->KyoshinLayer()->EEWMode(); }));
  QCoreApplication::processEvents();
  ASSERT_TRUE(bar->isVisible());
  EXPECT_TRUE(bar->Compact());
  const QRect panel = RectIn(FForm.get(), FForm->EEWPanel());
  EXPECT_FALSE(panel.intersects(RectIn(FForm.get(), bar))) << panel.bottom() << " band from " << bar->y();
  EXPECT_TRUE(FForm->rect().contains(RectIn(FForm.get(), bar)));
  // The same message took more than 30 pixels before the warning and must now take less, which
  // tells the one-line form from the full one. The height gained goes to the panel, whose grid
  // must show at least two rows.
  EXPECT_LT(bar->height(), 30);
  EXPECT_TRUE(FForm->EEWPanel()->Grid()->isVisible());
  EXPECT_GE(FForm->EEWPanel()->Grid()->viewport()->height(), 2 * FForm->EEWPanel()->Grid()->rowHeight(0));

  QueueDocument(1, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return !FForm->KyoshinLayer()->EEWMode(); }));
  EXPECT_FALSE(bar->Compact());
  QTest::mouseClick(bar->CloseButton(), Qt::LeftButton);
  EXPECT_FALSE(bar->isVisible());
}

TEST_F(MainFormTest, ARecordingReplayShowsAsOneWithItsRecordedTimeAndSpeedUntilItStops) {
  TRecording recording;
  recording.FileName = QStringLiteral("20240101-161000.kvrec");
  recording.Documents = RecordedQuake(60);
  TTrayIcon tray(*FForm);
  TReplayBand* band = FForm->HomePage()->ReplayBand();
  TKyoshinInfoPanel* info = FForm->HomePage()->InfoPanel();
  EXPECT_FALSE(band->isVisible());
  const int infoHeight = info->height();

  FForm->KyoshinLayer()->PlayRecordings({recording}, 2.0);
  ASSERT_TRUE(WaitUntil([&] { return band->isVisible(); }));  // at once, before the first document
  ASSERT_TRUE(WaitUntil([&] { return FForm->KyoshinLayer()->Replay() != nullptr; }));
  // 12 s of the clock at twice the speed: the recorded seconds from 16:10:24 on are on the map.
  FForm.Core().Clock().SetOffset(FForm.Core().Clock().Offset() + 12.0 / SecsPerDay);
  // 12 s at double speed are 24 recorded seconds, hence the start at 24. The pattern goes up to
  // 29, which allows for just under 3 s of real time passing while the test waits.
  const QRegularExpression text(QStringLiteral("^再生中 2024/01/01 16:10:(2[4-9]) の記録 ×2$"));
  ASSERT_TRUE(WaitUntil([&] { return FForm->KyoshinLayer()->EEWMode() && text.match(band->text()).hasMatch(); }))
      << band->text().toStdString();
  const QString second = text.match(band->text()).captured(1);
  EXPECT_EQ(info->RecordedText(), QStringLiteral("記録 2024-01-01 16:10:") + second);
  EXPECT_TRUE(info->RecordedVisible());
  EXPECT_GT(info->height(), infoHeight);
  // The info panel's clock reads the present, the recorded time stands under it.
  EXPECT_NE(info->TimeText().left(10), QStringLiteral("2024-01-01"));
  // Across the foot of the map, and no panel over it.
  const QRect map = FForm->HomePage()->MapBox()->rect();
  EXPECT_EQ(band->geometry().bottom(), map.bottom());
  EXPECT_EQ(band->width(), map.width());
  for (QWidget* w : {static_cast<QWidget*>(FForm->HomePage()->ScalePanel()),
                     static_cast<QWidget*>(FForm->HomePage()->ShindoPanel())})
    if (w->isVisible()) {
      EXPECT_FALSE(w->geometry().intersects(band->geometry())) << w->geometry().y();
    }
  // A drill everywhere: the panel's title and the tray.
  EXPECT_TRUE(FForm->EEWPanel()->Title().startsWith(QStringLiteral("【訓練】")));
  tray.Refresh();
  EXPECT_EQ(tray.State(), tsDrill);

  // An empty list stops the replay. Band, recorded time and the information panel's extra height
  // must then all go, and no replay status may be left.
  FForm->KyoshinLayer()->PlayRecordings({});
  ASSERT_TRUE(WaitUntil([&] { return !band->isVisible(); }));
  EXPECT_FALSE(info->RecordedVisible());
  EXPECT_EQ(info->height(), infoHeight);
  EXPECT_FALSE(FForm->ReplayStatus());
}

// On the training page a recording played from its list moves the seek bar with
// it, and a click on the bar moves the replay there.
TEST_F(MainFormTest, TheTrainingPagesSeekBarFollowsTheReplayAndAClickOnItMovesTheReplay) {
  const std::vector<TRecordedDocument> documents = RecordedQuake(120);
  const QString folder = EpisodeRecording::FolderOf(FFolder.Folders().AppFolder);
  ASSERT_TRUE(QDir().mkpath(folder));
  // The recording is saved before the page is opened and its list unfolded, so that the list has
  // one entry to find. It is named after its first second and marked with the ConfigID of the
  // sites in use.
  ASSERT_TRUE(EpisodeRecording::Save(folder + u'/' + EpisodeRecording::FileNameFor(documents.front().Second), documents,
                                     FForm->KyoshinLayer()->Feed().Catalogue()->ConfigID));

  FForm->GotoPageOf(piTraining);
  TRecordingsPanel* panel = FForm->TrainingForm()->Recordings();
  ASSERT_TRUE(TPersonDriver::WaitShown(panel));
  ASSERT_TRUE(TPersonDriver::ClickButton(panel->Toggle()));
  QListWidget* list = panel->List();
  // The count alone is not enough: the panel must also have finished loading before the entry is
  // clicked.
  ASSERT_TRUE(WaitUntil([&] { return list->count() == 1 && !panel->Loading(); })) << list->count();
  ASSERT_TRUE(TPersonDriver::Click(list->viewport(), list->visualItemRect(list->item(0)).center()));
  ASSERT_TRUE(TPersonDriver::ClickButton(panel->PlayButton()));
  ASSERT_TRUE(WaitUntil([&] { return FForm->KyoshinLayer()->Replay() != nullptr; }));
  // Gives the replay's position, in seconds, at the clock's present moment. It reads the replay
  // through a pointer, so it may be called only while one is running, which the wait before it has
  // made sure of.
  const auto reached = [&] { return FForm->KyoshinLayer()->Replay()->Position(FForm.Core().Clock().Now()); };

  // 20 s on the clock: the handle is 20 s along.
  QSlider* bar = panel->SeekSlider();
  ASSERT_EQ(bar->maximum(), 120);
  FForm.Core().Clock().SetOffset(FForm.Core().Clock().Offset() + 20.0 / SecsPerDay);
  // The upper limit of 23 leaves 3 s for the time that passes while waiting; a handle that ran on
  // its own or at another speed would leave the range.
  EXPECT_TRUE(WaitUntil([&] { return bar->value() >= 20 && bar->value() <= 23; })) << bar->value();
  // A click three quarters along: the replay is there at once.
  ASSERT_TRUE(TPersonDriver::Click(bar, QPoint(bar->width() * 3 / 4, bar->height() / 2)));
  // Three quarters of 120 s are 90. The tolerance of 6 covers the room the handle takes from the
  // bar and the time since the click, and the next check uses the same lower bound, 84.
  EXPECT_NEAR(reached(), 90, 6);
  EXPECT_TRUE(WaitUntil([&] { return bar->value() >= 84; })) << bar->value();
  FForm->KyoshinLayer()->PlayRecordings({});
}

TEST(ReplayBandTest, TheTextNamesTheRecordedTimeAndTheSpeed) {
  const TDateTime t = EncodeDateTime(2024, 1, 1, 16, 10, 9);
  // The speed is written without needless zeros: 2.0 becomes ×2, while 0.5 keeps its fraction.
  EXPECT_EQ(TReplayBand::Text({t, 2.0}), QStringLiteral("再生中 2024/01/01 16:10:09 の記録 ×2"));
  EXPECT_EQ(TReplayBand::Text({t, 1.0}), QStringLiteral("再生中 2024/01/01 16:10:09 の記録 ×1"));
  EXPECT_EQ(TReplayBand::Text({t, 0.5}), QStringLiteral("再生中 2024/01/01 16:10:09 の記録 ×0.5"));
}

namespace {

// JMA's warning of 2024-01-16 (能登半島沖, two areas) as P2P地震情報 relays it,
// moved to `now` on the program's clock: issued a second ago, 14 s after its quake.
TP2PMessage NotoWarningAt(TDateTime now, bool cancelled = false) {
  // Writes a time the given number of seconds away from now, in the text form the message uses.
  // Dates count in days, so seconds are divided by 86400.
  auto at = [&](double seconds) {
    return FormatDateTime(QStringLiteral("yyyy/mm/dd hh:nn:ss"), now + seconds / 86400.0).toStdString();
  };
  // The cancel keeps the eventId and raises the serial from 1 to 2, which ties it to the warning
  // it takes back, while its own id differs. One area has no arrival time and the other has one 5
  // s ahead, so both wordings of the panel's area lines are covered.
  nlohmann::json j = {
      {"code", 556}, {"id", cancelled ? "p2p-2" : "p2p-1"}, {"time", at(0)},
      {"earthquake",
       {{"originTime", at(-14)}, {"arrivalTime", at(-10)}, {"condition", ""},
        {"hypocenter",
         {{"name", "能登半島沖"}, {"reduceName", "能登半島沖"}, {"latitude", 37.3}, {"longitude", 136.6},
          {"depth", 10}, {"magnitude", 5.7}}}}},
      {"issue", {{"time", at(-1)}, {"eventId", "20240116184216"}, {"serial", cancelled ? "2" : "1"}}},
      {"cancelled", cancelled},
      {"areas",
       {{{"pref", "石川"}, {"name", "石川県能登"}, {"scaleFrom", 40}, {"scaleTo", 45}, {"kindCode", "11"},
         {"arrivalTime", nullptr}},
        {{"pref", "石川"}, {"name", "石川県加賀"}, {"scaleFrom", 30}, {"scaleTo", 40}, {"kindCode", "10"},
         {"arrivalTime", at(5)}}}}};
  const TP2PReadResult read = ReadP2PMessages(QByteArray::fromStdString(j.dump()));
  // A function that returns a value cannot use ASSERT, so a failed read is reported here and an
  // empty message returned; taking the front of an empty list would be undefined.
  EXPECT_EQ(read.Messages.size(), 1u) << read.Problems.join(u'\n').toStdString();
  return read.Messages.empty() ? TP2PMessage{} : read.Messages.front();
}

}  // namespace

TEST_F(MainFormTest, JMAsWarningOpensTheEEWPanelWithItsAreasAndJMAsAttributionAndItsCancelTakesThemAway) {
  TKyoshinLayer* monitor = FForm->KyoshinLayer();
  ASSERT_NE(monitor, nullptr);
  const TDateTime now = FForm.Core().Clock().Now();
  // The message is handed straight to the monitor, past the queue, so EEW mode is expected at once
  // and without a wait. The same now is used for the message and for the expected arrival time
  // further down.
  monitor->TakeP2P(NotoWarningAt(now), now, false);
  ASSERT_TRUE(monitor->EEWMode());
  EXPECT_EQ(FForm->SubPanel(), spEEW);
  TEEWPanelForm* panel = FForm->EEWPanel();
  EXPECT_EQ(panel->Title(), QStringLiteral("緊急地震速報（警報）"));
  EXPECT_TRUE(panel->Detail().contains(QStringLiteral("能登半島沖")));
  ASSERT_TRUE(WaitUntil([&] { return panel->WarningAreaBox()->isVisible(); }));
  const QStringList lines = panel->WarningAreaText().split(u'\n');
  ASSERT_EQ(lines.size(), 2);
  // The range 40 to 45 is shown as 震度4～5弱, and the missing arrival time as the note that the main
  // shaking is thought to have arrived already. The other area, 30 to 40, shows its time of now
  // plus 5 s.
  EXPECT_EQ(lines[0], QStringLiteral("石川県能登　震度4～5弱　既に主要動到達と推測"));
  EXPECT_EQ(lines[1], QStringLiteral("石川県加賀　震度3～4　") +
                          FormatDateTime(QStringLiteral("hh:nn:ss"), now + 5 / 86400.0) + QStringLiteral(" 到達予想"));
  EXPECT_EQ(panel->AttributionText(), QStringLiteral("出典：気象庁（P2P地震情報経由）"));
  // The areas and the attribution fit the panel of the 320 x 600 window.
  QWidget* box = panel->WarningAreaBox();
  const QRect inPanel(box->mapTo(panel, QPoint(0, 0)), box->size());
  EXPECT_TRUE(panel->rect().contains(inPanel)) << inPanel.y() << "+" << inPanel.height() << " in " << panel->height();
  // Lying inside the panel would also hold for a box squeezed too low for its text, so its height
  // is compared with the one it asks for.
  EXPECT_GE(box->height(), box->sizeHint().height());

  const TDateTime later = FForm.Core().Clock().Now();
  monitor->TakeP2P(NotoWarningAt(later, true), later, false);
  EXPECT_EQ(panel->Title(), QStringLiteral("緊急地震速報（取消）"));
  EXPECT_FALSE(panel->WarningAreaBox()->isVisible());
}
