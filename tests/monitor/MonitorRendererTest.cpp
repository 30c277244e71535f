/*
 * Draws sites, area icons, epicentre marks, wave circles and map insets into small in-memory
 * pictures and checks the resulting pixels. A flat ground colour makes stray drawing visible: a
 * test names the rectangle that may change, and the rest must still be ground. The helpers build
 * records with just the fields the renderer needs, and the fixture loads the icons, site marks and
 * settings that tests pass to the static drawing functions. The marks must be built before sites
 * are drawn, and a test changes the settings before its draw call. The later tests cover choosing
 * the map window, cutting the inset, composing the view and drawing the scale panel.
 */
#include "MonitorTestSupport.h"
#include "SeismicCalc.h"
#include "TMonitorRenderer.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>

namespace {

// Opaque, so premultiplied storage returns it exactly and equality checks hold. Its channels are
// low (red 32, green 48, blue 64), which leaves room for a circle's colour to stand out.
constexpr QRgb Ground = 0xFF203040u;

QImage Canvas(int w = 200, int h = 200) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(Ground);
  return image;
}

// Every pixel outside `keep` equals the ground colour.
bool UntouchedOutside(const QImage& image, const QRect& keep) {
  // A default QRect contains no point, so passing {} requires the whole picture to be untouched.
  // The rectangle may also reach past the picture, since only existing pixels are visited.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (!keep.contains(x, y) && image.pixel(x, y) != Ground) return false;
  return true;
}

// The index is set through InitSiteRec first, and the fields assigned afterwards override whatever
// it put there. Tests that need an exact intensity set Shindo again on the returned record.
TSiteRec Site(int index, TPoint xy, int scale, int areaIndex = 0, const QString& name = {}) {
  TSiteRec s;
  InitSiteRec(s, index);
  s.MapXY = xy;
  s.Scale = scale;
  // Scale 7 gives -1.5 and scale 20 gives 5.0; scale 0 would give -5.0 and is held at -3.0.
  s.Shindo = std::clamp(float(scale) / 2.0f - 5.0f, -3.0f, 7.0f);
  s.AreaIndex = areaIndex;
  s.CityName = name.isEmpty() ? QStringLiteral("site%1").arg(index) : name;
  return s;
}

// Sites refer to an area by AreaIndex, so tests append areas in index order to keep Index equal to
// the position in FAreas. The code is deliberately a different number from the index.
std::unique_ptr<TAreaCodeRec> Area(int index, int code, TPoint xy) {
  auto a = std::make_unique<TAreaCodeRec>();
  a->Index = index;
  a->AreaCode = code;
  a->AreaName = QStringLiteral("area%1").arg(index);
  a->MapXY = xy;
  return a;
}

// Area icons and the panel start switched off so that site marks can be checked alone; the tests
// for them switch them on. Wave circle settings keep their defaults unless a test changes them.
class MonitorRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FIcons = TMonitorIcons::Load();
    // Tests that read fixed pixels, such as (8, 8) for the middle of a mark, depend on the default
    // SpotSize used here.
    TMonitorRenderer::InitSpotBitmaps(FSpots, FSettings.SpotSize);
    FSettings.ShindoIcon = false;
    FSettings.ShindoPanel = false;
  }
  TMonitorIcons FIcons;
  TSpotBitmaps FSpots;
  TRenderSettings FSettings;
  std::vector<std::unique_ptr<TAreaCodeRec>> FAreas;
};

TEST_F(MonitorRendererTest, TheIconsAreBuiltIn) {
  EXPECT_FALSE(FIcons.Epicenter.isNull());
  EXPECT_FALSE(FIcons.Location0.isNull());
  EXPECT_FALSE(FIcons.Location1.isNull());
  for (const QImage& icon : FIcons.Shindo) EXPECT_FALSE(icon.isNull());
}

