#include "KyoshinLayerFixture.h"
#include "TMonitorRenderer.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <cstdlib>
#include <functional>

namespace {

// The monitor drawn straight into the window's map box (320 x 380, as the main
// window makes it) rather than into the full-size picture first.
class MonitorViewTest : public KyoshinLayerTest {
 protected:
  void SetUp() override {
    KyoshinLayerTest::SetUp();
    FHost.Paint = QImage(320, 380, QImage::Format_ARGB32_Premultiplied);
    FHost.Paint.fill(Qt::black);
    PaintBase(QColor(0x20, 0x30, 0x40));
  }
  // The base map rebuilt in place, as the map layer does: a gradient, so that a
  // wrong part of it would show.
  void PaintBase(const QColor& from) {
    QLinearGradient gradient(0, 0, FBase.width(), FBase.height());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, QColor(0xE0, 0xC0, 0x60));
    QPainter(&FBase).fillRect(FBase.rect(), gradient);
  }
  // Every fifth site shakes strongly, so marks lie all over every window.
  QString Intensities(int shift = 0) const {
    QString text(qsizetype(FLayer->Feed().Catalogue()->Sites.size()), u'c');
    for (qsizetype i = shift; i < text.size(); i += 5) text[i] = u'u';
    return text;
  }
  void ProcessIntensities(double second, const std::vector<TTestReport>& reports, const QString& intensity) {
    SetClock(FOrigin + second * OneSecond + 0.3 * OneSecond);
    QueueDocument(MonitorDocument(FOrigin + std::floor(second) * OneSecond, reports, intensity));
    FLayer->OnTimer();
  }
  // What the window showed when the full-size picture was drawn first and its
  // window then scaled smoothly into the map box, with the inset cut from it.
  QImage ScaledFullPicture(bool inset) const {
    QImage shown(FHost.Paint.size(), QImage::Format_ARGB32_Premultiplied);
    QImage frame;
    TMonitorRenderer::MakeFrame(FLayer->Bitmap(), frame, QPoint(0, 0));
    TMonitorRenderer::PaintView(shown, FLayer->Bitmap(), FLayer->ViewRect(), inset ? &frame : nullptr,
                                FHost.InfoPanel);
    return shown;
  }
  static bool Near(QRgb p, QRgb q, int tolerance) {
    return std::abs(qRed(p) - qRed(q)) <= tolerance && std::abs(qGreen(p) - qGreen(q)) <= tolerance &&
           std::abs(qBlue(p) - qBlue(q)) <= tolerance;
  }
  // Of the pixels where either image shows something over the base map, the
  // share whose channels lie within 48 of the other image's.
  double Agreement(const QImage& a, const QImage& b) const {
    QImage base(FHost.Paint.size(), QImage::Format_ARGB32_Premultiplied);
    TMonitorRenderer::PaintView(base, FBase.convertToFormat(QImage::Format_ARGB32_Premultiplied), FLayer->ViewRect(),
                                nullptr, FHost.InfoPanel);
    int drawn = 0, same = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) {
        const QRgb p = a.pixel(x, y), q = b.pixel(x, y), plain = base.pixel(x, y);
        if (Near(p, plain, 48) && Near(q, plain, 48)) continue;
        ++drawn;
        same += Near(p, q, 48);
      }
    return drawn > 0 ? double(same) / drawn : 0.0;
  }
};

TEST_F(MonitorViewTest, TheWindowShowsWhatTheFullPictureShowsScaled) {
  struct TCase {
    const char* Name;
    int ViewIndex;
    bool Warning;  // a report in force: epicentre and fronts, no inset
    bool Inset;
  };
  const TCase cases[] = {
      {"default window with the inset", 4, false, true},
      {"the south-west", 6, false, false},
      {"the north-east", 2, false, false},
      {"default window with a warning", 4, true, false},  // last: the warning lasts
  };
  double second = 1;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    FLayer->SetViewIndex(c.ViewIndex);
    TTestReport report = Report(QStringLiteral("20240101161000"), 1);
    report.PRadius = QStringLiteral("120.0");
    report.SRadius = QStringLiteral("70.0");
    ProcessIntensities(second++, c.Warning ? std::vector<TTestReport>{report} : std::vector<TTestReport>{},
                       Intensities());
    ASSERT_EQ(FLayer->EEWMode(), c.Warning);
    ASSERT_EQ(FLayer->ViewIndex(), c.ViewIndex);
    const QImage reference = ScaledFullPicture(c.Inset);
    // Marks drawn at the shown size differ from scaled ones only along their
    // edges (here about 0.85 agrees); the same window three pixels off agrees
    // about 0.27.
    EXPECT_GT(Agreement(FHost.Paint, reference), 0.75);
    EXPECT_LT(Agreement(FHost.Paint.copy(QRect(3, 3, 320, 380)), reference), 0.5);
  }
}

TEST_F(MonitorViewTest, AnUnchangedQuietPictureIsNotPaintedAgain) {
  struct TCase {
    const char* Name;
    std::function<QString()> Before;  // what happens before the next document; its intensities
    int Repaints;
  };
  const TCase cases[] = {
      {"the same intensities a second later", [&] { return Intensities(); }, 0},
      {"one site changed", [&] {
         QString text = Intensities();
         text[1] = u'u';
         return text;
       }, 1},
      {"the window's bitmap drawn over by the window",
       [&] {
         FHost.Paint.fill(Qt::white);
         return Intensities();
       },
       1},
      {"the base map rebuilt with other colours",
       [&] {
         PaintBase(QColor(0x80, 0x60, 0x40));
         return Intensities();
       },
       1},
      {"the view moved",
       [&] {
         FLayer->SetViewIndex(6);
         return Intensities();
       },
       1},
  };
  double second = 1;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    PaintBase(QColor(0x20, 0x30, 0x40));
    FLayer->SetViewIndex(4);
    ProcessIntensities(second++, {}, Intensities());
    const int repaints = FHost.RepaintCount;
    const QImage before = FHost.Paint.copy();
    const QString intensity = c.Before();
    ProcessIntensities(second++, {}, intensity);
    EXPECT_EQ(FHost.RepaintCount, repaints + c.Repaints);
    // Whatever was skipped, the window shows the picture of the last document.
    EXPECT_GT(Agreement(FHost.Paint, ScaledFullPicture(FLayer->ViewIndex() == 4)), 0.75);
    if (c.Repaints == 0) {
      EXPECT_EQ(FHost.Paint, before);
    }
  }
}

}  // namespace
