#pragma once

#include <QString>

// The catalogue of past warnings: every real event in the raw EEW files with all of
// its reports, in origin-time order.
bool WriteEEWCatalogue(const QString& rawDir, const QString& path);