TEST_F(MonitorRendererTest, SiteMarkColoursAndIndices) {
  const uint32_t expected[21] = {0xFF0004D2, 0xFF0028E6, 0xFF0052F2, 0xFF0095B9, 0xFF04D384, 0xFF23E759, 0xFF48FA33,
                                 0xFF87FD1D, 0xFFC2FF0B, 0xFFE3FF04, 0xFFFFFB00, 0xFFFFEA00, 0xFFFFD600, 0xFFFFAE00,
                                 0xFFFF8900, 0xFFFF6100, 0xFFFE4000, 0xFFF91D00, 0xFFF00000, 0xFFCA0000, 0xFF990000};
  // Covers the 21 colours twice: as the value returned for an index and as the colour painted into
  // the mark bitmap of that index.
  for (int i = 0; i < 21; ++i) {
    EXPECT_EQ(TMonitorRenderer::SpotColor(i), expected[i]) << i;
    // The middle of each mark is its colour, the corner stays clear.
    EXPECT_EQ(FSpots[size_t(i)].pixel(8, 8), expected[i]) << i;
    EXPECT_EQ(qAlpha(FSpots[size_t(i)].pixel(0, 0)), 0) << i;
  }
  // The step from scale to colour is uneven: scales 4 to 7 advance the index by 3, 7 to 10 by 4,
  // and 10 to 15 by 6. Scales 0 and 3 share index 0.
  const std::pair<int, int> indices[] = {{0, 0}, {3, 0}, {4, 1}, {7, 4}, {10, 8}, {15, 14}, {20, 20}};
  for (auto [scale, index] : indices) EXPECT_EQ(TMonitorRenderer::SpotColorIndex(scale), index) << scale;
}

TEST_F(MonitorRendererTest, ASiteMarkFillsTheSquareAboveAndLeftOfItsPoint) {
  for (int size : {4, 8, 16}) {
    // Only the bitmaps are rebuilt; FSettings.SpotSize stays as it was, so the drawn size has to
    // follow the bitmaps passed in.
    TMonitorRenderer::InitSpotBitmaps(FSpots, size);
    TKyoshinRec doc;
    doc.RealShindo.push_back(Site(0, {100, 100}, 7));
    doc.RealShindo.push_back(Site(1, {150, 150}, 6));  // below NoBlueSpot 7: not drawn
    QImage image = Canvas();
    TMonitorRenderer::DrawRealShindo(image, doc, 2, FAreas, FSpots, FIcons, FSettings);
    // The square ends just before the point. For size 8 it covers 92 to 99 and its middle is 96;
    // for size 16 it covers 84 to 99 and its middle is 92.
    const int c = 100 - size / 2;
    EXPECT_EQ(image.pixel(c, c), 0xFF04D384u) << size;  // colour index 4
    EXPECT_TRUE(UntouchedOutside(image, QRect(100 - size, 100 - size, size, size))) << size;
  }
}

TEST_F(MonitorRendererTest, NoBlueSpotDecidesWhichSitesAreDrawn) {
  TKyoshinRec doc;
  doc.RealShindo.push_back(Site(0, {50, 50}, 6));
  // The limit is inclusive: a site of scale 6 is drawn at limit 6 and left out at limit 7.
  for (int limit : {7, 6}) {
    FSettings.NoBlueSpot = limit;
    QImage image = Canvas();
    TMonitorRenderer::DrawRealShindo(image, doc, 1, FAreas, FSpots, FIcons, FSettings);
    // With 16-pixel marks the square of the point (50, 50) covers 34 to 49, so (42, 42) is its
    // middle.
    EXPECT_EQ(image.pixel(42, 42) != Ground, limit == 6) << limit;
  }
}

TEST_F(MonitorRendererTest, StrongerSitesAreDrawnOverWeakerOnes) {
  TKyoshinRec doc;
  doc.RealShindo.push_back(Site(0, {60, 60}, 20));
  doc.RealShindo.push_back(Site(1, {64, 64}, 10));  // later in the feed, weaker, overlapping
  QImage image = Canvas();
  TMonitorRenderer::DrawRealShindo(image, doc, 2, FAreas, FSpots, FIcons, FSettings);
  // With 16-pixel marks the squares cover 44 to 59 and 48 to 63, so (54, 54) lies in both. Drawing
  // in feed order would leave the weaker colour of scale 10 here.
  EXPECT_EQ(image.pixel(54, 54), TMonitorRenderer::SpotColor(20));
}

