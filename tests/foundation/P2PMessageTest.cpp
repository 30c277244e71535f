/*
 * Feeds raw JSON, from sample files and from literals, to ReadP2PMessages and checks the three
 * parts of its result: the messages read, one problem line for each message left out or read in
 * part, and the count of codes passed over. The code of a message decides what its Body holds:
 * TP2PQuake for 551, TP2PTsunami for 552, TP2PEEW for 556. Asking std::get for another type throws
 * and fails the test. The later tests cover the texts for intensities and grades, and
 * TTsunamiRegions, which leads from an area name in a tsunami message to a region code and its
 * coast lines.
 */
#include "DateTimeUtils.h"
#include "P2PMessage.h"
#include "TTsunamiRegions.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

// KELVOR_TEST_DATA has to be a string literal, as it is joined to the path at compile time. A file
// that cannot be opened gives empty bytes and no error of its own, so look at the path first when
// a sample test finds no messages.
QByteArray Fixture(const char* name) {
  QFile f(QStringLiteral(KELVOR_TEST_DATA "/p2p/") + QLatin1String(name));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Times are compared as text to the millisecond, which avoids comparing floating-point dates. In
// this format mm is the month and nn the minutes.
QString Stamp(TDateTime t) { return FormatDateTime(QStringLiteral("yyyy/mm/dd hh:nn:ss.zzz"), t); }

}  // namespace

TEST(P2PMessageTest, JmasEEWWarningIsReadWithItsAreas) {
  const TP2PReadResult read = ReadP2PMessages(Fixture("eew_noto_2024.json"));
  EXPECT_TRUE(read.Problems.isEmpty()) << read.Problems.join(u'\n').toStdString();
  // An assertion, not an expectation: the lines below index the list and must not run when it is
  // empty.
  ASSERT_EQ(read.Messages.size(), 1u);
  const TP2PMessage& m = read.Messages[0];
  EXPECT_EQ(m.Code, 556);
  EXPECT_EQ(m.Id, QStringLiteral("65a650d1a7bd6a0007e1a1b1"));
  EXPECT_EQ(Stamp(m.Time), QStringLiteral("2024/01/16 18:42:25.512"));
  const auto& eew = std::get<TP2PEEW>(m.Body);
  EXPECT_EQ(eew.EventId, QStringLiteral("20240116184216"));
  EXPECT_EQ(eew.Serial, 1);
  EXPECT_FALSE(eew.Cancelled);
  EXPECT_EQ(Stamp(eew.IssueTime), QStringLiteral("2024/01/16 18:42:25.000"));
  EXPECT_EQ(Stamp(eew.OriginTime), QStringLiteral("2024/01/16 18:42:12.000"));
  EXPECT_EQ(eew.HypocenterName, QStringLiteral("能登半島沖"));
  EXPECT_DOUBLE_EQ(eew.Latitude, 37.3);
  EXPECT_DOUBLE_EQ(eew.Longitude, 136.6);
  EXPECT_EQ(eew.Depth, 10);
  EXPECT_DOUBLE_EQ(eew.Magnitude, 5.7);
  ASSERT_EQ(eew.Areas.size(), 2u);
  EXPECT_EQ(eew.Areas[0].Name, QStringLiteral("石川県能登"));
  EXPECT_EQ(P2PScaleRangeText(eew.Areas[0].ScaleFrom, eew.Areas[0].ScaleTo), QStringLiteral("震度4～5弱"));
  EXPECT_EQ(eew.Areas[0].KindCode, QStringLiteral("11"));
  EXPECT_EQ(eew.Areas[0].ArrivalTime, 0.0);  // null: already arrived
  EXPECT_EQ(eew.Areas[1].Name, QStringLiteral("石川県加賀"));
  EXPECT_EQ(P2PScaleRangeText(eew.Areas[1].ScaleFrom, eew.Areas[1].ScaleTo), QStringLiteral("震度3～4"));
  // Unlike the first area this one has a time, so 0.0 in ArrivalTime has to be read as "no time
  // given" and not as a date.
  EXPECT_EQ(Stamp(eew.Areas[1].ArrivalTime), QStringLiteral("2024/01/16 18:42:31.000"));
}

