/*
 * Builds deterministic inputs for the feed tests: a site catalogue and a matching JSON document.
 */
#include "FeedTestSupport.h"

#include "SeismicCalc.h"

PSiteCatalogue SyntheticSiteList(int count, int64_t siteConfigId, int userSiteIndex) {
  auto catalogue = std::make_shared<TSiteCatalogue>();
  for (int i = 0; i < count; ++i) {
    TSiteRec site;
    InitSiteRec(site, i);
    // Longitude comes first: site 3 lies at 130.03E, 35N. MapXY is computed from this, so set it
    // first.
    site.LatLon = {130.0f + float(i) * 0.01f, 35.0f};
    site.MapXY = LatLonToMapXY(site.LatLon);
    site.CityName = QStringLiteral("site%1").arg(i);
    catalogue->Sites.push_back(std::move(site));
  }
  catalogue->ConfigID = siteConfigId;
  catalogue->UserSiteIndex = userSiteIndex;
  return catalogue;
}

QByteArray FeedDocument(const QString& dataTime, const QString& intensity, const QString& siteConfigId) {
  // %2 takes siteConfigId, although intensity is the second parameter. Texts go in unescaped, so a
  // quote would break the JSON.
  return QStringLiteral(
             "{\"realTimeData\":{\"dataTime\":\"%1\",\"siteConfigId\":\"%2\",\"intensity\":\"%3\"},"
             "\"psWave\":null,\"hypoInfo\":null,\"estShindo\":null,\"version\":\"2.0\"}")
      .arg(dataTime, siteConfigId, intensity)
      .toUtf8();
}
