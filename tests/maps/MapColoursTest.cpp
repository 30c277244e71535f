// Colouring of the base maps: the ramp, the four passes on small hand-made shade
// images, and the default and switched colours on the real built-in images.
#include <gtest/gtest.h>

#include "MapTestSupport.h"
#include "TMapLayer.h"

#include <QImage>

#include <functional>

namespace {

// A shade image from (x, y, r, g, b) entries; everything else is 0 (no region).
struct TShadePixel {
  // The channels are the masks of a shade image: B is the sea level, G the land level, and R the
  // foreign level or, where G is set too, the border strength.
  int X, Y, R, G, B;
};

// Coordinates must lie inside width x height. If a position is listed twice, the later entry wins.
QImage MakeShade(int width, int height, std::initializer_list<TShadePixel> pixels) {
  QImage shade(width, height, QImage::Format_ARGB32);
  // Opaque black has 0 in all three colour channels, so an unlisted pixel belongs to no mask.
  shade.fill(0xFF000000u);
  for (const TShadePixel& p : pixels) shade.setPixel(p.X, p.Y, qRgb(p.R, p.G, p.B));
  return shade;
}

// Starts from a null target, so the size, format and pixels of the result all come from MakeMap
// and not from an earlier image.
QImage Coloured(const TMapColorSnapshot& colors, const QImage& shade, bool isJapanMap = true) {
  QImage target;
  TMapLayer::MakeMap(colors, target, isJapanMap, shade);
  return target;
}

TEST(MapGradient, EveryEntryFollowsTheRampWithOpaqueAlpha) {
  const std::pair<uint32_t, uint32_t> ramps[] = {
      {0xFF50A0FFu, 0xFF1A54FFu},  // sea
      {0xFF26733Eu, 0xFF000000u},  // Japan
      {0x00778899u, 0x40404040u},  // foreign, with alphas that must not show
      {0x12000000u, 0x34FFFFFFu},  // a full-range climb
  };
  for (const auto& [start, end] : ramps) {
    const TGradientTable table = TMapLayer::GradientTable(start, end);
    // The fatal check stops at the first wrong entry instead of reporting up to 256 of them for
    // one ramp.
    for (int i = 0; i < 256; ++i)
      ASSERT_EQ(table[size_t(i)], ExpectedRamp(start, end, i)) << std::hex << start << "->" << end << " entry " << std::dec << i;
    // The two ends are also checked without ExpectedRamp. The mask drops the given alpha and the
    // OR sets it to FF, so a start of 0x00778899 must give 0xFF778899.
    EXPECT_EQ(table[0], 0xFF000000u | (start & 0xFFFFFFu));
    EXPECT_EQ(table[255], 0xFF000000u | (end & 0xFFFFFFu));
  }
  // 0x26 -> 0: entry 128 is 38 * 127 / 255 = 18.93 -> 19, entry 127 is 19.07 -> 19.
  EXPECT_EQ(qRed(TMapLayer::GradientTable(0xFF260000u, 0xFF000000u)[128]), 19);
}

TEST(MapColours, LevelsPickTheirRampEntryFromTheTopDown) {
  TMapColorSnapshot colors;
  colors.SeaGradColor1 = 0x1050A0FFu;  // alpha of the ramp colours never reaches the map
  colors.SeaGradColor2 = 0x201A54FFu;
  // A level picks table entry 255 - level, so level 255 gives entry 0 and level 1 gives entry 254.
  // Entry 255 is not reached by a marked pixel, because level 0 means that the mask is not set.
  const QImage shade = MakeShade(4, 1, {{0, 0, 0, 0, 255}, {1, 0, 0, 0, 1}, {2, 0, 0, 255, 0}, {3, 0, 0, 1, 0}});
  const QImage map = Coloured(colors, shade);
  EXPECT_EQ(map.pixel(0, 0), 0xFF50A0FFu);  // sea level 255: the start colour, opaque
  EXPECT_EQ(map.pixel(1, 0), ExpectedRamp(colors.SeaGradColor1, colors.SeaGradColor2, 254));
  EXPECT_EQ(map.pixel(2, 0), 0xFF26733Eu);  // land level 255: the land start colour
  EXPECT_EQ(map.pixel(3, 0), ExpectedRamp(0xFF26733Eu, 0xFF000000u, 254));
}

TEST(MapColours, ClearColourWithItsAlphaWhereNoRegionIsMarked) {
  TMapColorSnapshot colors;
  // SeaMonoColor has two roles: the colour of a plain sea and the colour the map is cleared to.
  // Here the sea stays a gradient, so the value shows only where no mask is set, and its alpha of
  // 0x40 must come through unchanged.
  colors.SeaMonoColor = 0x40123456u;
  const QImage shade = MakeShade(3, 2, {{1, 1, 0, 0, 200}});
  const QImage map = Coloured(colors, shade);
  ASSERT_EQ(map.size(), QSize(3, 2));
  EXPECT_EQ(map.format(), QImage::Format_ARGB32);
  EXPECT_EQ(map.pixel(0, 0), 0x40123456u);
  EXPECT_EQ(map.pixel(2, 1), 0x40123456u);
  // The marked sea pixel has level 200, hence entry 255 - 200 = 55.
  EXPECT_EQ(map.pixel(1, 1), ExpectedRamp(colors.SeaGradColor1, colors.SeaGradColor2, 55));
}

TEST(MapColours, LaterPassesWinWhereMasksOverlap) {
  TMapColorSnapshot colors;
  // With one flat land colour the result does not depend on the green level, and with borders off
  // the red of the second pixel can't whiten it. What is left to see is which pass painted last.
  colors.IsJapanMono = true;
  colors.IsKenkyoDraw = false;
  const QImage shade = MakeShade(3, 1, {{0, 0, 0, 90, 200}, {1, 0, 70, 90, 200}, {2, 0, 70, 0, 200}});
  const QImage map = Coloured(colors, shade);
  EXPECT_EQ(map.pixel(0, 0), colors.JapanMonoColor);  // sea and land: land
  EXPECT_EQ(map.pixel(1, 0), colors.JapanMonoColor);  // red too, but blue is set: not foreign
  // red with blue set is sea, not foreign land
  EXPECT_EQ(map.pixel(2, 0), ExpectedRamp(colors.SeaGradColor1, colors.SeaGradColor2, 55));
}

// One row per switch: what a pixel of each kind must become.
struct TSwitchCase {
  // Set changes a default snapshot, and Expected gets that same snapshot afterwards, so a row may
  // compute its result from the colours in use. A row with an empty Set tests the defaults.
  const char* Name;
  std::function<void(TMapColorSnapshot&)> Set;
  TShadePixel Pixel;
  std::function<uint32_t(const TMapColorSnapshot&)> Expected;
};

TEST(MapColours, SwitchesOnHandMadePixels) {
  // Gradient rows use entry 255 - level: foreign level 77 gives 178 and land level 100 gives 155.
  // In the row with odd results, blending 3, 5 and 7 halfway to 255 gives 129, 130 and 131, which
  // is 0xFF818283. Land painted with a translucent flat colour keeps that alpha even when the
  // border turns it white.
  const TSwitchCase cases[] = {
      {"sea mono", [](auto& c) { c.IsSeaMono = true; c.SeaMonoColor = 0xFF0A0B0Cu; }, {0, 0, 0, 0, 77},
       [](auto&) { return 0xFF0A0B0Cu; }},
      {"Japan mono", [](auto& c) { c.IsJapanMono = true; c.JapanMonoColor = 0x80112233u; }, {0, 0, 0, 77, 0},
       [](auto&) { return 0x80112233u; }},
      {"foreign mono (default)", [](auto&) {}, {0, 0, 77, 0, 0}, [](auto&) { return 0xFF2B56FFu; }},
      {"foreign gradient", [](auto& c) { c.IsForeignMono = false; }, {0, 0, 77, 0, 0},
       [](auto&) { return ExpectedRamp(0xFF778899u, 0xFF404040u, 255 - 77); }},
      {"foreign off: the clear colour", [](auto& c) { c.IsForeignDraw = false; c.SeaMonoColor = 0xFE010203u; },
       {0, 0, 77, 0, 0}, [](auto&) { return 0xFE010203u; }},
      {"borders off", [](auto& c) { c.IsKenkyoDraw = false; }, {0, 0, 255, 100, 0},
       [](auto&) { return ExpectedRamp(0xFF26733Eu, 0xFF000000u, 155); }},
      {"border at the default blend", [](auto&) {}, {0, 0, 200, 100, 0},
       [](auto&) { return ExpectedWhitened(ExpectedRamp(0xFF26733Eu, 0xFF000000u, 155), 200, 0.30f); }},
      {"blend 0", [](auto& c) { c.KenkyoBlend = 0.0f; }, {0, 0, 255, 100, 0},
       [](auto&) { return ExpectedRamp(0xFF26733Eu, 0xFF000000u, 155); }},
      {"blend 1 at level 255: white, alpha kept", [](auto& c) { c.IsJapanMono = true; c.JapanMonoColor = 0x7F102030u; c.KenkyoBlend = 1.0f; },
       {0, 0, 255, 100, 0}, [](auto&) { return 0x7FFFFFFFu; }},
      // 0.5 over 0, 1, 2: 127.5, 128, 128.5 -> 128 each (halves to even, not up)
      {"blend 0.5 rounds halves to even", [](auto& c) { c.IsJapanMono = true; c.JapanMonoColor = 0xFF000102u; c.KenkyoBlend = 0.5f; },
       {0, 0, 255, 100, 0}, [](auto&) { return 0xFF808080u; }},
      {"blend 0.5, odd results", [](auto& c) { c.IsJapanMono = true; c.JapanMonoColor = 0xFF030507u; c.KenkyoBlend = 0.5f; },
       {0, 0, 255, 100, 0}, [](auto&) { return 0xFF818283u; }},
  };
  for (const TSwitchCase& t : cases) {
    // A fresh snapshot for each row, so that no switch carries over into the next.
    TMapColorSnapshot colors;
    t.Set(colors);
    const QImage map = Coloured(colors, MakeShade(1, 1, {t.Pixel}));
    EXPECT_EQ(map.pixel(0, 0), t.Expected(colors)) << t.Name << std::hex << " got " << map.pixel(0, 0);
  }
}

// A hand-edited blend above 1 must not carry a channel into its neighbour.
TEST(MapColours, BlendAboveOneSaturatesToWhiteWithoutSpilling) {
  TMapColorSnapshot colors;
  colors.IsJapanMono = true;
  colors.JapanMonoColor = 0xC0102030u;
  colors.KenkyoBlend = 2.0f;
  const QImage map = Coloured(colors, MakeShade(2, 1, {{0, 0, 255, 100, 0}, {1, 0, 64, 100, 0}}));
  // Each colour channel stops at FF and the alpha stays C0. A sum running past 255 would otherwise
  // change the next channel up, or the alpha.
  EXPECT_EQ(map.pixel(0, 0), 0xC0FFFFFFu);
  EXPECT_EQ(map.pixel(1, 0), ExpectedWhitened(0xC0102030u, 64, 2.0));
}

// The border pass covers the Japan map's fixed area; a shade image smaller than
// that is whitened where it has pixels and nowhere beyond them.
TEST(MapColours, SmallJapanShadeImageIsColouredWithinItsOwnSize) {
  TMapColorSnapshot colors;
  colors.IsJapanMono = true;
  colors.KenkyoBlend = 1.0f;
  // The border pixel sits in the last column and row of the image, where a wrong bound would miss
  // it. The other land pixel has no red and must keep the flat land colour.
  const QImage map = Coloured(colors, MakeShade(3, 2, {{2, 1, 255, 100, 0}, {0, 0, 0, 100, 0}}));
  ASSERT_EQ(map.size(), QSize(3, 2));
  EXPECT_EQ(map.pixel(2, 1), 0xFFFFFFFFu);
  EXPECT_EQ(map.pixel(0, 0), colors.JapanMonoColor);
}

TEST(MapColours, WorldKindPaintsNoForeignLandAndNoBorders) {
  TMapColorSnapshot colors;
  colors.KenkyoBlend = 1.0f;
  // The first pixel would be foreign land on the Japan map and the second a full-strength border.
  // With the world kind, the first keeps the clear colour and the second is plain land at entry
  // 255 - 100 = 155, although blend 1 would make a border white.
  const QImage shade = MakeShade(2, 1, {{0, 0, 90, 0, 0}, {1, 0, 255, 100, 0}});
  const QImage map = Coloured(colors, shade, false);
  EXPECT_EQ(map.pixel(0, 0), colors.SeaMonoColor);
  EXPECT_EQ(map.pixel(1, 0), ExpectedRamp(colors.JapanGradColor1, colors.JapanGradColor2, 155));
}

TEST(MapColours, MissingShadeImageLeavesABlankSeaOfTheFormerSize) {
  TMapColorSnapshot colors;
  QImage target(40, 30, QImage::Format_ARGB32);
  // A colour different from SeaMonoColor, so any pixel that MakeMap leaves untouched is noticed.
  target.fill(0xFFABCDEFu);
  TMapLayer::MakeMap(colors, target, true, QImage());
  ASSERT_EQ(target.size(), QSize(40, 30));
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(target.pixel(x, y), colors.SeaMonoColor) << x << "," << y;

  // With neither a shade image nor a former size there is nothing to size the map by, and the
  // target stays null.
  QImage none;
  TMapLayer::MakeMap(colors, none, true, QImage());
  EXPECT_TRUE(none.isNull());
}

TEST(MapColours, TargetTakesTheShadeImageSizeAndFormat) {
  // Size and format both differ from the expected result, so passing means that the target was
  // replaced and not painted into as it was. RGB32 could not hold the alpha that the map colours
  // may carry.
  QImage target(5, 5, QImage::Format_RGB32);
  TMapLayer::MakeMap(TMapColorSnapshot{}, target, true, MakeShade(7, 3, {}));
  EXPECT_EQ(target.size(), QSize(7, 3));
  EXPECT_EQ(target.format(), QImage::Format_ARGB32);
}

// ---- the real Japan shade image ----

// Known places on the built-in map: the open Pacific south of Honshu, inland
// Nagano, and Seoul.
const QPoint SeaPoint = JapanPixel(144.0, 30.0);
// These points are namespace-scope constants, set before the tests run, so no fixture has prepared
// anything for them. SetUp checks that each one really lies on its mask.
const QPoint LandPoint = JapanPixel(138.0, 36.2);
const QPoint ForeignPoint = JapanPixel(127.0, 37.5);

// Confirms the image size and the three known points before each test. A fatal failure in SetUp
// keeps the test body from running, so a changed image or projection is reported here and not as a
// wrong colour.
class RealJapanMap : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Shade().size(), QSize(960, 970));
    const QRgb sea = Shade().pixel(SeaPoint), land = Shade().pixel(LandPoint), foreign = Shade().pixel(ForeignPoint);
    ASSERT_TRUE(qBlue(sea) > 0 && qGreen(sea) == 0 && qRed(sea) == 0) << std::hex << sea;
    // Red must be 0 here, so that the land point is no border pixel and the expected land colours
    // need no whitening.
    ASSERT_TRUE(qGreen(land) > 0 && qBlue(land) == 0 && qRed(land) == 0) << std::hex << land;
    ASSERT_TRUE(qRed(foreign) > 0 && qGreen(foreign) == 0 && qBlue(foreign) == 0) << std::hex << foreign;
  }
  static const QImage& Shade() { return ShadeImage("MapData"); }
  // The shift picks the mask from a 0xAARRGGBB pixel: 0 for blue (sea), 8 for green (land), 16 for
  // red (foreign land or border).
  static int Level(QPoint p, int shift) { return int((Shade().pixel(p) >> shift) & 0xFF); }
  // The first prefectural-border pixel at full strength.
  static QPoint BorderPixel() {
    for (int y = 0; y < Shade().height(); ++y)
      for (int x = 0; x < Shade().width(); ++x) {
        const QRgb c = Shade().pixel(x, y);
        // Green has to be set too, because red 255 alone is foreign land. When nothing matches,
        // the result is (-1, -1), which is not a valid pixel position.
        if (qRed(c) == 255 && qGreen(c) > 0 && qBlue(c) == 0) return {x, y};
      }
    return {-1, -1};
  }
};