TEST(P2PMessageTest, AQuakesReportsFromTheHistoryAreReadInOrder) {
  const TP2PReadResult read = ReadP2PMessages(Fixture("quake_series_2021.json"));
  EXPECT_TRUE(read.Problems.isEmpty()) << read.Problems.join(u'\n').toStdString();
  ASSERT_EQ(read.Messages.size(), 3u);
  // The reports complete each other: the first has intensities but no hypocentre, the second a
  // hypocentre but no points and -1 for an unknown intensity, the third both.
  const struct {
    const char* type;
    const char* hypocenter;
    int maxScale;
    size_t points;
  } expected[] = {{"ScalePrompt", "", 30, 2}, {"Destination", "福島県沖", -1, 0}, {"DetailScale", "福島県沖", 30, 12}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(read.Messages[i].Code, 551);
    const auto& q = std::get<TP2PQuake>(read.Messages[i].Body);
    EXPECT_EQ(q.Type, QString::fromUtf8(expected[i].type));
    EXPECT_EQ(q.HypocenterName, QString::fromUtf8(expected[i].hypocenter));
    EXPECT_EQ(q.MaxScale, expected[i].maxScale);
    EXPECT_EQ(q.Points.size(), expected[i].points);
    EXPECT_EQ(q.Source, QStringLiteral("気象庁"));
  }
  const auto& detail = std::get<TP2PQuake>(read.Messages[2].Body);
  EXPECT_DOUBLE_EQ(detail.Magnitude, 4.5);
  EXPECT_EQ(detail.Depth, 50);
  EXPECT_EQ(detail.Points[0].Addr, QStringLiteral("石巻市桃生町"));
  EXPECT_EQ(P2PScaleText(detail.Points[0].Scale), QStringLiteral("震度3"));
  // The first report names areas, not places.
  const auto& prompt = std::get<TP2PQuake>(read.Messages[0].Body);
  EXPECT_TRUE(prompt.Points[0].IsArea);
  EXPECT_EQ(prompt.Points[0].Addr, QStringLiteral("宮城県中部"));
}

TEST(P2PMessageTest, ATsunamiAdvisoryIsReadAsIssuedWidenedAndLifted) {
  const TP2PReadResult read = ReadP2PMessages(Fixture("tsunami_torishima_2023.json"));
  EXPECT_TRUE(read.Problems.isEmpty()) << read.Problems.join(u'\n').toStdString();
  ASSERT_EQ(read.Messages.size(), 6u);
  // Areas per message in the order issued. The last one lifts the advisory: it is marked cancelled
  // and names no area.
  const size_t areas[] = {2, 2, 3, 5, 9, 0};
  for (size_t i = 0; i < 6; ++i) {
    const auto& t = std::get<TP2PTsunami>(read.Messages[i].Body);
    EXPECT_EQ(t.Areas.size(), areas[i]) << i;
    EXPECT_EQ(t.Cancelled, i == 5) << i;
  }
  const auto& first = std::get<TP2PTsunami>(read.Messages[0].Body);
  EXPECT_EQ(first.Areas[0].Name, QStringLiteral("伊豆諸島"));
  EXPECT_EQ(P2PTsunamiGradeText(first.Areas[0].Grade), QStringLiteral("津波注意報"));
  EXPECT_TRUE(first.Areas[0].Immediate);
  EXPECT_EQ(first.Areas[0].FirstCondition, QStringLiteral("津波到達中と推測"));
  // The description keeps the full-width characters as issued, while MaxHeight holds the same
  // height as a number.
  EXPECT_EQ(first.Areas[0].MaxHeightDescription, QStringLiteral("１ｍ"));
  EXPECT_DOUBLE_EQ(first.Areas[0].MaxHeight, 1.0);
}

