/*
 * Checks the text-to-value helpers on good, bad and borderline input, comparing each result with a
 * literal or with EncodeDateTime. Two ways of reporting bad text appear side by side: the
 * StrTo...Zero helpers and the date parsers give 0, which a caller cannot tell from a real zero,
 * while ParseDecimal and ParseFiniteSingle give an empty optional. The tests share no state, so
 * they can run in any order. Several cases pin limits that are easy to move by accident, such as
 * the longest number accepted and the last second of a day.
 */
#include "DateTimeUtils.h"
#include "ParseHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

// Text counts only when the whole of it is a number of the asked type: "4.5" is no integer and
// "2024x" has a tail, so both give 0. "99999999999" does not fit 32 bits and gives 0 rather than a
// wrapped or clipped value. The float helper also turns "nan" and the overflowing "1e999" into 0,
// so neither NaN nor infinity gets through in these cases.
TEST(ParseHelpers, NumbersOrZero) {
  EXPECT_EQ(StrToIntZero(QStringLiteral("42")), 42);
  EXPECT_EQ(StrToIntZero(QStringLiteral("-7")), -7);
  EXPECT_EQ(StrToIntZero(QStringLiteral("4.5")), 0);
  EXPECT_EQ(StrToIntZero(QStringLiteral("")), 0);
  EXPECT_EQ(StrToIntZero(QStringLiteral("99999999999")), 0);
  EXPECT_EQ(StrToInt64Zero(QStringLiteral("20240229000000")), 20240229000000LL);
  EXPECT_EQ(StrToInt64Zero(QStringLiteral("2024x")), 0);
  EXPECT_DOUBLE_EQ(StrToFloatZero(QStringLiteral("139.6922")), 139.6922);
  EXPECT_DOUBLE_EQ(StrToFloatZero(QStringLiteral("abc")), 0.0);
  EXPECT_DOUBLE_EQ(StrToFloatZero(QStringLiteral("")), 0.0);
  EXPECT_DOUBLE_EQ(StrToFloatZero(QStringLiteral("nan")), 0.0);
  EXPECT_DOUBLE_EQ(StrToFloatZero(QStringLiteral("1e999")), 0.0);
  EXPECT_DOUBLE_EQ(StrToFloatZero(QStringLiteral("1,234")), 0.0);
  EXPECT_EQ(StrToIntZero(QStringLiteral("1,234")), 0);
}

// ParseDecimal separates "not a number" from "a number that is not finite". "1e999" and "inf" give
// a value that fails isfinite, while "1,5" and "1e" give no value. Blanks around a number are
// accepted, as in " -7 ", but not inside it, as in "1 234". The full-width digit is refused
// although Unicode classes it as a digit.
TEST(ParseHelpers, DecimalsHaveOnlyThePointAsSeparator) {
  const struct {
    const char* text;
    double value;  // NAN for "not finite", used only when `number`
    bool number;
  } cases[] = {
      {"35.68", 35.68, true},   {" -7 ", -7.0, true},   {"+3", 3.0, true},      {"1e3", 1000.0, true},
      {"1.5E-2", 0.015, true},  {".5", 0.5, true},      {"5.", 5.0, true},      {"-0", 0.0, true},
      {"1,234", 0, false},      {"1,5", 0, false},      {"1 234", 0, false},    {"1_000", 0, false},
      {"1.2.3", 0, false},      {"0x10", 0, false},     {"", 0, false},         {" ", 0, false},
      {"+-1", 0, false},        {"++1", 0, false},      {"1e", 0, false},       {"e5", 0, false},
      {".", 0, false},          {"-", 0, false},        {"M7", 0, false},       {"７", 0, false},
      {"1e39", 1e39, true},     {"inf", NAN, true},     {"-Infinity", NAN, true}, {"NaN", NAN, true},
      {"1e999", NAN, true},     {"-1e999", NAN, true},
  };
  for (const auto& c : cases) {
    // The table is decoded as UTF-8 because one row holds a full-width digit; Latin-1 would turn
    // it into three unrelated characters.
    const std::optional<double> v = ParseDecimal(QString::fromUtf8(c.text));
    ASSERT_EQ(v.has_value(), c.number) << c.text;
    if (!v) continue;
    // NaN compares unequal to everything, itself included, so a NAN row cannot go through
    // EXPECT_DOUBLE_EQ and is checked for being non-finite instead. That check accepts infinity as
    // well as NaN.
    if (std::isnan(c.value))
      EXPECT_FALSE(std::isfinite(*v)) << c.text;
    else
      EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
  }
  // A float takes only what it can hold.
  EXPECT_EQ(ParseFiniteSingle(u"7.1"), 7.1f);
  // The largest float is about 3.4e38, so 3e38 still fits. 1e39 is an ordinary double, accepted by
  // ParseDecimal above, but here it must give no value instead of becoming infinity.
  EXPECT_EQ(ParseFiniteSingle(u"3e38"), 3e38f);
  for (const char16_t* text : {u"1e39", u"-1e39", u"inf", u"nan", u"1,5", u""})
    EXPECT_FALSE(ParseFiniteSingle(text).has_value()) << QString::fromUtf16(text).toStdString();
  // A number too long for any field of ours is none.
  EXPECT_FALSE(ParseDecimal(QString(65, u'1')).has_value());
  // The length limit is inclusive: 64 characters are read and 65 are refused, even though a double
  // could hold the approximate value of either.
  EXPECT_TRUE(ParseDecimal(QString(64, u'1')).has_value());
}

