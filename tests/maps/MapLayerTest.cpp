// The layer's own bitmaps: their life, the real Japan map with its labels, and the
// settings it takes at every build.
#include <gtest/gtest.h>

#include "MapTestSupport.h"
#include "TMapLayer.h"
#include "TOptions.h"
#include "TestSupport.h"

#include <QImage>

#include <thread>

namespace {

const QString Tokyo = QStringLiteral("東京");
const QString Naha = QStringLiteral("那覇");

TMapSnapshot WithoutLabels() {
  TMapSnapshot s;
  s.JapanLabels.Enabled = false;
  s.ShindoLabels.Enabled = false;
  s.WorldLabels.Enabled = false;
  return s;
}

QImage PlainMap(const char* shade, bool isJapanMap) {
  QImage map;
  TMapLayer::MakeMap(TMapColorSnapshot{}, map, isJapanMap, ShadeImage(shade));
  return map;
}

TEST(MapLayer, OwnsItsBitmapsFromCreationToDestruction) {
  TMapLayer layer(WithoutLabels());
  QImage* map = layer.MapBitmap();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->size(), QSize(960, 970));
  EXPECT_EQ(map->format(), QImage::Format_ARGB32);
  EXPECT_EQ(*map, PlainMap("MapData", true));
  EXPECT_EQ(layer.ShindoMapBitmap(), nullptr);  // built only when first asked for
  EXPECT_EQ(layer.WorldMapBitmap(), nullptr);

  // Rebuilt in place: a pointer taken earlier sees the new colours.
  TMapSnapshot mono = WithoutLabels();
  mono.Colors.IsSeaMono = true;
  mono.Colors.SeaMonoColor = 0xFF102030u;
  layer.DrawMap(mono);
  EXPECT_EQ(layer.MapBitmap(), map);
  EXPECT_EQ(map->pixel(JapanPixel(144.0, 30.0)), 0xFF102030u);

  layer.DrawShindoMap(WithoutLabels());
  layer.DrawWorldMap(WithoutLabels());
  QImage* shindo = layer.ShindoMapBitmap();
  QImage* world = layer.WorldMapBitmap();
  ASSERT_NE(shindo, nullptr);
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(*shindo, PlainMap("MapData", true));
  EXPECT_EQ(*world, PlainMap("WorldMap", false));
  layer.DrawShindoMap(mono);
  layer.DrawWorldMap(mono);
  EXPECT_EQ(layer.ShindoMapBitmap(), shindo);
  EXPECT_EQ(layer.WorldMapBitmap(), world);
  EXPECT_EQ(world->pixel(WorldPixel(-150.0, 10.0)), 0xFF102030u);

  // Another layer (a tool's, a test's) has maps of its own: building, redrawing
  // and freeing it leaves the first layer's maps as they were.
  const QImage before = *map;
  {
    TMapLayer other(WithoutLabels());
    ASSERT_NE(other.MapBitmap(), map);
    EXPECT_EQ(*other.MapBitmap(), PlainMap("MapData", true));
    other.DrawShindoMap(WithoutLabels());
    EXPECT_NE(other.ShindoMapBitmap(), shindo);
  }
  EXPECT_EQ(layer.MapBitmap(), map);
  EXPECT_EQ(*map, before);
  EXPECT_EQ(layer.ShindoMapBitmap(), shindo);
  EXPECT_EQ(layer.WorldMapBitmap(), world);
}

