/*
 * Feeds JSON documents, whole, damaged or oversized, to TRealTimeDecoder and checks the records
 * that come back. The fixture's helpers build the text and its Decode overloads run it against the
 * current site list. Three outcomes are told apart: a null record when the whole second is
 * dropped, a record with a single member left empty when only that value is unusable, and a full
 * record. The later tests also read the error log, where the decoder's memory of the last fault
 * matters, so the order of calls on one decoder counts.
 */
#include "DateTimeUtils.h"
#include "FeedTestSupport.h"
#include "SeismicCalc.h"
#include "TRealTimeDecoder.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cmath>

namespace {

// Holds one decoder and one site list per test. Tests that need a list of another length replace
// FSites before they decode, as both Decode overloads read it at the time of the call.
class DecoderTest : public ::testing::Test {
 protected:
  // This overload always yields valid UTF-8. A document with stray bytes has to go through the
  // QByteArray overload, which passes them on untouched.
  std::unique_ptr<TKyoshinRec> Decode(const QString& json) { return FDecoder.DecodeRealTimeData(json.toUtf8(), FSites); }
  std::unique_ptr<TKyoshinRec> Decode(const QByteArray& json) { return FDecoder.DecodeRealTimeData(json, FSites); }

  // A list of 100 sites with this configuration id, where the site at index 2 is the user's. Tests
  // on UserSiteRec rely on that index.
  PSiteCatalogue FSites = SyntheticSiteList(100, 20240229000000, 2);
  TRealTimeDecoder FDecoder;
  // A document whose hypoInfo items and psWave items are given as JSON text.
  static QString EewDocument(const QString& hypoItems, const QString& waveItems, const QString& intensity = "abc") {
    // The id equals that of FSites, since a document with a higher id than the list would be
    // refused. The items are pasted in bare, without brackets, so an empty string gives an empty
    // array and several items need their own commas.
    return QStringLiteral(
               "{\"realTimeData\":{\"dataTime\":\"2021-02-13T23:08:33\",\"siteConfigId\":\"20240229000000\","
               "\"intensity\":\"%1\"},\"hypoInfo\":{\"items\":[%2]},\"psWave\":{\"items\":[%3]}}")
        .arg(intensity, hypoItems, waveItems);
  }
  // The extra text must start with a comma, as it follows the last default member. It may repeat
  // latitude or longitude to override them. The id is not escaped, so it must not hold quotes.
  static QString Report(const QString& id, const QString& extra = {}) {
    return QStringLiteral("{\"reportId\":\"%1\",\"latitude\":\"N37.7\",\"longitude\":\"E141.8\"%2}").arg(id, extra);
  }
  // The decoder's error log lands in this folder, which gives each test a log of its own to count
  // lines in.
  TTempAppFolder FFolder;
};

}  // namespace

TEST_F(DecoderTest, IntensityCharactersBecomeSiteCopies) {
  auto rec = Decode(QString::fromUtf8(FeedDocument(QStringLiteral("2021-02-13T23:08:33"), QStringLiteral("aeu"))));
  ASSERT_NE(rec, nullptr);
  EXPECT_DOUBLE_EQ(rec->DateTime, EncodeDateTime(2021, 2, 13, 23, 8, 33));
  EXPECT_DOUBLE_EQ(rec->KyoshinDateTime, rec->DateTime);
  ASSERT_EQ(rec->RealShindo.size(), 3u);
  // A letter's distance from "a" is its scale: "e" gives 4 and "u", the highest, gives 20.
  const struct {
    int scale;
    float shindo;
  } expected[] = {{0, -3.0f}, {4, -3.0f}, {20, 5.0f}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(rec->RealShindo[size_t(i)].Index, i);
    EXPECT_EQ(rec->RealShindo[size_t(i)].Scale, expected[i].scale);
    EXPECT_FLOAT_EQ(rec->RealShindo[size_t(i)].Shindo, expected[i].shindo);
    EXPECT_EQ(rec->RealShindo[size_t(i)].CityName, QStringLiteral("site%1").arg(i));
  }
  // Site 2 is the user's.
  ASSERT_NE(rec->UserSiteRec, nullptr);
  // UserSiteRec points into RealShindo and is not a copy, so anything that reallocates that vector
  // would leave it dangling.
  EXPECT_EQ(rec->UserSiteRec, &rec->RealShindo[2]);
  EXPECT_TRUE(rec->EEWList.empty());
}

