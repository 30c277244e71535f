// The built-in images as the program reads them: the two base-map shade images checked
// against real geography under the program's own projections, and the icon set.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QtEndian>
#include <algorithm>
#include <map>
#include <set>

#include "MiscPlatform.h"
#include "SeismicCalc.h"

namespace {

// Loads a built-in image by name on first use and keeps it for the rest of the run, so the pixel
// tests don't decode it again. The reference stays valid when another image is added later,
// because std::map does not move its nodes. Whatever the loader leaves in the image is cached, a
// null image included, which is why the tests that scan whole maps assert isNull first.
const QImage& Shade(const char* name) {
  static std::map<QString, QImage> cache;
  const QString key = QString::fromLatin1(name);
  auto it = cache.find(key);
  if (it == cache.end()) {
    QImage image;
    LoadBitmapFromResource(key, &image);
    it = cache.emplace(key, image).first;
  }
  return it->second;
}

const QImage& MapData() { return Shade("MapData"); }
const QImage& WorldMap() { return Shade("WorldMap"); }

// Invalid stands for a pixel that no mask claims, such as pure black or blue mixed with red or
// green.
enum class TKind { Sea, Japan, Foreign, Invalid };

// The tests compare these words rather than the enum values, so a failure reads "sea" against
// "foreign land" instead of two numbers.
const char* KindName(TKind k) {
  switch (k) {
    case TKind::Sea:
      return "sea";
    case TKind::Japan:
      return "Japanese land";
    case TKind::Foreign:
      return "foreign land";
    default:
      return "invalid";
  }
}

// What a MapData pixel means to the map colouring.
TKind MapKind(QRgb c) {
  const int r = qRed(c), g = qGreen(c), b = qBlue(c);
  // Sea needs blue alone. A pixel such as (70, 0, 200) is no kind here, because the later branches
  // all ask for blue to be 0.
  if (b > 0 && g == 0 && r == 0) return TKind::Sea;
  // Red is not looked at here, since on Japanese land it carries the strength of a prefecture
  // border. So (255, 100, 0) is Japan, while (90, 0, 0) has no green and falls through to foreign
  // land.
  if (g > 0 && b == 0) return TKind::Japan;
  if (r > 0 && g == 0 && b == 0) return TKind::Foreign;
  return TKind::Invalid;
}

// Takes longitude before latitude, the order the projection expects too. The place must project
// inside the 960 x 970 map, because QImage::pixel has no meaningful result outside the image.
QRgb MapPixelAt(double lon, double lat) {
  const TPoint p = LatLonToMapXY({float(lon), float(lat)});
  return MapData().pixel(p.X, p.Y);
}

// Width, height, bit depth and colour type from the PNG header of a resource.
struct TPngHeader {
  // The defaults match none of the expected values, so a header that could not be read fails the
  // comparison. Colour type starts at -1 because 0 is a valid PNG type (greyscale).
  quint32 Width = 0, Height = 0;
  int BitDepth = 0, ColourType = -1;
};

// Reads the stored bytes instead of a decoded QImage, whose pixel format need not tell how the
// file was stored. A resource that can't be opened, is too short or is not a PNG gives the default
// header.
TPngHeader PngHeader(const QString& name) {
  QFile file(QStringLiteral(":/kelvor/") + name);
  TPngHeader h;
  if (!file.open(QIODevice::ReadOnly)) return h;
  // 33 bytes are the 8-byte signature plus the whole IHDR chunk: 4 for the length, 4 for the type,
  // 13 of data and 4 for the checksum. The type therefore starts at offset 12 and the data at 16.
  const QByteArray bytes = file.read(33);
  if (bytes.size() < 33 || !bytes.startsWith("\x89PNG\r\n\x1a\n") || bytes.mid(12, 4) != "IHDR") return h;
  // PNG stores its integers with the high byte first, so a width of 960 arrives as 00 00 03 C0.
  h.Width = qFromBigEndian<quint32>(bytes.constData() + 16);
  h.Height = qFromBigEndian<quint32>(bytes.constData() + 20);
  h.BitDepth = quint8(bytes[24]);
  h.ColourType = quint8(bytes[25]);
  return h;
}

}  // namespace