TEST_F(MonitorRendererTest, NothingIsDrawnForADocumentLargerThanTheSiteList) {
  TKyoshinRec doc;
  doc.RealShindo.push_back(Site(0, {50, 50}, 20));
  doc.RealShindo.push_back(Site(1, {90, 90}, 20));
  QImage image = Canvas();
  // The document has two sites but the site count passed is 1. The result is then an empty
  // optional, which differs from a panel that is present but hidden, and not even the first site
  // is drawn.
  EXPECT_FALSE(TMonitorRenderer::DrawRealShindo(image, doc, 1, FAreas, FSpots, FIcons, FSettings).has_value());
  EXPECT_TRUE(UntouchedOutside(image, {}));
}

TEST_F(MonitorRendererTest, AnAreaIconSitsOnTheAreasPointWhenItReachesTheMinimum) {
  FSettings.ShindoIcon = true;
  FSettings.NoBlueSpot = 21;  // marks off: only the icons
  FAreas.push_back(Area(0, 100, {40, 40}));
  FAreas.push_back(Area(1, 200, {120, 130}));
  TKyoshinRec doc;
  // The site belongs to area 1 and lies far from it, so an icon placed at the site's own point
  // would fail the comparison.
  auto site = Site(0, {10, 10}, 0, 1);
  site.Shindo = 4.4f;  // intensity 4
  doc.RealShindo.push_back(std::move(site));

  QImage expected = Canvas();
  {
    QPainter p(&expected);
    // Whole pictures are compared below, so the reference icon has to be scaled with the same
    // smoothing as the renderer's.
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // A 24-pixel icon centred on (120, 130) starts at (120 - 12, 130 - 12) = (108, 118).
    p.drawImage(QRect(108, 118, 24, 24), FIcons.Shindo[size_t(ShindoToIconIndex(4.4f))]);
  }
  for (int minimum : {4, 5}) {
    FSettings.ShindoIconMin = minimum;
    QImage image = Canvas();
    TMonitorRenderer::DrawRealShindo(image, doc, 1, FAreas, FSpots, FIcons, FSettings);
    if (minimum == 4) {
      EXPECT_EQ(ShindoToIconIndex(4.4f), 6);
      EXPECT_EQ(image, expected);
      // Something must have changed at column 108 or beyond, so the equality above cannot come
      // from two blank pictures.
      EXPECT_FALSE(UntouchedOutside(image, QRect(0, 0, 108, 200)));
    } else {
      // The minimum is compared half a step lower: 4 admits values from 3.5, which lets 4.4
      // through, while 5 asks for 4.5.
      EXPECT_TRUE(UntouchedOutside(image, {}));  // 4.4 is below 5 - 0.5
    }
    // The areas are back in their own order with the document's values.
    EXPECT_EQ(FAreas[0]->Index, 0);
    EXPECT_FLOAT_EQ(FAreas[1]->Shindo, 4.4f);
  }
}

TEST_F(MonitorRendererTest, ThePanelListsTheFourStrongestAreasWithTheirSites) {
  FSettings.ShindoPanel = true;
  FSettings.ShindoPanelMin = 2;
  // In descending order these are areas 4, 1, 3, 0, 5 and 2. Area 5 with 1.6 ranks fifth and gets
  // no row, and the 2.0 of area 0 shows that a value equal to the minimum is listed.
  const float shindo[] = {2.0f, 4.6f, 1.2f, 3.1f, 5.6f, 1.6f};
  for (int i = 0; i < 6; ++i) FAreas.push_back(Area(i, 100 + i, {20 * i, 20}));
  TKyoshinRec doc;
  for (int i = 0; i < 6; ++i) {
    auto s = Site(i, {0, 0}, 0, i, QStringLiteral("市%1").arg(i));
    s.Shindo = shindo[i];
    doc.RealShindo.push_back(std::move(s));
  }
  // Shares area 4 with the strongest site, so a wrongly counted site would show up in the first
  // row's site text.
  auto extra = Site(6, {0, 0}, 0, 4, QStringLiteral("町6"));
  extra.Shindo = 1.4f;  // counts for nothing: below the panel minimum
  doc.RealShindo.push_back(std::move(extra));
  QImage image = Canvas();
  const auto panel = TMonitorRenderer::DrawRealShindo(image, doc, 7, FAreas, FSpots, FIcons, FSettings);
  ASSERT_TRUE(panel.has_value());
  EXPECT_TRUE(panel->Visible);
  // Four rows give a height of 152.
  EXPECT_EQ(panel->Height, 32 * 4 + 24);
  const TShindoPanelRow rows[4] = {{true, ShindoToIconIndex(5.6f), QStringLiteral("area4"), QStringLiteral("市4")},
                                   {true, ShindoToIconIndex(4.6f), QStringLiteral("area1"), QStringLiteral("市1")},
                                   {true, ShindoToIconIndex(3.1f), QStringLiteral("area3"), QStringLiteral("市3")},
                                   {true, ShindoToIconIndex(2.0f), QStringLiteral("area0"), QStringLiteral("市0")}};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(panel->Rows[size_t(i)], rows[i]) << i;

  // A quiet second hides the panel.
  for (TSiteRec& s : doc.RealShindo) s.Shindo = -1.0f;
  // Uses the same FAreas as the first draw, so intensities left over from that draw must not keep
  // the panel visible. The optional still holds a value, because the document was accepted.
  const auto quiet = TMonitorRenderer::DrawRealShindo(image, doc, 7, FAreas, FSpots, FIcons, FSettings);
  ASSERT_TRUE(quiet.has_value());
  EXPECT_FALSE(quiet->Visible);
}

