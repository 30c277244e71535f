/*
 * The tests feed GetEqList with a stored sample list or small JSON documents built in place, then
 * check the records, the error log and the name of the newest report. That name goes in and out
 * through one string: a walk takes only what stands ahead of it and leaves the new newest name
 * there, so a test that wants a whole window starts with an empty string. The window start is the
 * other limit on a walk. Records come back newest first, and the row tests hand them to
 * TJmaListRows in reverse, oldest first. Tests that read the error log set up a temporary
 * application folder before they parse anything.
 */
#include "DateTimeUtils.h"
#include "JmaTestSupport.h"
#include "TJmaEqList.h"
#include "TJmaListRows.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>

using namespace JmaEqList;

namespace {

// The window is counted from the fixed SampleToday and not from the clock, so the expected counts
// hold on any day. lastJson is read as well as written: a name left from an earlier call cuts the
// result short.
std::vector<std::unique_ptr<TJmaRec>> ParseSample(int getCount, QString& lastJson) {
  return GetEqList(JmaTestFile(QStringLiteral("list_2023-12.json")), lastJson,
                   ListWindowStart(getCount, SampleToday()));
}

// dump() throws on text that is not valid UTF-8, so the Japanese literals in this file have to
// stay UTF-8.
QByteArray Doc(const nlohmann::json& j) { return QByteArray::fromStdString(j.dump()); }

// One time serves as both origin and report time; a test that must tell them apart overwrites
// "rdt". Numbers are given as texts, as in "mag", and the last part of "cod" is the depth in
// metres, so -10000 shows as 10km.
nlohmann::json Item(const std::string& json, const std::string& at, const std::string& ttl = "震源・震度情報") {
  return {{"json", json}, {"at", at}, {"rdt", at}, {"ttl", ttl}, {"anm", "石川県能登地方"}, {"acd", "390"},
          {"cod", "+37.5+137.3-10000/"}, {"mag", "3.1"}, {"maxi", "1"}};
}

}  // namespace

// The list window decides how many of the real list's reports come in: the sample
// runs from 2023-12-04 to 2023-12-27, and "today" is the 28th.
TEST(JmaListTest, EachGetCountTakesTheReportsOfItsWindow) {
  // Window 1 reaches back to the 21st, seven days before the 28th. A getCount of 7 gives the same
  // 34 reports as 0, so a value outside the known choices falls back to the short window.
  struct Case {
    int getCount;
    size_t taken;
    const char* oldestDay;
  } cases[] = {{0, 34, "2023/12/25"}, {1, 58, "2023/12/21"}, {2, 118, "2023/12/04"}, {7, 34, "2023/12/25"}};
  for (const Case& c : cases) {
    QString last;
    const auto list = ParseSample(c.getCount, last);
    // This has to stop the test on a wrong size, because back() on an empty list is undefined.
    ASSERT_EQ(list.size(), c.taken) << c.getCount;
    EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy/mm/dd"), list.back()->OriginTime), QString::fromLatin1(c.oldestDay))
        << c.getCount;
    // The newest name does not depend on the window: it comes from the head of the list, which all
    // four windows contain.
    EXPECT_EQ(last, QStringLiteral("20231227225004_20231227224750_VXSE5k_1.json"));
  }
}

TEST(JmaListTest, ASecondRefreshWithTheSameNewestReportAddsNothing) {
  QString last;
  ASSERT_EQ(ParseSample(1, last).size(), 58u);
  // The first call left the sample's newest name in last, so this walk meets it at the very first
  // element and takes nothing.
  EXPECT_TRUE(ParseSample(1, last).empty());
  // A newer report on top: only it comes in, and it becomes the newest taken.
  nlohmann::json doc = nlohmann::json::parse(JmaTestFile(QStringLiteral("list_2023-12.json")).toStdString());
  // The new report goes to the front because the list is ordered newest first; anything behind the
  // remembered name would not be reached.
  doc.insert(doc.begin(), Item("new.json", "2023-12-27T23:10:00+09:00"));
  const auto more = GetEqList(Doc(doc), last, ListWindowStart(1, SampleToday()));
  ASSERT_EQ(more.size(), 1u);
  EXPECT_EQ(more[0]->Json, QStringLiteral("new.json"));
  EXPECT_EQ(last, QStringLiteral("new.json"));
}

