/*
 * Feeds tsunami telegrams to TTsunamiWarnings and checks what each one changes: the regions newly
 * raised, the list in force, and whether the warning was lifted. Telegrams come either from a
 * recorded JSON file or from the Telegram helper. State builds up from one Apply to the next and
 * the issue time decides whether a telegram counts, so the order of calls matters. The last test
 * covers TSourceDelay, which keeps recent delays and the time a source was last heard.
 */
#include "ParseHelpers.h"
#include "P2PMessage.h"
#include "TSourceDelay.h"
#include "TTsunamiWarnings.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

// A file that cannot be opened gives an empty list, which the caller catches by checking the
// count. std::get throws if a message in the file is anything but a tsunami telegram.
std::vector<TP2PTsunami> Torishima() {
  QFile f(QStringLiteral(KELVOR_TEST_DATA "/p2p/tsunami_torishima_2023.json"));
  std::vector<TP2PTsunami> out;
  if (!f.open(QIODevice::ReadOnly)) return out;
  for (const TP2PMessage& m : ReadP2PMessages(f.readAll()).Messages) out.push_back(std::get<TP2PTsunami>(m.Body));
  return out;
}

// The order of the areas is kept, so comparing the names also checks how the list is sorted.
QStringList Names(const std::vector<TTsunamiWarnings::TArea>& areas) {
  QStringList names;
  for (const auto& a : areas) names << a.Name;
  return names;
}

// The issue time must be in the form ParseSlashDateTime reads; a mistyped one becomes 0.0 and
// would count as very old. Region names are Japanese and need UTF-8, while the grades are plain
// ASCII words.
TP2PTsunami Telegram(const char* issue, std::vector<std::pair<const char*, const char*>> areas, bool cancelled = false) {
  TP2PTsunami t;
  t.IssueTime = ParseSlashDateTime(QString::fromLatin1(issue));
  t.Cancelled = cancelled;
  for (const auto& [name, grade] : areas) {
    TP2PTsunamiArea a;
    a.Name = QString::fromUtf8(name);
    a.Grade = QString::fromLatin1(grade);
    t.Areas.push_back(a);
  }
  return t;
}

}  // namespace

// The 2023-10-09 鳥島近海 advisory: issued for two regions, widened three times, lifted.
TEST(TsunamiWarningsTest, TheAdvisoryIsIssuedWidenedAndLiftedAsJmaSentIt) {
  // Error logs are looked for in this temporary folder, so it is created before anything that
  // might write one.
  TTempAppFolder folder;
  const TTsunamiRegions regions;
  TTsunamiWarnings warnings(regions);
  const std::vector<TP2PTsunami> telegrams = Torishima();
  // This has to stop the test, since the loop below uses the telegram's index to read the table of
  // six expectations.
  ASSERT_EQ(telegrams.size(), 6u);
  // Raised holds only what a telegram adds, inForce the total after it. The second telegram
  // repeats the same two regions, so it raises none and the total stays 2; the fifth adds four to
  // five, giving 9.
  const struct {
    QStringList raised;
    size_t inForce;
  } expected[] = {{{"伊豆諸島", "小笠原諸島"}, 2},
                  {{}, 2},
                  {{"高知県"}, 3},
                  {{"千葉県九十九里・外房", "千葉県内房"}, 5},
                  {{"宮崎県", "鹿児島県東部", "種子島・屋久島地方", "奄美群島・トカラ列島"}, 9},
                  {{}, 0}};
  for (size_t i = 0; i < telegrams.size(); ++i) {
    SCOPED_TRACE(i);
    const TTsunamiWarnings::TChange change = warnings.Apply(telegrams[i]);
    EXPECT_TRUE(change.Applied);
    EXPECT_EQ(Names(change.Raised), expected[i].raised);
    EXPECT_EQ(warnings.Areas().size(), expected[i].inForce);
    EXPECT_EQ(change.Lifted, i == 5);
    for (const auto& a : warnings.Areas()) {
      EXPECT_EQ(a.Grade, TTsunamiWarnings::TGrade::Watch) << a.Name.toStdString();
      // A code above 0 means the name was found among the known regions; an unknown name is listed
      // with code 0.
      EXPECT_GT(a.Code, 0) << a.Name.toStdString();
    }
  }
  EXPECT_TRUE(warnings.Empty());
  // Nothing of these names was unknown.
  EXPECT_TRUE(ReadLines(folder.FilePath(QStringLiteral("KelvorNetError.log"))).isEmpty());
}

TEST(TsunamiWarningsTest, GradesRiseAndFallAndTheListPutsTheHighestFirst) {
  TTempAppFolder folder;
  const TTsunamiRegions regions;
  TTsunamiWarnings warnings(regions);
  warnings.Apply(Telegram("2024/01/01 16:12:00", {{"石川県能登", "Warning"}, {"富山県", "Watch"}, {"福井県", "Forecast"}}));
  EXPECT_EQ(Names(warnings.Areas()), (QStringList{"石川県能登", "富山県", "福井県"}));
  EXPECT_EQ(warnings.Highest(), TTsunamiWarnings::TGrade::Warning);
  // Raised to a major warning; a lowered region and a forecast do not call for the alarm.
  const auto change = warnings.Apply(
      Telegram("2024/01/01 16:22:00", {{"石川県能登", "MajorWarning"}, {"富山県", "Forecast"}, {"新潟県上中下越", "Forecast"}}));
  // Only 石川県能登 rises, from Warning to MajorWarning. 富山県 falls from Watch to Forecast, and 新潟県上中下越
  // is new but only a Forecast, so neither is reported.
  EXPECT_EQ(Names(change.Raised), QStringList{"石川県能登"});
  EXPECT_EQ(warnings.Highest(), TTsunamiWarnings::TGrade::MajorWarning);
  EXPECT_EQ(TTsunamiWarnings::GradeText(warnings.Areas()[0].Grade), QStringLiteral("大津波警報"));
  // The list: by grade, then by region code.
  EXPECT_EQ(Names(warnings.Areas()), (QStringList{"石川県能登", "新潟県上中下越", "富山県"}));
}