TEST(ShadeImages, StoredAsPngOfTheRightSizeAndKind) {
  // PNG colour types: 2 is true colour without alpha, 6 is true colour with alpha.
  constexpr int kRgb = 2, kRgba = 6;
  const struct {
    const char* Name;
    quint32 Width, Height;
    int ColourType;
  } cases[] = {{"MapData", 960, 970, kRgb}, {"WorldMap", 1440, 932, kRgba}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TPngHeader h = PngHeader(QString::fromLatin1(c.Name));
    EXPECT_EQ(h.Width, c.Width);
    EXPECT_EQ(h.Height, c.Height);
    EXPECT_EQ(h.BitDepth, 8);
    EXPECT_EQ(h.ColourType, c.ColourType);
    // The decoded image is measured as well as the header, so the loader must hand over every row
    // and column and not scale the image.
    const QImage& image = Shade(c.Name);
    EXPECT_EQ(image.width(), int(c.Width));
    EXPECT_EQ(image.height(), int(c.Height));
  }
}

// Each place goes through the program's own projection before its pixel is classified, so the test
// fails if either the image or the projection shifts. The coordinates are chosen per kind, with
// foreign land on several sides of Japan.
TEST(ShadeImages, JapanMapAgreesWithGeography) {
  const struct {
    const char* Place;
    double Lon, Lat;
    TKind Kind;
  } cases[] = {
      {"Tokyo", 139.6917, 35.6895, TKind::Japan},
      {"Osaka", 135.5023, 34.6937, TKind::Japan},
      {"Sapporo", 141.3544, 43.0621, TKind::Japan},
      {"Kagoshima airport", 130.72, 31.80, TKind::Japan},
      {"Naha", 127.6809, 26.2124, TKind::Japan},
      {"Matsumoto", 137.9720, 36.2380, TKind::Japan},
      {"Etorofu (in the JMA outline of Hokkaido)", 147.90, 45.05, TKind::Japan},
      {"Pacific south of the Boso peninsula", 140.5, 34.0, TKind::Sea},
      {"Sea of Japan", 135.0, 40.0, TKind::Sea},
      {"Pacific east of Tohoku", 145.0, 38.0, TKind::Sea},
      {"East China Sea", 125.0, 30.0, TKind::Sea},
      {"Korea, Seoul area", 127.0, 37.5, TKind::Foreign},
      {"China, Jilin", 125.5, 43.5, TKind::Foreign},
      {"Russia, north of Vladivostok", 133.0, 45.0, TKind::Foreign},
      {"Sakhalin, Crillon peninsula", 141.95, 46.1, TKind::Foreign},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Place);
    const QRgb px = MapPixelAt(c.Lon, c.Lat);
    EXPECT_STREQ(KindName(MapKind(px)), KindName(c.Kind))
        << "rgb " << qRed(px) << "," << qGreen(px) << "," << qBlue(px);
  }
}

