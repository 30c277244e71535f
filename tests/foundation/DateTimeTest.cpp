/*
 * Checks conversions between calendar parts, a date-time value counted in days, text, Unix
 * milliseconds and Qt's QDateTime. The whole part of a value counts days from 1899-12-30 and the
 * fraction is the time of day. Most tests build a value with EncodeDateTime and read it back
 * through another function, so a wrong encoder makes the later tests fail too. Results that depend
 * on the machine's time zone are compared with Qt's own conversion instead of fixed numbers.
 */
#include "DateTimeUtils.h"

#include <gtest/gtest.h>

#include <QDateTime>

TEST(DateTime, EpochAndKnownDays) {
  EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 30), 0.0);
  EXPECT_DOUBLE_EQ(EncodeDateTime(1900, 1, 1), 2.0);
  // 2023-05-01 is day 45047 of the serial calendar.
  EXPECT_DOUBLE_EQ(EncodeDateTime(2023, 5, 1), 45047.0);
  // Noon adds half a day: 45047 plus the 304 days from 2023-05-01 to 2024-02-29 is 45351, then
  // 0.5.
  EXPECT_DOUBLE_EQ(EncodeDateTime(2024, 2, 29, 12), 45351.5);
}

TEST(DateTime, InvalidPartsGiveZero) {
  // 2023 is no leap year. The zero returned here equals the valid value of 1899-12-30, so zero
  // alone does not prove bad input.
  EXPECT_EQ(EncodeDateTime(2023, 2, 29), 0.0);
  EXPECT_EQ(EncodeDateTime(2023, 13, 1), 0.0);
  // Hours end at 23 and minutes at 59; 24:00 is not carried into the next day.
  EXPECT_EQ(EncodeDateTime(2023, 1, 1, 24), 0.0);
  EXPECT_EQ(EncodeDateTime(2023, 1, 1, 0, 60), 0.0);
}

TEST(DateTime, DecodeRoundTripsToTheMillisecond) {
  const TDateTime dt = EncodeDateTime(2024, 1, 1, 16, 10, 9, 987);
  const TDateTimeParts p = DecodeDateTime(dt);
  EXPECT_EQ(p.Year, 2024);
  EXPECT_EQ(p.Month, 1);
  EXPECT_EQ(p.Day, 1);
  EXPECT_EQ(p.Hour, 16);
  EXPECT_EQ(p.Minute, 10);
  EXPECT_EQ(p.Second, 9);
  EXPECT_EQ(p.MSec, 987);
}

TEST(DateTime, FormatsUsedByTheProgram) {
  const TDateTime dt = EncodeDateTime(2023, 5, 1, 9, 15, 2, 40);
  struct Case {
    const char* format;
    const char* expected;
  } cases[] = {
      {"yyyy/mm/dd hh:nn:ss", "2023/05/01 09:15:02"},
      {"yyyy-mm-dd hh:nn:ss", "2023-05-01 09:15:02"},
      {"hh:nn:ss", "09:15:02"},
      {"yyyymmddhhnnss", "20230501091502"},
      {"yyyy/mm/dd hh:nn:ss-", "2023/05/01 09:15:02-"},
      {"hh:nn:ss.zzz", "09:15:02.040"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDateTime(QString::fromLatin1(c.format), dt), QString::fromLatin1(c.expected)) << c.format;
}

TEST(DateTime, SecondsJustBelowTheNextSecondDoNotRollBackwards) {
  // 09:15:02.9996 rounds to the millisecond, not down to a wrong second.
  const TDateTime dt = EncodeDateTime(2023, 5, 1, 9, 15, 2) + 999.6 / MSecsPerDay;
  // 999.6 ms rounds to 1000, which carries into the seconds, so 02 becomes 03.
  EXPECT_EQ(FormatDateTime(QStringLiteral("hh:nn:ss"), dt), QStringLiteral("09:15:03"));
}

TEST(DateTime, UnixAndQtConversionsAgreeWithLocalTime) {
  const QDateTime q(QDate(2024, 6, 3), QTime(6, 31, 42));
  const TDateTime dt = QDateTimeToDateTime(q);
  EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), dt), QStringLiteral("2024-06-03 06:31:42"));
  EXPECT_EQ(LocalDateTimeToUnixMSecs(dt), q.toMSecsSinceEpoch());
  EXPECT_DOUBLE_EQ(UnixMSecsToLocalDateTime(q.toMSecsSinceEpoch()), dt);
  EXPECT_EQ(DateTimeToQDateTime(dt), q);
}

TEST(DateTime, SystemNowIsCloseToQtsLocalTime) {
  const TDateTime ours = SystemNow();
  const TDateTime qt = QDateTimeToDateTime(QDateTime::currentDateTime());
  // The two clocks are read one after the other, hence a tolerance of two seconds, written in
  // days.
  EXPECT_NEAR(ours, qt, 2.0 / SecsPerDay);
}

TEST(DateTime, ISO8601IsReadAsLocalTime) {
  TDateTime dt = 0;
  ASSERT_TRUE(TryParseISO8601(QStringLiteral("2024-01-01T16:10:09"), dt));
  EXPECT_DOUBLE_EQ(dt, EncodeDateTime(2024, 1, 1, 16, 10, 9));
  // A time with a zone is moved into the machine's zone.
  ASSERT_TRUE(TryParseISO8601(QStringLiteral("2024-01-01T16:10:09+09:00"), dt));
  // 16:10:09 at +09:00 is 07:10:09 UTC; Qt then moves it to whatever zone the test runs in.
  const QDateTime expected = QDateTime(QDate(2024, 1, 1), QTime(7, 10, 9), Qt::UTC).toLocalTime();
  EXPECT_DOUBLE_EQ(dt, QDateTimeToDateTime(expected));
  ASSERT_TRUE(TryParseISO8601(QStringLiteral("2024-01-01T07:10:09.500Z"), dt));
  EXPECT_EQ(DecodeDateTime(dt).MSec, 500);
  for (const char* bad : {"", "2024-13-01T00:00:00", "yesterday", "2024-01-01T25:00:00"})
    EXPECT_FALSE(TryParseISO8601(QString::fromLatin1(bad), dt)) << bad;
}