TEST_F(RealJapanMap, DefaultColoursAtSeaJapanAndForeignLand) {
  const QImage map = Coloured(TMapColorSnapshot{}, Shade());
  ASSERT_EQ(map.size(), QSize(960, 970));
  EXPECT_EQ(map.pixel(SeaPoint), ExpectedRamp(0xFF50A0FFu, 0xFF1A54FFu, 255 - Level(SeaPoint, 0)));
  EXPECT_EQ(map.pixel(LandPoint), ExpectedRamp(0xFF26733Eu, 0xFF000000u, 255 - Level(LandPoint, 8)));
  EXPECT_EQ(map.pixel(ForeignPoint), 0xFF2B56FFu);
  // Seas are a true gradient on this image: two levels, two colours.
  EXPECT_NE(Level(SeaPoint, 0), Level(JapanPixel(131.0, 40.0), 0));
  // Depends on the check before it: with equal levels both points would rightly get the same
  // colour.
  EXPECT_NE(map.pixel(SeaPoint), map.pixel(JapanPixel(131.0, 40.0)));
}

// The built-in image draws every border at full strength; weaker levels are
// covered on hand-made pixels above.
TEST_F(RealJapanMap, BordersAreWhitenedByAtMostThirtyPercent) {
  const QImage map = Coloured(TMapColorSnapshot{}, Shade());
  const QPoint p = BorderPixel();
  ASSERT_GE(p.x(), 0) << "no border pixel";
  const uint32_t land = ExpectedRamp(0xFF26733Eu, 0xFF000000u, 255 - Level(p, 8));
  EXPECT_EQ(map.pixel(p), ExpectedWhitened(land, 255, 0.30f)) << p.x() << "," << p.y();
  // The blend is written out a second time, without ExpectedWhitened. At full strength a land
  // green of 115, for instance, becomes 115 * 0.7 + 255 * 0.3 = 157.
  EXPECT_EQ(qGreen(map.pixel(p)), int(std::lround(qGreen(land) * 0.7 + 255 * 0.3)));
}

