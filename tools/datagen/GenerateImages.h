#pragma once

#include <QString>

// Writes the generated images into `outDir` from the raw reference data in
// `rawDir`: the two base-map shade images, the icon set and DataImages.cmake,
// which lists them all as resources.
bool GenerateImages(const QString &rawDir, const QString &outDir);

// Colours the shade images found in `dataDir` with the program's default map
// colours and writes the Japan map to `previewPath` and the world map beside it
// ("-world" added to the name), so the generated geography can be looked at.
bool WriteMapPreview(const QString &dataDir, const QString &previewPath);