TEST_F(MonitorRendererTest, TheUsersMarkerStandsOnOrAroundThePoint) {
  for (int type : {0, 1}) {
    QImage image = Canvas();
    TMonitorRenderer::DrawUserLocation(image, {100, 100}, type, FIcons);
    // Both squares are 36 wide and start at 100 - 18 = 82. Type 0 ends just above the point, rows
    // 64 to 99, while type 1 is centred on it, rows 82 to 117.
    const QRect square = type == 0 ? QRect(82, 64, 36, 36) : QRect(82, 82, 36, 36);
    EXPECT_TRUE(UntouchedOutside(image, square)) << type;
    EXPECT_FALSE(UntouchedOutside(image, {})) << type;
  }
  QImage outside = Canvas();
  // A centred mark here would still reach columns 0 to 12, so an untouched picture shows that the
  // point itself decides, not the overlap with the picture.
  TMonitorRenderer::DrawUserLocation(outside, {-5, 100}, 1, FIcons);
  EXPECT_TRUE(UntouchedOutside(outside, {}));
}

TEST_F(MonitorRendererTest, ADeepReportGetsItsEpicentreMarkButNoCircles) {
  std::vector<std::unique_ptr<TEEWRec>> reports;
  auto r = std::make_unique<TEEWRec>();
  r->EpicenterXY = {100, 100};
  r->DepthInt = 200;
  r->PWaveRadius = 300;
  // Both map radii exceed the 18-pixel half width of the epicentre mark, so a circle drawn by
  // mistake would leave the allowed square.
  r->PWaveRadiusInMap = 60;
  r->SWaveRadiusInMap = 40;
  reports.push_back(std::move(r));
  QImage image = Canvas();
  TMonitorRenderer::DrawREEWInfo(image, reports, FIcons, FSettings);
  EXPECT_TRUE(UntouchedOutside(image, QRect(82, 82, 36, 36)));
  EXPECT_FALSE(UntouchedOutside(image, {}));

  // The same report shallower gets both circles.
  reports[0]->DepthInt = 149;
  QImage shallow = Canvas();
  TMonitorRenderer::DrawREEWInfo(shallow, reports, FIcons, FSettings);
  // Columns 160 and 140 are where the P circle of radius 60 and the S circle of radius 40 cross
  // the centre row, clear of the mark, which ends at 117.
  EXPECT_NE(shallow.pixel(160, 100), Ground);
  EXPECT_NE(shallow.pixel(140, 100), Ground);
}

TEST_F(MonitorRendererTest, AnEpicentreOutsideThePictureHasItsMarkCornerOnThePoint) {
  std::vector<std::unique_ptr<TEEWRec>> reports;
  auto r = std::make_unique<TEEWRec>();
  r->EpicenterXY = {-10, 50};
  r->DepthInt = 300;
  reports.push_back(std::move(r));
  QImage image = Canvas();
  TMonitorRenderer::DrawREEWInfo(image, reports, FIcons, FSettings);
  // Inside the picture the mark is centred; here its top left corner is at (-10, 50), so only
  // columns 0 to 25 can show.
  EXPECT_TRUE(UntouchedOutside(image, QRect(-10, 50, 36, 36)));
}

