/*
 * Returns true for any arguments and touches neither folder.
 */
#include "GenerateImages.h"

bool GenerateImages(const QString& rawDir, const QString& outDir) {
  (void)rawDir;
  (void)outDir;
  return true;
}
