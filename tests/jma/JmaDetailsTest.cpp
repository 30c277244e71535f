/*
 * Checks the way from a JMA report document to the details page: bytes become a record, the
 * record's intensity text becomes a tree, the tree becomes map entries, and these become a cropped
 * picture, summary rows and text lines. ReportOf builds the full record most data-driven tests
 * start from, while the table-driven tests fill a record or entry by hand so that each number can
 * be worked out. Plain one-colour maps stand in for the real ones, so that every differing pixel
 * was drawn. The last two tests cover the conversion of XML telegrams into the same JSON shape,
 * including the limits at which it refuses.
 */
#include "DateTimeUtils.h"
#include "JmaTestSupport.h"
#include "SeismicCalc.h"
#include "TJmaDetails.h"
#include "TJmaEqList.h"
#include "TJmaImages.h"
#include "TJmaMapDrawer.h"
#include "TJmaTelegram.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <map>

using namespace JmaDetails;

namespace {

// The names, codes and counts expected in the tests below belong to this one document and change
// with it.
const QString BigVXSE53 = QStringLiteral("bosai/20210218214600_20210218214309_VXSE53_1.json");

// The report as the list builds it from its list entry, completed from its detail document.
TJmaRec ReportOf(const QString& name) {
  // The same bytes are used twice: parsed here to make the list entry, then read again by
  // ReadDetails for the comments and the intensities. Text that is no JSON makes parse throw,
  // which ends the test before the expectation below.
  const QByteArray text = JmaTestFile(name);
  const auto bosai = nlohmann::ordered_json::parse(text.toStdString());
  TJsonText entry;
  // The entry goes through its printed text because the list reader works on a TJsonText, not on
  // the nlohmann document that ListItem returns.
  entry.Parse(QByteArray::fromStdString(JmaTelegram::ListItem(bosai, name.section(u'/', -1)).dump()));
  auto rec = JmaEqList::RecordOfItem(entry, entry.Root());
  // The null test comes first, so ReadDetails never gets a record that was not made.
  EXPECT_TRUE(rec && ReadDetails(text, *rec)) << name.toStdString();
  // After a failure the caller gets an empty record, so it goes on to its own expectations instead
  // of through a null pointer.
  return rec ? *rec : TJmaRec{};
}

// The size matters: the expected regions below are held to a map 960 wide and 970 high, as in the
// bottom-right case ending at {960, 970}.
QImage BlankMap() {
  QImage map(960, 970, QImage::Format_ARGB32_Premultiplied);
  map.fill(Qt::white);
  return map;
}

// Right and bottom are exclusive, so {0, 0, 320, 160} holds (319, 159) but not (320, 160).
bool Holds(const TMapRegion& r, TPoint p) { return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom; }

class JmaDetailsTest : public ::testing::Test {
 protected:
  // The map tests look area codes up in this list and some use the found point unchecked, so an
  // empty list is reported here first.
  static void SetUpTestSuite() { ASSERT_FALSE(BuiltInAreas().empty()); }
};

}  // namespace

TEST_F(JmaDetailsTest, AnIntensityReportReadsIntoCommentsAndAFourLevelTree) {
  const TJmaRec rec = ReportOf(BigVXSE53);
  EXPECT_EQ(rec.ReportType, rtNormal);
  EXPECT_EQ(rec.Comments[0], QStringLiteral("この地震による津波の心配はありません。"));
  EXPECT_EQ(rec.Comments[1], QStringLiteral("＊印は気象庁以外の震度観測点についての情報です。"));
  EXPECT_EQ(rec.Comments[3], QStringLiteral("１８日２１時４３分ころ、地震がありました。"));
  const auto tree = IntensityTree(rec.Intensity);
  ASSERT_EQ(tree.size(), 3u);
  EXPECT_EQ(tree[0].Name, QStringLiteral("宮城県"));
  // A prefecture is a level 1 heading without an intensity glyph, shown as -1; the levels below it
  // carry one.
  EXPECT_EQ(tree[0].Glyph, -1);
  const TTreeNode& area = tree[0].Children.at(0);
  EXPECT_EQ(area.Name, QStringLiteral("宮城県南部"));
  EXPECT_EQ(area.AreaCode, 221);
  EXPECT_EQ(area.Glyph, ShindoToIconIndex(2.0f));
  const TTreeNode& city = area.Children.at(0);
  EXPECT_EQ(city.Name, QStringLiteral("岩沼市"));
  EXPECT_EQ(city.Level, 3);
  ASSERT_EQ(city.Children.size(), 1u);
  EXPECT_EQ(city.Children[0].Name, QStringLiteral("岩沼市桜＊"));
  EXPECT_EQ(city.Children[0].Level, 4);
  const auto entries = MapEntries(tree);
  // The map entries are the tree's areas, flattened in tree order: three prefectures hold six
  // areas here, and the last belongs to the third prefecture.
  ASSERT_EQ(entries.size(), 6u);
  EXPECT_EQ(entries[5].Caption, QStringLiteral("岩手県内陸南部"));
  EXPECT_EQ(entries[5].AreaCode, 213);
}