// c.json lies inside the window but stands behind b.json, which does not. One record instead of
// two shows that the walk ends at the first old report and does not merely filter by time.
TEST(JmaListTest, TheWalkStopsAtTheFirstReportBeforeTheWindow) {
  // Window 0 from the 28th: starts 2023-12-25 00:00; 73 hours before the 28th is the 24th 23:00.
  const nlohmann::json doc = {Item("a.json", "2023-12-26T10:00:00+09:00"), Item("b.json", "2023-12-24T23:00:00+09:00"),
                              Item("c.json", "2023-12-27T10:00:00+09:00")};
  QString last;
  const auto list = GetEqList(Doc(doc), last, ListWindowStart(0, SampleToday()));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->Json, QStringLiteral("a.json"));
}

// An element that is no report, or whose time does not read, is skipped with one
// log line for the whole list; the reports after it still come in, and none
// lands under 1899/12/30.
TEST(JmaListTest, ElementsWithoutAReportOrATimeAreSkippedAndTheRestKept) {
  // The log is written to the current application folder, so this object must live until the last
  // ErrorLogText call.
  TTempAppFolder folder;
  nlohmann::json noTime = Item("n.json", "");
  // With "at" erased the item has no time member at all, while b.json below has one that cannot be
  // read. Both count as skipped, which gives the 2 in the expected line.
  noTime.erase("at");
  const nlohmann::json good1 = Item("a.json", "2023-12-26T10:00:00+09:00");
  const nlohmann::json good2 = Item("c.json", "2023-12-26T08:00:00+09:00");
  struct Case {
    const char* name;
    nlohmann::json doc;
    std::vector<const char*> taken;
    const char* logged;  // null: nothing logged
  } cases[] = {
      {"a bad element at the head", {5, good1, good2}, {"a.json", "c.json"},
       "items skipped (not a report, or no time): 1, the first: item 0"},
      {"no time", {noTime, good1, Item("b.json", "yesterday"), good2}, {"a.json", "c.json"},
       "items skipped (not a report, or no time): 2, the first: item 0"},
      {"an empty json", {good1, Item("", "2023-12-26T09:00:00+09:00"), good2}, {"a.json", "c.json"},
       "items skipped (not a report, or no time): 1, the first: item 1"},
      {"a time before 1900", {Item("old.json", "1000-01-01T00:00:00+09:00"), good1}, {"a.json"},
       "items skipped (not a report, or no time): 1, the first: item 0"},
      {"nothing to skip", {good1, good2}, {"a.json", "c.json"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without a log, otherwise the count of two lines below would include those
    // of earlier cases.
    QFile::remove(folder.FilePath(QStringLiteral("KelvorError.log")));
    // The two starts catch different mistakes. With 0.0 a time that wrongly read as zero would get
    // into the list as 1899/12/30; with the real window start it would look too old and end the
    // walk before the good reports.
    for (const TDateTime windowStart : {0.0, ListWindowStart(0, SampleToday())}) {
      QString last;
      const auto list = GetEqList(Doc(c.doc), last, windowStart);
      std::vector<std::string> names;
      for (const auto& rec : list) {
        names.push_back(rec->Json.toStdString());
        EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy/mm/dd"), rec->OriginTime), QStringLiteral("2023/12/26"));
      }
      EXPECT_EQ(names, std::vector<std::string>(c.taken.begin(), c.taken.end()));
      // A skipped element at the head must not become the newest name: it is a.json, the first
      // report really taken, that the next refresh has to recognise.
      EXPECT_EQ(last, QStringLiteral("a.json"));
    }
    const QStringList logged = ErrorLogText().split(u'\n', Qt::SkipEmptyParts);
    if (!c.logged) {
      EXPECT_TRUE(logged.isEmpty());
      continue;
    }
    ASSERT_EQ(logged.size(), 2);  // one line per walk
    // The first 20 characters of a log line stand before the message and are cut off, as they
    // differ from run to run.
    for (const QString& line : logged)
      EXPECT_TRUE(line.mid(20).startsWith(QStringLiteral("TJmaEqInfoForm.GetEqList:") + QString::fromUtf8(c.logged)))
          << line.toStdString();
  }
}

TEST(JmaListTest, RecordsOfTheRealListCarryItsMembers) {
  QString last;
  const auto list = ParseSample(2, last);
  ASSERT_EQ(list.size(), 118u);
  // The newest record is checked member by member. Texts such as "390" and "3.1" have become
  // numbers, Y holds the latitude and X the longitude, and the origin time 22:47 is kept apart
  // from the report time 22:50.
  const TJmaRec& first = *list[0];
  EXPECT_EQ(first.ReportType, rtNormal);
  EXPECT_EQ(first.EpicenterName, QStringLiteral("石川県能登地方"));
  EXPECT_EQ(first.EpicenterCode, 390);
  EXPECT_EQ(first.ID, QStringLiteral("20231227224750"));
  EXPECT_FLOAT_EQ(first.Magnitude, 3.1f);
  EXPECT_EQ(first.MaxIntesity, QStringLiteral("1"));
  EXPECT_FLOAT_EQ(first.Epicenter.Y, 37.5f);
  EXPECT_FLOAT_EQ(first.Epicenter.X, 137.3f);
  EXPECT_EQ(first.Depth, QStringLiteral("10km"));
  EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy/mm/dd hh:nn"), first.OriginTime), QStringLiteral("2023/12/27 22:47"));
  EXPECT_EQ(FormatDateTime(QStringLiteral("hh:nn"), first.ReportTime), QStringLiteral("22:50"));
  EXPECT_FALSE(first.IsTraining);

  // The report type is used directly as an index, so the array needs a slot for each value of
  // TReportType that occurs. The five counts add up to 106 + 5 + 5 + 1 + 1 = 118, the whole list,
  // which leaves none for rtEpicenterChanged.
  int counts[6] = {};
  for (const auto& r : list) ++counts[r->ReportType];
  EXPECT_EQ(counts[rtNormal], 106);
  EXPECT_EQ(counts[rtEpicenterOnly], 5);  // all five titled "震源に関する情報"
  EXPECT_EQ(counts[rtIntensityOnly], 5);
  EXPECT_EQ(counts[rtTeleseism], 1);
  EXPECT_EQ(counts[rtOthers], 1);  // 南海トラフ地震関連解説情報
  // The intensity reports are named after the prefecture of their first entry.
  const auto tokachi = std::find_if(list.begin(), list.end(), [](const auto& r) {
    return r->Json == QStringLiteral("20231227075539_20231227075409_VXSE51_0.json");
  });
  // Without this check a missing report would lead to dereferencing end().
  ASSERT_NE(tokachi, list.end());
  EXPECT_EQ((*tokachi)->EpicenterName, QStringLiteral("北海道"));
}

// ReportTypeOfTitle may also rewrite the title it is given: "震源に関する情報" comes back as "震源速報", while
// the other titles stay as they were. That is why the table has a third column.
TEST(JmaListTest, TitlesGiveTheirReportType) {
  struct Case {
    const char* title;
    TReportType type;
    const char* shownTitle;
  } cases[] = {{"震源・震度情報", rtNormal, "震源・震度情報"},
               {"震源速報", rtEpicenterOnly, "震源速報"},
               {"震源に関する情報", rtEpicenterOnly, "震源速報"},
               {"震度速報", rtIntensityOnly, "震度速報"},
               {"遠地地震に関する情報", rtTeleseism, "遠地地震に関する情報"},
               {"顕著な地震の震源要素更新のお知らせ", rtEpicenterChanged, "顕著な地震の震源要素更新のお知らせ"},
               {"南海トラフ地震関連解説情報", rtOthers, "南海トラフ地震関連解説情報"},
               {"", rtOthers, ""}};
  for (const Case& c : cases) {
    // A fresh, changeable copy for each case, since the call takes the title by reference and may
    // replace it.
    QString title = QString::fromUtf8(c.title);
    EXPECT_EQ(ReportTypeOfTitle(title), c.type) << c.title;
    EXPECT_EQ(title, QString::fromUtf8(c.shownTitle));
  }
  // Without a title at all the report is "other".
  nlohmann::json item = Item("x.json", "2023-12-27T10:00:00+09:00");
  item.erase("ttl");
  QString last;
  // array() is spelt out because braces round a single JSON value may copy that value instead of
  // making an array of one. A window start of 0 lets a report of any modern date in.
  const auto list = GetEqList(Doc(nlohmann::json::array({item})), last, 0);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->ReportType, rtOthers);
}

// A code may be a text or a number. Numbers outside 1 to 47, such as 0 and 48, give an empty name,
// whereas a code that is no number at all leaves the name from "anm" in place.
TEST(JmaListTest, IntensityReportsAreNamedAfterTheirFirstPrefecture) {
  struct Case {
    nlohmann::json code;
    const char* name;
  } cases[] = {{"13", "東京都"}, {"01", "北海道"}, {"47", "沖縄県"}, {"0", ""},
               {"48", ""},      {"x", "石川県能登地方"}, {13, "東京都"}};
  for (const Case& c : cases) {
    nlohmann::json item = Item("x.json", "2023-12-27T10:00:00+09:00", "震度速報");
    // The second entry, code 14, is there to show that only the first one names the report.
    item["int"] = {{{"code", c.code}, {"maxi", "3"}}, {{"code", "14"}, {"maxi", "1"}}};
    QString last;
    const auto list = GetEqList(Doc(nlohmann::json::array({item})), last, 0);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->EpicenterName, QString::fromUtf8(c.name)) << c.code.dump();
  }
  // The prefecture stands only for intensity reports.
  nlohmann::json normal = Item("y.json", "2023-12-27T10:00:00+09:00");
  normal["int"] = {{{"code", "13"}}};
  QString last;
  EXPECT_EQ(GetEqList(Doc(nlohmann::json::array({normal})), last, 0)[0]->EpicenterName, QStringLiteral("石川県能登地方"));
}