TEST(ShadeImages, ChannelLevelsStayInTheirRanges) {
  // Every MapData pixel is exactly one of sea, Japanese land or foreign land, and each mask
  // keeps to its levels; the colouring indexes its gradient tables with 255 − level.
  struct TRange {
    // The range starts inverted so that the first value added sets both ends. A mask that is never
    // seen keeps Min 256 above Max -1, which the ASSERT_LE below turns into a failure.
    int Min = 256, Max = -1;
    void Add(int v) { Min = std::min(Min, v), Max = std::max(Max, v); }
  };
  TRange sea, japan, foreign, border;
  int invalid = 0;
  const QImage& map = MapData();
  // A null image has no rows, so without this check the scan would do nothing and still report no
  // invalid pixel.
  ASSERT_FALSE(map.isNull());
  for (int y = 0; y < map.height(); ++y)
    for (int x = 0; x < map.width(); ++x) {
      const QRgb c = map.pixel(x, y);
      switch (MapKind(c)) {
        case TKind::Sea:
          sea.Add(qBlue(c));
          break;
        case TKind::Japan:
          japan.Add(qGreen(c));
          // Red 0 means the inside of a prefecture and is left out, so the border range describes
          // border pixels only. Such a pixel counts for both the land range and the border range.
          if (qRed(c) > 0) border.Add(qRed(c));
          break;
        case TKind::Foreign:
          foreign.Add(qRed(c));
          break;
        default:
          ++invalid;
      }
    }
  EXPECT_EQ(invalid, 0);
  // Seen is a reference to the range filled by the scan above. Min is the lowest level a mask may
  // use, which bounds the table index: sea down to 4 reaches entry 251, foreign land down to 57
  // reaches entry 198.
  const struct {
    const char* Mask;
    const TRange& Seen;
    int Min;
  } limits[] = {{"sea", sea, 4}, {"Japanese land", japan, 2}, {"foreign land", foreign, 57}, {"border", border, 1}};
  for (const auto& l : limits) {
    SCOPED_TRACE(l.Mask);
    ASSERT_LE(l.Seen.Min, l.Seen.Max) << "mask never used";
    EXPECT_GE(l.Seen.Min, l.Min);
    EXPECT_LE(l.Seen.Max, 255);
  }
  // The shading gives depth: each mask spans a good part of its range, not one flat level.
  EXPECT_GE(sea.Max - sea.Min, 100);
  EXPECT_GE(japan.Max - japan.Min, 60);
  EXPECT_GE(foreign.Max - foreign.Min, 60);
}

TEST(ShadeImages, SeaIsLighterAlongTheCoastThanFarOut) {
  // Shallows near the Boso peninsula against the open Pacific far to the south-east.
  const int nearCoast = qBlue(MapPixelAt(140.0, 34.85));
  const int farOut = qBlue(MapPixelAt(147.0, 28.0));
  // A higher blue level picks an earlier, lighter entry of the sea ramp. The margin of 50 levels
  // asks for a visible difference, not just a rounding one.
  EXPECT_GT(nearCoast, farOut + 50);
}

TEST(ShadeImages, PrefectureBordersSeparateNeighbours) {
  // Walking from a point in one prefecture to a point in the next crosses a border pixel;
  // walking between two points of the same prefecture crosses none.
  const struct {
    const char* Walk;
    double Lon0, Lat0, Lon1, Lat1;
    bool CrossesBorder;
  } cases[] = {
      {"Tokyo (Chofu) to Kanagawa (Yokohama)", 139.54, 35.66, 139.60, 35.47, true},
      {"Aichi (Nagoya) to Gifu (Gifu city)", 136.91, 35.18, 136.76, 35.42, true},
      {"Osaka (Osaka city) to Nara (Tenri)", 135.50, 34.66, 135.84, 34.60, true},
      {"Fukuoka to Saga", 130.40, 33.59, 130.30, 33.26, true},
      {"within Hokkaido: Sapporo to Asahikawa", 141.35, 43.06, 142.36, 43.77, false},
      {"within Nagano: Nagano city to Matsumoto", 138.19, 36.65, 137.97, 36.24, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Walk);
    const TPoint a = LatLonToMapXY({float(c.Lon0), float(c.Lat0)});
    const TPoint b = LatLonToMapXY({float(c.Lon1), float(c.Lat1)});
    EXPECT_EQ(MapKind(MapData().pixel(a.X, a.Y)), TKind::Japan);
    EXPECT_EQ(MapKind(MapData().pixel(b.X, b.Y)), TKind::Japan);
    // Both ends must lie off a border, or the walk would count its own start or end as a crossing
    // and the "within" cases would fail for the wrong reason.
    EXPECT_EQ(qRed(MapData().pixel(a.X, a.Y)), 0) << "start is not inside its prefecture";
    EXPECT_EQ(qRed(MapData().pixel(b.X, b.Y)), 0) << "end is not inside its prefecture";
    // Four samples per pixel of the longer axis, so neither coordinate moves more than a quarter
    // pixel per sample and no row or column is jumped over. For a walk of 10 by 4 pixels that
    // makes 40 steps. The two ends must project to different pixels, because steps is also the
    // divisor below.
    const int steps = std::max(std::abs(b.X - a.X), std::abs(b.Y - a.Y)) * 4;
    bool border = false;
    for (int i = 0; i <= steps; ++i) {
      // The product is a double before the division, so the fraction survives until lround. With a
      // distance of -3 and 12 steps, sample 1 is at -0.25 and stays on the start column, sample 2
      // is at -0.5 and moves to the next.
      const int x = a.X + int(std::lround(double(b.X - a.X) * i / steps));
      const int y = a.Y + int(std::lround(double(b.Y - a.Y) * i / steps));
      const QRgb px = MapData().pixel(x, y);
      // The kind is checked as well as red, because foreign land also uses the red channel and
      // would otherwise look like a border.
      if (MapKind(px) == TKind::Japan && qRed(px) > 0) border = true;
    }
    EXPECT_EQ(border, c.CrossesBorder);
  }
}

