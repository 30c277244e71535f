#include "OptionsErrorFile.h"

#include "DateTimeUtils.h"

#include <QDir>
#include <QFile>

#include <mutex>

QString OptionsErrorFilePath() { return QDir::current().filePath(QStringLiteral("MorvaneError.log")); }

void WriteOptionsError(const QString& context, const QString& message) {
  try {
    static std::mutex lock;
    const QString line = FormatDateTime(QStringLiteral("yyyy/mm/dd hh:nn:ss-"), SystemNow()) + context +
                         (message.isEmpty() ? QString() : u':' + message) + QStringLiteral("\r\n");
    const QByteArray bytes = line.toUtf8();
    std::lock_guard guard(lock);
    QFile file(OptionsErrorFilePath());
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) file.write(bytes);
  } catch (...) {
    // An error about an error must not stop the settings code.
  }
}
