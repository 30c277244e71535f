/*
 * Converts between the settings file's text and numbers. The two parsers trim first and answer
 * nothing for text that does not read or does not fit, so a caller can put its own fallback in
 * place.
 */
#include "IniValueParse.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace {

int HexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  return -1;
}

}  // namespace

std::optional<int32_t> ParseIniInteger(QStringView text) {
  QStringView s = text.trimmed();
  bool negative = false;
  if (!s.isEmpty() && (s.front() == u'-' || s.front() == u'+')) {
    negative = s.front() == u'-';
    s = s.mid(1);
  }
  if (s.isEmpty()) return std::nullopt;
  if (s.startsWith(u'$') || s.startsWith(u"0x", Qt::CaseInsensitive)) {
    s = s.mid(s.front() == u'$' ? 1 : 2);
    if (s.isEmpty() || s.size() > 8) return std::nullopt;
    uint32_t bits = 0;
    for (QChar c : s) {
      const int d = HexDigit(c);
      if (d < 0) return std::nullopt;
      bits = bits * 16u + uint32_t(d);
    }
    // Negation wraps in unsigned arithmetic, so "-$1" becomes $FFFFFFFF and is returned as -1.
    if (negative) bits = 0u - bits;
    return static_cast<int32_t>(bits);
  }
  int64_t v = 0;
  for (QChar c : s) {
    if (c < u'0' || c > u'9') return std::nullopt;
    v = v * 10 + (c.unicode() - u'0');
    // Checked at each digit, so a long row of digits cannot overflow v. The limit is one past the
    // largest int32 because the sign is applied later: 2147483648 passes here for "-2147483648",
    // and without the minus the range check below refuses it.
    if (v > int64_t(std::numeric_limits<int32_t>::max()) + 1) return std::nullopt;
  }
  if (negative) v = -v;
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(v);
}

std::optional<float> ParseIniSingle(QStringView text) {
  QLocale c = QLocale::c();
  c.setNumberOptions(QLocale::RejectGroupSeparator);
  bool ok = false;
  const double v = c.toDouble(text.trimmed(), &ok);
  // The range is tested while the value is still a double; "1e39" reads as a double but has no
  // finite float.
  if (!ok || !std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(v);
}

QString FormatIniSingle(double value, int digits) {
  return QString::number(value, 'f', digits < 0 ? 0 : digits);
}

QString FormatIniColor(TAlphaColor color) {
  return u'$' + QStringLiteral("%1").arg(color, 8, 16, QChar(u'0')).toUpper();
}