TEST(ShadeImages, WorldMapIsOpaqueLandAndSeaOnly) {
  const QImage& world = WorldMap();
  ASSERT_FALSE(world.isNull());
  int bad = 0, land = 0, sea = 0;
  for (int y = 0; y < world.height(); ++y)
    for (int x = 0; x < world.width(); ++x) {
      const QRgb c = world.pixel(x, y);
      const int g = qGreen(c), b = qBlue(c);
      // The two conditions exclude each other, as each needs the other's channel to be 0. So
      // isLand == isSea below means that the pixel is neither, for example black or a level under
      // its minimum.
      const bool isLand = g >= 9 && b == 0, isSea = b >= 6 && g == 0;
      if (qAlpha(c) != 255 || qRed(c) != 0 || isLand == isSea) ++bad;
      land += isLand;
      sea += isSea;
    }
  EXPECT_EQ(bad, 0);
  // Land is a bit under a third of the map between 56 S and 84 N.
  EXPECT_GT(land, world.width() * world.height() / 5);
  // On 1440 x 932 = 1342080 pixels the bounds are more than 268416 land pixels and more than
  // 671040 sea pixels.
  EXPECT_GT(sea, world.width() * world.height() / 2);
}

// Places on both sides of the 180 degree meridian are included, so an error in how the projection
// wraps longitudes shows up as land and sea changing places.
TEST(ShadeImages, WorldMapAgreesWithGeography) {
  const struct {
    const char* Place;
    double Lon, Lat;
    bool Land;
  } cases[] = {
      {"Sahara", 10.0, 23.0, true},
      {"Sydney", 151.0, -33.8, true},
      {"Tokyo", 139.69, 35.69, true},
      {"Siberia", 100.0, 62.0, true},
      {"Chukotka east of the date line", -178.0, 67.5, true},
      {"Alaska", -150.0, 64.0, true},
      {"Amazon", -60.0, -5.0, true},
      {"Greenland", -40.0, 72.0, true},
      {"mid-Pacific", -150.0, 10.0, false},
      {"Pacific at the date line", 180.0, 0.5, false},
      {"North Atlantic", -40.0, 35.0, false},
      {"Indian Ocean", 80.0, -20.0, false},
      {"Tasman Sea", 160.0, -40.0, false},
      {"Arctic Ocean north of Chukotka", -172.0, 75.0, false},
      {"Hudson Bay", -86.0, 59.0, false},
      {"Norwegian Sea", 2.0, 68.0, false},
      {"Bering Sea", -178.0, 58.0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Place);
    const TPoint p = LatLonToWorldXY({float(c.Lon), float(c.Lat)});
    const QRgb px = WorldMap().pixel(p.X, p.Y);
    // Both channels are checked for each place: land must have green and no blue, sea the reverse.
    // A pixel with neither fails one of the two.
    EXPECT_EQ(qGreen(px) > 0, c.Land) << "at " << p.X << "," << p.Y;
    EXPECT_EQ(qBlue(px) > 0, !c.Land) << "at " << p.X << "," << p.Y;
  }
}