// Latitude, longitude and depth follow each other, each with its sign. Larger values are degrees
// and minutes: +3542.0 is 35 degrees 42 minutes, 35 + 42/60 = 35.7. Position and depth are judged
// separately, so a latitude of 91 clears the position to 0, 0 but keeps 10km, and a depth of
// 1000001 m becomes "-" but keeps the position. The limits -90 and -180 themselves are valid.
TEST(JmaListTest, CoordinatesGivePositionAndDepth) {
  struct Case {
    const char* cod;
    float lat, lon;
    const char* depth;
  } cases[] = {
      {"+35.7+139.7-10000/", 35.7f, 139.7f, "10km"},
      {"+35.7+139.7+0/", 35.7f, 139.7f, "ごく浅い"},
      {"+35.7+139.7-0/", 35.7f, 139.7f, "ごく浅い"},
      {"+3542.0+13942.0-10000/", 35.7f, 139.7f, "10km"},
      {"-3542.0-13942.0-10000/", -35.7f, -139.7f, "10km"},
      {"+35.7/", 0.0f, 0.0f, "-"},
      {"+35.7+139.7/", 35.7f, 139.7f, "-"},
      {"-20.7+169.2/", -20.7f, 169.2f, "-"},
      {"+41.9+142.3-70000/", 41.9f, 142.3f, "70km"},
      {"+37.1+141.0-2500/", 37.1f, 141.0f, "2km"},   // 2.5 rounds to even
      {"+37.1+141.0-3500/", 37.1f, 141.0f, "4km"},   // 3.5 rounds to even
      {"+37.1+141.0-abc/", 37.1f, 141.0f, "ごく浅い"},
      {"", 0.0f, 0.0f, "-"},
      // Off the globe, or deeper or higher than anything on it: unknown.
      {"+9999.9+9999.9-99999999/", 0.0f, 0.0f, "-"},
      {"+91.0+139.7-10000/", 0.0f, 0.0f, "10km"},
      {"+9100.0+13942.0-10000/", 0.0f, 0.0f, "10km"},
      {"+35.7+181.0-10000/", 0.0f, 0.0f, "10km"},
      {"-90.0-180.0-10000/", -90.0f, -180.0f, "10km"},
      {"+35.7+139.7-700000/", 35.7f, 139.7f, "700km"},
      {"+35.7+139.7-1000001/", 35.7f, 139.7f, "-"},
      {"+35.7+139.7+10001/", 35.7f, 139.7f, "-"},
  };
  for (const Case& c : cases) {
    // A new record for each case, so that a position or depth ParseCod fails to set cannot be
    // covered by the previous one.
    TJmaRec rec;
    ParseCod(QString::fromUtf8(c.cod), rec);
    // The tolerance allows for float rounding: near 139.7 neighbouring floats are about 0.000015
    // apart.
    EXPECT_NEAR(rec.Epicenter.Y, c.lat, 1e-4) << c.cod;
    EXPECT_NEAR(rec.Epicenter.X, c.lon, 1e-4) << c.cod;
    EXPECT_EQ(rec.Depth, QString::fromUtf8(c.depth)) << c.cod;
  }
}