TEST_F(RealJapanMap, ForeignOffGivesExactlyTheSeaMonoColourBesideAGradientSea) {
  TMapColorSnapshot colors;
  colors.IsForeignDraw = false;
  const QImage map = Coloured(colors, Shade());
  int foreign = 0;
  for (int y = 0; y < 970; ++y)
    for (int x = 0; x < 960; ++x) {
      const QRgb c = Shade().pixel(x, y);
      // Same rule as for foreign land in the colouring: red set, green and blue both 0. Border
      // pixels have green and are passed over.
      if (qRed(c) > 0 && qGreen(c) == 0 && qBlue(c) == 0) {
        ++foreign;
        ASSERT_EQ(map.pixel(x, y), 0xFF3070FFu) << x << "," << y;
      }
    }
  // Makes sure the loop compared a real area; with no foreign pixels found, its checks would pass
  // without testing anything.
  EXPECT_GT(foreign, 1000);
  EXPECT_NE(map.pixel(SeaPoint), 0xFF3070FFu);
}

TEST_F(RealJapanMap, BlendZeroAndBordersOffLeaveEveryLandPixelAsIs) {
  TMapColorSnapshot off;
  off.IsKenkyoDraw = false;
  TMapColorSnapshot zero;
  zero.KenkyoBlend = 0.0f;
  const QImage plain = Coloured(off, Shade());
  // Compares the complete images, so blend 0 must leave land, sea and foreign pixels identical to
  // a map drawn without the border pass.
  EXPECT_EQ(Coloured(zero, Shade()), plain);
  EXPECT_NE(Coloured(TMapColorSnapshot{}, Shade()), plain);  // borders do show by default
  const QPoint p = BorderPixel();
  EXPECT_EQ(plain.pixel(p), ExpectedRamp(0xFF26733Eu, 0xFF000000u, 255 - Level(p, 8)));
}

