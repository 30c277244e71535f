/*
 * Converts text from files and feeds into numbers, flags and date-times, and numbers back into
 * text. Failure is reported through the result, as nullopt, 0 or false. Decimal input goes through
 * ParseDecimal, whose result ParseFiniteSingle and StrToFloatZero then narrow to finite values.
 * The two date-time parsers check the length first, read fixed positions with Digits and leave
 * range checks to Encode. The functions share no state, so they can be called in any order.
 */
#include "ParseHelpers.h"

#include "DateTimeUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

int32_t StrToIntZero(const QString& text) {
  bool ok = false;
  // A value outside the 32-bit range also clears ok, so "2147483648" gives 0 and not a wrapped
  // number.
  const int v = text.trimmed().toInt(&ok, 10);
  return ok ? v : 0;
}

int64_t StrToInt64Zero(const QString& text) {
  bool ok = false;
  const qlonglong v = text.trimmed().toLongLong(&ok, 10);
  return ok ? v : 0;
}

std::optional<double> ParseDecimal(QStringView text) {
  text = text.trimmed();
  // Longer texts are no number a feed or a file of ours writes; the bound also keeps
  // the copy below on the stack.
  constexpr qsizetype kMaxLength = 64;
  // The length is taken after trimming, so blanks around the number do not count towards the
  // bound.
  if (text.isEmpty() || text.size() > kMaxLength) return std::nullopt;
  char buf[kMaxLength] = {};
  qsizetype n = 0;
  for (const QChar c : text) {
    // Must come before the narrowing to char, which would otherwise turn some other character into
    // an ASCII digit.
    if (c.unicode() > 0x7F) return std::nullopt;
    buf[n++] = char(c.unicode());
  }
  // The text is the range [first, last). A text of 64 characters fills buf and leaves no
  // terminating zero, so nothing below may treat it as a C string.
  const char* first = buf;
  const char* const last = buf + n;
  // from_chars takes no plus sign; a sign after it ("+-1") is no number.
  if (*first == '+') {
    ++first;
    // A lone "+" ends here, before *first would be read past the text.
    if (first == last || *first == '+' || *first == '-') return std::nullopt;
  }
  // Skips a minus for the word and character checks only; first still points at it, for from_chars
  // and for the sign of an infinity.
  const char* digits = *first == '-' ? first + 1 : first;
  const auto isWord = [&](std::string_view word) {
    // The length is compared first because std::equal reads as many characters of word as there
    // are digits. The 0x20 bit folds capitals, so word must be given in lower case.
    return size_t(last - digits) == word.size() &&
           std::equal(digits, last, word.begin(), [](char a, char b) { return (a | 0x20) == b; });
  };
  if (isWord("inf") || isWord("infinity")) {
    return *first == '-' ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  }
  if (isWord("nan")) return std::numeric_limits<double>::quiet_NaN();
  // Only digits, one point and an exponent from here: no hexadecimal, no words.
  for (const char* p = digits; p != last; ++p)
    if (!(('0' <= *p && *p <= '9') || *p == '.' || *p == 'e' || *p == 'E' || *p == '+' || *p == '-'))
      return std::nullopt;
  double value = 0;
  const auto r = std::from_chars(first, last, value, std::chars_format::general);
  // from_chars stops at the first character it cannot use, so "1.2.3" or "1e" would pass as 1.2 or
  // 1 without this test.
  if (r.ptr != last) return std::nullopt;
  // Too large or too small for a double ("1e999", "1e-999"): no value either way.
  if (r.ec == std::errc::result_out_of_range)
    return *first == '-' ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  if (r.ec != std::errc()) return std::nullopt;
  return value;
}

std::optional<float> ParseFiniteSingle(QStringView text) {
  const std::optional<double> v = ParseDecimal(text);
  // The range is tested while the value is still a double, since converting one beyond the float
  // range is undefined.
  if (!v || !std::isfinite(*v) || std::fabs(*v) > double(std::numeric_limits<float>::max())) return std::nullopt;
  return float(*v);
}