TEST(JmaListTest, RowsPutTheNewestDayOnTopWithItsWeekday) {
  QString last;
  auto list = ParseSample(0, last);  // 12-25 .. 12-27, newest first
  TJmaListRows rows;
  // Added oldest first, so each report goes in above those before it. The records are moved out of
  // the list, which must not be used afterwards.
  for (auto it = list.rbegin(); it != list.rend(); ++it) ASSERT_TRUE(rows.Add(std::move(*it)).Ok);
  QStringList headers;
  for (const TJmaListRow& row : rows.Rows())
    if (row.IsHeader) headers << row.Text;
  EXPECT_EQ(headers, QStringList({QStringLiteral("2023/12/27（水）"), QStringLiteral("2023/12/26（火）"),
                                  QStringLiteral("2023/12/25（月）")}));
  ASSERT_EQ(rows.Count(), 34u + 3u);
  // Row 0 is the header of the newest day, so row 1 is the newest report.
  const TJmaListRow& top = rows.Rows()[1];
  EXPECT_FALSE(top.IsHeader);
  EXPECT_EQ(top.Text, QStringLiteral("22:47 石川県能登地方"));
  EXPECT_EQ(top.Detail, QStringLiteral("M3.1 37.5N 137.3E  10km"));
  EXPECT_EQ(top.ImageIndex, 3);  // intensity 1
  // Under each header the reports of that day only, newest first.
  TDateTime previous = 1e9;
  for (const TJmaListRow& row : rows.Rows()) {
    if (row.IsHeader) continue;
    EXPECT_LE(row.Rec->OriginTime, previous);
    previous = row.Rec->OriginTime;
  }
  // Every weekday of a whole week, Monday 2023-12-25 to Sunday 2023-12-31.
  const char* const week[] = {"月", "火", "水", "木", "金", "土", "日"};
  // The hour 13 must leave no trace in the header, which is made from the day alone. With d = 6
  // the date is 2023-12-31, a Sunday.
  for (int d = 0; d < 7; ++d)
    EXPECT_EQ(TJmaListRows::HeaderText(EncodeDateTime(2023, 12, 25 + d, 13)),
              QStringLiteral("2023/12/%1（%2）").arg(25 + d).arg(QString::fromUtf8(week[d])));
}