TEST_F(JmaDetailsTest, TheIntensityMapRegionHoldsEveryPlacedAreaAndIsAtLeast320By160) {
  const TJmaRec rec = ReportOf(BigVXSE53);
  // This must be a named, changeable vector: drawing writes each area's point into its entry's
  // DispXY, which is read back below.
  std::vector<TShindListRec> entries = MapEntries(IntensityTree(rec.Intensity));
  const QImage map = BlankMap();
  const JmaMapDrawer::TMapNow now = JmaMapDrawer::DrawMapNow(entries, rec.Epicenter, map, JmaMapDrawer::AreaPointsOf(BuiltInAreas()));
  ASSERT_FALSE(now.Bitmap.isNull());
  EXPECT_GE(now.Region.Width(), 320);
  EXPECT_GE(now.Region.Height(), 160);
  for (const TShindListRec& e : entries) {
    const auto at = JmaMapDrawer::AreaPointsOf(BuiltInAreas())(e.AreaCode);
    ASSERT_TRUE(at) << e.AreaCode;
    EXPECT_EQ(e.DispXY, *at);
    EXPECT_TRUE(Holds(now.Region, *at)) << e.Caption.toStdString();
    // A glyph is 18 x 18 and centred on the area's point, so it starts 9 pixels left of and above
    // it. The same square of the untouched map is the comparison.
    const QImage square = now.Bitmap.copy(at->X - 9, at->Y - 9, 18, 18);
    EXPECT_NE(square, map.copy(at->X - 9, at->Y - 9, 18, 18)) << "no glyph on " << e.Caption.toStdString();
  }
  // The epicentre counts towards the region too, not only the areas.
  EXPECT_TRUE(Holds(now.Region, LatLonToMapXY(rec.Epicenter)));
  // Fitted to a 320 x 160 picture the region keeps the picture's proportions.
  TMapRegion fitted;
  const QImage picture = JmaMapDrawer::DrawShindo(rec, MapEntries(IntensityTree(rec.Intensity)), map, QSizeF(320, 160),
                                                  JmaMapDrawer::AreaPointsOf(BuiltInAreas()), &fitted);
  // The picture is the region cut out at its own size, not scaled to 320 x 160. Whole-pixel edges
  // keep the ratio from being exactly 2, hence the tolerance of 0.02.
  EXPECT_EQ(picture.size(), QSize(fitted.Width(), fitted.Height()));
  EXPECT_NEAR(double(fitted.Width()) / fitted.Height(), 2.0, 0.02);
}