// From scale 4 up the result is (scale - 10) / 2, so 13 gives 1.5 and 20 gives 5.0. Lower scales
// are held at -3.0: scale 0 would otherwise come to -5.0.
TEST_F(DecoderTest, ScaleToShindoTable) {
  const struct {
    int scale;
    float shindo;
  } cases[] = {{0, -3.0f}, {4, -3.0f}, {5, -2.5f}, {10, 0.0f}, {13, 1.5f}, {19, 4.5f}, {20, 5.0f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(TRealTimeDecoder::ScaleToShindo(c.scale), c.shindo) << c.scale;
}

// A character outside "a" to "u" yields no record but still uses up its site. Here "v" and the
// backtick are the neighbours just outside the range, and the kana counts as one position although
// it takes three bytes in UTF-8, so "m" belongs to site 6. The user's site 2 is then the second
// record, which shows that it is found by Index and not by place in the vector.
TEST_F(DecoderTest, CharactersWithoutAValueKeepTheOthersInPlace) {
  auto rec = Decode(QString::fromUtf8(FeedDocument(QStringLiteral("2021-02-13T23:08:33"), QString::fromUtf8("kvfAあ`m"))));
  ASSERT_NE(rec, nullptr);
  ASSERT_EQ(rec->RealShindo.size(), 3u);
  EXPECT_EQ(rec->RealShindo[0].Index, 0);
  EXPECT_EQ(rec->RealShindo[1].Index, 2);
  EXPECT_EQ(rec->RealShindo[1].Scale, 5);
  EXPECT_EQ(rec->RealShindo[2].Index, 6);
  EXPECT_EQ(rec->RealShindo[2].Scale, 12);
  EXPECT_EQ(rec->UserSiteRec, &rec->RealShindo[1]);
}

// The dash stands at index 2, the user's site. The other three sites still get their records, so
// callers have to expect a null UserSiteRec beside a filled RealShindo.
TEST_F(DecoderTest, UserSiteWithoutValueGivesNoUserRecord) {
  auto rec = Decode(QString::fromUtf8(FeedDocument(QStringLiteral("2021-02-13T23:08:33"), QStringLiteral("aa-a"))));
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->RealShindo.size(), 3u);
  EXPECT_EQ(rec->UserSiteRec, nullptr);
}

TEST_F(DecoderTest, ARealShapedEewDocument) {
  // The shape of a document served during the EEW of 2021-02-13 (Fukushima-oki M7.1):
  // every value a string, members in the feed's order.
  const QString doc = QStringLiteral(R"({
"realTimeData":{"dataTime":"2021-02-13T23:08:33+09:00","siteConfigId":"20191010150000","intensity":"qcoqpcpoqr"},
"psWave":{"items":[{"latitude":"N37.7","longitude":"E141.8","pRadius":"306.923","sRadius":"164.467"}]},
"hypoInfo":{"items":[{"reportTime":"2021-02-13T23:08:22+09:00","regionCode":"289","regionName":"福島県沖",
"longitude":"E141.8","isCancel":"false","depth":"50km","calcintensity":"6-","isFinal":"false","isTraining":"false",
"latitude":"N37.7","originTime":"2021-02-13T23:07:50+09:00","magnitude":"7.1","reportNum":"18",
"reportId":"20210213230800"}]},
"estShindo":null,"copyright":["National Research Institute for Earth Science and Disaster Resilience","Yahoo Japan Corporation"],
"version":"2.0"})");
  auto rec = Decode(doc);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->RealShindo.size(), 10u);
  ASSERT_EQ(rec->EEWList.size(), 1u);
  const TEEWRec& r = *rec->EEWList[0];
  EXPECT_EQ(r.ReportID, QStringLiteral("20210213230800"));
  EXPECT_EQ(r.ReportNo, 18);
  EXPECT_FALSE(r.IsCancel);
  EXPECT_FALSE(r.IsFinal);
  EXPECT_FALSE(r.IsTraining);
  // The document has no member for an alert, and a calculated intensity of "6-" does not set the
  // flag by itself.
  EXPECT_FALSE(r.IsAlert);
  EXPECT_EQ(r.EpicenterCode, 289);
  EXPECT_EQ(r.EpicenterName, QString::fromUtf8("福島県沖"));
  EXPECT_FLOAT_EQ(r.Epicenter.Y, 37.7f);
  EXPECT_FLOAT_EQ(r.Epicenter.X, 141.8f);
  EXPECT_EQ(r.EpicenterXY, LatLonToMapXY({141.8f, 37.7f}));
  EXPECT_EQ(r.Depth, QStringLiteral("50km"));
  EXPECT_EQ(r.DepthInt, 50);
  EXPECT_FLOAT_EQ(r.Magnitude, 7.1f);
  // A lower half is stored as the number less 0.5, so "6-" becomes 5.5, and MaxShindo is the text
  // of that number, not the label the feed sent.
  EXPECT_FLOAT_EQ(r.MaxShindoSingle, 5.5f);
  EXPECT_EQ(r.MaxShindo, QStringLiteral("5.5"));
  EXPECT_FLOAT_EQ(r.PWaveRadius, 306.923f);
  EXPECT_FLOAT_EQ(r.SWaveRadius, 164.467f);
  EXPECT_FLOAT_EQ(r.PWaveRadiusInMap, float(RadiusToMapPixels({141.8f, 37.7f}, 306.923f)));
  EXPECT_FLOAT_EQ(r.SWaveRadiusInMap, float(RadiusToMapPixels({141.8f, 37.7f}, 164.467f)));
  EXPECT_GT(r.SWaveRadiusInMap, 0.0f);
  // Times with a zone are moved into the machine's zone.
  const QDateTime origin = QDateTime(QDate(2021, 2, 13), QTime(14, 7, 50), Qt::UTC).toLocalTime();
  EXPECT_DOUBLE_EQ(r.OriginTime, QDateTimeToDateTime(origin));
  // Neither value comes from the document; both leave the decoder at their empty state.
  EXPECT_FALSE(r.IsNewReport);
  EXPECT_EQ(r.EstShindo, 0.0f);
}