// PKm is the P radius in kilometres, the value held against the limit. The Visible flags are the
// inputs, and the Expected flags say which circles must appear.
struct TCircleCase {
  const char* Name;
  float PKm;
  bool PVisible, SVisible;
  bool PExpected, SExpected;
};

class WaveCircleTest : public MonitorRendererTest, public ::testing::WithParamInterface<TCircleCase> {};

TEST_P(WaveCircleTest, CirclesFollowTheirSwitchesAndThe1500kmLimit) {
  const TCircleCase& c = GetParam();
  FSettings.PWave.Visible = c.PVisible;
  FSettings.SWave.Visible = c.SVisible;
  TEEWRec r;
  r.EpicenterXY = {100, 100};
  // The kilometre radius varies while the pixel radii below stay fixed, so a missing circle comes
  // from the limit or a switch and not from its size on the picture.
  r.PWaveRadius = c.PKm;
  r.PWaveRadiusInMap = 80;
  r.SWaveRadiusInMap = 30;  // a small S circle, drawn only below the P limit
  QImage image = Canvas();
  TMonitorRenderer::DrawPSWave(image, r, FSettings);
  // An anti-aliased 1-pixel outline: where it crosses the row through the
  // centre, the circle's own channel stands well above the ground's.
  const auto hit = [&](int radius, int (*channel)(QRgb)) {
    // Takes the strongest of three neighbouring pixels, since anti-aliasing may spread the line.
    // For radius 80 these are columns 179 to 181.
    int best = 0;
    for (int x = 100 + radius - 1; x <= 100 + radius + 1; ++x) best = std::max(best, channel(image.pixel(x, 100)));
    // With the ground's blue at 64 and red at 32, the P circle needs a blue above 124 and the S
    // circle a red above 92.
    return best - channel(Ground) > 60;
  };
  EXPECT_EQ(hit(80, qBlue), c.PExpected);
  EXPECT_EQ(hit(30, qRed), c.SExpected);
  if (!c.PExpected && !c.SExpected) {
    EXPECT_TRUE(UntouchedOutside(image, {}));
  }
  // Inside and far outside the rings nothing changes.
  EXPECT_EQ(image.pixel(100, 100), Ground);
  // Column 155 lies between the S circle at 130 and the P circle at 180, so filled discs would be
  // noticed here.
  EXPECT_EQ(image.pixel(100 + 55, 100), Ground);
}

