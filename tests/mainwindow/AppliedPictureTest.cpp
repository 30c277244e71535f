#include "TMainForm.h"

#include "TOptions.h"
#include "SeismicCalc.h"
#include "TBasicOptionsForm.h"
#include "TColorDialogForm.h"
#include "TKyoshinLayer.h"
#include "TMapLayer.h"
#include "TOptions.h"
#include "TOptionsJapanMap.h"
#include "TOptionsPage.h"
#include "TOptionsRow.h"
#include "TPersonDriver.h"
#include "TestSupport.h"
#include "TTestWindow.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QToolButton>

// What an applied setting does to the monitor picture while no feed document
// arrives (the feed points at a port where nothing answers): the picture is
// drawn again at once, not at the next document or the next start.

namespace {

constexpr int JapanMapTag = 10;

class AppliedPictureTest : public ::testing::Test {
 protected:
  void Start(const QByteArray& extraIni = {}) {
    QFile ini(FFolder.FilePath("Kelvor.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[NetAccess]\r\nNTPServerURL=127.0.0.1\r\nNTPPort=9\r\n"
              "YahooURL=http://127.0.0.1:9/RealTimeData/(date)/(datetime).json\r\n" + extraIni);
    ini.close();
    FForm = TTestWindow(FFolder.Folders());
    FForm->show();
    ASSERT_TRUE(WaitUntil([&] { return FForm->RepaintReady() && FForm->KyoshinLayer(); }));
  }
  void TearDown() override {
    if (FForm) {
      FForm->close();
      FForm.reset();
    }
  }
  template <typename T = QAbstractButton>
  static T* ButtonNamed(QWidget* parent, const QString& text) {
    for (T* b : parent->findChildren<T*>())
      if (b->text() == text && b->isVisible()) return b;
    return {};
  }
  // Pixels of the monitor picture in the marker's square around `p` that differ from the base map.
  int MarkerPixels(TPoint p) const {
    const QImage& picture = FForm->KyoshinLayer()->Bitmap();
    const QImage* base = FForm->MapLayer()->MapBitmap();
    int differing = 0;
    for (int y = p.Y - 18; y < p.Y + 18; ++y)
      for (int x = p.X - 18; x < p.X + 18; ++x)
        if (picture.rect().contains(x, y) && picture.pixel(x, y) != base->pixel(x, y)) ++differing;
    return differing;
  }

  TTempAppFolder FFolder;
  TTestWindow FForm;
};

}  // namespace

TEST_F(AppliedPictureTest, ALocationAppliedOnTheBasicPageMovesTheMarkerAtOnceWithoutADocument) {
  // The user lives in Sapporo; the page's Default puts the location back to Shinjuku.
  Start("[UserLocation]\r\nLatitude=43.0621\r\nLongitude=141.3544\r\nAreaName=石狩地方中部\r\nAreaCode=101\r\n"
        "Prefecture=北海道\r\nCity=札幌市中央区\r\n");
  const TPoint sapporo = LatLonToMapXY(TPointF{141.3544f, 43.0621f});
  const TPoint shinjuku = LatLonToMapXY(TPointF{139.6922f, 35.6896f});
  ASSERT_EQ(FForm.Core().Location().PointXY, sapporo);
  FForm->ShowPage(piBasicOptions);
  TBasicOptionsForm* page = FForm->BasicOptions();
  QAbstractButton* locationTab = ButtonNamed(page->MenuBar(), QStringLiteral("現在地"));
  ASSERT_NE(locationTab, nullptr);
  ASSERT_TRUE(TPersonDriver::ClickButton(locationTab));
  ASSERT_EQ(page->Tab(), TBasicOptionsForm::TTab::Location);
  ASSERT_EQ(page->GridText(0), QStringLiteral("43.0621"));

  ASSERT_TRUE(TPersonDriver::ClickButton(ButtonNamed(page->BottomBar(), QStringLiteral("デフォルト"))));
  ASSERT_TRUE(page->ApplyButton()->isEnabled());
  ASSERT_TRUE(TPersonDriver::ClickButton(page->ApplyButton()));
  EXPECT_EQ(FForm.Core().Location().PointXY, shinjuku);
  EXPECT_EQ(FForm.Core().Location().City, QStringLiteral("新宿区"));
  // The next monitor tick draws the picture again, though no document has come: the base
  // map where the marker was, the marker where the user now is.
  ASSERT_TRUE(WaitUntil([&] { return MarkerPixels(sapporo) == 0; }, std::chrono::milliseconds(3000)));
  EXPECT_GT(MarkerPixels(shinjuku), 200);
}

TEST_F(AppliedPictureTest, AMapColourAppliedWithNoFeedShowsAtOnce) {
  Start();
  // Open sea south of the Izu peninsula, inside the default window, clear of labels and panels.
  const TPoint sea = LatLonToMapXY(TPointF{139.5f, 33.6f});
  const QRect view = FForm->KyoshinLayer()->ViewRect();
  ASSERT_TRUE(view.contains(sea.X, sea.Y));
  const QImage& shown = FForm->MainPaintBitmap();
  const QPoint onScreen((sea.X - view.left()) * shown.width() / view.width(),
                        (sea.Y - view.top()) * shown.height() / view.height());
  const QRgb before = shown.pixel(onScreen);

  FForm->ShowPage(piAdvancedOptions);
  TOptionsPage* advanced = FForm->AdvancedPage();
  ASSERT_TRUE(TPersonDriver::ClickButton(advanced->PageButton(JapanMapTag)));
  const TOptionsJapanMap& map = FForm->Settings()->JapanMap();
  auto* mono = qobject_cast<QCheckBox*>(advanced->RowOf(map.ItemByKey(QStringLiteral("IsSeaMono")))->Control());
  auto* colour = qobject_cast<TColorComboEx*>(advanced->RowOf(map.ItemByKey(QStringLiteral("SeaMonoColor")))->Control());
  ASSERT_TRUE(mono && colour);
  ASSERT_TRUE(TPersonDriver::ClickButton(mono));
  ASSERT_TRUE(mono->isChecked());
  colour->ColorEvent(0xFFFF00FFu);  // what the colour picker hands back
  ASSERT_TRUE(advanced->ApplyButton()->isEnabled());
  ASSERT_TRUE(TPersonDriver::ClickButton(advanced->ApplyButton()));

  auto magenta = [](QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) > 200; };
  EXPECT_TRUE(WaitUntil([&] { return magenta(FForm->KyoshinLayer()->Bitmap().pixel(sea.X, sea.Y)); },
                        std::chrono::milliseconds(3000)));
  const QRgb after = shown.pixel(onScreen);
  EXPECT_NE(after, before);
  EXPECT_TRUE(magenta(after)) << std::hex << after;
  EXPECT_EQ(QueueCount(FForm->KyoshinLayer()->Feed().Responses()), 0);
}