// Wave items name no report, so the first item goes to the first report and so on. A report
// without an item keeps radii of zero, both in kilometres and on the map.
TEST_F(DecoderTest, TwoReportsOneWaveItem) {
  auto rec = Decode(EewDocument(Report("A") + "," + Report("B"), "{\"pRadius\":\"100\",\"sRadius\":\"50.5\"}"));
  ASSERT_NE(rec, nullptr);
  ASSERT_EQ(rec->EEWList.size(), 2u);
  EXPECT_FLOAT_EQ(rec->EEWList[0]->PWaveRadius, 100.0f);
  EXPECT_FLOAT_EQ(rec->EEWList[0]->SWaveRadius, 50.5f);
  EXPECT_EQ(rec->EEWList[1]->PWaveRadius, 0.0f);
  EXPECT_EQ(rec->EEWList[1]->SWaveRadiusInMap, 0.0f);
  // Wave items beyond the reports are ignored.
  auto extra = Decode(EewDocument(Report("A"), "{\"pRadius\":\"10\"},{\"pRadius\":\"20\"}"));
  ASSERT_NE(extra, nullptr);
  EXPECT_FLOAT_EQ(extra->EEWList[0]->PWaveRadius, 10.0f);
}

TEST_F(DecoderTest, ReportMembers) {
  // Coordinates are cut to one decimal, not rounded: 35.68 becomes 35.6 where rounding would give
  // 35.7. For intensities the lower half loses 0.5 and the upper keeps the whole number, so "5弱"
  // is 4.5 and "6+" is 6. An unreadable label gives the text "0", while a missing member leaves
  // the text empty.
  const struct {
    const char* extra;
    float lat, lon;
    int depthInt;
    float maxSingle;
    const char* maxText;
  } cases[] = {
      {R"(,"latitude":"N35.68","longitude":"E139.767")", 35.6f, 139.7f, 0, 0.0f, ""},
      {R"(,"depth":"ごく浅い")", 37.7f, 141.8f, 0, 0.0f, ""},
      {R"(,"depth":"10km")", 37.7f, 141.8f, 10, 0.0f, ""},
      {R"(,"calcintensity":"5弱")", 37.7f, 141.8f, 0, 4.5f, "4.5"},
      {R"(,"calcintensity":"6+")", 37.7f, 141.8f, 0, 6.0f, "6"},
      {R"(,"calcintensity":"04")", 37.7f, 141.8f, 0, 4.0f, "4"},
      {R"(,"calcintensity":"不明")", 37.7f, 141.8f, 0, 0.0f, "0"},
  };
  for (const auto& c : cases) {
    // Later members of the same name win, so the extra ones override the defaults of Report().
    auto rec = Decode(EewDocument(Report("X", QString::fromUtf8(c.extra)), {}));
    ASSERT_NE(rec, nullptr) << c.extra;
    ASSERT_EQ(rec->EEWList.size(), 1u);
    const TEEWRec& r = *rec->EEWList[0];
    EXPECT_FLOAT_EQ(r.Epicenter.Y, c.lat) << c.extra;
    EXPECT_FLOAT_EQ(r.Epicenter.X, c.lon) << c.extra;
    EXPECT_EQ(r.DepthInt, c.depthInt) << c.extra;
    EXPECT_FLOAT_EQ(r.MaxShindoSingle, c.maxSingle) << c.extra;
    EXPECT_EQ(r.MaxShindo, QString::fromLatin1(c.maxText)) << c.extra;
  }
}