// 1500 km itself still draws, and beyond it the S circle goes too, although its own radius is
// small. The names become part of the test names, so they must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, WaveCircleTest,
                         ::testing::Values(TCircleCase{"Both", 400, true, true, true, true},
                                           TCircleCase{"AtTheLimit", 1500, true, true, true, true},
                                           TCircleCase{"Beyond1500km", 1600, true, true, false, false},
                                           TCircleCase{"OnlyP", 400, true, false, true, false},
                                           TCircleCase{"OnlyS", 400, false, true, false, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(MonitorRendererTest, AZeroRadiusDrawsNoCircle) {
  TEEWRec r;
  r.EpicenterXY = {100, 100};
  // 10 km is far below the limit, so it is the pixel radii, left at their defaults, that suppress
  // the circles.
  r.PWaveRadius = 10;
  QImage image = Canvas();
  TMonitorRenderer::DrawPSWave(image, r, FSettings);
  EXPECT_TRUE(UntouchedOutside(image, {}));
}

TEST_F(MonitorRendererTest, TheGradientRingFadesFromTheStartOpacityToNothingAThirdOfTheWayIn) {
  // The odd size puts the centre exactly on pixel 100 with a radius of 100, so a radius fraction
  // of 0.9 reads column 190.
  const QImage ring = TMonitorRenderer::GetGradientBitmap(0xFFFF0000u, 96, 0, 201, 201);
  ASSERT_EQ(ring.size(), QSize(201, 201));
  const auto alphaAt = [&](double fraction) { return qAlpha(ring.pixel(100 + int(std::lround(100 * fraction)), 100)); };
  // Opacity 96 f at radius fraction f, less 64, times 3.
  const std::pair<double, double> profile[] = {{0.0, 0}, {0.3, 0}, {0.6, 0}, {0.7, 9.6}, {0.8, 38.4}, {0.9, 67.2}, {0.97, 87.4}};
  // At 0.8 the sum is 96 * 0.8 = 76.8, less 64 is 12.8, times 3 is 38.4. It reaches zero at 64 /
  // 96, two thirds of the radius, which is why 0.6 is still clear.
  for (auto [f, a] : profile) EXPECT_NEAR(alphaAt(f), a, 6.0) << f;
  // The colour stays the circle's colour, the corners outside the disc stay empty.
  EXPECT_EQ(ring.pixel(100 + 90, 100) & 0x00FFFFFFu, 0x00FF0000u);
  EXPECT_EQ(qAlpha(ring.pixel(2, 2)), 0);
  // Rising monotonically towards the edge.
  int last = 0;
  for (int x = 100; x < 199; ++x) {
    // A drop of one level between neighbours is tolerated as rounding.
    EXPECT_GE(qAlpha(ring.pixel(x, 100)), last - 1) << x;
    last = qAlpha(ring.pixel(x, 100));
  }
}

TEST_F(MonitorRendererTest, AFilledCircleIsTheRingInItsSquare) {
  FSettings.SWave.Visible = false;
  FSettings.PWave.Fill = true;
  TEEWRec r;
  r.EpicenterXY = {100, 100};
  r.PWaveRadius = 100;
  r.PWaveRadiusInMap = 50;
  QImage image = Canvas();
  TMonitorRenderer::DrawPSWave(image, r, FSettings);
  EXPECT_EQ(image.pixel(100, 100), Ground);  // the inner part is clear
  // Column 147 is at 47 / 50 = 0.94 of the radius, well inside the coloured outer third.
  EXPECT_NE(image.pixel(147, 100), Ground);  // the ring near the edge
  EXPECT_TRUE(UntouchedOutside(image, QRect(50, 50, 100, 100)));
}

TEST_F(MonitorRendererTest, ViewIndexAndWindowOfAnEpicentre) {
  struct TCase {
    TPointF Epicentre;
    int Index;
    QRect Window;
  };
  // The windows share one size, and the outermost just fit a 960 x 970 picture: 390 + 570 = 960
  // and 280 + 690 = 970. The points (100, 10) and (155.1, 35) fall back to index 4, the same as
  // the central point (138, 36), and indices 0, 1 and 4 share a window.
  const TCase cases[] = {
      {{129.0f, 45.0f}, 0, QRect(260, 23, 570, 690)},  {{145.0f, 38.0f}, 5, QRect(390, 110, 570, 690)},
      {{100.0f, 10.0f}, 4, QRect(260, 23, 570, 690)},  {{130.0f, 45.0f}, 0, QRect(260, 23, 570, 690)},  // edges: first region
      {{150.0f, 45.0f}, 2, QRect(390, 0, 570, 690)},   {{125.0f, 35.0f}, 3, QRect(150, 150, 570, 690)},
      {{125.0f, 25.0f}, 6, QRect(0, 280, 570, 690)},   {{135.0f, 30.0f}, 7, QRect(200, 280, 570, 690)},
      {{145.0f, 25.0f}, 8, QRect(390, 110, 570, 690)}, {{155.1f, 35.0f}, 4, QRect(260, 23, 570, 690)},
      {{138.0f, 36.0f}, 4, QRect(260, 23, 570, 690)},  {{135.0f, 45.0f}, 1, QRect(260, 23, 570, 690)},
  };
  for (const TCase& c : cases) {
    const int index = TMonitorRenderer::ViewIndexOf(c.Epicentre);
    EXPECT_EQ(index, c.Index) << c.Epicentre.X << "," << c.Epicentre.Y;
    EXPECT_EQ(TMonitorRenderer::MapWindow(index), c.Window) << c.Epicentre.X << "," << c.Epicentre.Y;
  }
}

TEST_F(MonitorRendererTest, TheInsetIsCutAlongItsDiagonalWithAWhiteEdge) {
  QImage picture(960, 970, QImage::Format_ARGB32_Premultiplied);
  // Red follows the column and green the row, so a copy shifted by even one pixel is detected.
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(x % 256, y % 256, 100));
  QImage frame;
  TMonitorRenderer::MakeFrame(picture, frame);
  ASSERT_EQ(frame.size(), QSize(300, 290));
  const QRgb white = 0xFFFFFFFFu;
  // The inset is taken from (40, 680); with 290 rows it ends exactly at the picture's bottom, 680
  // + 290 = 970.
  const auto source = [&](int c, int r) { return picture.pixel(40 + c, 680 + r); };
  // The upper part is copied, with a white right edge.
  EXPECT_EQ(frame.pixel(0, 0), source(0, 0));
  EXPECT_EQ(frame.pixel(298, 112), source(298, 112));
  EXPECT_EQ(frame.pixel(299, 50), white);
  // The edge runs from (300, 113) to (163, 289).
  EXPECT_EQ(TMonitorRenderer::FrameEdgeX(113), 300);
  EXPECT_EQ(TMonitorRenderer::FrameEdgeX(289), 163);
  for (int r = 114; r <= 288; ++r) {
    const int x = TMonitorRenderer::FrameEdgeX(r);
    // Going down, the edge may stay in its column or move left, but not right. It covers 137
    // columns in 176 rows, so some rows repeat a column.
    ASSERT_LT(x, TMonitorRenderer::FrameEdgeX(r - 1) + 1) << r;
    EXPECT_EQ(frame.pixel(x - 1, r), source(x - 1, r)) << r;
    EXPECT_EQ(frame.pixel(x, r), white) << r;
    // Near the top the edge is at the right border, so the pixels beside it may not exist; these
    // bounds keep pixel() inside the 300 columns.
    if (x + 1 < 300) {
      EXPECT_EQ(frame.pixel(x + 1, r), white) << r;
    }
    if (x + 2 < 300) {
      EXPECT_EQ(qAlpha(frame.pixel(x + 2, r)), 0) << r;
    }
  }
  // The bottom row is white up to the edge and clear beyond.
  EXPECT_EQ(frame.pixel(0, 289), white);
  EXPECT_EQ(frame.pixel(163, 289), white);
  EXPECT_EQ(qAlpha(frame.pixel(164, 289)), 0);
  EXPECT_EQ(qAlpha(frame.pixel(299, 289)), 0);
}

// A part smaller than the frame, or one lying partly off the picture: what lies
// beyond the picture is clear, and the white edge is drawn all the same.
TEST_F(MonitorRendererTest, TheInsetIsClearBeyondThePictureAndKeepsItsEdge) {
  const QRgb white = 0xFFFFFFFFu;
  const struct {
    QSize picture;
    QPoint from;  // where the picture lies in the full picture
  } cases[] = {
      {{250, 200}, TMonitorRenderer::FrameOrigin},                         // ends inside the frame
      {{400, 400}, TMonitorRenderer::FrameOrigin + QPoint(30, 20)},        // begins inside the frame
      {{960, 970}, QPoint(0, 0)},                                          // the whole picture
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.picture.width() << "x" << c.picture.height() << " at " << c.from.x() << ","
                                    << c.from.y());
    QImage picture(c.picture, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(x % 256, y % 256, 100));
    QImage frame;
    TMonitorRenderer::MakeFrame(picture, frame, c.from);
    ASSERT_EQ(frame.size(), QSize(300, 290));
    // In the second case the picture lies at (70, 700), so the shift is (-30, -20) and frame pixel
    // (30, 20) shows picture pixel (0, 0).
    const QPoint shift = TMonitorRenderer::FrameOrigin - c.from;  // frame (0, 0) in the picture
    const QRect inPicture = QRect(QPoint(0, 0), c.picture).translated(-shift);  // in frame pixels
    for (int r = 0; r < 289; r += 3)
      for (int col = 0; col < 300; ++col) {
        // Rows up to 112 have a single white column at 299; below that the slanted edge is two
        // pixels wide.
        const int edge = r <= 112 ? 299 : TMonitorRenderer::FrameEdgeX(r);
        const QRgb got = frame.pixel(col, r);
        if (col == edge || (r > 112 && col == edge + 1)) {
          ASSERT_EQ(got, white) << col << "," << r;
        } else if (col < edge && inPicture.contains(col, r)) {
          ASSERT_EQ(got, picture.pixel(col + shift.x(), r + shift.y())) << col << "," << r;
        } else {
          // Reached both to the right of the edge and left of it where the picture has no pixels.
          ASSERT_EQ(qAlpha(got), 0) << col << "," << r;
        }
      }
    EXPECT_EQ(frame.pixel(0, 289), white);
    EXPECT_EQ(qAlpha(frame.pixel(200, 289)), 0);
  }
}

