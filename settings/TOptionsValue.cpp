/*
 * Converts one setting's value between its possible kinds and compares two such values. Each
 * reader checks which kind the variant holds and falls through to zero, false or empty text when
 * nothing fits.
 */
#include "TOptionsValue.h"

#include "IniValueParse.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

int32_t RoundToInt(double v) {
  if (!std::isfinite(v)) return 0;
  const double r = std::nearbyint(v);  // the default rounding mode: half to even
  // Both limits are exact as doubles, so a value beyond them is clamped before the cast, which
  // would be undefined out of range. NaN and infinities have already become 0. Within range 2.5
  // gives 2 and 3.5 gives 4.
  if (r <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (r >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(r);
}

}  // namespace

int32_t TOptionsValue::AsInt() const {
  if (const auto* i = std::get_if<int32_t>(&FData)) return *i;
  if (const auto* f = std::get_if<float>(&FData)) return RoundToInt(*f);
  if (const auto* b = std::get_if<bool>(&FData)) return *b ? 1 : 0;
  if (const auto* t = std::get_if<QString>(&FData)) {
    // The integer parse comes first so that large whole numbers keep every digit; a float holds
    // only 24 significant bits.
    if (const auto i = ParseIniInteger(*t)) return *i;
    if (const auto f = ParseIniSingle(*t)) return RoundToInt(*f);
  }
  return 0;
}

float TOptionsValue::AsFloat() const {
  if (const auto* i = std::get_if<int32_t>(&FData)) return float(*i);
  if (const auto* f = std::get_if<float>(&FData)) return *f;
  if (const auto* b = std::get_if<bool>(&FData)) return *b ? 1.0f : 0.0f;
  if (const auto* t = std::get_if<QString>(&FData)) return ParseIniSingle(*t).value_or(0.0f);
  return 0.0f;
}

bool TOptionsValue::AsBool() const {
  if (const auto* b = std::get_if<bool>(&FData)) return *b;
  // Tested directly, because AsInt would round 0.4 to 0 and make it false.
  if (const auto* f = std::get_if<float>(&FData)) return *f != 0.0f;
  return AsInt() != 0;
}

QString TOptionsValue::AsText() const {
  if (const auto* t = std::get_if<QString>(&FData)) return *t;
  if (const auto* i = std::get_if<int32_t>(&FData)) return QString::number(*i);
  if (const auto* b = std::get_if<bool>(&FData)) return *b ? QStringLiteral("1") : QStringLiteral("0");
  if (const auto* f = std::get_if<float>(&FData)) {
    char buf[64];
    // to_chars ignores the locale and writes no terminating zero, so the length comes from
    // res.ptr.
    const auto res = std::to_chars(buf, buf + sizeof buf, *f);
    return QString::fromLatin1(buf, res.ptr - buf);
  }
  return QString();
}

bool operator==(const TOptionsValue& a, const TOptionsValue& b) {
  // An empty value equals only another empty one, although it reads as 0 and as empty text.
  if (a.IsEmpty() || b.IsEmpty()) return a.IsEmpty() && b.IsEmpty();
  // One text is enough to compare as text: "1" equals the integer 1, but "1.0" does not.
  if (a.IsText() || b.IsText()) return a.AsText() == b.AsText();
  // A double holds every int32 and every float exactly, so 16777217 and the float 16777216 stay
  // different.
  const auto number = [](const TOptionsValue& v) -> double {
    if (const auto* f = std::get_if<float>(&v.FData)) return *f;
    return v.AsInt();
  };
  return number(a) == number(b);
}