// Flags are true only for "true" in either case, so "yes" stays false. Entries with an empty id,
// with no id or that are not objects are passed over without harm to their neighbours, which
// leaves C and D of the five.
TEST_F(DecoderTest, FlagsAndEpicentreOutsideTheNorthEast) {
  auto rec = Decode(EewDocument(
      QStringLiteral(R"({"reportId":"C","isCancel":"TRUE","isFinal":"true","isTraining":"yes","latitude":"S12.3","longitude":"E141.8"})") +
          QStringLiteral(R"(,{"reportId":"D","longitude":"W000.0"},{"reportId":""},{"noId":"1"},"text")"),
      {}));
  ASSERT_NE(rec, nullptr);
  ASSERT_EQ(rec->EEWList.size(), 2u);
  const TEEWRec& c = *rec->EEWList[0];
  EXPECT_TRUE(c.IsCancel);
  EXPECT_TRUE(c.IsFinal);
  EXPECT_FALSE(c.IsTraining);
  // The hemisphere letter is not read: only positive points are placed on the map.
  EXPECT_FLOAT_EQ(c.Epicenter.Y, 12.3f);
  EXPECT_EQ(c.EpicenterXY, LatLonToMapXY({141.8f, 12.3f}));
  const TEEWRec& d = *rec->EEWList[1];
  // A longitude of zero is not positive, so the point stays at the map's origin.
  EXPECT_EQ(d.EpicenterXY, (TPoint{0, 0}));
}

// A member that does not parse at all costs the whole second, intensities included. This differs
// from a number that parses but lies out of range, where just that value goes. An empty originTime
// counts as unreadable, unlike an absent one.
TEST_F(DecoderTest, BadMembersDropTheWholeSecond) {
  const char* bad[] = {
      R"(,"regionCode":"28a")", R"(,"reportNum":"1.5")",  R"(,"magnitude":"M7")", R"(,"latitude":"N")",
      R"(,"longitude":"E")",     R"(,"reportTime":"soon")", R"(,"originTime":"")",
  };
  for (const char* extra : bad)
    EXPECT_EQ(Decode(EewDocument(Report("X", QString::fromUtf8(extra)), {})), nullptr) << extra;
  EXPECT_EQ(Decode(EewDocument(Report("X"), "{\"pRadius\":\"far\"}")), nullptr);
  EXPECT_EQ(Decode(QString::fromUtf8(FeedDocument(QStringLiteral("not a time"), QStringLiteral("a")))), nullptr);
}