TEST(TsunamiWarningsTest, ALateOldTelegramChangesNothingAndAnUnknownRegionIsListedAndLoggedOnce) {
  TTempAppFolder folder;
  const TTsunamiRegions regions;
  TTsunamiWarnings warnings(regions);
  warnings.Apply(Telegram("2023/10/09 07:44:40", {{"高知県", "Watch"}, {"火星沿岸", "Watch"}}));
  warnings.Apply(Telegram("2023/10/09 07:51:33", {{"高知県", "Watch"}, {"火星沿岸", "Watch"}, {"宮崎県", "Watch"}}));
  // The history brings the first advisory after the newer ones: it is history.
  const auto late = warnings.Apply(Telegram("2023/10/09 06:40:17", {{"伊豆諸島", "Watch"}}));
  EXPECT_FALSE(late.Applied);
  // The unknown region comes last among equal grades although its code 0 is the lowest number.
  // 伊豆諸島 from the late telegram is absent.
  EXPECT_EQ(Names(warnings.Areas()), (QStringList{"高知県", "宮崎県", "火星沿岸"}));
  EXPECT_EQ(warnings.Areas().back().Code, 0);
  // A late lift is history too; one in its time clears everything.
  EXPECT_FALSE(warnings.Apply(Telegram("2023/10/09 07:00:00", {}, true)).Applied);
  // The lift issued at 07:00:00 was ignored, being older than the 07:51:33 telegram in force. This
  // one is newer, so it empties the list.
  EXPECT_TRUE(warnings.Apply(Telegram("2023/10/09 12:00:02", {}, true)).Lifted);
  EXPECT_TRUE(warnings.Empty());
  const QStringList log = ReadLines(folder.FilePath(QStringLiteral("KelvorNetError.log")));
  // The unknown name arrived in two applied telegrams but is logged once, which keeps a repeated
  // telegram from filling the log.
  EXPECT_EQ(log.filter(QStringLiteral("火星沿岸")).size(), 1) << log.join(u'\n').toStdString();
}

TEST(SourceDelayTest, DelaysAreMeasuredOnTheProgramsClockAndASilentSourceIsNotLive) {
  TSourceDelay p2p(QStringLiteral("P2P地震情報"), 60.0);
  const TDateTime t0 = ParseSlashDateTime(QStringLiteral("2024/01/16 18:42:25"));
  // A TDateTime counts days, so seconds are divided by 86400 before being added.
  auto at = [&](double seconds) { return t0 + seconds / 86400.0; };
  EXPECT_FALSE(p2p.LastSec());
  EXPECT_FALSE(p2p.Live(t0));
  EXPECT_EQ(TSourceDelay::Text(p2p.MedianSec()), QStringLiteral("—"));
  const double delays[] = {1.5, 0.8, 3.0, 1.0};
  for (size_t i = 0; i < 4; ++i) p2p.Arrived(at(10.0 * i), at(10.0 * i + delays[i]));
  EXPECT_NEAR(*p2p.LastSec(), 1.0, 1e-3);
  // With an even number of delays the median is the mean of the middle two: (1.0 + 1.5) / 2 =
  // 1.25. The last delay, 1.0, goes by order of arrival, not by size.
  EXPECT_NEAR(*p2p.MedianSec(), 1.25, 1e-3);  // of 0.8, 1.0, 1.5, 3.0
  EXPECT_EQ(TSourceDelay::Text(p2p.LastSec()), QStringLiteral("1.0秒"));
  // A stamp a day off is no delay; the source was still heard.
  p2p.Arrived(at(40.0 - 2 * 86400.0), at(41.0));
  EXPECT_NEAR(*p2p.LastSec(), 1.0, 1e-3);
  // The source was last heard at second 41 and the limit is 60 seconds, so it is live at 100 and
  // no longer at 102.
  EXPECT_TRUE(p2p.Live(at(41.0 + 59.0)));
  EXPECT_FALSE(p2p.Live(at(41.0 + 61.0)));
  p2p.Heard(at(100.0));  // a ping answered
  EXPECT_TRUE(p2p.Live(at(150.0)));
  // Only the recent delays count.
  for (size_t i = 0; i < TSourceDelay::kKept; ++i) p2p.Arrived(at(200.0 + i), at(200.0 + i + 5.0));
  // kKept arrivals of 5 seconds push out all the earlier delays. Had the old ones stayed, the
  // shorter values would still be in the set the median is taken from.
  EXPECT_NEAR(*p2p.MedianSec(), 5.0, 1e-3);
}
