/*
 * Builds the title and body of a push message by filling placeholders one after another, each step
 * working on the previous step's result.
 */
#include "PushMessage.h"

#include "DateTimeUtils.h"
#include "EEWMagnitudeText.h"

namespace {

// Replaces the first occurrence of `token` in any letter case.
QString ReplaceFirst(QString text, const QString& token, const QString& value) {
  // A template without the token comes back unchanged.
  const qsizetype at = text.indexOf(token, 0, Qt::CaseInsensitive);
  if (at >= 0) text.replace(at, token.size(), value);
  return text;
}

}  // namespace

TPushMessage BuildPushMessage(const QString& titleTemplate, const QString& bodyTemplate, const TEEWRec& report,
                              TDateTime now) {
  TPushMessage message;
  message.Title =
      ReplaceFirst(titleTemplate, QStringLiteral("%Time%"), FormatDateTime(QStringLiteral("hh:nn:ss"), now));
  // The default body gives "M5.5 Tokyo 10km" for such a report, and "M- Tokyo 10km" when the
  // magnitude is unknown.
  QString body = ReplaceFirst(bodyTemplate, QStringLiteral("%Magnitude%"), EEWMagnitudeText(report));
  body = ReplaceFirst(body, QStringLiteral("%Epicenter%"), report.EpicenterName);
  message.Body = ReplaceFirst(body, QStringLiteral("%Depth%"), report.Depth);
  return message;
}