// The fourth letter of "aaab" has a value but no site to belong to, since the list ends at index
// 2. That means text and list do not match, so nothing of the second is used.
TEST_F(DecoderTest, ValueBeyondTheSiteListDropsTheSecond) {
  FSites = SyntheticSiteList(3);
  EXPECT_EQ(Decode(QString::fromUtf8(FeedDocument(QStringLiteral("2021-02-13T23:08:33"), QStringLiteral("aaab")))), nullptr);
  // Characters without a value beyond the end are harmless.
  auto rec = Decode(QString::fromUtf8(FeedDocument(QStringLiteral("2021-02-13T23:08:33"), QStringLiteral("aaa---"))));
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->RealShindo.size(), 3u);
}

// Characters map to sites by position, so a document laid out for a newer list can't be read on an
// older one. The decoder returns null and hands out the id it met, which tells the caller which
// list is needed.
TEST_F(DecoderTest, NewerSiteListIsRefusedAndItsIdReported) {
  const QByteArray newer = FeedDocument(QStringLiteral("2021-02-13T23:08:33"), QStringLiteral("a"), QStringLiteral("20260123000000"));
  int64_t reported = 0;
  EXPECT_EQ(FDecoder.DecodeRealTimeData(newer, FSites, &reported), nullptr);
  EXPECT_EQ(reported, 20260123000000);
  // The same document is read on the newer list it was laid out for.
  const auto onNewer = FDecoder.DecodeRealTimeData(newer, SyntheticSiteList(100, 20260123000000));
  ASSERT_NE(onNewer, nullptr);
  EXPECT_EQ(onNewer->Catalogue->ConfigID, 20260123000000);
  // Older or equal ids, and ids that are not numbers, are accepted and report nothing.
  for (const char* id : {"20220301000000", "20240229000000", "x"}) {
    // Reset in each round, so that a value written by an earlier id can't hide or fake a result.
    reported = 0;
    const auto rec = FDecoder.DecodeRealTimeData(
        FeedDocument(QStringLiteral("2021-02-13T23:08:33"), QStringLiteral("a"), QString::fromLatin1(id)), FSites,
        &reported);
    ASSERT_NE(rec, nullptr) << id;
    EXPECT_EQ(rec->Catalogue, FSites) << id;
    EXPECT_EQ(reported, 0) << id;
  }
}

// Text that is not a JSON object gives null, as does an object cut off in the middle. An empty
// object is valid and gives a record with a zero time, so callers can't take a non-null record to
// mean that a time is present.
TEST_F(DecoderTest, NotAnObjectGivesNothing) {
  for (const char* text : {"", "[]", "null", "\"abc\"", "{\"realTimeData\":", "<html>404</html>"})
    EXPECT_EQ(Decode(QString::fromLatin1(text)), nullptr) << text;
  // An object without any of the members is an empty second.
  auto rec = Decode(QStringLiteral("{}"));
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->DateTime, 0.0);
  EXPECT_TRUE(rec->RealShindo.empty());
}

TEST_F(DecoderTest, RandomDamageNeverCrashes) {
  // The base carries 120 values against a list of 100 sites, so the size check below would catch a
  // decoder that ran past the list.
  const QByteArray base = EewDocument(Report("A", ",\"magnitude\":\"7.1\",\"depth\":\"10km\""),
                                      "{\"pRadius\":\"10\",\"sRadius\":\"5\"}", QString(120, u'k'))
                              .toUtf8();
  // The fixed seed makes the same 3000 documents on each run, so a failure can be repeated.
  QRandomGenerator rng(20240101);
  for (int i = 0; i < 3000; ++i) {
    QByteArray doc = base;
    const int edits = 1 + int(rng.bounded(4));
    // Truncating at position 0 empties the document, and a further edit needs a byte to act on,
    // hence the second condition.
    for (int e = 0; e < edits && !doc.isEmpty(); ++e) {
      const int pos = int(rng.bounded(doc.size()));
      switch (rng.bounded(3)) {
        // Any byte value may go in, so the damage also breaks the UTF-8 and not just the JSON
        // syntax.
        case 0: doc[pos] = char(rng.bounded(256)); break;
        case 1: doc.remove(pos, 1 + int(rng.bounded(8))); break;
        default: doc.truncate(pos); break;
      }
    }
    // Whatever survives stays within what the document could hold.
    if (auto rec = Decode(doc)) {
      EXPECT_LE(rec->RealShindo.size(), 100u);
      EXPECT_LE(rec->EEWList.size(), 1u);
    }
  }
}

