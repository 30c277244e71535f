// The tsunami panel of the home page and the coasts on the window's map, in the
// whole window as the program builds it, with the real 2023-10-09 advisory.
#include "TMainForm.h"

#include "P2PMessage.h"
#include "SeismicCalc.h"
#include "THomePage.h"
#include "TImageBox.h"
#include "TKyoshinLayer.h"
#include "TPersonDriver.h"
#include "TTsunamiLayer.h"
#include "TElidedLabel.h"
#include "TTsunamiPanel.h"
#include "TTestWindow.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>

namespace {

std::vector<TP2PMessage> Fixture(const char* name) {
  QFile f(QStringLiteral(KELVOR_P2P_DATA "/") + QString::fromLatin1(name));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return ReadP2PMessages(f.readAll()).Messages;
}

class TsunamiPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WriteOfflineSettings(FFolder.FilePath("Kelvor.ini")));
    FForm = TTestWindow(FFolder.Folders());
    FForm->show();
    ASSERT_TRUE(WaitUntil([&] { return FForm->RepaintReady() && FForm->KyoshinLayer(); }));
    FPanel = FForm->HomePage()->TsunamiPanel();
  }
  void TearDown() override {
    if (FForm) {
      FForm->close();
      FForm.reset();
    }
  }
  void Take(const TP2PMessage& m) {
    FForm->KyoshinLayer()->TakeP2P(m, FForm.Core().Clock().Now(), false);
    QCoreApplication::processEvents();
  }
  // What the panel says, label by label, as shown.
  QStringList Texts() const {
    QStringList texts;
    for (const QLabel* label : FPanel->findChildren<QLabel*>())
      if (label->isVisibleTo(FPanel)) texts << label->text();
    return texts;
  }
  // Pixels of the map on the screen in a grade's colour.
  int MapPixelsOf(uint32_t colour) const {
    const QImage shown = FForm->HomePage()->MapBox()->grab().toImage();
    int n = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) {
        const QRgb p = shown.pixel(x, y);
        if (std::abs(qRed(p) - qRed(colour)) < 24 && std::abs(qGreen(p) - qGreen(colour)) < 24 &&
            std::abs(qBlue(p) - qBlue(colour)) < 24)
          ++n;
      }
    return n;
  }

  TTempAppFolder FFolder;
  TTestWindow FForm;
  TTsunamiPanel* FPanel = nullptr;
};

}  // namespace

TEST_F(TsunamiPanelTest, TheAdvisoryShowsBetweenMapAndListUntilItIsLifted) {
  const std::vector<TP2PMessage> messages = Fixture("tsunami_torishima_2023.json");
  ASSERT_EQ(messages.size(), 6u);
  const TTsunamiStyle style;
  ASSERT_FALSE(FPanel->isVisible());
  const int yellowBefore = MapPixelsOf(style.Watch);
  const QRect mapBefore = FForm->HomePage()->MapBox()->geometry();

  Take(messages[0]);
  ASSERT_TRUE(FPanel->isVisible());
  const QStringList texts = Texts();
  for (const char* shown : {"津波注意報", "10/09 06:40 発表", "伊豆諸島", "小笠原諸島", "津波到達中と推測", "１ｍ",
                            "出典：気象庁（P2P地震情報経由）"})
    EXPECT_TRUE(texts.contains(QString::fromUtf8(shown))) << shown << "\n" << texts.join(u'|').toStdString();
  EXPECT_FALSE(texts.contains(QStringLiteral("※ 地図に表示できない予報区")));
  // The coasts show on the window's map, thick enough to count.
  EXPECT_GT(MapPixelsOf(style.Watch), yellowBefore + 40);
  // The map keeps its place and size; the panel lies under it, the list under the panel.
  EXPECT_EQ(FForm->HomePage()->MapBox()->geometry(), mapBefore);
  EXPECT_EQ(FPanel->geometry().top(), mapBefore.bottom() + 1);
  EXPECT_GE(FForm->HomePage()->SubPanelWidget()->geometry().top(), FPanel->geometry().bottom());
  // Nothing of it is cut off at the window's edge.
  for (const QLabel* label : FPanel->findChildren<QLabel*>()) {
    if (label->isVisibleTo(FPanel)) {
      EXPECT_LE(label->mapTo(FForm.get(), QPoint(label->width(), 0)).x(), FForm->width()) << label->text().toStdString();
    }
  }

  // Widened to nine regions: three rows show, the rest scroll with the wheel.
  for (size_t i = 1; i < 5; ++i) Take(messages[i]);
  EXPECT_TRUE(Texts().contains(QStringLiteral("奄美群島・トカラ列島")));
  auto* scroll = FPanel->findChild<QScrollArea*>();
  ASSERT_NE(scroll, nullptr);
  EXPECT_LE(scroll->height(), TTsunamiPanel::VisibleRows * TTsunamiPanel::RowHeight);
  QScrollBar* bar = scroll->verticalScrollBar();
  ASSERT_TRUE(WaitUntil([&] { return bar->maximum() > 0; }));
  EXPECT_EQ(bar->value(), 0);
  TPersonDriver::Wheel(scroll->viewport(), -2);
  EXPECT_GT(bar->value(), 0);

  // While the EEW panel is shown under it, the tsunami panel keeps to its header and source.
  const int full = FPanel->height();
  FForm->SetSubPanel(spEEW);
  ASSERT_TRUE(WaitUntil([&] { return FPanel->height() < full; }));
  EXPECT_FALSE(scroll->isVisible());
  EXPECT_TRUE(Texts().contains(QStringLiteral("津波注意報")));
  EXPECT_TRUE(Texts().contains(QStringLiteral("出典：気象庁（P2P地震情報経由）")));
  EXPECT_LE(FPanel->height(), 48);
  FForm->SetSubPanel(spJmaList);
  ASSERT_TRUE(WaitUntil([&] { return FPanel->height() == full; }));
  EXPECT_TRUE(scroll->isVisible());

  // Lifted: the panel goes and so do the coasts.
  Take(messages[5]);
  EXPECT_FALSE(FPanel->isVisible());
  EXPECT_LE(MapPixelsOf(style.Watch), yellowBefore);
}

