#include "OptionsErrorFile.h"

#include "TLog.h"

namespace {

const QString ErrorFileName = QStringLiteral("MorvaneError.log");

}  // namespace

QString OptionsErrorFilePath() { return LogFolderFile(ErrorFileName); }

void WriteOptionsError(const QString& context, const QString& message) {
  try {
    // The log's own file lock serialises the lines of every thread.
    AppendToLogFolderFile(ErrorFileName, context + (message.isEmpty() ? QString() : u':' + message));
  } catch (...) {
    // An error about an error must not stop the settings code.
  }
}
