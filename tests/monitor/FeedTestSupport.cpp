#include "FeedTestSupport.h"

#include "AppState.h"
#include "SeismicCalc.h"

void LoadSyntheticSiteList(int count, int64_t siteConfigId, int userSiteIndex) {
  App.SiteList.clear();
  for (int i = 0; i < count; ++i) {
    auto site = std::make_unique<TSiteRec>();
    InitSiteRec(*site, i);
    site->LatLon = {130.0f + float(i) * 0.01f, 35.0f};
    site->MapXY = LatLonToMapXY(site->LatLon);
    site->CityName = QStringLiteral("site%1").arg(i);
    App.SiteList.push_back(std::move(site));
  }
  App.SiteConfigID = siteConfigId;
  App.UserSiteIndex = userSiteIndex;
  App.SiteListOutdated = false;
  App.SiteListMakerMode = false;
}

void ClearSiteList() {
  App.SiteList.clear();
  App.SiteConfigID = 0;
  App.UserSiteIndex = 0;
  App.SiteListOutdated = false;
  App.SiteListMakerMode = false;
}

QByteArray FeedDocument(const QString& dataTime, const QString& intensity, const QString& siteConfigId) {
  return QStringLiteral(
             "{\"realTimeData\":{\"dataTime\":\"%1\",\"siteConfigId\":\"%2\",\"intensity\":\"%3\"},"
             "\"psWave\":null,\"hypoInfo\":null,\"estShindo\":null,\"version\":\"2.0\"}")
      .arg(dataTime, siteConfigId, intensity)
      .toUtf8();
}