TEST_F(MonitorRendererTest, TheViewFillsTheTargetAndTheInsetSitsBelowTheInformationPanel) {
  QImage picture(960, 970, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::black);
  // The temporary painter is destroyed at the end of the statement, so painting has finished
  // before the picture is read.
  QPainter(&picture).fillRect(QRect(260, 23, 570, 690), Qt::green);  // the default window
  QImage inset(300, 290, QImage::Format_ARGB32_Premultiplied);
  inset.fill(Qt::magenta);
  QImage target(570, 690, QImage::Format_ARGB32_Premultiplied);
  // Gray appears in neither the picture nor the inset, so an unpainted pixel would fail the colour
  // checks.
  target.fill(Qt::gray);
  TMonitorRenderer::PaintView(target, picture, QRect(260, 23, 570, 690), &inset, QRectF(4, 4, 150, 60));
  // Scaled to the panel's width (150 x 145) just below it, at the left edge.
  EXPECT_EQ(target.pixel(300, 300), QColor(Qt::green).rgba());
  // The panel ends at 4 + 60 = 64 and the inset is 145 high, so it reaches to about row 209. The
  // probes at rows 62 and 212 and at column 155 lie just outside it.
  EXPECT_EQ(target.pixel(1, 66), QColor(Qt::magenta).rgba());
  EXPECT_EQ(target.pixel(148, 205), QColor(Qt::magenta).rgba());
  EXPECT_EQ(target.pixel(155, 100), QColor(Qt::green).rgba());
  EXPECT_EQ(target.pixel(50, 62), QColor(Qt::green).rgba());
  EXPECT_EQ(target.pixel(50, 212), QColor(Qt::green).rgba());

  TMonitorRenderer::PaintView(target, picture, QRect(0, 0, 570, 690), nullptr, QRectF(4, 4, 150, 60));
  // This window starts at the picture's corner at full size, so target and picture coordinates
  // agree: (5, 5) is in the black margin and (300, 300) in the green area.
  EXPECT_EQ(target.pixel(5, 5), QColor(Qt::black).rgba());
  EXPECT_EQ(target.pixel(300, 300), QColor(Qt::green).rgba());
}

