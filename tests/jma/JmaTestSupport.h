#pragma once

#include "KelvorTypes.h"
#include "SharedRecords.h"

#include <QByteArray>
#include <QString>

#include <vector>

// The folder of the JMA test documents: a trimmed copy of JMA's list of December
// 2023 (the members the list reads) and detail documents converted from real
// telegrams.
QString JmaTestData(const QString& name);
QByteArray JmaTestFile(const QString& name);
// 2023-12-28 00:00 local time, the day after the newest report of the list.
TDateTime SampleToday();
// Lines of the error log in the current application folder.
QString ErrorLogText();
// The built-in forecast areas (the program's area list).
const std::vector<TAreaCodeRec>& BuiltInAreas();