namespace {

// The error lines of the decoder, without their time stamps.
QStringList DecoderErrors(const TTempAppFolder& folder) {
  QStringList texts;
  // Cutting 20 characters leaves the text from the class name on, which callers compare. All lines
  // of the file are returned, whoever wrote them.
  for (const QString& line : ReadLines(folder.FilePath(QStringLiteral("KelvorError.log")))) texts << line.mid(20);
  return texts;
}

// Covers the float members computed from the feed, map radii included, since an infinity in a
// radius would carry over into its pixel value.
bool AllFinite(const TEEWRec& r) {
  for (const float v : {r.Magnitude, r.Epicenter.X, r.Epicenter.Y, r.MaxShindoSingle, r.PWaveRadius, r.SWaveRadius,
                        r.PWaveRadiusInMap, r.SWaveRadiusInMap})
    if (!std::isfinite(v)) return false;
  return true;
}

}  // namespace

TEST_F(DecoderTest, OneBadByteInATextMemberKeepsEveryIntensity) {
  FSites = SyntheticSiteList(1550);
  const QString intensity = QString(1550, u'k');
  // The stray byte sits inside a text member the decoder reads, one it passes on,
  // and one it ignores.
  const struct {
    const char* where;
    QByteArray regionName, depth, extra;
  } cases[] = {
      {"regionName", "\xE7\xA6\x8F\xFF\xE5\xB3\xB6", "10km", "x"},
      {"depth", "A", "10\xFFkm", "x"},
      {"an ignored member", "A", "10km", "\xC3"},
  };
  for (const auto& c : cases) {
    // The markers are replaced only after toUtf8, because a QString can't carry a raw invalid
    // byte. The lone \xC3 opens a two-byte sequence right before the closing quote, so a decoder
    // that took the quote as its second byte would lose the end of the string.
    const QByteArray doc = EewDocument(Report("A", ",\"regionName\":\"@R\",\"depth\":\"@D\",\"note\":\"@X\""), {}, intensity)
                               .toUtf8()
                               .replace("@R", c.regionName)
                               .replace("@D", c.depth)
                               .replace("@X", c.extra);
    auto rec = Decode(doc);
    ASSERT_NE(rec, nullptr) << c.where;
    EXPECT_EQ(rec->RealShindo.size(), 1550u) << c.where;
    ASSERT_EQ(rec->EEWList.size(), 1u) << c.where;
    EXPECT_EQ(rec->EEWList[0]->EpicenterName, QString::fromUtf8(c.regionName)) << c.where;
  }
  // The bad byte becomes one replacement character; the rest of the name stays.
  auto rec = Decode(
      EewDocument(Report("A", ",\"regionName\":\"@\""), {}, intensity).toUtf8().replace("@", "\xE7\xA6\x8F\xFF\xE5\xB3\xB6"));
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->EEWList[0]->EpicenterName, QString::fromUtf8("福\xEF\xBF\xBD島"));
}

// Reports and wave items are cut to the same limit, so the pairing by position holds: the last one
// kept, R9, gets the radius 9 + 10 = 19. The intensities are not touched by the cut.
TEST_F(DecoderTest, AThousandReportsAreCutToTheLimitAndLoggedOnce) {
  QStringList reports, waves;
  for (int i = 0; i < 1000; ++i) {
    reports << Report(QStringLiteral("R%1").arg(i), QStringLiteral(",\"magnitude\":\"5.0\""));
    waves << QStringLiteral("{\"pRadius\":\"%1\",\"sRadius\":\"1\"}").arg(i + 10);
  }
  const QByteArray doc = EewDocument(reports.join(u','), waves.join(u',')).toUtf8();
  for (int second = 0; second < 5; ++second) {
    auto rec = Decode(doc);
    ASSERT_NE(rec, nullptr);
    ASSERT_EQ(rec->EEWList.size(), TRealTimeDecoder::MaxReports);
    EXPECT_EQ(rec->EEWList.back()->ReportID, QStringLiteral("R9"));
    EXPECT_FLOAT_EQ(rec->EEWList.back()->PWaveRadius, 19.0f);
    EXPECT_EQ(rec->RealShindo.size(), 3u);
  }
  // Five identical seconds, one line: 990 reports and 990 wave items were read over.
  EXPECT_EQ(DecoderErrors(FFolder),
            QStringList{QStringLiteral("TRealTimeDecoder.DecodeRealTimeData:1980 array elements beyond the first 10 dropped")});
}

