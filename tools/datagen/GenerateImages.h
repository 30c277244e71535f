#pragma once

#include <QString>

// Writes the generated images into `outDir` from the raw reference data in `rawDir`.
bool GenerateImages(const QString& rawDir, const QString& outDir);