// Labels on the real map: the pixels the default labels change around Tokyo and
// Naha, compared with the same map built without labels.
TEST(MapLayer, DefaultJapanMapCarriesItsLabels) {
  const QImage plain = PlainMap("MapData", true);
  TMapLayer layer{TMapSnapshot{}};
  const QImage& map = *layer.MapBitmap();

  const QPoint tokyo = JapanPixel(139.6916, 35.6895);
  const QRect tokyoInk = ChangedBox(plain, map, QRect(tokyo - QPoint(40, 20), QSize(81, 41)));
  ASSERT_FALSE(tokyoInk.isNull());
  EXPECT_NEAR(tokyoInk.center().x(), tokyo.x(), 2);
  EXPECT_NEAR(tokyoInk.center().y(), tokyo.y(), 3);

  const QPoint naha = JapanPixel(127.6809, 26.2124);
  const QRect nahaInk = ChangedBox(plain, map, QRect(naha - QPoint(40, 20), QSize(81, 41)));
  ASSERT_FALSE(nahaInk.isNull());
  EXPECT_GE(nahaInk.left(), naha.x());
  EXPECT_GE(nahaInk.top(), naha.y());
  EXPECT_LE(nahaInk.left(), naha.x() + 3);

  // Half-transparent white: a label pixel is at most halfway from the land to white.
  for (int y = tokyoInk.top(); y <= tokyoInk.bottom(); ++y)
    for (int x = tokyoInk.left(); x <= tokyoInk.right(); ++x) {
      const int under = qGreen(plain.pixel(x, y)), now = qGreen(map.pixel(x, y));
      ASSERT_GE(now, under);
      ASSERT_LE(now, (under + 255) / 2 + 2) << x << "," << y;
    }
}

TEST(MapLayer, EachMapFollowsItsOwnLabelSwitch) {
  const QImage plainJapan = PlainMap("MapData", true);
  TMapSnapshot s;
  s.JapanLabels.Enabled = false;  // the monitor's map without labels ...
  TMapLayer layer(s);
  EXPECT_EQ(*layer.MapBitmap(), plainJapan);
  layer.DrawShindoMap(s);  // ... while the intensity map keeps its own
  EXPECT_NE(*layer.ShindoMapBitmap(), plainJapan);
  EXPECT_FALSE(ChangedBox(plainJapan, *layer.ShindoMapBitmap(), QRect(JapanPixel(136.9065, 35.1801) - QPoint(3, 3), QSize(7, 7)))
                   .isNull());  // 名古屋: on the intensity map only

  s.ShindoLabels.Enabled = false;
  layer.DrawShindoMap(s);
  EXPECT_EQ(*layer.ShindoMapBitmap(), plainJapan);

  layer.DrawWorldMap(s);
  EXPECT_NE(*layer.WorldMapBitmap(), PlainMap("WorldMap", false));
  s.WorldLabels.Enabled = false;
  layer.DrawWorldMap(s);
  EXPECT_EQ(*layer.WorldMapBitmap(), PlainMap("WorldMap", false));
}

class MapLayerSettings : public ::testing::Test {
 protected:
  TTempAppFolder FFolder;
};

TEST_F(MapLayerSettings, SnapshotOfFreshSettingsIsTheDefaultSnapshot) {
  const TOptions options(FFolder.Folders());
  EXPECT_TRUE(TMapSnapshot::FromOptions(options) == TMapSnapshot{});
  EXPECT_TRUE(TMapLayer(TMapSnapshot{}).TakeSnapshot() == TMapSnapshot{});  // no settings object at all
}

TEST_F(MapLayerSettings, SnapshotCopiesWhatTheGroupsHold) {
  TOptions options(FFolder.Folders());
  options.JapanMap().SetIsSeaMono(true);
  options.JapanMap().SetSeaMonoColor(0xFF010203u);
  options.JapanMap().SetForeignGradColor2(0xFF0A0B0Cu);
  options.JapanMap().SetKenkyoBlend(0.75f);
  options.LabelOnMap().SetEnabled(false);
  options.LabelOnShindoMap().SetFontSize(19.5f);
  options.LabelOnWorldMap().SetFontColor(0xFFFF0000u);
  const TMapSnapshot s = TMapSnapshot::FromOptions(options);
  EXPECT_TRUE(s.Colors.IsSeaMono);
  EXPECT_EQ(s.Colors.SeaMonoColor, 0xFF010203u);
  EXPECT_EQ(s.Colors.ForeignGradColor2, 0xFF0A0B0Cu);
  EXPECT_FLOAT_EQ(s.Colors.KenkyoBlend, 0.75f);
  EXPECT_FALSE(s.JapanLabels.Enabled);
  EXPECT_FLOAT_EQ(s.ShindoLabels.FontSize, 19.5f);
  EXPECT_EQ(s.WorldLabels.FontColor, 0xFFFF0000u);
  EXPECT_EQ(s.JapanLabels.FontColor, 0x80FFFFFFu);  // the world colour is its own
  ASSERT_EQ(s.JapanLabels.Places.size(), 47u);
  ASSERT_EQ(s.WorldLabels.Places.size(), 21u);
  EXPECT_EQ(s.JapanLabels.Places[5].Label, QStringLiteral("山形"));
  EXPECT_EQ(s.JapanLabels.Places[5].Pos, (TPointF{140.3635f, 38.2404f}));
}