// Only the full report shows magnitude, position and depth; the other types show their time of
// issue and title. The image follows the intensity where there is one (1 gives 3, 5+ gives 8, 6-
// gives 9, 7 gives 11), otherwise the type: 12, 13 or 14.
TEST(JmaListTest, DetailLinesAndGlyphsFollowTheReportType) {
  struct Case {
    const char* title;
    const char* maxi;
    const char* detail;
    int image;
    const char* cod = nullptr;  // null: the item's own
  } cases[] = {
      {"震源・震度情報", "5+", "M6.1 37.5N 137.3E  10km", 8},
      {"震源・震度情報", "7", "M6.1 37.5N 137.3E  10km", 11},
      {"震度速報", "6-", "［22:50発表］震度速報", 9},
      {"震源に関する情報", "", "［22:50発表］震源速報", 12},
      {"遠地地震に関する情報", "", "［22:50発表］遠地地震に関する情報", 13},
      {"顕著な地震の震源要素更新のお知らせ", "", "［22:50発表］顕著な地震の震源要素更新のお知らせ", 14},
      {"南海トラフ地震関連解説情報", "", "［22:50発表］南海トラフ地震関連解説情報", 14},
      {"震源・震度情報", "1", "M6.1 -  -", 3, "+9999.9+9999.9-99999999/"},  // off the globe
  };
  for (const Case& c : cases) {
    nlohmann::json item = Item("x.json", "2023-12-27T22:47:00+09:00", c.title);
    if (c.cod) item["cod"] = c.cod;
    // Three minutes after the origin time, so the 22:50 in the detail line can only come from the
    // report time.
    item["rdt"] = "2023-12-27T22:50:00+09:00";
    item["mag"] = "6.1";
    item["maxi"] = c.maxi;
    QString last;
    auto list = GetEqList(Doc(nlohmann::json::array({item})), last, 0);
    ASSERT_EQ(list.size(), 1u);
    TJmaListRows rows;
    const TJmaListRows::TAdded added = rows.Add(std::move(list[0]));
    // The first report put into empty rows must bring its day's header along, which is what makes
    // index 1 below the report.
    EXPECT_TRUE(added.Ok && added.HeaderAdded);
    EXPECT_EQ(rows.Rows()[1].Detail, QString::fromUtf8(c.detail)) << c.title;
    EXPECT_EQ(rows.Rows()[1].ImageIndex, c.image) << c.title;
  }
}

