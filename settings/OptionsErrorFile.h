#pragma once

#include <QString>

// The option items and their groups keep their own error file, apart from the
// common log files but beside them: "MorvaneError.log" in the installed log's
// folder (the current directory without one), stamped with the log's clock. Each
// error is one line "yyyy/mm/dd hh:nn:ss-" + context (+ ":" + message) + CR LF,
// appended at once from any thread (the log's file lock serialises them). A line
// that cannot be written there goes to the standard error stream instead.
void WriteOptionsError(const QString& context, const QString& message);
QString OptionsErrorFilePath();
