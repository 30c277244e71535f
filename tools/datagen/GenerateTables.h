#pragma once

#include <QString>

// Writes the generated tables into `outDir` from the raw reference data in `rawDir`.
bool GenerateTables(const QString& rawDir, const QString& outDir);