TEST_F(MonitorRendererTest, TheScalePanelHasItsBarTicksAndWhiteEdges) {
  QImage panel;
  TMonitorRenderer::DrawScalePanel(panel);
  ASSERT_EQ(panel.size(), QSize(256, 80));
  const QRgb white = 0xFFFFFFFFu;
  for (int x = 28; x <= 228; ++x) {
    EXPECT_EQ(panel.pixel(x, 30), white) << x;
    EXPECT_EQ(panel.pixel(x, 46), white) << x;
  }
  // Ticks stand at columns 28, 68 and so on to 228, and run down to row 50, past the bar's lower
  // line at row 46.
  for (int m = 0; m < 6; ++m)
    for (int y = 30; y <= 50; ++y) EXPECT_EQ(panel.pixel(28 + 40 * m, y), white) << m << "," << y;
  // The bar: two pixels per colour from blue at the left to dark red at the right.
  const QColor left = QColor::fromRgba(panel.pixel(31, 38)), right = QColor::fromRgba(panel.pixel(226, 38));
  EXPECT_GT(left.blue(), 180);
  EXPECT_LT(left.red(), 30);
  EXPECT_GT(right.red(), 140);
  EXPECT_LT(right.blue(), 30);
  EXPECT_EQ(qAlpha(panel.pixel(250, 78)), 0);  // the rest is transparent
  // The title, logo and labels left some white-ish text.
  int lit = 0;
  // Starts below the ticks, which end at row 50, so they do not count. Counting lit pixels avoids
  // depending on the exact glyph shapes of a font.
  for (int y = 52; y < 80; ++y)
    for (int x = 0; x < 256; ++x) lit += qAlpha(panel.pixel(x, y)) > 128;
  EXPECT_GT(lit, 20);
}

}  // namespace