TEST_F(JmaDetailsTest, AnUnknownAreaIsInTheTreeButNeitherDrawnNorWidensTheRegion) {
  TJmaRec rec = ReportOf(BigVXSE53);
  // The northernmost area turns into a code the area list does not know.
  rec.Intensity.replace(QStringLiteral("\"213\""), QStringLiteral("\"999\""));
  // The record keeps the intensities as JSON text that is parsed when the tree is built, so
  // editing the text is enough. The quotes in the search text keep it from matching 213 inside a
  // longer number.
  const auto tree = IntensityTree(rec.Intensity);
  ASSERT_EQ(tree.size(), 3u);
  EXPECT_EQ(tree[2].Children.at(0).Name, QStringLiteral("岩手県内陸南部"));
  EXPECT_EQ(tree[2].Children.at(0).AreaCode, 999);

  std::vector<TShindListRec> entries = MapEntries(tree);
  const auto now = JmaMapDrawer::DrawMapNow(entries, rec.Epicenter, BlankMap(), JmaMapDrawer::AreaPointsOf(BuiltInAreas()));
  for (const TShindListRec& e : entries)
    if (e.AreaCode == 999) {
      // An area without a point is left at 0, 0. That is also a real map position, which is why
      // the corner is compared with a blank map further down.
      EXPECT_EQ(e.DispXY, (TPoint{0, 0}));
    }
  // The region is that of the other areas alone.
  std::vector<TShindListRec> known = MapEntries(tree);
  std::erase_if(known, [](const TShindListRec& e) { return e.AreaCode == 999; });
  const auto without = JmaMapDrawer::DrawMapNow(known, rec.Epicenter, BlankMap(), JmaMapDrawer::AreaPointsOf(BuiltInAreas()));
  // Had the unknown area counted as a point at 0, 0, it would have pulled the region to the
  // top-left corner and the two would differ.
  EXPECT_EQ(now.Region, without.Region);
  // And nothing is drawn where the area lies, nor in the map's corner.
  const TPoint iwate = *JmaMapDrawer::AreaPointsOf(BuiltInAreas())(213);
  // The point is looked up under the real code 213, since 999 has none.
  EXPECT_EQ(now.Bitmap.copy(iwate.X - 9, iwate.Y - 9, 18, 18), BlankMap().copy(iwate.X - 9, iwate.Y - 9, 18, 18));
  EXPECT_EQ(now.Bitmap.copy(0, 0, 18, 18), BlankMap().copy(0, 0, 18, 18));
}

TEST_F(JmaDetailsTest, StrongerIntensitiesLieOnTopOfWeakerOnes) {
  // Three areas on one point, listed weakest last: the 7 must end on top.
  std::vector<TShindListRec> entries(3);
  // The strongest comes first in the list, so drawing in plain list order would leave the 1 on top
  // and fail the pixel comparison.
  entries[0].ImageIndex = 11;  // 7
  entries[1].ImageIndex = 10;  // 6強
  entries[2].ImageIndex = 3;   // 1
  for (int i = 0; i < 3; ++i) entries[size_t(i)].AreaCode = 100 + i;
  // The lookup ignores the code, so the three different areas fall on the same spot.
  const auto samePoint = [](int) { return std::optional<TPoint>(TPoint{400, 400}); };
  const auto now = JmaMapDrawer::DrawMapNow(entries, TPointF{0, 0}, BlankMap(), samePoint);
  QImage alone = BlankMap();
  {
    // The inner block ends the painter before the image's pixels are read.
    QPainter p(&alone);
    // The glyph is scaled to 18 x 18 here, so the smoothing has to match the map drawer's or the
    // pixels would differ although the order is right.
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // 391 is 400 - 9, the top-left corner of a glyph centred on the shared point.
    p.drawImage(QRect(391, 391, 18, 18), JmaImages::Glyph(11));
  }
  // Inside the glyph's rounded edge, where the ones beneath cannot show through.
  for (int y = 395; y < 406; y += 2)
    for (int x = 395; x < 406; x += 2) ASSERT_EQ(now.Bitmap.pixel(x, y), alone.pixel(x, y)) << x << "," << y;
}

TEST_F(JmaDetailsTest, RegionsGrowToTheLeastSizeAndStayOnTheMap) {
  struct Case {
    const char* name;
    TPoint area;
    // One point grows to 320 x 160 around itself: 500 - 160 = 340 and 500 - 80 = 420. Where that
    // leaves the map the region is moved, not cut: for (955, 965) the right edge would be 1115, so
    // it moves back to 640..960, and the bottom edge 1045 moves back to 810..970.
    TMapRegion expected;
  } cases[] = {
      {"middle", {500, 500}, {340, 420, 660, 580}},
      {"top-left corner", {5, 5}, {0, 0, 320, 160}},
      {"bottom-right corner", {955, 965}, {640, 810, 960, 970}},
      {"odd width", {500, 17}, {340, 0, 660, 160}},
  };
  for (const Case& c : cases) {
    std::vector<TShindListRec> entries(1);
    entries[0].ImageIndex = 5;
    entries[0].AreaCode = 1;
    // An epicentre of 0, 0 means no position. If it counted as a point, the region would not stay
    // centred on the single area.
    const auto now = JmaMapDrawer::DrawMapNow(entries, TPointF{0, 0}, BlankMap(),
                                              [&](int) { return std::optional<TPoint>(c.area); });
    EXPECT_EQ(now.Region, c.expected) << c.name << ": " << now.Region.Left << "," << now.Region.Top << ","
                                      << now.Region.Right << "," << now.Region.Bottom;
  }
}