// Whatever arrives, the reader keeps what is good and says once per message what it left.
TEST(P2PMessageTest, BadMessagesAreLeftOutOrReadInPartWithOneLineEach) {
  const QByteArray good = R"({"id":"a1","code":552,"time":"2023/10/09 06:40:18.100",
      "issue":{"source":"気象庁","time":"2023/10/09 06:40:17","type":"Focus"},"cancelled":false,
      "areas":[{"name":"伊豆諸島","grade":"Watch","immediate":true}]})";
  // The two counts are independent: 0 and 1 is a message left out, 1 and 1 a message read in part,
  // 0 and 0 one passed over without complaint. A missing earthquake loses the whole 551, a wrong
  // magnitude only that field. The case with a NUL gives its length explicitly, because QByteArray
  // would otherwise stop at the NUL and see a valid empty list. In the history case the index in
  // "message 1" counts from 0, and the same good message is kept twice: the reader does not drop
  // repeated ids.
  const struct {
    const char* name;
    QByteArray text;
    size_t messages;
    int problems;
    const char* problem;  // a part of the first problem line
  } cases[] = {
      {"not JSON", "{\"id\":", 0, 1, "not JSON"},
      {"a bare number", "42", 0, 1, "not an object"},
      {"an empty list with a NUL and more after it", QByteArray("[]\0{\"id\":1}", 12), 0, 1, "not JSON"},
      {"too big", QByteArray(kP2PMaxText + 1, ' '), 0, 1, "refused"},
      {"unknown code", R"({"id":"x","code":999})", 0, 1, "unknown code"},
      {"peers are passed over", R"({"id":"x","code":555,"areas":[]})", 0, 0, ""},
      {"no id", R"({"code":551,"issue":{},"earthquake":{}})", 0, 1, "no id"},
      {"551 without its quake", R"({"id":"q","code":551,"issue":{"time":"2021/02/17 23:09:00"}})", 0, 1,
       "earthquake is missing"},
      {"556 with a number for its event id", R"({"id":"e","code":556,"issue":{"eventId":2024}})", 0, 1,
       "issue.eventId is not a text"},
      {"a wrong magnitude", R"({"id":"q","code":551,"issue":{},"earthquake":{"hypocenter":{"magnitude":"M5"}}})", 1, 1,
       "earthquake.hypocenter.magnitude"},
      {"an area without a name among good ones",
       R"({"id":"t","code":552,"issue":{},"areas":[{"grade":"Watch"},{"name":"高知県","grade":"Watch"}]})", 1, 1,
       "areas[0]"},
      {"a time that is no time", R"({"id":"t","code":552,"time":"yesterday","issue":{},"areas":[]})", 1, 1, "time"},
      {"one bad among good ones in a history", "[" + good + ",17," + good + "]", 2, 1, "message 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TP2PReadResult read = ReadP2PMessages(c.text);
    EXPECT_EQ(read.Messages.size(), c.messages);
    // Asserted so that Problems[0] below exists. A failure here ends the whole test, so the cases
    // after it are not run.
    ASSERT_EQ(read.Problems.size(), c.problems) << read.Problems.join(u'\n').toStdString();
    if (c.problems > 0) {
      EXPECT_TRUE(read.Problems[0].contains(QString::fromUtf8(c.problem))) << read.Problems[0].toStdString();
    }
  }
  // A code passed over leaves no problem line. This counter is the trace it leaves.
  EXPECT_EQ(ReadP2PMessages(R"({"id":"x","code":555})").OtherCodes, 1);
  // What was good in the part-read message is kept.
  const TP2PReadResult partly = ReadP2PMessages(
      R"({"id":"t","code":552,"issue":{},"areas":[{"grade":"Watch"},{"name":"高知県","grade":"Watch"}]})");
  ASSERT_EQ(partly.Messages.size(), 1u);
  // The nameless area is dropped rather than kept as a blank, so the good one moves up to index 0.
  EXPECT_EQ(std::get<TP2PTsunami>(partly.Messages[0].Body).Areas.at(0).Name, QStringLiteral("高知県"));
}

TEST(P2PMessageTest, IntensitiesAndGradesReadAsJmaWritesThem) {
  // Equal ends give one intensity, different ends a range. An upper end of 99 reads as "or more",
  // an upper end of -1 leaves the lower one alone, and -1 at both ends is unknown.
  const struct {
    int from, to;
    const char* text;
  } ranges[] = {{45, 45, "震度5弱"}, {40, 45, "震度4～5弱"}, {55, 99, "震度6弱以上"}, {70, -1, "震度7"},
                {-1, -1, "震度不明"}, {30, 50, "震度3～5強"}};
  for (const auto& r : ranges) EXPECT_EQ(P2PScaleRangeText(r.from, r.to), QString::fromUtf8(r.text)) << r.from;
  EXPECT_EQ(P2PTsunamiGradeText(QStringLiteral("MajorWarning")), QStringLiteral("大津波警報"));
  EXPECT_EQ(P2PTsunamiGradeText(QStringLiteral("Warning")), QStringLiteral("津波警報"));
  // A grade the table does not know comes back unchanged, so a new one is still shown.
  EXPECT_EQ(P2PTsunamiGradeText(QStringLiteral("SomethingNew")), QStringLiteral("SomethingNew"));
}