TEST(IconSet, EveryIconExistsAtItsSize) {
  // Sizes are in stored pixels: icons whose name ends in _16 or _18 are drawn at twice that
  // number, 32 or 36, while the _64 ones are 64.
  const struct {
    const char* Name;
    int Width, Height;
  } icons[] = {
      {"Epicenter_18", 36, 36},
      {"Location_Red_18", 36, 36},
      {"Home_Red_18", 36, 36},
      {"Shindo_0_64", 64, 64},
      {"Shindo_-_64", 64, 64},
      {"Shindo_00_64", 64, 64},
      {"Shindo_1_64", 64, 64},
      {"Shindo_2_64", 64, 64},
      {"Shindo_3_64", 64, 64},
      {"Shindo_4_64", 64, 64},
      {"Shindo_5-_64", 64, 64},
      {"Shindo_5+_64", 64, 64},
      {"Shindo_6-_64", 64, 64},
      {"Shindo_6+_64", 64, 64},
      {"Shindo_7_64", 64, 64},
      {"EpiCenterInfo_64", 64, 64},
      {"FarEq_64", 64, 64},
      {"Shindo_Info_64", 64, 64},
      {"Shindo_Training_64", 64, 64},
      {"NiedWhite", 112, 30},
      {"NoImage2", 320, 240},
      {"Apply_16", 32, 32},
      {"Apply_Off_16", 32, 32},
      {"Cancel_16", 32, 32},
      {"Cancel_Off_16", 32, 32},
      {"ColorPicker_16", 32, 32},
      {"Folder_16", 32, 32},
      {"FileText_16", 32, 32},
      {"FilePicture_16", 32, 32},
      {"Reveal_16", 32, 32},
      {"ScrollLeft_16", 32, 32},
      {"ScrollRight_16", 32, 32},
      {"Back_16", 32, 32},
      {"Menu_16", 32, 32},
      {"Close_16", 32, 32},
      {"Minimize_16", 32, 32},
      {"MapMove_16", 32, 32},
      {"Camera_16", 32, 32},
      {"Link_16", 32, 32},
      {"LinkNew_16", 32, 32},
      {"Refresh_16", 32, 32},
      {"List_16", 32, 32},
      {"Location_16", 32, 32},
      {"Search_16", 32, 32},
      {"Up_16", 32, 32},
      {"Delete_16", 32, 32},
      {"Copy_16", 32, 32},
      {"Save_16", 32, 32},
      {"AutoLevel_16", 32, 32},
      {"First_16", 32, 32},
      {"Previous_16", 32, 32},
      {"Play_16", 32, 32},
      {"Stop_16", 32, 32},
      {"Next_16", 32, 32},
      {"Last_16", 32, 32},
      {"Plus_16", 32, 32},
      {"Minus_16", 32, 32},
      {"Clear_16", 32, 32},
  };
  for (const auto& icon : icons) {
    SCOPED_TRACE(icon.Name);
    QImage image;
    LoadBitmapFromResource(QString::fromLatin1(icon.Name), &image);
    // A fatal check leaves the whole test, so the icons after the first one that can't be loaded
    // are not looked at in that run.
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(icon.Width, icon.Height));
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) drawn += qAlpha(image.pixel(x, y)) > 0;
    // At least a twentieth of the pixels must not be fully transparent: for a 32 x 32 icon that is
    // more than 51 of 1024. This catches an image that has the right size but shows next to
    // nothing.
    EXPECT_GT(drawn, image.width() * image.height() / 20) << "icon is (nearly) empty";
  }
}