double StrToFloatZero(const QString& text) {
  const std::optional<double> v = ParseDecimal(text);
  return v && std::isfinite(*v) ? *v : 0.0;
}

bool StrToBoolTrue(const QString& text) { return text.compare(u"true", Qt::CaseInsensitive) == 0; }

QString SplitFirst(QString& text, const QString& separator) {
  // An empty separator counts as not found. indexOf would report it at 0, and a caller looping
  // until text is empty would never finish.
  const qsizetype pos = separator.isEmpty() ? -1 : text.indexOf(separator);
  if (pos < 0) {
    return std::exchange(text, QString());
  }
  // Taken before text is overwritten: "a,b,c" cut at "," returns "a" and leaves "b,c".
  QString head = text.left(pos);
  text = text.mid(pos + separator.size());
  return head;
}

QString ShortestText(float value) {
  char buf[32];
  // Without a precision to_chars picks the shortest form that reads back. It writes no terminator,
  // so the length comes from r.ptr.
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  return QString::fromLatin1(buf, r.ptr - buf);
}

bool SameAtDecimals(double a, double b, int decimals) {
  if (decimals <= 0) return false;
  // Compares what a reader would see, not the distance: at one decimal 0.96 and 1.04 are the same
  // ("1.0"), while 0.04 and 0.06 differ ("0.0", "0.1").
  return QString::number(a, 'f', decimals) == QString::number(b, 'f', decimals);
}

namespace {

// Digits at [pos, pos+len) as a number; -1 when any is not a digit.
int Digits(const QString& text, int pos, int len) {
  // The caller must have checked the length, as text is indexed without a bound test here.
  int v = 0;
  for (int i = pos; i < pos + len; ++i) {
    const QChar c = text[i];
    if (c < u'0' || c > u'9') return -1;
    v = v * 10 + (c.unicode() - u'0');
  }
  return v;
}

TDateTime Encode(int y, int m, int d, int h, int n, int s) {
  // Catches the -1 that Digits returns for a field with a non-digit. Fields that are numbers but
  // no date, such as month 13, are refused by TryEncodeDateTime.
  if (y < 0 || m < 0 || d < 0 || h < 0 || n < 0 || s < 0) return 0;
  TDateTime dt = 0;
  return TryEncodeDateTime(y, m, d, h, n, s, 0, dt) ? dt : 0;
}

}  // namespace

TDateTime ParseCompactDateTime(const QString& text) {
  if (text.size() != 14) return 0;
  return Encode(Digits(text, 0, 4), Digits(text, 4, 2), Digits(text, 6, 2), Digits(text, 8, 2),
                Digits(text, 10, 2), Digits(text, 12, 2));
}

TDateTime ParseSlashDateTime(const QString& text) {
  // The separators are not examined, only the digit positions.
  if (text.size() == 19)
    return Encode(Digits(text, 0, 4), Digits(text, 5, 2), Digits(text, 8, 2), Digits(text, 11, 2),
                  Digits(text, 14, 2), Digits(text, 17, 2));
  // The hour has one digit here, so minutes and seconds start one place earlier than above, at 13
  // and 16.
  if (text.size() == 18)
    return Encode(Digits(text, 0, 4), Digits(text, 5, 2), Digits(text, 8, 2), Digits(text, 11, 1),
                  Digits(text, 13, 2), Digits(text, 16, 2));
  return 0;
}

TDateTime TruncToSecond(TDateTime dt) {
  const TDateTimeParts p = DecodeDateTime(dt);
  TDateTime out = 0;
  // If the parts cannot be encoded again, the input comes back unchanged, milliseconds included.
  if (!TryEncodeDateTime(p.Year, p.Month, p.Day, p.Hour, p.Minute, p.Second, 0, out)) return dt;
  return out;
}
