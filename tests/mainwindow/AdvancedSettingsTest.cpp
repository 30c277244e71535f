/*
 * The tests run the real main window on a temporary folder, change a control of the advanced
 * settings page, press Apply and look for the effect in the options, the monitor picture, the feed
 * requests or the user's location. Start has to come first in each test: it writes the settings
 * file, opens the window and fills FForm and FPage, which the helpers use. An edit stays in its
 * control until Apply. Effects on the picture and the feed come with a later cycle, so those tests
 * wait for them, while options and location are read straight after the click.
 */
#include "TMainForm.h"

#include "DateTimeUtils.h"
#include "TOptions.h"
#include "SeismicCalc.h"
#include "TColorDialogForm.h"
#include "THttpTestServer.h"
#include "TKyoshinLayer.h"
#include "TOptions.h"
#include "TOptionsPage.h"
#include "TOptionsRow.h"
#include "TPersonDriver.h"
#include "TestSupport.h"
#include "TTestWindow.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

// The advanced settings tab inside the running window: what an applied page
// changes in the program without a restart.

namespace {

// Page numbers as PageButton takes them; the tests use 1 for the location and 4 for EEW directly.
constexpr int NetAccessTag = 7;
constexpr int JapanMapTag = 10;

// FFolder is declared before FForm and so is destroyed after it: the window never outlives its
// folder.
class AdvancedSettingsTest : public ::testing::Test {
 protected:
  // A failed ASSERT in here returns from Start but not from the test that called it.
  void Start(const QByteArray& feedUrl) {
    // The clock and the feed stay on this machine.
    QFile ini(FFolder.FilePath("Kelvor.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[NetAccess]\r\nNTPServerURL=127.0.0.1\r\nNTPPort=9\r\nYahooURL=" + feedUrl + "\r\n");
    // Closed before the window is created, so that the settings are on disk when it starts.
    ini.close();
    FForm = TTestWindow(FFolder.Folders());
    FForm->show();
    // The later helpers use KyoshinLayer() without a null check, so the layer must exist before a
    // test goes on.
    ASSERT_TRUE(WaitUntil([&] { return FForm->RepaintReady() && FForm->KyoshinLayer(); }));
    FForm->ShowPage(piAdvancedOptions);
    FPage = FForm->AdvancedPage();
    ASSERT_NE(FPage, nullptr);
  }
  void TearDown() override {
    // Start may have failed before it opened a window; then there is nothing to close.
    if (FForm) {
      FForm->close();
      FForm.reset();
    }
  }
  // Gives null if the page has no row for the key. qobject_cast passes null on, so the callers'
  // check after the cast covers both a missing row and a control of another type.
  QWidget* Control(const TOptionsItemList& group, const char* key) {
    TOptionsRow* row = FPage->RowOf(group.ItemByKey(QString::fromLatin1(key)));
    return row ? row->Control() : nullptr;
  }
  // An empty feed second, queued as the fetch threads would.
  void QueueEmptyDocument() {
    // The document passes into the response and the response into the layer's queue, which owns
    // both from then on. The fixed time makes successive documents alike, so a change in the
    // picture does not come from them.
    auto doc = std::make_unique<TKyoshinRec>();
    InitKyoshinRec(*doc, FForm.Core().Clock().Now());
    doc->KyoshinDateTime = EncodeDateTime(2024, 1, 1, 16, 10, 30);
    auto response = std::make_unique<TResponseRec>();
    InitResponseRec(*response, std::move(doc), FForm.Core().Clock().Now(), 200);
    QueuePush(Responses(), std::move(response));
  }
  const TQueueSlot<TResponseRec>& Responses() const { return FForm->KyoshinLayer()->Feed().Responses();
  }
  QRgb PictureAt(TPoint p) const { return FForm->KyoshinLayer()->Bitmap().pixel(p.X, p.Y); }

  TTempAppFolder FFolder;
  TTestWindow FForm;
  TOptionsPage* FPage = nullptr;
};

}  // namespace

TEST_F(AdvancedSettingsTest, TheTabShowsThePageStripAndTheColourPickerOverTheWindow) {
  Start("http://127.0.0.1:9/RealTimeData/(date)/(datetime).json");
  EXPECT_TRUE(FPage->isVisible());
  EXPECT_EQ(FPage->PageButton(4)->text(), "EEW");
  FPage->PageButton(4)->click();
  const TOptions& options = *FForm->Settings();
  auto* field = qobject_cast<TColorComboEx*>(Control(options.EEW(), "PWaveColor"));
  ASSERT_NE(field, nullptr);
  field->Glyph()->click();
  TColorDialogForm* picker = FForm->ColorDialog();
  ASSERT_TRUE(picker->isVisible());
  EXPECT_EQ(picker->ColorBox(2)->text(), "255");
  // The boxes are red, green and blue in that order. 128 is hex 80, so red 80, green 00 and blue
  // FF under full opacity give #FF8000FF.
  picker->ColorBox(0)->setText("128");
  QTest::keyClick(picker->ColorBox(0), Qt::Key_Return);
  picker->ApplyButton()->click();
  EXPECT_FALSE(picker->isVisible());
  // The picker's Apply only reaches the field. The page's own Apply turns on, and the page strip
  // is locked as long as the edit is pending.
  EXPECT_EQ(field->CodeText(), "#FF8000FF");
  EXPECT_TRUE(FPage->ApplyButton()->isEnabled());
  EXPECT_FALSE(FPage->Strip()->isEnabled());
  FPage->ApplyButton()->click();
  EXPECT_EQ(options.EEW().PWaveColor(), 0xFF8000FFu);
}

// The same path as the test above, but with real mouse and keyboard input to the controls. Green
// typed as 128 gives #FFFF8000.
TEST_F(AdvancedSettingsTest, AColourPickedWithTheMouseAndKeyboardTurnsApplyOn) {
  Start("http://127.0.0.1:9/RealTimeData/(date)/(datetime).json");
  ASSERT_TRUE(TPersonDriver::Click(FPage->PageButton(4)));
  const TOptions& options = *FForm->Settings();
  auto* field = qobject_cast<TColorComboEx*>(Control(options.EEW(), "SWaveColor"));
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(TPersonDriver::Click(field->Glyph()));
  TColorDialogForm* picker = FForm->ColorDialog();
  ASSERT_TRUE(TPersonDriver::WaitShown(picker));
  // Green to 128, typed into its box; then the picker's Apply.
  ASSERT_TRUE(TPersonDriver::TypeInto(picker->ColorBox(1), QStringLiteral("128"), true));
  ASSERT_TRUE(TPersonDriver::Click(picker->ApplyButton()));
  EXPECT_TRUE(TPersonDriver::WaitHidden(picker));
  EXPECT_EQ(field->CodeText(), "#FFFF8000");
  EXPECT_TRUE(FPage->ApplyButton()->isEnabled());
  ASSERT_TRUE(TPersonDriver::Click(FPage->ApplyButton()));
  EXPECT_EQ(options.EEW().SWaveColor(), 0xFFFF8000u);
}

TEST_F(AdvancedSettingsTest, ANewSeaColourReachesTheMonitorPictureWithTheNextCycle) {
  Start("http://127.0.0.1:9/RealTimeData/(date)/(datetime).json");
  // Open sea south-east of the main islands, clear of labels and panels.
  const TPoint sea = LatLonToMapXY(TPointF{143.0f, 31.0f});
  QueueEmptyDocument();
  // An empty queue means the window has taken the document, so the picture read next belongs to
  // it.
  ASSERT_TRUE(WaitUntil([this] { return QueueCount(Responses()) == 0; }));
  const QRgb before = PictureAt(sea);

  FPage->PageButton(JapanMapTag)->click();
  const TOptions& options = *FForm->Settings();
  auto* mono = qobject_cast<QCheckBox*>(Control(options.JapanMap(), "IsSeaMono"));
  auto* colour = qobject_cast<TColorComboEx*>(Control(options.JapanMap(), "SeaMonoColor"));
  ASSERT_TRUE(mono && colour);
  // The single sea colour counts only with this box ticked, so both controls are changed before
  // one Apply.
  mono->click();
  colour->ColorEvent(0xFFFF00FFu);
  // Queued before Apply, so that the next cycle has a document to draw without waiting for the
  // feed, which has no answer here.
  QueueEmptyDocument();
  FPage->ApplyButton()->click();
  ASSERT_TRUE(WaitUntil([this] { return QueueCount(Responses()) == 0; }));
  // The first document drawn after Apply lies on the new map.
  const QRgb after = PictureAt(sea);
  EXPECT_NE(after, before);
  // The colour set is red 255, green 0, blue 255. Ranges instead of exact values leave room for
  // slight differences in drawing.
  EXPECT_GT(qRed(after), 200);
  EXPECT_LT(qGreen(after), 60);
  EXPECT_GT(qBlue(after), 200);
}

TEST_F(AdvancedSettingsTest, ANewFeedAddressIsFetchedWithinTheNextSecondsWithoutARestart) {
  // It answers 404 to everything, because the test needs only the request to arrive, not a
  // document.
  THttpTestServer server([](const THttpTestServer::TRequest&) {
    THttpTestServer::TResponse answer;
    answer.Status = 404;
    return answer;
  });
  Start("http://127.0.0.1:9/RealTimeData/(date)/(datetime).json");
  FPage->PageButton(NetAccessTag)->click();
  auto* url = qobject_cast<QLineEdit*>(Control(FForm->Settings()->NetAccess(), "YahooURL"));
  ASSERT_NE(url, nullptr);
  url->setText(server.BaseUrl() + "/RealTimeData/(date)/(datetime).json");
  ASSERT_TRUE(FPage->ApplyButton()->isEnabled());
  QElapsedTimer since;
  since.start();
  FPage->ApplyButton()->click();
  // The wait is longer than the limit checked below, so a late request fails with its measured
  // time and not just as missing.
  ASSERT_TRUE(WaitUntil([&] { return server.RequestCount() > 0; }, std::chrono::milliseconds(5000)));
  // One request a second: the next one after Apply goes to the new address.
  EXPECT_LT(since.elapsed(), 2500);
  const THttpTestServer::TRequest first = server.Requests().first();
  EXPECT_TRUE(first.Path.startsWith("/RealTimeData/")) << first.Path.constData();
  EXPECT_TRUE(first.Path.endsWith(".json"));
}

TEST_F(AdvancedSettingsTest, AnAppliedLocationMovesTheUsersMarkerWithoutARestart) {
  Start("http://127.0.0.1:9/RealTimeData/(date)/(datetime).json");
  FPage->PageButton(1)->click();  // 現在地
  const TOptionsLocation& loc = FForm->Settings()->Location();
  auto* latitude = qobject_cast<TNumberBoxEx*>(Control(loc, "Latitude"));
  auto* city = qobject_cast<QLineEdit*>(Control(loc, "City"));
  ASSERT_TRUE(latitude && city);
  // The box is clicked first, as a user would do, and then given its value.
  QTest::mouseClick(latitude, Qt::LeftButton);
  latitude->setValue(43.0620);
  city->setText("札幌市");
  EXPECT_FLOAT_EQ(FForm.Core().Location().PointF.Y, 35.6896f);  // an edit alone moves nothing
  FPage->ApplyButton()->click();
  EXPECT_FLOAT_EQ(FForm.Core().Location().PointF.Y, 43.062f);
  EXPECT_EQ(FForm.Core().Location().City, "札幌市");
  // Only the latitude was edited, so the longitude is still 139.6922, and the map point must have
  // been worked out again from the new pair.
  EXPECT_EQ(FForm.Core().Location().PointXY, LatLonToMapXY(TPointF{139.6922f, 43.062f}));
}