// Names and depths over the limit are cut, but an id over it drops its report. The id here has 65
// characters, one more than the 64 allowed, and the reports on either side of it stay.
TEST_F(DecoderTest, LongTextsAreCutAndALongIdDropsItsReport) {
  const QString name = QString(100000, QChar(0x6CD6));
  auto rec = Decode(EewDocument(Report("A", QStringLiteral(",\"regionName\":\"%1\",\"depth\":\"%2\"").arg(name, QString(70, u'9'))) +
                                    u',' + Report(QString(65, u'7')) + u',' + Report("C", QStringLiteral(",\"regionName\":\"a\\nb\\u0000c\"")),
                                {}));
  ASSERT_NE(rec, nullptr);
  ASSERT_EQ(rec->EEWList.size(), 2u);
  EXPECT_EQ(rec->EEWList[0]->EpicenterName, name.left(TRealTimeDecoder::MaxTextLength));
  // A cut depth of 64 nines is no depth.
  EXPECT_EQ(rec->EEWList[0]->Depth, QString());
  EXPECT_EQ(rec->EEWList[0]->DepthInt, 0);
  EXPECT_EQ(rec->EEWList[1]->ReportID, QStringLiteral("C"));
  // Control characters would break a log line or a panel row.
  EXPECT_EQ(rec->EEWList[1]->EpicenterName, QStringLiteral("a b c"));
  // All faults of one document share a single line. Its length is bounded too, so a name of 100000
  // characters can't flood the log.
  const QStringList errors = DecoderErrors(FFolder);
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].startsWith(QStringLiteral("TRealTimeDecoder.DecodeRealTimeData:report \"A\" regionName cut from 100000 characters;")))
      << errors[0].toStdString();
  EXPECT_TRUE(errors[0].contains(QStringLiteral("report with a reportId of 65 characters dropped")));
  EXPECT_LT(errors[0].size(), 400);
}

