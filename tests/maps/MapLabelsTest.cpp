// Place labels on the base maps, judged by the pixels they change.
#include <gtest/gtest.h>

#include "MapTestSupport.h"
#include "SeismicCalc.h"
#include "TMapLayer.h"

#include <QImage>

namespace {

const QString Tokyo = QStringLiteral("東京");
const QString Naha = QStringLiteral("那覇");

// Opaque black keeps the sums simple: a label pixel blended over it with alpha a keeps alpha 255
// and shows the label colour scaled by a / 255.
QImage Black(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(0xFF000000u);
  return image;
}

// The pixels a label changes on a black Japan-sized (or world-sized) picture.
QRect LabelInk(const TMapLabelSnapshot& labels, bool isJapanMap, QImage* drawn = nullptr) {
  const QImage before = isJapanMap ? Black(960, 970) : Black(1440, 932);
  // QImage shares its pixels until one copy is written to, so drawing on after leaves before black
  // for the comparison.
  QImage after = before;
  TMapLayer::DrawLabels(after, labels, isJapanMap, QStringLiteral("test"));
  if (drawn) *drawn = after;
  return ChangedBox(before, after);
}

QPoint TokyoPoint() { return JapanPixel(139.6916, 35.6895); }

TEST(MapLabels, TokyoIsCentredOnItsPoint) {
  const QRect ink = LabelInk(OnlyPlace(TMapLabelSnapshot::JapanDefaults(), Tokyo), true);
  ASSERT_FALSE(ink.isNull());
  const QPoint p = TokyoPoint();
  // center() rounds to a whole pixel (10..31 gives 20) and glyph ink need not fill its cell
  // evenly, hence the tolerance.
  EXPECT_NEAR(ink.center().x(), p.x(), 2) << ink.left() << ".." << ink.right();
  EXPECT_NEAR(ink.center().y(), p.y(), 3) << ink.top() << ".." << ink.bottom();
  EXPECT_GT(ink.width(), 20);  // two glyphs of about 16 px
}

TEST(MapLabels, NahaStandsToTheLowerRightOfItsPoint) {
  const QRect ink = LabelInk(OnlyPlace(TMapLabelSnapshot::JapanDefaults(), Naha), true);
  ASSERT_FALSE(ink.isNull());
  const QPoint p = JapanPixel(127.6809, 26.2124);
  // The point bounds the ink on the left and top; the small upper limits allow for blank space
  // between the text's corner and its first inked pixel.
  EXPECT_GE(ink.left(), p.x());
  EXPECT_LE(ink.left(), p.x() + 3);
  EXPECT_GE(ink.top(), p.y());
  EXPECT_LE(ink.top(), p.y() + 8);
  EXPECT_GT(ink.width(), 20);
}

TEST(MapLabels, WorldLabelsAreNeverCentred) {
  // Tokyo is included because the Japan map centres it; with isJapanMap false the same name has to
  // start at its point.
  for (const char* city : {"東京", "ロンドン", "メルボルン"}) {
    const TMapLabelSnapshot labels = OnlyPlace(TMapLabelSnapshot::WorldDefaults(), QString::fromUtf8(city));
    const auto place = std::find_if(labels.Places.begin(), labels.Places.end(), [](auto& p) { return p.Enabled; });
    // Guards the dereference below: a city missing from the defaults leaves no place enabled.
    ASSERT_NE(place, labels.Places.end()) << city;
    const TPoint p = LatLonToWorldXY(place->Pos);
    const QRect ink = LabelInk(labels, false);
    ASSERT_FALSE(ink.isNull()) << city;
    EXPECT_GE(ink.left(), p.X) << city;
    EXPECT_LE(ink.left(), p.X + 3) << city;
    EXPECT_GE(ink.top(), p.Y) << city;
    EXPECT_LE(ink.top(), p.Y + 6) << city;
  }
}

// Only the point decides: one pixel past the right or bottom edge and the label
// is left out, though half of the centred text would still fit.
TEST(MapLabels, DrawnOnlyWhenItsPointIsInsideTheBitmap) {
  const QPoint p = TokyoPoint();
  // Columns count from 0, so a point at x = 600 needs a width of 601; at width 600 the last column
  // is 599. The second and third cases each fail on one axis only.
  const struct {
    int Width, Height;
    bool Drawn;
  } cases[] = {
      {p.x() + 1, p.y() + 1, true},
      {p.x(), p.y() + 1, false},
      {p.x() + 1, p.y(), false},
  };
  const TMapLabelSnapshot labels = OnlyPlace(TMapLabelSnapshot::JapanDefaults(), Tokyo);
  for (const auto& c : cases) {
    const QImage before = Black(c.Width, c.Height);
    QImage after = before;
    TMapLayer::DrawLabels(after, labels, true, QStringLiteral("test"));
    EXPECT_EQ(!ChangedBox(before, after).isNull(), c.Drawn) << c.Width << "x" << c.Height;
  }
}

TEST(MapLabels, PlacesWithoutAUsablePositionOrNameAreSkipped) {
  // Each case departs from the control below in one field, so that field alone explains a blank
  // picture. Pos holds longitude first, then latitude.
  const struct {
    const char* Name;
    TMapLabelPlace Place;
  } cases[] = {
      {"longitude 0", {true, Tokyo, {0.0f, 35.6895f}}},
      {"latitude 0", {true, Tokyo, {139.6916f, 0.0f}}},
      {"west of Greenwich", {true, Tokyo, {-139.6916f, 35.6895f}}},
      {"south of the equator", {true, Tokyo, {139.6916f, -35.6895f}}},
      {"empty label", {true, QString(), {139.6916f, 35.6895f}}},
      {"switched off", {false, Tokyo, {139.6916f, 35.6895f}}},
  };
  for (const auto& c : cases) {
    TMapLabelSnapshot labels;
    labels.Places = {c.Place};
    EXPECT_TRUE(LabelInk(labels, true).isNull()) << c.Name;
  }
  // Shows that the same place is drawn when all its fields are usable; without it, drawing nothing
  // at all would pass the cases above.
  TMapLabelSnapshot control;
  control.Places = {{true, Tokyo, {139.6916f, 35.6895f}}};
  EXPECT_FALSE(LabelInk(control, true).isNull());
}

TEST(MapLabels, WorldPlacesBeyondTheMapsLatitudesAreSkipped) {
  TMapLabelSnapshot labels = TMapLabelSnapshot::WorldDefaults();
  labels.Places = {{true, QStringLiteral("極"), {10.0f, 85.0f}}, {true, QStringLiteral("南"), {10.0f, -60.0f}}};
  EXPECT_TRUE(LabelInk(labels, false).isNull());
  // A slightly negative longitude is drawn here, while the Japan map skips a place west of
  // Greenwich.
  labels.Places = {{true, QStringLiteral("ロンドン"), {-0.2416788f, 51.5287718f}}};
  EXPECT_FALSE(LabelInk(labels, false).isNull());
}

// The default colour is half-transparent white: over black the brightest label
// pixel is mid-grey. An opaque colour reaches its own value.
TEST(MapLabels, FontColourIsUsedAtFullOpacity) {
  QImage drawn;
  const QRect ink = LabelInk(OnlyPlace(TMapLabelSnapshot::JapanDefaults(), Tokyo), true, &drawn);
  int brightest = 0;
  for (int y = ink.top(); y <= ink.bottom(); ++y)
    for (int x = ink.left(); x <= ink.right(); ++x) {
      const QRgb c = drawn.pixel(x, y);
      ASSERT_EQ(qAlpha(c), 255);
      ASSERT_TRUE(qRed(c) == qGreen(c) && qGreen(c) == qBlue(c)) << std::hex << c;
      brightest = std::max(brightest, qRed(c));
    }
  // White at alpha 0x80 over black gives 255 * 128 / 255 = 128. With no label drawn the loops
  // would not run, and 0 would fail here.
  EXPECT_NEAR(brightest, 128, 2);

  TMapLabelSnapshot red = OnlyPlace(TMapLabelSnapshot::JapanDefaults(), Tokyo);
  red.FontColor = 0xFFFF0000u;
  const QRect redInk = LabelInk(red, true, &drawn);
  int solid = 0;
  for (int y = redInk.top(); y <= redInk.bottom(); ++y)
    for (int x = redInk.left(); x <= redInk.right(); ++x) {
      ASSERT_EQ(qGreen(drawn.pixel(x, y)), 0);
      // Adds 1 for a pixel of exactly opaque red; smoothed edges are darker and do not count.
      solid += drawn.pixel(x, y) == 0xFFFF0000u;
    }
  EXPECT_GT(solid, 20);
}

TEST(MapLabels, FontSizeCountsMapPixels) {
  TMapLabelSnapshot labels = OnlyPlace(TMapLabelSnapshot::JapanDefaults(), Tokyo);
  labels.FontSize = 10.0f;
  const QRect small = LabelInk(labels, true);
  labels.FontSize = 20.0f;
  const QRect large = LabelInk(labels, true);
  ASSERT_FALSE(small.isNull());
  ASSERT_FALSE(large.isNull());
  // Two CJK glyphs fill most of their em square.
  EXPECT_NEAR(large.width(), 40, 6);
  EXPECT_NEAR(large.height(), 20, 4);
  // The cast keeps the fraction: 39 / 20 in whole numbers would be 1. The null checks above also
  // keep the divisor from being 0.
  EXPECT_NEAR(double(large.width()) / small.width(), 2.0, 0.3);
  // Still centred at either size.
  EXPECT_NEAR(large.center().x(), TokyoPoint().x(), 2);
  EXPECT_NEAR(small.center().x(), TokyoPoint().x(), 2);
}

TEST(MapLabels, EveryEnabledPlaceIsWrittenAndNoOther) {
  const TMapLabelSnapshot labels = TMapLabelSnapshot::JapanDefaults();
  QImage drawn;
  LabelInk(labels, true, &drawn);
  const QImage black = Black(960, 970);
  const auto farFromEveryLabel = [&](TPoint p) {
    for (const TMapLabelPlace& other : labels.Places) {
      const TPoint q = LatLonToMapXY(other.Pos);
      // An off place this close to a written label could carry that label's ink, so it proves
      // nothing: 59 px across and 29 down is too near, 60 across is far enough.
      if (other.Enabled && std::abs(q.X - p.X) < 60 && std::abs(q.Y - p.Y) < 30) return false;
    }
    return true;
  };
  int checkedOff = 0;
  for (const TMapLabelPlace& place : labels.Places) {
    const TPoint p = LatLonToMapXY(place.Pos);
    // Naha's label starts at its point, so its probe does too; the others are probed 3 px to each
    // side.
    const QRect around = place.Label == Naha ? QRect(p.X, p.Y, 6, 6) : QRect(p.X - 3, p.Y - 3, 7, 7);
    if (place.Enabled) {
      EXPECT_FALSE(ChangedBox(black, drawn, around).isNull()) << place.Label.toStdString();
    } else if (farFromEveryLabel(p)) {
      ++checkedOff;
      EXPECT_TRUE(ChangedBox(black, drawn, around).isNull()) << place.Label.toStdString();
    }
  }
  // Keeps the check of the off places from passing emptily if nearly all of them were left out as
  // too near.
  EXPECT_GT(checkedOff, 20);
}

}  // namespace
