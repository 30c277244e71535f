#pragma once

#include <QString>

// JMA's tsunami forecast regions: their coast lines (TSUNAMICOAST.csv, one line of
// "code,lon,lat,lon,lat,…" a stretch of coast) and the names a telegram may give them
// (TSUNAMINAME.csv, "code,name"), from ../shared/data/tsunami.
bool WriteTsunamiTables(const QString& rawDir, const QString& coastPath, const QString& namePath);
