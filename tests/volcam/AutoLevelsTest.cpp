#include "TAutoLevels.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace {

QImage Grey(int w, int h, int level) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(qRgb(level, level, level));
  return image;
}

}  // namespace

TEST(AutoLevels, AUniformGreyStretchesNothing) {
  const QImage image = Grey(64, 48, 128);
  const TLevels levels = ComputeLevels(image, 32);
  EXPECT_EQ(levels.Low, 0);
  EXPECT_EQ(levels.High, 255);
  // T[v] = truncate(v * 256 / 255), at most 255.
  EXPECT_EQ(levels.Table[0], 0);
  EXPECT_EQ(levels.Table[128], 128);
  EXPECT_EQ(levels.Table[254], 254);
  EXPECT_EQ(levels.Table[255], 255);
  EXPECT_EQ(DoAutoLevels(image, 32).pixel(10, 10), qRgb(128, 128, 128));
}

TEST(AutoLevels, ThePicturesRangeIsStretchedToTheFullScale) {
  // Columns of grey from 60 to 200 (every level present) filling the counted
  // columns 8 .. width - 8 exactly.
  QImage image(141 + 15, 40, QImage::Format_RGB32);
  image.fill(qRgb(0, 0, 0));
  for (int x = 0; x < 141; ++x)
    for (int y = 0; y < 40; ++y) image.setPixel(x + 8, y, qRgb(60 + x, 60 + x, 60 + x));
  // The margin is black but never counted: Low stays at 60.
  const TLevels levels = ComputeLevels(image, 32);
  EXPECT_EQ(levels.Low, 60);
  EXPECT_EQ(levels.High, 200);
  EXPECT_EQ(levels.Table[60], 0);
  EXPECT_EQ(levels.Table[200], 255);
  EXPECT_EQ(levels.Table[30], 0);    // below Low
  EXPECT_EQ(levels.Table[230], 255); // above High
  EXPECT_EQ(levels.Table[130], 128); // (70 / 140) * 256
  const QImage corrected = DoAutoLevels(image, 32);
  EXPECT_EQ(corrected.pixel(8, 20), qRgb(0, 0, 0));
  EXPECT_EQ(corrected.pixel(8 + 140, 20), qRgb(255, 255, 255));
}

TEST(AutoLevels, BinsUnderFivePercentOfThePeakAndNarrowRangesAreLeftOut) {
  struct TCase {
    const char* Name;
    int PeakLevel, PeakCount;
    int OtherLevel, OtherCount;
    int MinRange;
    int Low, High;
  };
  const TCase cases[] = {
      // 4.9 % of the peak rounds to 5 %: counted.
      {"rounded up to five", 100, 1000, 180, 49, 32, 100, 180},
      // 4.4 % rounds to 4 %: left out, and one level alone is no range.
      {"under five", 100, 1000, 180, 44, 32, 0, 255},
      // A range of 20 is narrower than 32 but not than 16.
      {"narrow", 100, 1000, 120, 500, 32, 0, 255},
      {"narrow allowed", 100, 1000, 120, 500, 16, 100, 120},
  };
  for (const TCase& c : cases) {
    // A 1-pixel-high strip inside a 16+ image: exactly the counted pixels.
    QImage image(c.PeakCount + c.OtherCount + 16, 17, QImage::Format_RGB32);
    image.fill(qRgb(0, 0, 0));
    for (int x = 0; x < c.PeakCount + c.OtherCount; ++x) {
      const int v = x < c.PeakCount ? c.PeakLevel : c.OtherLevel;
      image.setPixel(8 + x, 8, qRgb(v, v, v));
    }
    // Rows 8..9 are counted (height 17: 8 .. 17 - 8); row 9 is black margin-free: paint it too.
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, 9, image.pixel(x, 8));
    // The black columns of the margin at x = 0..7 and from width - 7 are not counted, but
    // column width - 8 is: it is black, one pixel per row, far under 5 %.
    const TLevels levels = ComputeLevels(image, c.MinRange);
    EXPECT_EQ(levels.Low, c.Low) << c.Name;
    EXPECT_EQ(levels.High, c.High) << c.Name;
  }
}

TEST(AutoLevels, ColourUsesTheWeightedGreyAndKeepsAlpha) {
  // Pure red has grey 0.299 * 255 = 76.2 -> 76; pure blue 29.07 -> 29.
  QImage image(40, 40, QImage::Format_ARGB32);
  image.fill(qRgba(255, 0, 0, 200));
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 20; ++x) image.setPixel(x, y, qRgba(0, 0, 255, 100));
  const TLevels levels = ComputeLevels(image, 32);
  EXPECT_EQ(levels.Low, 29);
  EXPECT_EQ(levels.High, 76);
  const QImage corrected = DoAutoLevels(image, 32);
  EXPECT_EQ(qAlpha(corrected.pixel(0, 0)), 100);
  EXPECT_EQ(qAlpha(corrected.pixel(39, 0)), 200);
  // Each channel goes through the same table: 255 -> 255, 0 -> 0.
  EXPECT_EQ(corrected.pixel(39, 0), qRgba(255, 0, 0, 200));
}

TEST(AutoLevels, AGreyHalfwayBetweenTwoLevelsGoesToTheEvenOne) {
  struct TCase {
    QRgb Colour;
    int Grey;
  };
  const TCase cases[] = {
      {qRgb(0, 12, 4), 8},    // 7.5
      {qRgb(1, 13, 5), 8},    // 8.5
      {qRgb(0, 0, 250), 28},  // 28.5
      {qRgb(255, 0, 0), 76},  // 76.245
      {qRgb(0, 255, 0), 150}, // 149.685
  };
  for (const TCase& c : cases) {
    // Half the picture in the colour, half white: the range runs from its grey to 255.
    QImage image(64, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter(&image).fillRect(0, 0, 32, 40, QColor::fromRgb(c.Colour));
    const TLevels levels = ComputeLevels(image, 32);
    EXPECT_EQ(levels.Low, c.Grey) << std::hex << c.Colour;
    EXPECT_EQ(levels.High, 255) << std::hex << c.Colour;
  }
}

TEST(AutoLevels, APictureTooSmallForTheMarginAndANullPicture) {
  EXPECT_EQ(ComputeLevels(Grey(15, 100, 50), 32).Low, 0);
  EXPECT_EQ(ComputeLevels(Grey(15, 100, 50), 32).High, 255);
  EXPECT_TRUE(DoAutoLevels(QImage(), 32).isNull());
}