TEST_F(RealJapanMap, FullBlendTurnsAFullBorderWhite) {
  TMapColorSnapshot colors;
  colors.KenkyoBlend = 1.0f;
  // At border level 255 and blend 1 nothing of the land colour is left, so the expected value does
  // not depend on the green level at that pixel.
  EXPECT_EQ(Coloured(colors, Shade()).pixel(BorderPixel()), 0xFFFFFFFFu);
}

TEST_F(RealJapanMap, MonoAndGradientSwitches) {
  TMapColorSnapshot colors;
  colors.IsSeaMono = true;
  colors.SeaMonoColor = 0xFF001122u;
  colors.IsJapanMono = true;
  colors.JapanMonoColor = 0xFF334455u;
  // Foreign land is flat by default, so this switch goes the opposite way from the other two: sea
  // and land become flat while foreign land becomes a gradient.
  colors.IsForeignMono = false;
  const QImage map = Coloured(colors, Shade());
  EXPECT_EQ(map.pixel(SeaPoint), 0xFF001122u);
  EXPECT_EQ(map.pixel(LandPoint), 0xFF334455u);
  EXPECT_EQ(map.pixel(ForeignPoint), ExpectedRamp(0xFF778899u, 0xFF404040u, 255 - Level(ForeignPoint, 16)));
}