TEST_F(TsunamiPanelTest, ARegionOutsideTheMapIsMarked) {
  const QByteArray text = R"({"id":"x1","code":552,"time":"2024/01/01 12:00:00.000","expire":null,
    "issue":{"source":"気象庁","time":"2024/01/01 12:00:00","type":"Focus"},"cancelled":false,
    "areas":[{"name":"架空県沿岸","grade":"Warning","immediate":true,"firstHeight":{},"maxHeight":{"description":"３ｍ"}}]})";
  const TP2PReadResult read = ReadP2PMessages(text);
  ASSERT_EQ(read.Messages.size(), 1u);
  Take(read.Messages[0]);
  const QStringList texts = Texts();
  EXPECT_TRUE(texts.contains(QStringLiteral("架空県沿岸 ※"))) << texts.join(u'|').toStdString();
  EXPECT_TRUE(texts.contains(QStringLiteral("※ 地図に表示できない予報区")));
  EXPECT_TRUE(texts.contains(QStringLiteral("ただちに津波来襲と予測")));
  EXPECT_TRUE(texts.contains(QStringLiteral("津波警報")));
}

// In the narrow window every state of the first wave JMA gives shows whole, a
// little smaller where it must, beside the longest region names and the widest
// height (１０ｍ超), with the scroll bar of more than three rows.
TEST_F(TsunamiPanelTest, EveryFirstWaveShowsWholeInTheNarrowWindow) {
  const std::vector<TP2PMessage> messages = Fixture("tsunami_jma_sample_2011.json");
  ASSERT_FALSE(messages.empty());
  Take(messages[0]);
  const QByteArray text = R"({"id":"x2","code":552,"time":"2011/03/11 15:40:00.000","expire":null,
    "issue":{"source":"気象庁","time":"2011/03/11 15:40:00","type":"Focus"},"cancelled":false,
    "areas":[
      {"name":"北海道太平洋沿岸中部","grade":"MajorWarning","immediate":true,"firstHeight":{"condition":"ただちに津波来襲と予測"},"maxHeight":{"description":"１０ｍ超"}},
      {"name":"奄美群島・トカラ列島","grade":"Warning","immediate":false,"firstHeight":{"condition":"第１波の到達を確認"},"maxHeight":{"description":"高い"}},
      {"name":"岩手県","grade":"MajorWarning","immediate":false,"firstHeight":{"condition":"既に津波到達と推測"},"maxHeight":{"description":"巨大"}},
      {"name":"宮城県","grade":"MajorWarning","immediate":false,"firstHeight":{"condition":"津波到達中と推測"},"maxHeight":{"description":"巨大"}}]})";
  const TP2PReadResult read = ReadP2PMessages(text);
  ASSERT_EQ(read.Messages.size(), 1u);
  for (const int width : {320, 480}) {
    FForm->resize(width, FForm->height());
    for (const TP2PMessage& m : {messages[0], read.Messages[0]}) {
      Take(m);
      ASSERT_TRUE(FPanel->isVisible());
      QCoreApplication::processEvents();
      const QList<TElidedLabel*> labels = FPanel->findChildren<TElidedLabel*>();
      ASSERT_GE(labels.size(), 2 * 4);
      for (const TElidedLabel* label : labels) {
        EXPECT_EQ(label->ShownText(), label->text()) << width << " px: " << label->width() << " px for "
                                                     << label->text().toStdString();
        EXPECT_GE(label->ShownFont().pointSizeF(), 6.5) << label->text().toStdString();
      }
    }
  }
}

// A cut text shows whole under the pointer, whenever it is cut: set before the
// label was laid out, and after the window changed its width.
TEST(ElidedLabelTest, TheToolTipHoldsTheTextWhileItIsCut) {
  QWidget window;
  auto* layout = new QHBoxLayout(&window);
  auto* label = new TElidedLabel(&window);
  layout->addWidget(label);
  label->SetText(QStringLiteral("北海道太平洋沿岸中部 ただちに津波来襲と予測"));  // before any layout
  window.resize(120, 40);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_NE(label->ShownText(), label->text());
  EXPECT_EQ(label->toolTip(), label->text());
  window.resize(900, 40);
  EXPECT_TRUE(WaitUntil([&] { return label->width() > 600; }));
  EXPECT_EQ(label->ShownText(), label->text());
  EXPECT_TRUE(label->toolTip().isEmpty());
  window.resize(120, 40);
  EXPECT_TRUE(WaitUntil([&] { return label->width() < 200; }));
  EXPECT_EQ(label->toolTip(), label->text());
}