TEST(IconSet, IntensityGlyphsHaveDistinctClassColours) {
  // A glyph's tile colour, sampled inside the rim away from the class text, tells the
  // classes apart at a glance: no two of the eleven classes may share it.
  const char* classes[] = {"Shindo_-_64",  "Shindo_00_64", "Shindo_1_64",  "Shindo_2_64",  "Shindo_3_64", "Shindo_4_64",
                           "Shindo_5-_64", "Shindo_5+_64", "Shindo_6-_64", "Shindo_6+_64", "Shindo_7_64"};
  std::set<QRgb> colours;
  for (const char* name : classes) {
    QImage image;
    LoadBitmapFromResource(QString::fromLatin1(name), &image);
    ASSERT_FALSE(image.isNull()) << name;
    // Near the left edge at half height of a 64 x 64 glyph. The sample has to be opaque, or it
    // would not be the plain colour of the tile.
    const QRgb c = image.pixel(6, 32);
    EXPECT_EQ(qAlpha(c), 255) << name;
    colours.insert(c);
  }
  // The set drops duplicates, so its size equals the number of names only when all the sampled
  // colours differ.
  EXPECT_EQ(colours.size(), std::size(classes));
  // Two anchors of the familiar scale: 5弱 is yellow, 7 is purple-red.
  QImage five, seven;
  LoadBitmapFromResource(QStringLiteral("Shindo_5-_64"), &five);
  LoadBitmapFromResource(QStringLiteral("Shindo_7_64"), &seven);
  const QRgb y = five.pixel(6, 32), p = seven.pixel(6, 32);
  EXPECT_TRUE(qRed(y) > 200 && qGreen(y) > 200 && qBlue(y) < 60);
  EXPECT_TRUE(qRed(p) > 150 && qGreen(p) < 40 && qBlue(p) > 60);
}

TEST(IconSet, MarkersSitOnTheirAnchorPoints) {
  // The location pin is placed by the middle of its bottom edge, the home mark and the
  // epicentre by their centre: those pixels must be painted.
  const struct {
    const char* Name;
    int X, Y;
  } anchors[] = {{"Location_Red_18", 18, 34}, {"Home_Red_18", 18, 18}, {"Epicenter_18", 18, 18}};
  for (const auto& a : anchors) {
    SCOPED_TRACE(a.Name);
    QImage image;
    LoadBitmapFromResource(QString::fromLatin1(a.Name), &image);
    ASSERT_FALSE(image.isNull());
    // More than half opaque is enough, which leaves room for smoothed edges. The pin's point is at
    // row 34 of 36, one above the last row.
    EXPECT_GT(qAlpha(image.pixel(a.X, a.Y)), 128);
  }
}

TEST(IconSet, ScaleMarkIsWhiteOnTransparent) {
  // It is drawn over the scale panel's own background, so it carries no colour of its own.
  QImage image;
  LoadBitmapFromResource(QStringLiteral("NiedWhite"), &image);
  ASSERT_FALSE(image.isNull());
  int coloured = 0, opaque = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      // A fully transparent pixel shows no colour, so its RGB value does not matter. Partly
      // transparent edge pixels are still checked for white, with a tolerance of 5 levels.
      if (qAlpha(c) == 0) continue;
      if (qAlpha(c) == 255) ++opaque;
      if (qRed(c) < 250 || qGreen(c) < 250 || qBlue(c) < 250) ++coloured;
    }
  EXPECT_EQ(coloured, 0);
  EXPECT_GT(opaque, 50);
  // Without this corner check, a solid white rectangle would pass both counts above.
  EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
}