TEST_F(JmaDetailsTest, EpicentreRegionsFitThePictureAfterTheQuarterShift) {
  const QSize map(960, 970);
  struct Case {
    const char* name;
    TReportType type;
    TMapRegion region;
    QSizeF picture;
    TMapRegion expected;
  } cases[] = {
      // Same proportions: only the quarter shift (80).
      {"shift only", rtNormal, {400, 400, 720, 560}, {320, 160}, {320, 400, 640, 560}},
      // A wider picture: 3 x 160 = 480 wide, 80 more on each side after the shift.
      {"wider picture", rtNormal, {400, 400, 720, 560}, {480, 160}, {240, 400, 720, 560}},
      // A taller region: 400 x 400 to 2:1 takes no height but 400 more width.
      {"taller region", rtEpicenterOnly, {300, 300, 700, 700}, {320, 160}, {0, 300, 800, 700}},
      // A wide region: 640 x 160 to 2:1 grows 80 up and down.
      {"wider region", rtIntensityOnly, {200, 400, 840, 560}, {320, 160}, {40, 320, 680, 640}},
      // The shift would leave the map: the region stays on it.
      {"at the left edge", rtNormal, {0, 0, 320, 160}, {320, 160}, {0, 0, 320, 160}},
      // At the bottom the vertical growth is moved back up.
      {"at the bottom", rtNormal, {300, 890, 940, 970}, {320, 160}, {140, 650, 780, 970}},
      // Teleseisms keep their region.
      {"teleseism", rtTeleseism, {400, 400, 720, 560}, {480, 160}, {400, 400, 720, 560}},
  };
  for (const Case& c : cases) {
    // The shift is a quarter of the region's width before it grows. For the wider picture,
    // 400..720 moves by 80 to 320..640 and then grows to 240..720; growing first would move it by
    // 120 and give 200..680. At the bottom, 80 of height must become 320, so 890..970 grows to
    // 770..1090 and is moved up by 120 to 650..970.
    const TMapRegion r = JmaMapDrawer::DrawEpicenter(c.type, c.region, c.picture, map);
    EXPECT_EQ(r, c.expected) << c.name << ": " << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom;
  }
}

TEST_F(JmaDetailsTest, EpicentrePicturesNeedAnEpicentreOnTheMap) {
  TJmaRec rec;
  rec.ReportType = rtEpicenterOnly;
  struct Case {
    TPointF epicenter;  // longitude, latitude
    bool picture;
  } cases[] = {{{141.6f, 37.5f}, true}, {{100.5f, -0.4f}, false}, {{0.0f, 0.0f}, false}, {{170.0f, 50.0f}, false}};
  for (const Case& c : cases) {
    rec.Epicenter = c.epicenter;
    TMapRegion region;
    // No map entries are passed: an epicentre-only report gets its picture from the epicentre
    // alone.
    const QImage image = JmaMapDrawer::DrawShindo(rec, {}, BlankMap(), QSizeF(320, 160), JmaMapDrawer::AreaPointsOf(BuiltInAreas()), &region);
    // A null image is the sign for no picture, both for a point beyond the map's edges and for 0,
    // 0, the missing position.
    EXPECT_EQ(!image.isNull(), c.picture) << c.epicenter.X << "," << c.epicenter.Y;
    if (c.picture) {
      EXPECT_NEAR(double(region.Width()) / region.Height(), 2.0, 0.02);
    }
  }
}

