#include "GenerateTables.h"

bool GenerateTables(const QString& rawDir, const QString& outDir) {
  (void)rawDir;
  (void)outDir;
  return true;
}
