#include "TMainForm.h"

#include "AppState.h"
#include "TDrawer.h"
#include "TEEWPanelForm.h"
#include "THomePage.h"
#include "THostPage.h"
#include "TImageBox.h"
#include "TIniDocument.h"
#include "TKyoshinInfoPanel.h"
#include "TPageHeader.h"
#include "TPanelPlacement.h"
#include "TShindoListPanel.h"
#include "TTitleBar.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

class MainFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Keep the clock thread away from the internet.
    QFile ini(FFolder.FilePath("Kelvor.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[NetAccess]\r\nNTPServerURL=127.0.0.1\r\nNTPPort=9\r\n");
    ini.close();
    FForm = std::make_unique<TMainForm>(false);
    FForm->show();
    ASSERT_TRUE(WaitUntil([&] { return FForm->RepaintReady() && !App.PicturesFolder.isEmpty(); }));
  }
  void TearDown() override {
    if (FForm) {
      FForm->close();
      FForm.reset();
    }
    App.PicturesFolder.clear();
  }
  QStringList Lines(const char* name) const { return ReadLines(FFolder.FilePath(QString::fromLatin1(name))); }
  void Click(QWidget* w, Qt::KeyboardModifiers modifiers = {}) {
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, modifiers);
  }
  QPushButton* Entry(const char* caption) const { return FForm->Drawer()->Entry(QString::fromUtf8(caption)); }

  TTempAppFolder FFolder;
  std::unique_ptr<TMainForm> FForm;
};

}  // namespace

TEST_F(MainFormTest, TheWindowIsAFramelessPortraitWindowWithTheHomePageAndTheJmaListBelowTheMap) {
  EXPECT_EQ(FForm->size(), QSize(320, 600));
  EXPECT_TRUE(FForm->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(FForm->windowTitle(), QStringLiteral("強震モニタ by Yahoo"));
  EXPECT_EQ(FForm->CurrentPage(), piHome);
  EXPECT_EQ(FForm->SubPanel(), spJmaList);
  EXPECT_EQ(FForm->HomePage()->MapBox()->size(), QSize(320, 380));
  EXPECT_EQ(FForm->MainPaintBitmap().size(), QSize(320, 380));
  EXPECT_TRUE(FForm->JmaListOnHome());
  EXPECT_TRUE(App.IsMonitoring);
  EXPECT_TRUE(QDir(FFolder.FilePath("Pictures")).exists());
}

TEST_F(MainFormTest, TheFirstPaintStepsRunOnceHoweverOftenTheWindowIsPainted) {
  for (int i = 0; i < 5; ++i) {
    FForm->repaint();
    QTest::qWait(60);
  }
  EXPECT_EQ(Lines("KelvorDebug.log").filter(QStringLiteral("-FormShown")).size(), 1);
  EXPECT_EQ(FForm->EEWPanel()->Title(), QStringLiteral("現在地のリアルタイム震度"));
  const QStringList info = FForm->Drawer()->InfoLines();
  EXPECT_EQ(info[0], QStringLiteral("Kelvor"));
  EXPECT_TRUE(info[2].startsWith(QStringLiteral("version ")));
  EXPECT_TRUE(info[3].startsWith(QStringLiteral("OS: Linux ")));
}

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
  FForm->SetOptionsEditing(true);
  Click(FForm->HostPage(piBasicOptions)->Header()->BackButton());
  for (const char* caption : {"詳細設定", "火山カメラ", "訓練", "ファイル", "終了"}) Click(Entry(caption));
  EXPECT_EQ(FForm->CurrentPage(), piBasicOptions);
  EXPECT_TRUE(FForm->isVisible());
  EXPECT_FALSE(App.IsClosing);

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
    EXPECT_EQ(page->Header()->Tag(), int(c.Page));
    Click(page->Header()->BackButton());
    EXPECT_EQ(FForm->CurrentPage(), piHome) << c.Caption.toStdString();
  }
}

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
  EXPECT_EQ(files[0].size(), QStringLiteral("ScreenShot_20240101161030.png").size());
  EXPECT_EQ(QImage(FFolder.FilePath("Pictures/" + files[0])).size(), QSize(320, 380));
  EXPECT_EQ(FForm->ScreenShotFlag(), ssMapOnly);
  EXPECT_FALSE(FForm->TitleBar()->ScreenshotMenu()->actions().at(ssFullScreen)->isEnabled());
}

TEST_F(MainFormTest, TheWindowScreenshotStacksTheTitleBarOverThePageArea) {
  FForm->OpenDrawer();
  const std::optional<QImage> shot = FForm->ScreenShotForm();
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->size(), QSize(320, 600));
  // The title bar's colour on top, the map right under it, and no drawer over the map.
  EXPECT_EQ(shot->pixel(300, 2), FForm->TitleBar()->grab().toImage().pixel(300, 2));
  EXPECT_EQ(shot->pixel(4, 32 + 300), FForm->MainPaintBitmap().pixel(4, 300));
  FForm->CloseDrawer();
}

