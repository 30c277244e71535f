#pragma once

#include <QString>

// The municipality → area-code table, one "prefecture+municipality,code" per line.
bool WriteCityNameTable(const QString& rawDir, const QString& path);
