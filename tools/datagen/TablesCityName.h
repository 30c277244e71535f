#pragma once

#include <QString>

// The municipality → area-code table, one "prefecture+municipality,code" per line, and
// the municipalities' points, one "prefecture+municipality,code,latitude,longitude" per
// line (the centroid; for the towns of a split city's other part, the middle of their
// intensity stations).
bool WriteCityNameTables(const QString& rawDir, const QString& namePath, const QString& pointPath);
