#pragma once

#include "KelvorTypes.h"

#include <QString>

class QDateTime;

// Calendar conversions for TDateTime. Times are local wall-clock times; the
// value carries no time zone.

constexpr double MSecsPerDay = 86400000.0;
constexpr double SecsPerDay = 86400.0;

// Builds a TDateTime; false (and `out` untouched) when any part is out of range.
bool TryEncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec,
                       TDateTime& out);
// Same, 0 for an invalid date.
TDateTime EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                         int msec = 0);

struct TDateTimeParts {
  int Year = 1899, Month = 12, Day = 30, Hour = 0, Minute = 0, Second = 0, MSec = 0;
};
// Splits a time into its calendar parts (rounded to the nearest millisecond).
TDateTimeParts DecodeDateTime(TDateTime dt);

// Formats with the tokens yyyy, mm (month), dd, hh, nn (minute), ss, zzz; every
// other character is copied. Examples: "yyyy/mm/dd hh:nn:ss", "yyyymmddhhnnss".
QString FormatDateTime(const QString& format, TDateTime dt);

// The machine's local time now, without any clock correction.
TDateTime SystemNow();

// Local time of a Unix time in milliseconds (UTC based).
TDateTime UnixMSecsToLocalDateTime(int64_t msecs);
// Unix time in milliseconds of a local time.
int64_t LocalDateTimeToUnixMSecs(TDateTime dt);

// An ISO 8601 date and time ("2024-01-01T16:10:09+09:00") as local time; a text
// without a zone is taken as local time already. False when it does not parse.
bool TryParseISO8601(const QString& text, TDateTime& out);

QDateTime DateTimeToQDateTime(TDateTime dt);
TDateTime QDateTimeToDateTime(const QDateTime& dt);

// Adds whole milliseconds to a time.
inline TDateTime IncMilliSecond(TDateTime dt, int64_t msecs) { return dt + double(msecs) / MSecsPerDay; }
inline TDateTime IncSecond(TDateTime dt, int64_t secs) { return dt + double(secs) / SecsPerDay; }