// Case is ignored, but no other spelling of yes counts. "1" and the empty text are false, so a
// malformed flag reads the same as an explicit false.
TEST(ParseHelpers, BoolIsTrueOnlyForTrue) {
  EXPECT_TRUE(StrToBoolTrue(QStringLiteral("true")));
  EXPECT_TRUE(StrToBoolTrue(QStringLiteral("TRUE")));
  EXPECT_TRUE(StrToBoolTrue(QStringLiteral("True")));
  EXPECT_FALSE(StrToBoolTrue(QStringLiteral("1")));
  EXPECT_FALSE(StrToBoolTrue(QStringLiteral("yes")));
  EXPECT_FALSE(StrToBoolTrue(QStringLiteral("")));
}

// SplitFirst returns the part before the first separator and cuts that part and the separator off
// its argument, so repeated calls walk through a list: "a,b,c" leaves "b,c", then "c", then
// nothing. Without a separator the whole text is returned and the argument ends empty. A loop can
// therefore stop on an empty argument.
TEST(ParseHelpers, SplitFirst) {
  QString text = QStringLiteral("a,b,c");
  EXPECT_EQ(SplitFirst(text, QStringLiteral(",")), QStringLiteral("a"));
  EXPECT_EQ(text, QStringLiteral("b,c"));
  EXPECT_EQ(SplitFirst(text, QStringLiteral(",")), QStringLiteral("b"));
  EXPECT_EQ(SplitFirst(text, QStringLiteral(",")), QStringLiteral("c"));
  EXPECT_TRUE(text.isEmpty());
  QString none = QStringLiteral("abc");
  EXPECT_EQ(SplitFirst(none, QStringLiteral(";")), QStringLiteral("abc"));
  EXPECT_TRUE(none.isEmpty());
  QString multi = QStringLiteral("key::value::x");
  // A separator of several characters is removed as a unit, and only its first occurrence:
  // "key::value::x" leaves "value::x", with no stray colon in front.
  EXPECT_EQ(SplitFirst(multi, QStringLiteral("::")), QStringLiteral("key"));
  EXPECT_EQ(multi, QStringLiteral("value::x"));
}

// At one decimal 1.04 matches 1.0, but 1.06 does not, being nearer to 1.1. The number of decimals
// must be at least 1: with 0 or -1 even two identical values are reported as different.
TEST(ParseHelpers, SameAtDecimals) {
  EXPECT_TRUE(SameAtDecimals(1.04, 1.0, 1));
  EXPECT_FALSE(SameAtDecimals(1.06, 1.0, 1));
  EXPECT_TRUE(SameAtDecimals(35.68961, 35.68964, 4));
  EXPECT_FALSE(SameAtDecimals(1.0, 1.0, 0));
  EXPECT_FALSE(SameAtDecimals(1.0, 1.0, -1));
}

