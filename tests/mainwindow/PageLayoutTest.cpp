// Every page of the window at its own size (320 × 600), laid out as a person
// sees it: nothing narrower or lower than it needs, nothing lying over its
// neighbour. The same tests run again with the screen scaled twofold.
#include "TMainForm.h"

#include "THomePage.h"
#include "TImageBox.h"
#include "TKyoshinInfoPanel.h"
#include "TDrawer.h"
#include "TTitleBar.h"
#include "THostPage.h"
#include "THttpTestServer.h"
#include "TJmaDetailsForm.h"
#include "TLayoutCheck.h"
#include "TNoticeBar.h"
#include "TBusySpinner.h"
#include "TOptionsPage.h"
#include "TPersonDriver.h"
#include "TShindoListPanel.h"
#include "TTrainingForm.h"
#include "TVolCamForm.h"
#include "TestSupport.h"
#include "TTestWindow.h"
#include "VolCamRecords.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QStackedWidget>
#include <QToolButton>

namespace {

// A test that ends early still reaches TearDown, so each test starts from a fresh folder, server
// and window. The tests share one pattern: go to a page, collect Findings and expect none, with
// the findings joined by Lines as the failure text.
class PageLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One path is answered with a document, the one TheJmaDetailsPage asks for by its Json name;
    // the rest get 404, so a request made by another page ends quickly.
    FServer = std::make_unique<THttpTestServer>([](const THttpTestServer::TRequest& r) {
      THttpTestServer::TResponse res;
      if (r.Path.endsWith("/other.json")) {
        res.Body = R"({"Head":{"Headline":{"Text":"見出し"}},)"
                   R"("Body":{"EarthquakeInfo":{"InfoKind":"解説","Text":"本文","Appendix":"付記"}}})";
      } else {
        res.Status = 404;
      }
      return res;
    });
    // Every address of the program points at this machine.
    QFile ini(FFolder.FilePath("Kelvor.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[NetAccess]\r\nNTPServerURL=127.0.0.1\r\nNTPPort=9\r\n"
              "YahooURL=http://127.0.0.1:9/RealTimeData/(date)/(datetime).json\r\n"
              "[JmaEqInfo]\r\nJmaURL=" + FServer->BaseUrl().toUtf8() + "\r\nInfoPageURL=http://127.0.0.1:9/info\r\n"
              "[VolCam]\r\nMainURL=http://127.0.0.1:9/vc\r\nVolCamFolder=" + FFolder.FilePath("VolCam").toUtf8() + "\r\n");
    ini.close();
    // The settings file must be complete and closed by now: this constructor reads it and, as it
    // has no [P2PQuake] section, puts one in front that turns the relay off.
    FForm = TTestWindow(FFolder.Folders());
    FForm->show();
    ASSERT_TRUE(WaitUntil([&] { return FForm->RepaintReady(); }));
    // The findings hold for this size only, so a window that came up larger must stop the test
    // instead of passing with room to spare.
    ASSERT_EQ(FForm->size(), QSize(320, 600));
  }
  void TearDown() override {
    // FForm is still empty when SetUp failed before building it.
    if (FForm) {
      FForm->close();
      FForm.reset();
    }
  }

  // The findings for the whole window as it now stands; the widgets that float
  // over the page by design are overlays.
  QStringList Findings() {
    // The clock may just have changed its text: its new layout is done first.
    QApplication::processEvents();
    // The first pass may run a timer that changes a text and posts a layout request; the further
    // passes deliver that request and what it posts in turn, so the geometry has settled before it
    // is measured.
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
    TLayoutCheck check;
    check.AllowOverlay(FForm->NoticeBar());
    check.AllowOverlay(FForm->BusySpinner());
    check.AllowOverlay(FForm->Drawer());
    THomePage* home = FForm->HomePage();
    check.AllowOverlay(home->ShindoPanel());
    check.AllowOverlay(home->ScalePanel());
    check.AllowOverlay(home->InfoPanel());
    // The box can be null, and then there is nothing to allow.
    if (QWidget* infoBox = FForm->JmaDetails()->InfoBox()) check.AllowOverlay(infoBox);
    return check.Findings(FForm.get());
  }
  static std::string Lines(const QStringList& findings) { return findings.join(u'\n').toStdString(); }

  TTempAppFolder FFolder;
  std::unique_ptr<THttpTestServer> FServer;
  // Declared last and so destroyed first: the window is gone before the server and the folder it
  // uses, even when TearDown did not free it.
  TTestWindow FForm;
};

}  // namespace

TEST_F(PageLayoutTest, TheHomePageAndItsDrawer) {
  const QStringList home = Findings();
  EXPECT_TRUE(home.isEmpty()) << Lines(home);
  FForm->OpenDrawer();
  // A check of its own, with the drawer as its root and no overlays named; Findings allows the
  // drawer to lie over the page.
  TLayoutCheck check;
  const QStringList drawer = check.Findings(FForm->Drawer());
  EXPECT_TRUE(drawer.isEmpty()) << Lines(drawer);
}

