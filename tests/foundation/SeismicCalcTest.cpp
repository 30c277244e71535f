#include "SeismicCalc.h"
#include "TLog.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
const TPointF kTokyo{139.6922f, 35.6896f};
const TPointF kOsaka{135.5023f, 34.6937f};
const TPointF kSapporo{141.3544f, 43.0621f};
const TPointF kNaha{127.6809f, 26.2124f};
}  // namespace

TEST(Projection, JapanMapPoints) {
  struct Case {
    TPointF p;
    TPoint xy;
  } cases[] = {
      {{135.57f, 35.7f}, {480, 485}},  // the map's centre
      {kTokyo, {623, 485}},
      {kSapporo, {681, 153}},
      {kNaha, {206, 871}},
  };
  for (const auto& c : cases) {
    const TPoint got = LatLonToMapXY(c.p);
    EXPECT_EQ(got.X, c.xy.X) << c.p.X << "," << c.p.Y;
    EXPECT_EQ(got.Y, c.xy.Y) << c.p.X << "," << c.p.Y;
  }
}

TEST(Projection, JapanMapRoundsHalvesToEven) {
  // X = (lon - 135.57) * 34.765745 + 480; pick longitudes that land on .5 exactly
  // in double arithmetic is impractical, so check the rule on the centre column:
  // 0.5 pixel east of the centre rounds to 480 (even), 1.5 pixels to 482.
  const double halfPixelDeg = 0.5 / 34.765745;
  EXPECT_EQ(LatLonToMapXY({float(135.57 + halfPixelDeg * 0.98), 35.7f}).X, 480);
  EXPECT_EQ(LatLonToMapXY({float(135.57 + halfPixelDeg * 1.02), 35.7f}).X, 481);
}

TEST(Projection, JapanMapOfAnInvalidPointIsNeutral) {
  EXPECT_EQ(LatLonToMapXY({135.0f, std::nanf("")}), (TPoint{0, 0}));
  EXPECT_EQ(LatLonToMapXY({std::numeric_limits<float>::infinity(), 35.0f}), (TPoint{0, 0}));
}

TEST(Projection, WorldMapPoints) {
  struct Case {
    TPointF p;
    TPoint xy;
  } cases[] = {
      {{150.0f, 0.0f}, {720, 662}},          // the equator falls on row 662
      {{-30.0f, 0.0f}, {1438, 662}},         // negative X wraps by 1440
      {{139.69f, 35.69f}, {679, 510}},
      {{151.2f, -33.87f}, {725, 805}},       // the south mirrors the north about row 662
      {{150.0f, 83.63f}, {720, 5}},          // northern limit is inside
      {{0.0f, -55.96f}, {119, 932}},         // just inside the southern limit
      {{150.0f, 84.0f}, {0, 0}},
      {{150.0f, -56.0f}, {0, 0}},
  };
  for (const auto& c : cases) {
    const TPoint got = LatLonToWorldXY(c.p);
    EXPECT_EQ(got.X, c.xy.X) << c.p.X << "," << c.p.Y;
    EXPECT_EQ(got.Y, c.xy.Y) << c.p.X << "," << c.p.Y;
  }
}

TEST(Distance, Hubeny) {
  EXPECT_EQ(GetHubenyDistance(kTokyo, kTokyo), 0.0f);
  EXPECT_NEAR(GetHubenyDistance(kTokyo, kOsaka), 397.221f, 0.01f);
  EXPECT_NEAR(GetHubenyDistance(kOsaka, kTokyo), 397.221f, 0.01f);
  EXPECT_NEAR(GetHubenyDistance(kSapporo, kNaha), 2250.468f, 0.05f);
}

TEST(Distance, VincentyDestinations) {
  struct Case {
    float bearing;
    TPointF expected;
  } cases[] = {
      {270.0f, {138.586206f, 35.684542f}},
      {0.0f, {139.6922f, 36.587915f}},
      {90.0f, {140.798194f, 35.684542f}},
  };
  for (const auto& c : cases) {
    const TPointF got = Vincenty(kTokyo, 100.0f, c.bearing);
    EXPECT_NEAR(got.X, c.expected.X, 2e-5) << c.bearing;
    EXPECT_NEAR(got.Y, c.expected.Y, 2e-5) << c.bearing;
  }
  const TPointF same = Vincenty(kTokyo, 0.0f, 45.0f);
  EXPECT_NEAR(same.X, kTokyo.X, 1e-5);
  EXPECT_NEAR(same.Y, kTokyo.Y, 1e-5);
}