TEST_F(MainFormTest, TheTimeOfTheInformationPanelFitsItsWidth) {
  TKyoshinInfoPanel* info = FForm->HomePage()->InfoPanel();
  EXPECT_EQ(info->width(), 160);
  const QFont font = info->TimeFont();
  EXPECT_LE(QFontMetricsF(font).horizontalAdvance(QStringLiteral("2023-12-26 23:12:34")), 160 - 2 * 4);
  EXPECT_GT(QFontMetricsF(font).horizontalAdvance(QStringLiteral("2023-12-26 23:12:34")), 160 - 2 * 4 - 20);
}

TEST_F(MainFormTest, FourRowsOfTheIntensityListMakeItOneHundredFiftyTwoHigh) {
  TShindoListPanel* panel = FForm->HomePage()->ShindoPanel();
  const QStringList areas{"石川県能登", "富山県東部", "新潟県上越", "石川県加賀"};
  for (int row = 0; row < 4; ++row) panel->SetRow(row, true, 9 - row, areas[row], QStringLiteral(" 輪島 珠洲 "));
  panel->SetPanelHeight(4 * TShindoListPanel::RowHeight + TShindoListPanel::TitleHeight);
  panel->show();
  EXPECT_EQ(panel->height(), 152);
  for (int row = 0; row < 4; ++row) EXPECT_TRUE(panel->RowVisible(row));
  EXPECT_EQ(panel->RowText(0), QStringLiteral("輪島 珠洲"));
  EXPECT_EQ(panel->RowGlyph(3), 6);

  panel->SetRow(2, false, 0, QString(), QString());
  panel->SetRow(3, false, 0, QString(), QString());
  panel->SetPanelHeight(2 * 32 + 24);
  EXPECT_EQ(panel->height(), 88);
  EXPECT_FALSE(panel->RowVisible(2));
}

TEST_F(MainFormTest, ThePanelsMoveToTheCornerOfTheViewIndex) {
  const int info = FForm->HomePage()->InfoPanel()->height();
  App.ViewIndex = 6;
  FForm->SetPanelPos();
  EXPECT_EQ(FForm->HomePage()->ShindoPanel()->pos(), QPoint(320 - 128, 380 - FForm->HomePage()->ShindoPanel()->height()));
  EXPECT_EQ(FForm->HomePage()->ScalePanel()->pos(), QPoint(0, info));
  App.ViewIndex = 4;
  FForm->SetPanelPos();
  EXPECT_EQ(FForm->HomePage()->ShindoPanel()->pos(), QPoint(0, info));
}

TEST_F(MainFormTest, ClosingWritesKelvorEndAndEverySettingAndStopsTheThreads) {
  FForm->move(140, 90);
  FForm->close();
  EXPECT_TRUE(App.IsClosing);
  FForm.reset();
  const QStringList info = Lines("KelvorInfo.log");
  ASSERT_GE(info.size(), 2);
  EXPECT_TRUE(info.first().endsWith(QStringLiteral("-Kelvor start")));
  EXPECT_TRUE(info.last().endsWith(QStringLiteral("-Kelvor end")));
  TIniDocument ini;
  ASSERT_TRUE(ini.LoadFromFile(FFolder.FilePath("Kelvor.ini")));
  for (const char* section : {"NonUI", "UserLocation", "KyoshinBasic", "EEW", "InfoPanel", "NetAccess", "JapanMap"})
    EXPECT_TRUE(ini.SectionExists(QString::fromLatin1(section))) << section;
  EXPECT_EQ(ini.ReadString("NonUI", "MainFormLeft", ""), QStringLiteral("140"));
  EXPECT_EQ(ini.ReadString("NetAccess", "NTPServerURL", ""), QStringLiteral("127.0.0.1"));
  // The queues are gone with their owners.
  EXPECT_FALSE(App.RequestQueue.Exists());
  EXPECT_FALSE(App.ResponseQueue.Exists());
  EXPECT_FALSE(App.DelayQueue.Exists());
}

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
  EXPECT_EQ(P::Position(P::cTopLeft, map, panel, 50), QPoint(0, 50));
  EXPECT_EQ(P::Position(P::cTopRight, map, panel, 50), QPoint(192, 50));
  EXPECT_EQ(P::Position(P::cBottomLeft, map, panel, 50), QPoint(0, 340));
  EXPECT_EQ(P::Position(P::cBottomRight, map, panel, 50), QPoint(192, 340));
}
