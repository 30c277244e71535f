#pragma once

#include <QString>

// The option items and their groups keep their own error file, apart from the
// common log: "MorvaneError.log" in the process's current directory. Each error
// is one line "yyyy/mm/dd hh:nn:ss-" + context (+ ":" + message) + CR LF, appended
// at once. A file that cannot be written is passed over.
void WriteOptionsError(const QString& context, const QString& message);
QString OptionsErrorFilePath();
