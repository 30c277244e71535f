#pragma once

#include "KelvorTypes.h"

#include <QString>
#include <QStringView>

#include <optional>

// A decimal number as data files and feeds write it: an optional sign, digits with
// at most one point, an optional exponent ("35.68", "-7", "1e3"), blanks around it
// allowed. The point is the only separator: "1,234" and "1 234" are not numbers.
// "inf" and "nan" read as the non-finite values they name, and a number beyond
// the range of a double reads as infinite, so a caller can tell "no number" (nullopt)
// from "a number that is no value" (not finite).
std::optional<double> ParseDecimal(QStringView text);
// The same for a 32-bit float: nullopt unless the number is finite and within the
// range of a float.
std::optional<float> ParseFiniteSingle(QStringView text);

// Lenient number parsing: the value, or 0 when the text is not a number.
int32_t StrToIntZero(const QString& text);
int64_t StrToInt64Zero(const QString& text);
// Not finite ("inf", "1e999") also gives 0.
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