// Each build reads the settings again, so an applied change shows at the next
// redraw without a new layer.
TEST_F(MapLayerSettings, EveryBuildTakesTheSettingsAnew) {
  TOptions options(FFolder.Folders());
  options.JapanMap().SetIsSeaMono(true);
  options.JapanMap().SetSeaMonoColor(0xFF112233u);
  TMapLayer layer(options);
  const QPoint sea = JapanPixel(144.0, 30.0);
  EXPECT_EQ(layer.MapBitmap()->pixel(sea), 0xFF112233u);
  const QPoint tokyo = JapanPixel(139.6916, 35.6895);
  const QRect aroundTokyo(tokyo - QPoint(3, 3), QSize(7, 7));
  EXPECT_FALSE(ChangedBox(PlainMap("MapData", true), *layer.MapBitmap(), aroundTokyo).isNull());  // labelled

  options.JapanMap().SetSeaMonoColor(0xFF445566u);
  options.LabelOnMap().SetEnabled(false);
  layer.DrawMap();
  EXPECT_EQ(layer.MapBitmap()->pixel(sea), 0xFF445566u);
  TMapColorSnapshot expected;
  expected.IsSeaMono = true;
  expected.SeaMonoColor = 0xFF445566u;
  QImage plain;
  TMapLayer::MakeMap(expected, plain, true, ShadeImage("MapData"));
  EXPECT_EQ(*layer.MapBitmap(), plain);
}

// The window has the shade image decoded on another thread while it builds its
// pages: the layer made on it, or on nothing (it decodes the image itself), is
// the layer made the usual way, also at its next build.
TEST_F(MapLayerSettings, AShadeImageDecodedBeforehandMakesTheSameMap) {
  TOptions options(FFolder.Folders());
  options.JapanMap().SetIsKenkyoDraw(false);
  const TMapLayer usual(options);
  QImage decoded;
  std::thread([&decoded] { decoded = TMapLayer::DecodeJapanShade(); }).join();
  ASSERT_EQ(decoded, ShadeImage("MapData"));
  TMapLayer given(options, decoded);
  TMapLayer without(options, QImage());
  EXPECT_EQ(*given.MapBitmap(), *usual.MapBitmap());
  EXPECT_EQ(*without.MapBitmap(), *usual.MapBitmap());
  options.JapanMap().SetIsKenkyoDraw(true);
  given.DrawMap();
  given.DrawShindoMap();
  TMapLayer fresh(options);
  fresh.DrawShindoMap();
  EXPECT_EQ(*given.MapBitmap(), *fresh.MapBitmap());
  EXPECT_EQ(*given.ShindoMapBitmap(), *fresh.ShindoMapBitmap());
}

// Developer preview: the default Japan base map with its labels, for a look.
TEST(MapLayer, DeveloperPreviewOfTheDefaultJapanMap) {
  TMapLayer layer{TMapSnapshot{}};
  const QString path = QStringLiteral("/tmp/kelvor_japan_map.png");
  ASSERT_TRUE(layer.MapBitmap()->save(path, "PNG"));
  const QImage back = QImage(path).convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(back, *layer.MapBitmap());
}

}  // namespace