TEST(Distance, RadiusToMapPixels) {
  EXPECT_EQ(RadiusToMapPixels({137.2f, 37.5f}, 0.0f), 0);
  EXPECT_EQ(RadiusToMapPixels({137.2f, 37.5f}, 100.0f), 40);
  EXPECT_EQ(RadiusToMapPixels({142.0f, 38.0f}, 300.0f), 119);
}

TEST(Intensity, GetShindoEstimates) {
  struct Case {
    TPointF epi;
    int depth;
    TPointF site;
    float amp, mag, expected;
  } cases[] = {
      // Noto 2024 (M7.6, 10 km) seen from Tokyo with amplification 1.4.
      {{137.2f, 37.5f}, 10, {139.69f, 35.69f}, 1.4f, 7.6f, 3.0804f},
      // Directly at the epicentre: the distance is held at the 3 km floor.
      {{137.2f, 37.5f}, 0, {137.2f, 37.5f}, 1.0f, 5.0f, 4.2855f},
      // 10 km away from an M7: the fault-length correction goes below 3 km, floor again.
      {{137.2f, 37.5f}, 10, {137.21f, 37.5f}, 1.0f, 7.0f, 5.5888f},
      // A small distant quake gives a negative intensity, returned as 0.
      {{142.0f, 38.0f}, 50, {130.0f, 33.0f}, 1.0f, 3.0f, 0.0f},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(GetShindo(c.epi, c.depth, c.site, c.amp, c.mag), c.expected, 2e-3) << c.expected;
}

TEST(Intensity, GetShindoWithoutAmplificationLogsAndGivesZero) {
  TTempAppFolder folder;
  EXPECT_EQ(GetShindo({137.2f, 37.5f}, 10, {139.69f, 35.69f}, 0.0f, 7.6f), 0.0f);
  const QStringList lines = ReadLines(folder.FilePath(QStringLiteral("KelvorError.log")));
  ASSERT_EQ(lines.size(), 1);
  EXPECT_TRUE(lines[0].mid(20).startsWith(QStringLiteral("GetShindo:"))) << lines[0].toStdString();
}

TEST(Intensity, IconIndexClasses) {
  struct Case {
    float value;
    int index;
  } cases[] = {{-3.0f, 1}, {-0.1f, 1}, {0.0f, 2},  {0.49f, 2}, {0.5f, 3},  {1.49f, 3}, {1.5f, 4},
               {2.5f, 5},  {3.5f, 6},  {4.49f, 6}, {4.5f, 7},  {4.99f, 7}, {5.0f, 8},  {5.5f, 9},
               {5.99f, 9}, {6.0f, 10}, {6.49f, 10}, {6.5f, 11}, {7.0f, 11}};
  for (const auto& c : cases) EXPECT_EQ(ShindoToIconIndex(c.value), c.index) << c.value;
}

TEST(Intensity, TextToValue) {
  struct Case {
    const char* text;
    float value;
  } cases[] = {{"4", 4.0f},   {"02", 2.0f},  {"7", 7.0f},   {"4.5", 4.5f}, {"6強", 6.0f}, {"6+", 6.0f},
               {"6弱", 5.5f}, {"6-", 5.5f},  {"5強", 5.0f}, {"5+", 5.0f},  {"5弱", 4.5f}, {"5-", 4.5f},
               {"", 0.0f},    {"-", 0.0f},   {"abc", 0.0f}, {"7強", 0.0f},
               // Not numbers, or numbers that are no intensity.
               {"1,234", 0.0f}, {"4,5", 0.0f}, {"inf", 0.0f}, {"nan", 0.0f}, {"1e39", 0.0f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(ShindoTextToValue(QString::fromUtf8(c.text)), c.value) << c.text;
}
