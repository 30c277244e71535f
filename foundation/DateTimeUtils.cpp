/*
 * Turns day-count times into calendar parts, text, Unix milliseconds and Qt values, and back.
 * Every way in ends in TryEncodeDateTime, which checks the ranges, and every way out starts from
 * DecodeDateTime, so both must keep the same rule for days, fractions and rounding. Day numbers
 * are worked out from 1970-01-01 and shifted by kEpochOffsetDays to the 1899-12-30 zero day. A
 * result of 0 marks a failed conversion, although it is also the valid moment 1899-12-30 00:00.
 */
#include "DateTimeUtils.h"

#include <QDateTime>
#include <QTimeZone>

#include <chrono>
#include <cmath>
#include <ctime>

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's algorithm).
constexpr int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so a leap day comes last; January and February belong to the
  // year before.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Day of the March-based year: 1 March gives 0, 1 January gives (153 * 10 + 2) / 5 = 306.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  // Division truncates towards zero, so negative days are moved down first: z = -1 gives era -1
  // and day 146096 of it.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // mp counts from March = 0, so 10 and 11 are January and February, which the next line puts into
  // the following year.
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(y + (month <= 2));
}

// 1899-12-30 counted from 1970-01-01.
// A constant of the compiler's: a date computed while other files' statics are made must not
// find it still zero.
constexpr int64_t kEpochOffsetDays = DaysFromCivil(1899, 12, 30);
static_assert(kEpochOffsetDays == -25569);

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

QString Pad(int value, int width) { return QString::number(value).rightJustified(width, u'0'); }

}  // namespace

bool TryEncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec,
                       TDateTime& out) {
  // The month is tested before DaysInMonth uses it as an array index.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
    return false;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 ||
      msec > 999)
    return false;
  const int64_t days = DaysFromCivil(year, unsigned(month), unsigned(day)) - kEpochOffsetDays;
  const double ms = ((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec;
  // The time of day is added upwards even before the zero day: 1899-12-29 06:00 is -1 + 0.25 =
  // -0.75.
  out = double(days) + ms / MSecsPerDay;
  return true;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec) {
  TDateTime dt = 0;
  TryEncodeDateTime(year, month, day, hour, minute, second, msec, dt);
  return dt;
}

TDateTimeParts DecodeDateTime(TDateTime dt) {
  TDateTimeParts p;
  if (!std::isfinite(dt)) return p;
  // Rounding comes before the split, so a time a hair below midnight carries into the next day as
  // a whole.
  const int64_t totalMs = std::llround(dt * MSecsPerDay);
  int64_t days = totalMs / 86400000;
  int64_t msOfDay = totalMs % 86400000;
  // For -0.75 the remainder is -64800000 ms; adding a day gives 06:00 and moves the date back to
  // 1899-12-29.
  if (msOfDay < 0) {
    msOfDay += 86400000;
    --days;
  }
  CivilFromDays(days + kEpochOffsetDays, p.Year, p.Month, p.Day);
  p.Hour = int(msOfDay / 3600000);
  p.Minute = int(msOfDay / 60000 % 60);
  p.Second = int(msOfDay / 1000 % 60);
  p.MSec = int(msOfDay % 1000);
  return p;
}

QString FormatDateTime(const QString& format, TDateTime dt) {
  const TDateTimeParts p = DecodeDateTime(dt);
  QString out;
  out.reserve(format.size() + 4);
  for (qsizetype i = 0; i < format.size();) {
    const QStringView rest = QStringView(format).mid(i);
    if (rest.startsWith(u"yyyy")) {
      out += Pad(p.Year, 4);
      i += 4;
    } else if (rest.startsWith(u"zzz")) {
      out += Pad(p.MSec, 3);
      i += 3;
    } else if (rest.startsWith(u"mm")) {
      out += Pad(p.Month, 2);
      i += 2;
    } else if (rest.startsWith(u"dd")) {
      out += Pad(p.Day, 2);
      i += 2;
    } else if (rest.startsWith(u"hh")) {
      out += Pad(p.Hour, 2);
      i += 2;
    } else if (rest.startsWith(u"nn")) {
      out += Pad(p.Minute, 2);
      i += 2;
    } else if (rest.startsWith(u"ss")) {
      out += Pad(p.Second, 2);
      i += 2;
    } else {
      out += format[i];
      ++i;
    }
  }
  return out;
}

TDateTime UnixMSecsToLocalDateTime(int64_t msecs) {
  int64_t secs = msecs / 1000;
  int64_t ms = msecs % 1000;
  // -1 ms becomes second -1 with 999 ms, as the calendar fields need a non-negative remainder.
  if (ms < 0) {
    ms += 1000;
    --secs;
  }
  const std::time_t t = static_cast<std::time_t>(secs);
  std::tm tm{};
  localtime_r(&t, &tm);
  TDateTime dt = 0;
  // A leap second is held at 59, because TryEncodeDateTime refuses 60 and the result would be 0.
  TryEncodeDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                    tm.tm_sec > 59 ? 59 : tm.tm_sec, int(ms), dt);
  return dt;
}

int64_t LocalDateTimeToUnixMSecs(TDateTime dt) {
  const TDateTimeParts p = DecodeDateTime(dt);
  std::tm tm{};
  tm.tm_year = p.Year - 1900;
  tm.tm_mon = p.Month - 1;
  tm.tm_mday = p.Day;
  tm.tm_hour = p.Hour;
  tm.tm_min = p.Minute;
  tm.tm_sec = p.Second;
  // A negative value lets mktime work out whether daylight saving time applies on that date.
  tm.tm_isdst = -1;
  const std::time_t t = mktime(&tm);
  return int64_t(t) * 1000 + p.MSec;
}

TDateTime SystemNow() {
  const auto now = std::chrono::system_clock::now();
  const int64_t ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  return UnixMSecsToLocalDateTime(ms);
}

QDateTime DateTimeToQDateTime(TDateTime dt) {
  const TDateTimeParts p = DecodeDateTime(dt);
  return QDateTime(QDate(p.Year, p.Month, p.Day), QTime(p.Hour, p.Minute, p.Second, p.MSec));
}

TDateTime QDateTimeToDateTime(const QDateTime& dt) {
  const QDateTime local = dt.toLocalTime();
  const QDate d = local.date();
  const QTime t = local.time();
  TDateTime out = 0;
  TryEncodeDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec(), out);
  return out;
}

bool TryParseISO8601(const QString& text, TDateTime& out) {
  const QDateTime dt = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
  if (!dt.isValid()) return false;
  out = QDateTimeToDateTime(dt);
  // A valid text also fails here when its local time encodes to 0, such as a year above 9999;
  // `out` is then 0, not untouched.
  return out != 0;
}
