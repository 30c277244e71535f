#pragma once

#include "OptionsTypes.h"

#include <QString>
#include <QStringView>

#include <optional>

// The number forms of the settings file. White space around a number is ignored,
// so that a hand-edited "Key = 12" reads like "Key=12".

// Decimal, or hexadecimal after "$" or "0x" (at most eight digits, taken as the
// 32-bit pattern, so "$FF303030" is negative). Nothing when not such a number.
std::optional<int32_t> ParseIniInteger(QStringView text);
// A decimal number with a point that fits a 32-bit float; nothing otherwise
// (no thousands separators, no infinities).
std::optional<float> ParseIniSingle(QStringView text);
// Fixed-point text with exactly `digits` decimals and a point.
QString FormatIniSingle(double value, int digits);
// "$" and eight upper-case hexadecimal digits, alpha first.
QString FormatIniColor(TAlphaColor color);
