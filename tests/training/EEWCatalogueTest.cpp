/*
 * Checks how the catalogue of earthquake warnings reads event lines with their report lines,
 * searches and sorts them, and words them for the lists. The fixture loads the built-in events
 * afresh for each of its tests; the other catalogue tests pass LoadList a few lines of their own,
 * in which one odd field, count or date decides the result. Search results are compared as ids in
 * order, and load errors are read back from the log in a temporary folder. The last test covers
 * the table that turns epicentre codes into names and back.
 */
#include "DateTimeUtils.h"
#include "TEEWCatalogue.h"
#include "TEpicenterTable.h"
#include "TLog.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

// Readable QString values in test failures.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Reduces a result to its ids in the order given, so that one comparison checks both which events
// were found and how they were sorted.
QStringList Ids(const std::vector<PMainListRec>& lines) {
  QStringList ids;
  for (const PMainListRec& e : lines) ids << e->ReportID;
  return ids;
}

// Four of the five built-in events; the fifth, of M1.0, is written out in the one filter row that
// lists it.
const QString Noto = QStringLiteral("20240101161010");
const QString Bungo = QStringLiteral("20240417231454");
const QString Noto6 = QStringLiteral("20240603063142");
const QString Sanriku = QStringLiteral("20251109170343");

class BuiltInCatalogueTest : public ::testing::Test {
 protected:
  // A failed ASSERT in SetUp keeps the test body from running, so the tests may index the list
  // without checking the load again.
  void SetUp() override { ASSERT_TRUE(FCatalogue.LoadBuiltIn()); }
  // Sets nothing but the dates, from the day of the first event to that of the last. The magnitude
  // choice keeps its default, which leaves out the M1.0 event, so a test that wants it must set
  // MagnitudeIndex itself.
  TSearchFilter WholePeriod() const {
    TSearchFilter f;
    f.StartDate = QDate(2024, 1, 1);
    f.EndDate = QDate(2025, 11, 9);
    return f;
  }
  // Declared before FCatalogue, so it is built first and destroyed last, and its log is installed
  // for the whole life of the catalogue.
  TTempAppFolder FFolder;
  TEEWCatalogue FCatalogue;
};

}  // namespace

TEST_F(BuiltInCatalogueTest, LoadsTheFiveRealEventsWithTheirReports) {
  EXPECT_TRUE(FCatalogue.Loaded());
  const auto& list = FCatalogue.EEWList();
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(FCatalogue.FirstDate(), EncodeDateTime(2024, 1, 1, 16, 10, 22));
  EXPECT_EQ(FCatalogue.LastDate(), EncodeDateTime(2025, 11, 9, 17, 3, 39));
  // A reference into the list, not a copy: the ParentRec check below compares addresses.
  const TMainListRec& bungo = *list[1];
  EXPECT_EQ(bungo.ReportID, Bungo);
  EXPECT_EQ(bungo.OriginTime, EncodeDateTime(2024, 4, 17, 23, 14, 47));
  EXPECT_EQ(bungo.EpicenterCode, 681);
  EXPECT_FLOAT_EQ(bungo.Epicenter.X, 132.4f);
  EXPECT_FLOAT_EQ(bungo.Epicenter.Y, 33.1f);
  EXPECT_FLOAT_EQ(bungo.Magnitude, 6.6f);
  EXPECT_EQ(bungo.Depth, QStringLiteral("40km"));
  EXPECT_EQ(bungo.DepthInt, 40);
  EXPECT_TRUE(bungo.IsAlert);
  EXPECT_EQ(bungo.ReportCount, 32);
  ASSERT_EQ(bungo.FReports.size(), 32u);
  // The event's intensity is that of its last report line ("6-").
  EXPECT_FLOAT_EQ(bungo.MaxShindoDP, 5.5f);
  const TReportRec& fourth = *bungo.FReports[3];
  EXPECT_EQ(fourth.ReportNo, 4);
  EXPECT_EQ(fourth.ReportTime, EncodeDateTime(2024, 4, 17, 23, 14, 59));
  EXPECT_EQ(fourth.MaxShindo, QStringLiteral("5-"));
  // A label with a minus counts half a step below its number: 5- is 4.5 and 6- is 5.5.
  EXPECT_FLOAT_EQ(fourth.MaxShindoDP, 4.5f);
  EXPECT_TRUE(fourth.IsAlert);
  EXPECT_EQ(fourth.ParentRec, &bungo);
  // The event counts 32 reports, so the one at index 31, number 32, is final and the fourth is
  // not.
  EXPECT_TRUE(bungo.IsFinal(*bungo.FReports[31]));
  EXPECT_FALSE(bungo.IsFinal(fourth));
  EXPECT_EQ(list[0]->FReports.size(), 46u);
  EXPECT_FLOAT_EQ(list[0]->MaxShindoDP, 7.0f);
  EXPECT_EQ(TEEWCatalogue::LoadedStatus(int(list.size())), QStringLiteral("読込件数: 5"));
}

