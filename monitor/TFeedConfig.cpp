#include "TFeedConfig.h"

#include "DateTimeUtils.h"

QString BuildFeedUrl(const QString& urlTemplate, TDateTime timeStamp) {
  QString url = urlTemplate;
  url.replace(QStringLiteral("(datetime)"), FormatDateTime(QStringLiteral("yyyymmddhhnnss"), timeStamp),
              Qt::CaseInsensitive);
  url.replace(QStringLiteral("(date)"), FormatDateTime(QStringLiteral("yyyymmdd"), timeStamp), Qt::CaseInsensitive);
  return url;
}
