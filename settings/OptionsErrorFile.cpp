#include "OptionsErrorFile.h"

#include "AppState.h"
#include "DateTimeUtils.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <mutex>

QString OptionsErrorFilePath() {
  const QDir folder = App.Folders.AppFolder.isEmpty() ? QDir::current() : QDir(App.Folders.AppFolder);
  return folder.filePath(QStringLiteral("MorvaneError.log"));
}

void WriteOptionsError(const QString& context, const QString& message) {
  try {
    static std::mutex lock;
    const QString line = FormatDateTime(QStringLiteral("yyyy/mm/dd hh:nn:ss-"), ClockNow()) + context +
                         (message.isEmpty() ? QString() : u':' + message) + QStringLiteral("\r\n");
    const QByteArray bytes = line.toUtf8();
    std::lock_guard guard(lock);
    QFile file(OptionsErrorFilePath());
    if (file.open(QIODevice::WriteOnly | QIODevice::Append) && file.write(bytes) == bytes.size() && file.flush())
      return;
    // Nowhere to write it (a read-only folder, a full disk): it must not vanish.
    const QByteArray fallback = "MorvaneError.log " + bytes;
    std::fwrite(fallback.constData(), 1, size_t(fallback.size()), stderr);
    std::fflush(stderr);
  } catch (...) {
    // An error about an error must not stop the settings code.
  }
}