// The value comes first, then the lower and upper bound, and both bounds belong to the range. A
// range of one point, 0.5 to 0.5, therefore still contains 0.5.
TEST(ParseHelpers, RangesAndMinimum) {
  EXPECT_TRUE(InRange(5, 5, 10));
  EXPECT_TRUE(InRange(10, 5, 10));
  EXPECT_FALSE(InRange(11, 5, 10));
  EXPECT_TRUE(InRangeFloat(0.5, 0.5, 0.5));
  EXPECT_FALSE(InRangeFloat(0.51, 0.0, 0.5));
  EXPECT_EQ(MinInt(3, -2), -2);
  EXPECT_DOUBLE_EQ(MinFloat(1.5, 2.5), 1.5);
}

TEST(ParseHelpers, CompactDateTime) {
  EXPECT_DOUBLE_EQ(ParseCompactDateTime(QStringLiteral("20230501091502")), EncodeDateTime(2023, 5, 1, 9, 15, 2));
  // These cover one digit too few, one too many, month 13, 30 February, hour 24 with minute 60, a
  // letter in the last place, empty text and text with separators. Each gives 0.0, the same value
  // as a zero TDateTime, so callers must treat 0 as "no time".
  const char* invalid[] = {"2023050109150",  "202305010915021", "20231301000000", "20230230000000",
                           "20230501246000", "2023050109150x",  "",               "2023-05-01 0915"};
  for (const char* t : invalid) EXPECT_EQ(ParseCompactDateTime(QString::fromLatin1(t)), 0.0) << t;
}

TEST(ParseHelpers, SlashDateTime) {
  EXPECT_DOUBLE_EQ(ParseSlashDateTime(QStringLiteral("2023/05/01 09:15:02")), EncodeDateTime(2023, 5, 1, 9, 15, 2));
  // One-digit hour.
  EXPECT_DOUBLE_EQ(ParseSlashDateTime(QStringLiteral("2023/05/01 9:15:02")), EncodeDateTime(2023, 5, 1, 9, 15, 2));
  // Separator positions are not examined.
  EXPECT_DOUBLE_EQ(ParseSlashDateTime(QStringLiteral("2023-05-01T23:59:59")), EncodeDateTime(2023, 5, 1, 23, 59, 59));
  // In order: seconds left out, a day February does not have, a letter in the seconds, hour 25,
  // and a text one character longer than the full 19. The loose treatment of separators does not
  // extend to the digits or the length.
  const char* invalid[] = {"2023/05/01 09:15", "2023/02/30 09:15:02", "2023/05/01 09:15:0x", "2023/05/01 25:15:02",
                           "2023/05/01  9:15:02x"};
  for (const char* t : invalid) EXPECT_EQ(ParseSlashDateTime(QString::fromLatin1(t)), 0.0) << t;
}

// The fraction is dropped, not rounded: 9:15:02.999 stays in second 02 instead of moving on to 03.
TEST(ParseHelpers, TruncToSecond) {
  const TDateTime dt = EncodeDateTime(2023, 5, 1, 9, 15, 2, 999);
  EXPECT_DOUBLE_EQ(TruncToSecond(dt), EncodeDateTime(2023, 5, 1, 9, 15, 2));
}

// The text has just the digits needed to identify the float. 35.6895f widened to double is about
// 35.6894989, so formatting it with a double's precision would show digits nobody entered. Whole
// numbers get no decimal point.
TEST(ParseHelpers, ShortestText) {
  EXPECT_EQ(ShortestText(35.6895f), QStringLiteral("35.6895"));
  EXPECT_EQ(ShortestText(4.5f), QStringLiteral("4.5"));
  EXPECT_EQ(ShortestText(5.0f), QStringLiteral("5"));
  EXPECT_EQ(ShortestText(-0.5f), QStringLiteral("-0.5"));
}