TEST_F(DecoderTest, NumbersThatAreNoValueAreDroppedAndNamed) {
  const struct {
    const char* report;  // members added to the report
    const char* wave;    // the wave item
    const char* member;
  } cases[] = {
      {R"(,"magnitude":"1e39")", "", "magnitude"},
      {R"(,"magnitude":"inf")", "", "magnitude"},
      {R"(,"magnitude":"NaN")", "", "magnitude"},
      {R"(,"magnitude":"-1.0")", "", "magnitude"},
      {R"(,"magnitude":"12.5")", "", "magnitude"},
      {R"(,"magnitude":1e39)", "", "magnitude"},
      {R"(,"latitude":"N1e39")", "", "latitude"},
      {R"(,"latitude":"N95.0")", "", "latitude"},
      {R"(,"longitude":"E1e39")", "", "longitude"},
      {R"(,"longitude":"E200.0")", "", "longitude"},
      {R"(,"calcintensity":"1e39")", "", "calcintensity"},
      {R"(,"calcintensity":"8")", "", "calcintensity"},
      {R"(,"calcintensity":"-1")", "", "calcintensity"},
      {R"(,"depth":"99999km")", "", "depth"},
      {"", R"("pRadius":"1e39")", "pRadius"},
      {"", R"("pRadius":"-1e39")", "pRadius"},
      {"", R"("sRadius":"-5")", "sRadius"},
      {"", R"("sRadius":"4001")", "sRadius"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.member + std::string(" ") + c.report + c.wave);
    // Takes the log over from the fixture's folder for this round, so the count below sees the
    // lines of this case alone.
    TTempAppFolder folder;
    // The faulty radius follows a good one of the same name and wins as the later member. The good
    // value therefore must not come back when the faulty one is dropped.
    const QString wave = QStringLiteral("{\"pRadius\":\"100\",\"sRadius\":\"50\"") + (*c.wave ? "," : "") +
                         QString::fromUtf8(c.wave) + u'}';
    auto rec = Decode(EewDocument(Report("X", QStringLiteral(",\"magnitude\":\"6.8\",\"calcintensity\":\"5弱\",\"depth\":\"10km\"") +
                                                   QString::fromUtf8(c.report)),
                                  wave, QString(50, u'k')));
    // The intensities and the report stay; only the value goes.
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->RealShindo.size(), 50u);
    ASSERT_EQ(rec->EEWList.size(), 1u);
    const TEEWRec& r = *rec->EEWList[0];
    EXPECT_TRUE(AllFinite(r));
    const std::string member = c.member;
    EXPECT_EQ(r.Magnitude, member == "magnitude" ? 0.0f : 6.8f);
    EXPECT_EQ(r.MagnitudeKnown, member != "magnitude");  // shown as "M -", not as M0.0
    EXPECT_EQ(r.Epicenter.Y, member == "latitude" ? 0.0f : 37.7f);
    EXPECT_EQ(r.Epicenter.X, member == "longitude" ? 0.0f : 141.8f);
    // One missing coordinate is enough to leave the epicentre off the map, although the other
    // coordinate keeps its value.
    EXPECT_EQ(r.EpicenterXY, member == "latitude" || member == "longitude" ? TPoint{} : LatLonToMapXY({141.8f, 37.7f}));
    EXPECT_EQ(r.MaxShindo, member == "calcintensity" ? QString() : QStringLiteral("4.5"));
    EXPECT_EQ(r.Depth, member == "depth" ? QString() : QStringLiteral("10km"));
    EXPECT_EQ(r.PWaveRadius, member == "pRadius" ? 0.0f : 100.0f);
    EXPECT_EQ(r.PWaveRadiusInMap == 0.0f, member == "pRadius");
    EXPECT_EQ(r.SWaveRadius, member == "sRadius" ? 0.0f : 50.0f);
    const QStringList errors = DecoderErrors(folder);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("TRealTimeDecoder.DecodeRealTimeData:report \"X\" %1 ").arg(c.member)))
        << errors[0].toStdString();
    EXPECT_TRUE(errors[0].endsWith(QStringLiteral(" is no value, dropped"))) << errors[0].toStdString();
    // The line quotes what the feed sent, never a value computed from it.
    if (!QString::fromUtf8(c.report).contains(u"inf")) {
      EXPECT_FALSE(errors[0].contains(u"inf"));
    }
  }
}

// The three bad seconds write one line, the clean ones clear the memory of it, and the next two
// write one more, which makes two. This memory lives in the decoder, so all seven documents must
// go through the same one.
TEST_F(DecoderTest, ARepeatedFaultIsLoggedOnceUntilACleanSecond) {
  const QString bad = EewDocument(Report("X", ",\"magnitude\":\"1e39\""), {});
  const QString clean = EewDocument(Report("X", ",\"magnitude\":\"6.1\""), {});
  for (const QString* doc : {&bad, &bad, &bad, &clean, &clean, &bad, &bad})
    ASSERT_NE(Decode(*doc), nullptr);
  EXPECT_EQ(DecoderErrors(FFolder).size(), 2);
}

// A comma is read neither as a decimal sign nor as a thousands mark, so "1,234" is not 1.234 and
// not 1234. In a number member this drops the second; in calcintensity it only leaves the
// intensity at zero, like any other unknown label.
TEST_F(DecoderTest, ThePointIsTheOnlySeparator) {
  // A comma in a number member is no number: the member does not read.
  for (const char* extra : {R"(,"magnitude":"1,234")", R"(,"magnitude":"6,8")", R"(,"latitude":"N3,56")"})
    EXPECT_EQ(Decode(EewDocument(Report("X", QString::fromUtf8(extra)), {})), nullptr) << extra;
  EXPECT_EQ(Decode(EewDocument(Report("X"), "{\"pRadius\":\"1,234\"}")), nullptr);
  // An intensity text with a comma is no label either.
  auto rec = Decode(EewDocument(Report("X", ",\"calcintensity\":\"5,5\""), {}));
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->EEWList[0]->MaxShindoSingle, 0.0f);
}
