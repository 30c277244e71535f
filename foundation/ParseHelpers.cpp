#include "ParseHelpers.h"

#include "DateTimeUtils.h"

#include <QLocale>

#include <charconv>
#include <cmath>

int32_t StrToIntZero(const QString& text) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok, 10);
  return ok ? v : 0;
}

int64_t StrToInt64Zero(const QString& text) {
  bool ok = false;
  const qlonglong v = text.trimmed().toLongLong(&ok, 10);
  return ok ? v : 0;
}

double StrToFloatZero(const QString& text) {
  bool ok = false;
  const double v = QLocale::c().toDouble(text.trimmed(), &ok);
  return ok && std::isfinite(v) ? v : 0.0;
}

bool StrToBoolTrue(const QString& text) { return text.compare(u"true", Qt::CaseInsensitive) == 0; }

QString SplitFirst(QString& text, const QString& separator) {
  const qsizetype pos = separator.isEmpty() ? -1 : text.indexOf(separator);
  if (pos < 0) {
    return std::exchange(text, QString());
  }
  QString head = text.left(pos);
  text = text.mid(pos + separator.size());
  return head;
}

QString ShortestText(float value) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  return QString::fromLatin1(buf, r.ptr - buf);
}

bool SameAtDecimals(double a, double b, int decimals) {
  if (decimals <= 0) return false;
  return QString::number(a, 'f', decimals) == QString::number(b, 'f', decimals);
}

namespace {

// Digits at [pos, pos+len) as a number; -1 when any is not a digit.
int Digits(const QString& text, int pos, int len) {
  int v = 0;
  for (int i = pos; i < pos + len; ++i) {
    const QChar c = text[i];
    if (c < u'0' || c > u'9') return -1;
    v = v * 10 + (c.unicode() - u'0');
  }
  return v;
}

TDateTime Encode(int y, int m, int d, int h, int n, int s) {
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
  if (text.size() == 18)
    return Encode(Digits(text, 0, 4), Digits(text, 5, 2), Digits(text, 8, 2), Digits(text, 11, 1),
                  Digits(text, 13, 2), Digits(text, 16, 2));
  return 0;
}

TDateTime TruncToSecond(TDateTime dt) {
  const TDateTimeParts p = DecodeDateTime(dt);
  TDateTime out = 0;
  if (!TryEncodeDateTime(p.Year, p.Month, p.Day, p.Hour, p.Minute, p.Second, 0, out)) return dt;
  return out;
}