TEST_F(JmaDetailsTest, TheWorldMapShowsLatitudesFromMinus56To83) {
  QImage world(1440, 932, QImage::Format_ARGB32_Premultiplied);
  world.fill(Qt::blue);
  TJmaRec rec;
  rec.ReportType = rtTeleseism;
  struct Case {
    // Latitude comes first in this table, but TPointF takes longitude as X, so the two change
    // places when the record is filled.
    float lat, lon;
    bool picture;
  } cases[] = {{-5.1f, 151.3f, true}, {56.7f, 161.4f, true}, {-60.0f, 151.3f, false}, {84.0f, 10.0f, false},
               {-55.5f, -70.0f, true}, {0.0f, -179.0f, true}, {0.0f, 0.0f, false} /* no position */};
  for (const Case& c : cases) {
    rec.Epicenter = TPointF{c.lon, c.lat};
    TMapRegion r;
    const QImage image = JmaMapDrawer::DrawWorldMap(rec, world, QSizeF(320, 160), &r);
    // The check is fatal because the pixel test below needs an image.
    ASSERT_EQ(!image.isNull(), c.picture) << c.lat;
    if (!c.picture) continue;
    // The picture's size grown by a quarter on each side, and on the map.
    EXPECT_EQ(image.size(), QSize(480, 240)) << c.lat;
    // Near an edge, as at longitude -179 or latitude -55.5, the region is moved inwards instead of
    // cut, because the size has to stay 480 x 240 as well.
    EXPECT_TRUE(r.Left >= 0 && r.Top >= 0 && r.Right <= 1440 && r.Bottom <= 932) << c.lat;
    // This point is on the whole world map; subtracting the region's left and top turns it into a
    // position in the cut-out picture. The map is plain blue, so another colour there is the mark.
    const TPoint p = LatLonToWorldXY(rec.Epicenter);
    EXPECT_NE(image.pixel(p.X - r.Left, p.Y - r.Top), qRgb(0, 0, 255)) << "epicentre mark at " << c.lat;
  }
}

TEST_F(JmaDetailsTest, SummaryRowsOfEachKindOfReport) {
  TJmaRec rec;
  rec.OriginTime = EncodeDateTime(2021, 2, 18, 21, 42);
  // The two times differ by four minutes so that the rows show which one was used: 21:46 appears
  // only for other information, 21:42 for the rest.
  rec.ReportTime = EncodeDateTime(2021, 2, 18, 21, 46);
  rec.EpicenterName = QStringLiteral("福島県沖");
  rec.EpicenterCode = 289;
  rec.Epicenter = TPointF{141.6f, 37.5f};
  rec.Depth = QStringLiteral("60km");
  rec.Magnitude = 4.3f;
  rec.MaxIntesity = QStringLiteral("2");
  struct Case {
    const char* name;
    std::function<void(TJmaRec&)> change;
    std::array<const char*, 4> rows;
  } cases[] = {
      {"normal", [](TJmaRec&) {}, {"2021-02-18 21:42", "福島県沖 (289)", "37.5N 141.6E 60km", "M4.3   最大 2"}},
      {"detailed name", [](TJmaRec& r) { r.DetailedName = QStringLiteral("福島県東方沖"); },
       {"2021-02-18 21:42", "福島県沖 (福島県東方沖)", "37.5N 141.6E 60km", "M4.3   最大 2"}},
      {"no code", [](TJmaRec& r) { r.EpicenterCode = 0; }, {"2021-02-18 21:42", "福島県沖", "37.5N 141.6E 60km", "M4.3   最大 2"}},
      {"south and west, no magnitude",
       [](TJmaRec& r) {
         // The sign becomes a letter: longitude -70.5 gives 70.5W and latitude -33.2 gives 33.2S.
         // A magnitude of 0 means unknown and prints as a dash, and an empty intensity leaves out
         // its label. In the case after this one, a latitude of exactly 0 is left out altogether.
         r.Epicenter = TPointF{-70.5f, -33.2f};
         r.Magnitude = 0;
         r.MaxIntesity.clear();
       },
       {"2021-02-18 21:42", "福島県沖 (289)", "33.2S 70.5W 60km", "-  "}},
      {"on the equator", [](TJmaRec& r) { r.Epicenter = TPointF{100.5f, 0.0f}; },
       {"2021-02-18 21:42", "福島県沖 (289)", "100.5E 60km", "M4.3   最大 2"}},
      {"other information", [](TJmaRec& r) { r.ReportType = rtOthers; }, {"2021/02/18 21:46", "", "", ""}},
      {"a point off the globe",
       [](TJmaRec& r) { JmaEqList::ParseCod(QStringLiteral("+9999.9+9999.9-99999999/"), r); },
       {"2021-02-18 21:42", "福島県沖 (289)", "-", "M4.3   最大 2"}},
  };
  for (const Case& c : cases) {
    // Each case changes its own copy, so no change reaches the next case.
    TJmaRec r = rec;
    c.change(r);
    const auto rows = SummaryRows(r);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(rows[i], QString::fromUtf8(c.rows[i])) << c.name << " row " << i;
  }
}