TEST_F(PageLayoutTest, EveryGroupOfTheAdvancedSettings) {
  FForm->GotoPageOf(piAdvancedOptions);
  TOptionsPage* page = FForm->AdvancedPage();
  for (int tag = 1; tag <= 13; ++tag) {
    // A button that cannot be clicked ends the test, since the findings would then belong to the
    // group before; a bad layout only fails its own group and the loop goes on.
    ASSERT_TRUE(TPersonDriver::Click(page->PageButton(tag))) << tag;
    const QStringList findings = Findings();
    EXPECT_TRUE(findings.isEmpty()) << page->PageButton(tag)->text().toStdString() << "\n" << Lines(findings);
  }
}

TEST_F(PageLayoutTest, TheBasicSettingsPage) {
  FForm->GotoPageOf(piBasicOptions);
  const QStringList findings = Findings();
  EXPECT_TRUE(findings.isEmpty()) << Lines(findings);
}

TEST_F(PageLayoutTest, TheTrainingPage) {
  FForm->GotoPageOf(piTraining);
  const QStringList findings = Findings();
  EXPECT_TRUE(findings.isEmpty()) << Lines(findings);
}

TEST_F(PageLayoutTest, TheJmaDetailsPage) {
  TJmaRec other;
  other.ReportType = rtOthers;
  other.Title = QStringLiteral("南海トラフ地震関連解説情報");
  other.Json = QStringLiteral("other.json");
  // Read before SetDetails, so that the wait sees the count grow however soon the document is
  // shown.
  const int shown = FForm->JmaDetails()->ShownCount();
  FForm->JmaDetails()->SetDetails(&other);
  ASSERT_TRUE(WaitUntil([&] { return FForm->JmaDetails()->ShownCount() > shown; }));
  // The test never goes to this page itself: SetDetails has to bring it up.
  ASSERT_EQ(FForm->CurrentPage(), piJmaDetails);
  const QStringList findings = Findings();
  EXPECT_TRUE(findings.isEmpty()) << Lines(findings);
}

TEST_F(PageLayoutTest, TheSiteListMakerAndTheFileViewer) {
  for (TPageItems page : {piMakeSiteList, piFileViewer}) {
    FForm->GotoPageOf(page);
    const QStringList findings = Findings();
    EXPECT_TRUE(findings.isEmpty()) << int(page) << "\n" << Lines(findings);
  }
}

TEST_F(PageLayoutTest, TheDelayPage) {
  FForm->GotoPageOf(piDelays);
  const QStringList findings = Findings();
  EXPECT_TRUE(findings.isEmpty()) << Lines(findings);
}

TEST_F(PageLayoutTest, TheVolcanoCamerasWithTheViewerAndItsGifPanelOpen) {
  FForm->GotoPageOf(piVolCam);
  const QStringList list = Findings();
  EXPECT_TRUE(list.isEmpty()) << Lines(list);

  // A camera with pictures kept from an earlier visit shows them at once.
  TVolCam cam;
  cam.URL = QStringLiteral("http://127.0.0.1:9/cam/1");
  cam.Name = QStringLiteral("テスト山");
  cam.VolNo = 1;
  cam.Thumbnail = std::make_unique<TImageRec>();
  // VolCam is the VolCamFolder of the settings written in SetUp, and 1 is the camera's VolNo. The
  // folder must exist before the loop, because QImage::save creates none.
  const QString folder = FFolder.FilePath(QStringLiteral("VolCam/1"));
  ASSERT_TRUE(QDir().mkpath(folder));
  for (int i = 0; i < 3; ++i) {
    QImage frame(640, 480, QImage::Format_RGB32);
    frame.fill(QColor(40 * i, 90, 140));
    // QString::arg reads up to two digits after the percent sign, so the marker here is %10,
    // followed by a plain 00. With i = 2 the name becomes 20240101000200.jpg, a time stamp of
    // fourteen digits one minute after the frame before.
    ASSERT_TRUE(frame.save(QDir(folder).filePath(QStringLiteral("2024010100%1000.jpg").arg(i, 2, 10, QChar(u'0'))), "JPG"));
  }
  FForm->VolCamForm()->OpenCamera(&cam);
  ASSERT_TRUE(WaitUntil([&] { return FForm->VolCamForm()->CurrentImage() != nullptr; }));
  const QStringList viewer = Findings();
  EXPECT_TRUE(viewer.isEmpty()) << Lines(viewer);
  // Opened while the viewer is already up, so the second findings cover both together.
  FForm->VolCamForm()->GifExpander()->setChecked(true);
  const QStringList gif = Findings();
  EXPECT_TRUE(gif.isEmpty()) << Lines(gif);
  // Nothing of the camera may outlive it.
  FForm->VolCamForm()->ClearAll();
  // cam is a local that dies when this body returns, before TearDown closes the window, so the
  // form's work has to be over by then.
  ASSERT_TRUE(WaitUntil([&] { return !FForm->VolCamForm()->Busy(); }, std::chrono::milliseconds(10000)));
}