// ---- the real world shade image ----

TEST(RealWorldMap, LandTakesTheJapanColoursAndNothingElseIsPainted) {
  const QImage& shade = ShadeImage("WorldMap");
  ASSERT_EQ(shade.size(), QSize(1440, 932));
  const QPoint sea = WorldPixel(-150.0, 10.0);     // mid-Pacific
  const QPoint land = WorldPixel(134.0, -25.0);    // central Australia
  // Confirms that the two places lie on the expected masks, so that a wrong colour further down
  // points to the colouring and not to the coordinates.
  ASSERT_TRUE(qBlue(shade.pixel(sea)) > 0 && qGreen(shade.pixel(sea)) == 0);
  ASSERT_TRUE(qGreen(shade.pixel(land)) > 0);

  TMapColorSnapshot colors;
  QImage map;
  TMapLayer::MakeMap(colors, map, false, shade);
  ASSERT_EQ(map.size(), QSize(1440, 932));
  EXPECT_EQ(map.pixel(sea), ExpectedRamp(0xFF50A0FFu, 0xFF1A54FFu, 255 - qBlue(shade.pixel(sea))));
  EXPECT_EQ(map.pixel(land), ExpectedRamp(0xFF26733Eu, 0xFF000000u, 255 - qGreen(shade.pixel(land))));

  colors.IsJapanMono = true;
  colors.IsSeaMono = true;
  // Paints again into the map that still holds the gradients. The scan below would find any pixel
  // left over from the first run.
  TMapLayer::MakeMap(colors, map, false, shade);
  EXPECT_EQ(map.pixel(land), 0xFF008000u);
  EXPECT_EQ(map.pixel(sea), 0xFF3070FFu);
  // Only the two colours: no foreign colour, no whitened border anywhere.
  for (int y = 0; y < map.height(); ++y)
    for (int x = 0; x < map.width(); ++x) {
      const uint32_t c = map.pixel(x, y);
      // Holds for every pixel only if the shade image marks nothing but land and sea. An unmarked
      // pixel would pass too, since the clear colour is the flat sea colour.
      ASSERT_TRUE(c == 0xFF008000u || c == 0xFF3070FFu) << x << "," << y << std::hex << " " << c;
    }
}

}  // namespace