TEST_F(JmaDetailsTest, EachReportTypeHasItsCommentPictureAndLowerView) {
  TJmaRec rec;
  rec.OriginTime = EncodeDateTime(2021, 2, 18, 21, 42);
  rec.EpicenterName = QStringLiteral("福島県沖");
  // Short marks show which comment lands where: c1 is Comments[0] and c4 is Comments[3].
  rec.Comments = {QStringLiteral("c1"), QStringLiteral("c2"), QStringLiteral("c3"), QStringLiteral("c4")};
  struct Case {
    TReportType type;
    const char* comment;
    // The order is not that of the array: the fourth comment leads, then the second and the third,
    // with an empty line between. A teleseism leaves out the second.
    QStringList lines;
    TPictureKind picture;
    TLowerView lower;
    bool infoBox;
  } cases[] = {
      {rtOthers, "", {"c4", "", "c2", "", "c3"}, TPictureKind::Placeholder, TLowerView::Text, false},
      {rtEpicenterOnly, "c1", {}, TPictureKind::Epicenter, TLowerView::Text, true},
      {rtTeleseism, "c1", {"c4", "", "c3"}, TPictureKind::WorldMap, TLowerView::Text, true},
      {rtEpicenterChanged, "c1", {"c4", "", "c2", "", "c3"}, TPictureKind::Epicenter, TLowerView::Text, true},
      {rtNormal, "c1", {}, TPictureKind::IntensityMap, TLowerView::Tree, true},
      {rtIntensityOnly, "c1", {}, TPictureKind::IntensityMap, TLowerView::Tree, true},
  };
  for (const Case& c : cases) {
    rec.ReportType = c.type;
    const TDetailsView view = ViewOf(rec);
    EXPECT_EQ(view.Comment, QString::fromUtf8(c.comment)) << c.type;
    EXPECT_EQ(view.TextLines, c.lines) << c.type;
    EXPECT_EQ(view.Picture, c.picture) << c.type;
    EXPECT_EQ(view.Lower, c.lower) << c.type;
    EXPECT_EQ(view.InfoBox, c.infoBox) << c.type;
  }
  // Empty texts leave no gaps; a teleseism always ends with comment 3's line.
  rec.Comments = {QString(), QString(), QStringLiteral("c3"), QString()};
  rec.ReportType = rtEpicenterChanged;
  // With only the third comment present, the separators of the missing ones must go too, or the
  // list would begin with empty lines.
  EXPECT_EQ(ViewOf(rec).TextLines, QStringList({QStringLiteral("c3")}));
  rec.ReportType = rtTeleseism;
  EXPECT_EQ(ViewOf(rec).TextLines, QStringList({QStringLiteral("c3")}));
}