TEST_F(BuiltInCatalogueTest, TheDefaultSearchListsMagnitudeFiveAndAboveInEachSortOrder) {
  // Time and epicentre code sort upwards, magnitude and intensity downwards. The two events with
  // code 390 stay in the order of their times.
  const struct {
    TSortOrder Order;
    QStringList Expected;
  } cases[] = {
      {TSortOrder::Time, {Noto, Bungo, Noto6, Sanriku}},
      {TSortOrder::Magnitude, {Noto, Sanriku, Bungo, Noto6}},       // 7.4, 6.8, 6.6, 6.2
      {TSortOrder::Epicenter, {Sanriku, Noto, Noto6, Bungo}},       // 288, 390, 390, 681
      {TSortOrder::Shindo, {Noto, Noto6, Bungo, Sanriku}},          // 7, 6+, 6-, 4
  };
  for (const auto& c : cases) {
    const auto lines = FCatalogue.Search(WholePeriod(), c.Order);
    // Search gives no value when no filter is set; the default magnitude choice is a filter, so a
    // list is due here.
    ASSERT_TRUE(lines.has_value());
    // The M1.0 event of 2025-11-09 is left out by the default magnitude choice.
    EXPECT_EQ(Ids(*lines), c.Expected) << int(c.Order);
  }
}

TEST_F(BuiltInCatalogueTest, EachFilterNarrowsTheList) {
  // A 0 leaves that filter out, and the filters that are set must all hold. The last row's 1 lets
  // even M1.0 pass, yet still counts as a filter, so a list comes back.
  const struct {
    int Magnitude, Shindo;
    int32_t Code;
    QStringList Expected;
  } cases[] = {
      {0, 5, 0, {Noto, Bungo, Noto6}},           // at least 5.0: 7, 6-, 6+ (not 4 or 5-)
      {0, 0, 390, {Noto, Noto6}},                // the Noto peninsula only
      {6, 0, 0, {Noto, Bungo, Noto6, Sanriku}},  // at least M6.0
      {0, 6, 681, {}},                           // Bungo's 6- is below 6.0
      {7, 0, 0, {Noto}},
      {1, 0, 0, {Noto, Bungo, Noto6, Sanriku, QStringLiteral("20251109170446")}},  // with the M1.0
  };
  for (const auto& c : cases) {
    TSearchFilter f = WholePeriod();
    f.MagnitudeIndex = c.Magnitude;
    f.ShindoIndex = c.Shindo;
    f.EpicenterCode = c.Code;
    // In this table code 0 means that no epicentre is chosen, so the flag is derived from it.
    f.EpicenterChosen = c.Code != 0;
    const auto lines = FCatalogue.Search(f, TSortOrder::Time);
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(Ids(*lines), c.Expected) << c.Magnitude << "/" << c.Shindo << "/" << c.Code;
  }
  // With every filter at "指定なし" the search leaves the list as it is.
  TSearchFilter none = WholePeriod();
  // The default has to be switched off by hand. The dates are still set, but a period alone does
  // not count as a filter, and the result is no value rather than an empty list.
  none.MagnitudeIndex = 0;
  EXPECT_FALSE(FCatalogue.Search(none, TSortOrder::Time).has_value());
}