// Two kinds of failure are told apart: a document that is no JSON array is given up as a whole,
// while a broken element inside an array costs only that element.
TEST(JmaListTest, BadListsLeaveNothingAndAreLogged) {
  TTempAppFolder folder;
  const QByteArray sample = JmaTestFile(QStringLiteral("list_2023-12.json"));
  struct Case {
    const char* name;
    QByteArray text;
    size_t taken;
    const char* logged;
  } cases[] = {
      {"not JSON", "<html>Service Unavailable</html>", 0, "the list is not a JSON document"},
      {"truncated", sample.left(sample.size() / 2), 0, "the list is not a JSON document"},
      {"an object", R"({"json":"a.json"})", 0, "the list is not a JSON array"},
      {"items not objects", R"(["a.json", 5])", 0, "items skipped (not a report, or no time): 2, the first: item 0"},
      {"json of the wrong type", R"([{"json":{"x":1},"at":"2023-12-27T10:00:00+09:00"}])", 0,
       "items skipped (not a report, or no time): 1, the first: item 0"},
      {"second item broken",
       R"([{"json":"a.json","at":"2023-12-27T10:00:00+09:00","ttl":"震源・震度情報"},{"json":["b"]}])", 1,
       "items skipped (not a report, or no time): 1, the first: item 1"},
  };
  for (const Case& c : cases) {
    QFile::remove(folder.FilePath(QStringLiteral("KelvorError.log")));
    // The name matches no element in the cases, so it does not limit the walk. When nothing is
    // taken it must survive, or one bad answer would make the next refresh take the whole window
    // again.
    QString last = QStringLiteral("kept.json");
    const auto list = GetEqList(c.text, last, 0);
    EXPECT_EQ(list.size(), c.taken) << c.name;
    if (c.taken == 0) {
      EXPECT_EQ(last, QStringLiteral("kept.json")) << c.name;
    }
    const QString log = ErrorLogText();
    EXPECT_TRUE(log.contains(QStringLiteral("TJmaEqInfoForm.GetEqList:") + QString::fromUtf8(c.logged))) << c.name << " "
                                                                                                         << log.toStdString();
  }
  // Members of the wrong type inside a report read as absent: the report stays.
  QString last;
  // Unlike "json" and "at", these members are not needed to keep a report, so each falls back to
  // its own default: magnitude 0, depth "-", type rtOthers.
  const auto odd = GetEqList(R"([{"json":"a.json","at":"2023-12-27T10:00:00+09:00","mag":{"v":1},"cod":[1],"ttl":5}])",
                             last, 0);
  ASSERT_EQ(odd.size(), 1u);
  EXPECT_EQ(odd[0]->Magnitude, 0.0f);
  EXPECT_EQ(odd[0]->Depth, QStringLiteral("-"));
  EXPECT_EQ(odd[0]->ReportType, rtOthers);
}

TEST(JmaListTest, VersionTextsOfTheInformationPage) {
  EXPECT_EQ(SiteVersionOf(QStringLiteral("<p>最新版 <span id=\"lastversion\">1.2.3.45</span></p>")),
            QStringLiteral("1.2.3.45"));
  // Only the element with the id "lastversion" counts; a version under another id gives an empty
  // text.
  EXPECT_EQ(SiteVersionOf(QStringLiteral("<span id=\"version\">1.2.3.45</span>")), QString());
  // The build number is the fourth of exactly four parts. Three or five parts, or a last part that
  // is no number, give 0.
  struct Case {
    const char* version;
    int build;
  } cases[] = {{"1.2.3.45", 45}, {"1.2.3", 0}, {"1.2.3.4.5", 0}, {"1.2.3.x", 0}, {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(BuildNumberOf(QString::fromLatin1(c.version)), c.build) << c.version;
}