TEST_F(JmaDetailsTest, BadDetailDocumentsChangeNothingAndAreLogged) {
  TTempAppFolder folder;
  const QByteArray good = JmaTestFile(BigVXSE53);
  // The record starts filled from another report, so a field wiped or half overwritten by a failed
  // read shows up as a difference.
  const TJmaRec before = ReportOf(QStringLiteral("bosai/20210218165300_20210218165103_VXSE53_1.json"));
  struct Case {
    const char* name;
    // Valid JSON is not enough: an array at the top is refused just like broken text.
    QByteArray text;
  } cases[] = {{"not JSON", "<html>503</html>"}, {"truncated", good.left(good.size() / 3)}, {"an array", "[1,2]"}};
  for (const Case& c : cases) {
    TJmaRec rec = before;
    EXPECT_FALSE(ReadDetails(c.text, rec)) << c.name;
    EXPECT_EQ(rec.Comments, before.Comments) << c.name;
    EXPECT_EQ(rec.Intensity, before.Intensity) << c.name;
  }
  // One log entry per refused document. The count holds only while the log has no such entries
  // from elsewhere, and it must be taken before the reads below.
  EXPECT_EQ(ErrorLogText().count(QStringLiteral("TJmaDetailsForm.GetDetails:")), 3);
  // Members of the wrong type: an intensity that is no array gives an empty tree.
  TJmaRec rec = before;
  // Wrong types deeper inside an object do not fail the read: it succeeds, and the member
  // concerned counts as empty.
  ASSERT_TRUE(ReadDetails(R"({"Body":{"Intensity":{"Observation":{"Pref":{"Name":"x"}}},"Comments":{"FreeFormComment":[1]}}})", rec));
  EXPECT_TRUE(IntensityTree(rec.Intensity).empty());
  EXPECT_TRUE(rec.Comments[2].isEmpty());
  EXPECT_TRUE(IntensityTree(QStringLiteral("[]")).empty());
  EXPECT_TRUE(IntensityTree(QStringLiteral("[{\"Area\":[{\"Name\":\"a\"}]}]")).empty());  // no prefecture name
}

TEST_F(JmaDetailsTest, TelegramsBecomeDocumentsOfJmaShape) {
  QString error;
  // Two kinds of refusal: text that is no whole XML, and below it well-formed XML whose root is
  // not Report. Both give null.
  EXPECT_TRUE(JmaTelegram::ToBosai("<Report><Head>", &error).is_null());
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(JmaTelegram::ToBosai("<Other/>", &error).is_null());
  const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<Report xmlns="http://xml.kishou.go.jp/jmaxml1/"><Control><Title>震源・震度に関する情報</Title></Control>
<Head><Title>震源・震度情報</Title><ReportDateTime>2021-02-18T16:53:00+09:00</ReportDateTime><EventID>20210218165103</EventID>
<Serial>1</Serial><Headline><Text>地震がありました。</Text></Headline></Head>
<Body xmlns:jmx_eb="x"><Earthquake><OriginTime>2021-02-18T16:50:00+09:00</OriginTime><Hypocenter><Area><Name>青森県東方沖</Name>
<Code type="震央地名">285</Code><jmx_eb:Coordinate description="d">+40.9+142.2-50000/</jmx_eb:Coordinate></Area></Hypocenter>
<jmx_eb:Magnitude type="Mj">3.7</jmx_eb:Magnitude></Earthquake>
<Intensity><Observation><MaxInt>2</MaxInt><Pref><Name>青森県</Name><Code>02</Code><MaxInt>2</MaxInt>
<Area><Name>青森県三八上北</Name><Code>202</Code><MaxInt>2</MaxInt><City><Name>階上町</Name><MaxInt>2</MaxInt>
<IntensityStation><Name>階上町道仏＊</Name><Int>2</Int></IntensityStation></City></Area></Pref></Observation></Intensity>
</Body></Report>)";
  const auto bosai = JmaTelegram::ToBosai(xml, &error);
  ASSERT_TRUE(bosai.is_object()) << error.toStdString();
  // Elements become members under their local name, so jmx_eb:Coordinate is found as Coordinate.
  // Their values stay strings: the magnitude is "3.7", not a number.
  EXPECT_EQ(bosai["Head"]["Headline"]["Text"], "地震がありました。");
  EXPECT_EQ(bosai["Body"]["Earthquake"]["Hypocenter"]["Area"]["Coordinate"], "+40.9+142.2-50000/");
  EXPECT_EQ(bosai["Body"]["Earthquake"]["Magnitude"], "3.7");
  // One prefecture, area, city and station each: still arrays, as on JMA's site.
  const auto& pref = bosai["Body"]["Intensity"]["Observation"]["Pref"];
  ASSERT_TRUE(pref.is_array());
  ASSERT_TRUE(pref[0]["Area"].is_array());
  EXPECT_EQ(pref[0]["Area"][0]["City"][0]["IntensityStation"][0]["Int"], "2");
  // The same element name is handled by where it stands: Area under a prefecture is an array, Area
  // under the hypocentre a single object. A rule by name alone would break one of them.
  EXPECT_TRUE(bosai["Body"]["Earthquake"]["Hypocenter"]["Area"].is_object());
  // The name is joined from the telegram: the digits of ReportDateTime (20210218165300), the
  // EventID, the given type and the Serial, 1.
  EXPECT_EQ(JmaTelegram::DetailName(bosai, QStringLiteral("VXSE53")),
            QStringLiteral("20210218165300_20210218165103_VXSE53_1.json"));
  const auto item = JmaTelegram::ListItem(bosai, QStringLiteral("d.json"));
  EXPECT_EQ(item["cod"], "+40.9+142.2-50000/");
  EXPECT_EQ(item["int"][0]["code"], "02");
  EXPECT_EQ(item["at"], "2021-02-18T16:50:00+09:00");
  // The converted document reads as the details page reads JMA's.
  TJmaRec rec;
  ASSERT_TRUE(ReadDetails(QByteArray::fromStdString(bosai.dump()), rec));
  const auto tree = IntensityTree(rec.Intensity);
  ASSERT_EQ(tree.size(), 1u);
  EXPECT_EQ(tree[0].Children[0].Children[0].Children[0].Name, QStringLiteral("階上町道仏＊"));
}