// Every region a telegram of the samples names is found, by today's telegram names
// too, and has its coast; a name of no region is not.
TEST(TsunamiRegionsTest, TheRegionsOfTheTelegramsAreFoundWithTheirCoasts) {
  // Built without arguments, the object uses its own table, whose size is pinned here.
  const TTsunamiRegions regions;
  EXPECT_EQ(regions.Regions().size(), 66u);
  // 愛媛県宇和海 is found with and without 沿岸 under the same code 600, and the spaces around 宮崎県 do not
  // matter.
  const struct {
    const char* name;
    int code;
  } cases[] = {{"伊豆諸島", 320},          {"小笠原諸島", 321},         {"千葉県九十九里・外房", 310},
               {"高知県", 610},            {"愛媛県宇和海沿岸", 600},   {"愛媛県宇和海", 600},
               {"兵庫県瀬戸内海沿岸", 521}, {"奄美諸島・トカラ列島", 772}, {" 宮崎県 ", 760}};
  for (const auto& c : cases) {
    const TTsunamiRegions::TRegion* region = regions.Find(QString::fromUtf8(c.name));
    // Find returns null for an unknown name, so this must stop the test before the pointer is
    // used.
    ASSERT_NE(region, nullptr) << c.name;
    EXPECT_EQ(region->Code, c.code) << c.name;
    EXPECT_FALSE(region->Coasts.empty()) << c.name;
  }
  EXPECT_EQ(regions.Find(QStringLiteral("火星沿岸")), nullptr);
  // Every region of the 2023 advisory, as issued and widened.
  const TP2PReadResult read = ReadP2PMessages(Fixture("tsunami_torishima_2023.json"));
  // Also ties the two parts together: an area name the reader delivers must be one the table can
  // find. The final message has no areas and adds nothing.
  for (const TP2PMessage& m : read.Messages)
    for (const TP2PTsunamiArea& a : std::get<TP2PTsunami>(m.Body).Areas)
      EXPECT_NE(regions.Find(a.Name), nullptr) << a.Name.toStdString();
  // The 伊豆諸島 coast lies around the islands south of Tokyo.
  const auto& izu = regions.Find(QStringLiteral("伊豆諸島"))->Coasts;
  // The coasts are held by reference inside regions, which therefore has to outlive this loop.
  // Each point is checked, so a swapped longitude and latitude or a stray point would show.
  for (const TLonLatRing& coast : izu)
    for (const TLonLat& p : coast) {
      EXPECT_TRUE(p.Lat > 30.0 && p.Lat < 35.2 && p.Lon > 138.9 && p.Lon < 140.5) << p.Lat << "," << p.Lon;
    }
}

TEST(TsunamiRegionsTest, BadTableLinesAreLeftOut) {
  // The first list holds coasts as a code followed by longitude and latitude pairs, the second
  // names as code and name. Of the coasts only the first is usable: the others have a nan, a code
  // without a name, a longitude without its latitude, or nothing at all. Of the names, "x" is no
  // number and 321 has an empty name.
  const TTsunamiRegions regions(
      {QStringLiteral("320,139.1,34.1,139.2,34.2"), QStringLiteral("320,139.1,34.1,nan,34.2"),
       QStringLiteral("999,139.1,34.1,139.2,34.2"), QStringLiteral("320,139.1"), QString()},
      {QStringLiteral("320,伊豆諸島"), QStringLiteral("x,名無し"), QStringLiteral("321,")});
  ASSERT_EQ(regions.Regions().size(), 1u);
  // Two bad lines carry the valid code 320 as well. They are dropped singly and do not take the
  // region or its good coast with them.
  EXPECT_EQ(regions.Regions()[0].Coasts.size(), 1u);
  EXPECT_EQ(regions.Find(QStringLiteral("名無し")), nullptr);
}
