/*
 * Creates the output folder and runs the table writers in a fixed order, passing each its file
 * path there. The first one to fail stops the chain and makes the result false, while files
 * finished earlier stay on disk.
 */
#include "GenerateTables.h"

#include "TablesCityName.h"
#include "TablesCommon.h"
#include "TablesEEW.h"
#include "TablesGeo.h"
#include "TablesSites.h"
#include "TablesTravelTime.h"
#include "TablesTsunami.h"

#include <QDir>

bool GenerateTables(const QString& rawDir, const QString& outDir) {
  if (!QDir().mkpath(outDir)) return TableFail(QStringLiteral("cannot create ") + outDir);
  const QDir out(outDir);
  TSiteTables sites;
  // Load must come first, as the three site files are written from this one object; the later
  // writers get rawDir themselves.
  return sites.Load(rawDir) && sites.WriteAreaCode(out.filePath(QStringLiteral("AREACODE.csv"))) &&
         sites.WriteSiteList(out.filePath(QStringLiteral("SiteList.csv"))) &&
         sites.WriteOrgSpotList(out.filePath(QStringLiteral("OrgSpotList.csv"))) &&
         WriteCityNameTables(rawDir, out.filePath(QStringLiteral("CITYNAME.csv")),
                             out.filePath(QStringLiteral("CITYPOINT.csv"))) &&
         WriteAreaShapeTable(rawDir, out.filePath(QStringLiteral("AREASHAPE.csv"))) &&
         WriteTravelTimeTable(rawDir, out.filePath(QStringLiteral("SojihyoData.bin"))) &&
         WriteEEWCatalogue(rawDir, out.filePath(QStringLiteral("EEWData.csv"))) &&
         WriteTsunamiTables(rawDir, out.filePath(QStringLiteral("TSUNAMICOAST.csv")),
                            out.filePath(QStringLiteral("TSUNAMINAME.csv")));
}