// A telegram nested far deeper than JMA's, or one whose JSON would be huge, is refused
// with a reason instead of exhausting the stack or the memory; one at the limits converts.
TEST_F(JmaDetailsTest, TelegramsBeyondTheDepthAndSizeLimitsAreRefusedWithAReason) {
  const auto nested = [](int levels) {
    QByteArray xml = "<Report><Body>";
    // Each level takes 7 bytes, 3 for the opening and 4 for the closing tag, and 64 more cover the
    // outer elements. A million levels thus need one block of about 7 MB instead of repeated
    // growth.
    xml.reserve(levels * 7 + 64);
    for (int i = 0; i < levels; ++i) xml += "<a>";
    xml += "x";
    for (int i = 0; i < levels; ++i) xml += "</a>";
    return xml + "</Body></Report>";
  };
  // Quotes double as JSON escapes: 9 MB of them would print as 18 MB.
  const QByteArray quotes = "<Report><Body>" + QByteArray(9 << 20, '"') + "</Body></Report>";
  struct TCase {
    const char* Name;
    QByteArray Xml;
    const char* Error;  // empty: converts
  };
  // Body and 31 elements below it make 32 levels, which passes; one more is refused. The two deep
  // cases show that the refusal comes before the depth can exhaust the stack. The last is only 9
  // MB as XML, so its size has to be judged as printed JSON: 9,437,184 quotes take 18,874,368
  // bytes with their backslashes.
  const TCase cases[] = {
      {"31 levels under the body", nested(31), ""},
      {"32 levels under the body", nested(32), "elements nested deeper than 32 levels"},
      {"20,000 levels", nested(20000), "elements nested deeper than 32 levels"},
      {"1,000,000 levels", nested(1000000), "elements nested deeper than 32 levels"},
      {"text that prints as 18 MB", quotes, "larger than 16 MB as JSON"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QString error;
    const auto bosai = JmaTelegram::ToBosai(c.Xml, &error);
    if (*c.Error == 0) {
      ASSERT_TRUE(bosai.is_object()) << error.toStdString();
      // Going down exactly 31 members to the text shows that nothing was dropped at the limit; at
      // throws if the chain is shorter.
      const auto* node = &bosai.at("Body");
      for (int i = 0; i < 31; ++i) node = &node->at("a");
      EXPECT_EQ(*node, "x");
    } else {
      EXPECT_TRUE(bosai.is_null());
      // Only part of the message is compared, so the wording around the reason may change.
      EXPECT_TRUE(error.contains(QLatin1String(c.Error))) << error.toStdString();
    }
  }
}