TEST_F(BuiltInCatalogueTest, ThePeriodCountsWholeDays) {
  // The second row begins the day after the first event and ends the day before the third, which
  // leaves only Bungo. The third row begins on the very day of its event. The last period ends
  // before it begins and finds nothing.
  const struct {
    QDate From, To;
    QStringList Expected;
  } cases[] = {
      {QDate(2024, 4, 17), QDate(2024, 4, 17), {Bungo}},           // 23:14 on the end day
      {QDate(2024, 1, 2), QDate(2024, 6, 2), {Bungo}},
      {QDate(2024, 6, 3), QDate(2025, 11, 8), {Noto6}},
      {QDate(2024, 1, 1), QDate(2023, 12, 31), {}},
  };
  for (const auto& c : cases) {
    TSearchFilter f;
    f.StartDate = c.From;
    f.EndDate = c.To;
    // The default magnitude choice is active in each case, so there is a list to dereference, even
    // an empty one for the reversed period.
    EXPECT_EQ(Ids(*FCatalogue.Search(f, TSortOrder::Time)), c.Expected) << c.From.toString().toStdString();
  }
}

TEST(EEWCatalogueTest, TheLastSecondOfTheEndDayPassesAndTheNextMidnightDoesNot) {
  TEEWCatalogue catalogue;
  // The nine fields of an event line: time, id, epicentre code, longitude, latitude, magnitude,
  // depth, alert flag and report count. C is given last though it is the earliest, so the final
  // search also shows the sorting.
  ASSERT_TRUE(catalogue.LoadList({QStringLiteral("2024/03/10-23:59:59,A,681,132.4,33.2,6.0,10km,0,0"),
                                  QStringLiteral("2024/03/11-00:00:00,B,681,132.4,33.2,6.0,10km,0,0"),
                                  QStringLiteral("2024/03/09-00:00:00,C,681,132.4,33.2,6.0,10km,0,0")}));
  TSearchFilter f;
  f.StartDate = QDate(2024, 3, 10);
  f.EndDate = QDate(2024, 3, 10);
  // The end day runs up to 23:59:59, so A is in; B, one second later, belongs to the 11th, and C
  // to the 9th.
  EXPECT_EQ(Ids(*catalogue.Search(f, TSortOrder::Time)), QStringList{QStringLiteral("A")});
  f.StartDate = QDate(2024, 3, 11);
  f.EndDate = QDate(2024, 3, 11);
  EXPECT_EQ(Ids(*catalogue.Search(f, TSortOrder::Time)), QStringList{QStringLiteral("B")});
  f.StartDate = QDate(2024, 3, 9);
  EXPECT_EQ(Ids(*catalogue.Search(f, TSortOrder::Time)), (QStringList{QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")}));
}

TEST(EEWCatalogueTest, AReportCountLargerOrSmallerThanTheLinesListsOnlyWhatBothHave) {
  const QStringList reports{QStringLiteral("  >>>>,2024/03/10-12:00:05,1,132.4,33.2,5.0,10km,03,0"),
                            QStringLiteral("  >>>>,2024/03/10-12:00:06,2,132.4,33.2,5.5,10km,04,0"),
                            QStringLiteral("  >>>>,2024/03/10-12:00:07,3,132.4,33.2,6.0,10km,5-,1")};
  // Count goes into the last field of the event line, followed by three report lines. The final
  // report is the one whose number equals the count: with 5 no line has that number, with 2 it is
  // the second, and with 0 nothing is listed.
  const struct {
    int Count;
    std::vector<int> Listed;
    int Final;  // the listed report that is final, 0 for none
  } cases[] = {{5, {1, 2, 3}, 0}, {2, {1, 2}, 2}, {3, {1, 2, 3}, 3}, {0, {}, 0}};
  for (const auto& c : cases) {
    TEEWCatalogue catalogue;
    ASSERT_TRUE(catalogue.LoadList(QStringList{QStringLiteral("2024/03/10-12:00:00,X,681,132.4,33.2,6.0,10km,1,%1").arg(c.Count)} + reports));
    const TMainListRec& event = *catalogue.EEWList().front();
    std::vector<int> listed;
    int final = 0;
    // Reports() gives the listed part, as many as both the count and the lines allow, while
    // FReports keeps every line read.
    for (const TReportRec* r : event.Reports()) {
      listed.push_back(r->ReportNo);
      if (event.IsFinal(*r)) final = r->ReportNo;
    }
    EXPECT_EQ(listed, c.Listed) << c.Count;
    EXPECT_EQ(final, c.Final) << c.Count;
    // Every line is kept, and the event's intensity is the last line's.
    EXPECT_EQ(event.FReports.size(), 3u);
    // With a count of 2 the listed reports end at 04, yet the event still takes 4.5 from the
    // unlisted third line, 5-.
    EXPECT_FLOAT_EQ(event.MaxShindoDP, 4.5f);
  }
}

TEST(EEWCatalogueTest, FieldRules) {
  // 0 stands for a time that cannot be read. A one-digit hour makes 18 characters and is still
  // accepted; the added .5 makes 21 and is not.
  const struct {
    QString Time;
    TDateTime Expected;
  } times[] = {
      {QStringLiteral("2017/01/01-06:08:02"), EncodeDateTime(2017, 1, 1, 6, 8, 2)},
      {QStringLiteral("2017/01/01-6:08:02"), EncodeDateTime(2017, 1, 1, 6, 8, 2)},
      {QStringLiteral("2017/1/01-6:08:02"), 0},        // 17 characters
      {QStringLiteral("2017/01/01-06:08:02.5"), 0},
      {QStringLiteral("2017/0a/01-06:08:02"), 0},
      {QStringLiteral("2023/02/29-06:08:02"), 0},      // no such day
      {QStringLiteral("2017/01/01-25:08:02"), 0},
  };
  for (const auto& t : times) EXPECT_EQ(TEEWCatalogue::ParseTime(t.Time), t.Expected) << t.Time.toStdString();

  // A depth loses its "km" and becomes 0 when no number is left. A leading zero in the label does
  // not matter, 5+ is 5.0 and "-" is 0. Of these alert texts just the exact "1" counts; " 1", "01"
  // and "true" do not.
  const struct {
    QString Depth, Label, Alert;
    int DepthInt;
    float Shindo;
    bool IsAlert;
  } reports[] = {
      {QStringLiteral("10km"), QStringLiteral("02"), QStringLiteral("1"), 10, 2.0f, true},
      {QStringLiteral("-"), QStringLiteral("5-"), QStringLiteral("0"), 0, 4.5f, false},
      {QStringLiteral("150km"), QStringLiteral("5+"), QStringLiteral(" 1"), 150, 5.0f, false},
      {QStringLiteral("km"), QStringLiteral("-"), QStringLiteral("true"), 0, 0.0f, false},
      {QStringLiteral("40"), QStringLiteral("7"), QStringLiteral("01"), 40, 7.0f, false},
  };
  for (const auto& r : reports) {
    TEEWCatalogue catalogue;
    // Depth and alert go into both the event line and the report line, so the same rules are
    // checked for each; the label exists in the report line alone.
    ASSERT_TRUE(catalogue.LoadList({QStringLiteral("2017/01/01-06:08:02,ID,850,128.8,26.2,4.5,%1,%2,1").arg(r.Depth, r.Alert),
                                    QStringLiteral("  >>>>,2017/01/01-06:08:54,1,128.8,26.2,4.4,%1,%2,%3").arg(r.Depth, r.Label, r.Alert)}));
    const TMainListRec& e = *catalogue.EEWList().front();
    EXPECT_EQ(e.DepthInt, r.DepthInt) << r.Depth.toStdString();
    EXPECT_EQ(e.IsAlert, r.IsAlert) << r.Alert.toStdString();
    ASSERT_EQ(e.FReports.size(), 1u);
    EXPECT_EQ(e.FReports[0]->DepthInt, r.DepthInt);
    EXPECT_FLOAT_EQ(e.FReports[0]->MaxShindoDP, r.Shindo) << r.Label.toStdString();
    EXPECT_EQ(e.FReports[0]->IsAlert, r.IsAlert);
  }
}

TEST(EEWCatalogueTest, LinesWithoutNineFieldsAreSkipped) {
  TEEWCatalogue catalogue;
  // The report lines have eight, ten and nine fields in turn, so only the third is kept. Skipping
  // a line, like the empty one, does not end the load: event B after them is still read.
  ASSERT_TRUE(catalogue.LoadList({QString(QChar(0xFEFF)) + QStringLiteral("2017/01/01-06:08:02,A,850,128.8,26.2,4.5,10km,0,2"),
                                  QStringLiteral("  >>>>,2017/01/01-06:08:54,1,128.8,26.2,4.4,10km,02"),
                                  QStringLiteral("  >>>>,2017/01/01-06:08:55,2,128.8,26.2,4.4,10km,02,0,extra"),
                                  QString(),
                                  QStringLiteral("  >>>>,2017/01/01-06:08:56,3,128.8,26.2,4.6,10km,03,0"),
                                  QStringLiteral("2017/01/02-06:08:02,B,850,128.8,26.2,4.5,10km,0,1")}));
  ASSERT_EQ(catalogue.EEWList().size(), 2u);
  ASSERT_EQ(catalogue.EEWList()[0]->FReports.size(), 1u);
  // The number comes from the line itself, not from its place in the list, so the only report kept
  // is number 3.
  EXPECT_EQ(catalogue.EEWList()[0]->FReports[0]->ReportNo, 3);
  EXPECT_EQ(catalogue.EEWList()[0]->ReportID, QStringLiteral("A"));  // the byte-order mark is no part of the line
}

TEST(EEWCatalogueTest, ABadNumberEndsTheLoadKeepingTheEventsReadSoFar) {
  // The bad field is in turn an epicentre code, a report's magnitude and a report count, which
  // must be whole. Each message has to quote the text that could not be read.
  const struct {
    QString BadLine;
    QString Message;
  } cases[] = {
      {QStringLiteral("2017/01/02-06:08:02,B,85x,128.8,26.2,4.5,10km,0,1"), QStringLiteral("85x")},
      {QStringLiteral("  >>>>,2017/01/01-06:08:54,1,128.8,26.2,nan,10km,02,0"), QStringLiteral("nan")},
      {QStringLiteral("2017/01/02-06:08:02,B,850,128.8,26.2,4.5,10km,0,2.5"), QStringLiteral("2.5")},
  };
  for (const auto& c : cases) {
    // A new folder for each case gives each its own log, so exactly one error line can be
    // expected.
    TTempAppFolder folder;
    TEEWCatalogue catalogue;
    // The line after the bad one is a good event, C; it must be missing from the list, since the
    // load stops at the error instead of skipping it.
    EXPECT_FALSE(catalogue.LoadList({QStringLiteral("2017/01/01-06:08:02,A,850,128.8,26.2,4.5,10km,0,1"), c.BadLine,
                                     QStringLiteral("2017/01/03-06:08:02,C,850,128.8,26.2,4.5,10km,0,1")}));
    EXPECT_FALSE(catalogue.Loaded());
    ASSERT_EQ(catalogue.EEWList().size(), 1u) << c.BadLine.toStdString();
    EXPECT_EQ(catalogue.EEWList()[0]->ReportID, QStringLiteral("A"));
    const QStringList errors = ReadLines(folder.FilePath(LogFileName(ltError)));
    ASSERT_EQ(errors.size(), 1);
    // Skips the 20 characters that stand before the message in a log line.
    EXPECT_TRUE(errors[0].mid(20).startsWith(QStringLiteral("TTrainingForm.LoadList:"))) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains(c.Message));
  }
  // A report line before any event line is an error of its own.
  TTempAppFolder folder;
  TEEWCatalogue catalogue;
  // A report belongs to the event line above it; with none there the load fails, keeps nothing and
  // logs one line.
  EXPECT_FALSE(catalogue.LoadList({QStringLiteral("  >>>>,2017/01/01-06:08:54,1,128.8,26.2,4.4,10km,02,0")}));
  EXPECT_TRUE(catalogue.EEWList().empty());
  EXPECT_EQ(ReadLines(folder.FilePath(LogFileName(ltError))).size(), 1);
}

TEST(EEWCatalogueTest, TextsOfTheLists) {
  TEEWCatalogue catalogue;
  // The hour is given with one digit and shown with two. The count of 4 is shown as the event line
  // says, though only one report line follows.
  ASSERT_TRUE(catalogue.LoadList({QStringLiteral("2017/01/01-6:08:02,ID,850,128.8,26.2,4.5,10km,0,4"),
                                  QStringLiteral("  >>>>,2017/01/01-06:08:54,1,128.8,26.2,4.4,10km,02,0")}));
  const TMainListRec& e = *catalogue.EEWList().front();
  EXPECT_EQ(TEEWCatalogue::EventText(e), QStringLiteral("2017/01/01 06:08:02  沖縄本島近海"));
  // The event shows its intensity as a number, 2.0, worked out from the last report; the report's
  // own text below keeps the label 02 as it was read.
  EXPECT_EQ(TEEWCatalogue::EventDetail(e), QStringLiteral("M4.5  深さ:10km  最大震度:2.0  報数:4"));
  EXPECT_EQ(TEEWCatalogue::DetailsHeading(e), QStringLiteral("発生時刻: 2017/01/01 06:08:02  震央: 沖縄本島近海"));
  EXPECT_EQ(TEEWCatalogue::ReportText(*e.FReports[0]), QStringLiteral("発報:06:08:54 震源:128.8 26.2 深さ:10km"));
  EXPECT_EQ(TEEWCatalogue::ReportDetail(*e.FReports[0]), QStringLiteral("規模:4.4 最大震度:02"));
}

TEST(EpicenterTableTest, HoldsTheNamesSortedByCode) {
  const auto entries = TEpicenterTable::Entries();
  ASSERT_EQ(entries.size(), 332u);
  // Strictly rising codes rule out a code listed twice as well as a wrong order.
  for (size_t i = 1; i < entries.size(); ++i) EXPECT_LT(entries[i - 1].Code, entries[i].Code);
  // A code without an entry gives an empty name, whether it lies among the others, as 103 does, or
  // outside them, as 0 and 1000 do.
  const struct {
    int32_t Code;
    QString Name;
  } cases[] = {{100, QStringLiteral("石狩地方北部")}, {350, QStringLiteral("東京都２３区")},
               {681, QStringLiteral("豊後水道")},     {999, QStringLiteral("遠地")},
               {101, QStringLiteral("石狩地方中部")}, {103, QString()},
               {0, QString()},                        {1000, QString()}};
  for (const auto& c : cases) EXPECT_EQ(TEpicenterTable::NameOf(c.Code), c.Name) << c.Code;
  EXPECT_EQ(TEpicenterTable::CodeOf(QStringLiteral("豊後水道")), 681);
  // The full name is needed: this is only the beginning of the name above, and 0 says that there
  // is no such entry.
  EXPECT_EQ(TEpicenterTable::CodeOf(QStringLiteral("豊後")), 0);
}
