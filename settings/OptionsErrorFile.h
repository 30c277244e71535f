#pragma once

#include <QString>

// The option items and their groups keep their own error file, apart from the
// common log: "MorvaneError.log" in the application folder (the current directory
// while no folder is known). Each error is one line "yyyy/mm/dd hh:nn:ss-" +
// context (+ ":" + message) + CR LF, appended at once. A line that cannot be
// written there goes to the standard error stream instead.
void WriteOptionsError(const QString& context, const QString& message);
QString OptionsErrorFilePath();
