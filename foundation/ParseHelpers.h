#pragma once

#include "KelvorTypes.h"

#include <QString>

// Lenient number parsing: the value, or 0 when the text is not a number.
int32_t StrToIntZero(const QString& text);
int64_t StrToInt64Zero(const QString& text);
double StrToFloatZero(const QString& text);
// True only for "true" in any letter case.
bool StrToBoolTrue(const QString& text);

// Cuts `text` at the first `separator`: returns the part before it and leaves the
// rest in `text`. Without a separator returns the whole text and empties `text`.
QString SplitFirst(QString& text, const QString& separator);

// The shortest decimal text that reads back as the same float ("35.6895", "5").
QString ShortestText(float value);

// True when both numbers written with n decimals give the same text (n > 0).
bool SameAtDecimals(double a, double b, int decimals);

inline bool InRange(int value, int low, int high) { return low <= value && value <= high; }
inline bool InRangeFloat(double value, double low, double high) { return low <= value && value <= high; }
inline int MinInt(int a, int b) { return a < b ? a : b; }
inline double MinFloat(double a, double b) { return a < b ? a : b; }

// "yyyymmddhhnnss" (exactly 14 characters); 0 when invalid.
TDateTime ParseCompactDateTime(const QString& text);
// "yyyy/mm/dd hh:nn:ss" (19 characters) or "yyyy/mm/dd h:nn:ss" (18); 0 when invalid.
TDateTime ParseSlashDateTime(const QString& text);
// Drops the milliseconds.
TDateTime TruncToSecond(TDateTime dt);
