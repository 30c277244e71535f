/*
 * Feeds a table of addresses to TMapPage::IsAllowed, with the map's start page as home, and
 * compares each answer with the expected one.
 */
#include "TMapPage.h"

#include <gtest/gtest.h>

#include <QUrl>

TEST(MapPageRulesTest, ThePageMayLoadOnlyItsOwnResourcesAndTheNamedGsiHosts) {
  const QUrl home(QStringLiteral("qrc:/map/index.html"));
  // The refused rows differ from allowed ones in a single part: plain http fails for a host
  // accepted over https, and a longer host that merely begins with an accepted name fails too.
  const struct {
    const char* url;
    bool allowed;
  } cases[] = {{"qrc:/map/leaflet/leaflet.js", true},
               {"qrc:/kelvor/MapData", true},
               {"https://cyberjapandata.gsi.go.jp/xyz/pale/10/900/400.png", true},
               {"https://msearch.gsi.go.jp/address-search/AddressSearch?q=x", true},
               {"https://mreversegeocoder.gsi.go.jp/reverse-geocoder/LonLatToAddress?lat=1&lon=2", true},
               {"https://maps.gsi.go.jp/js/muni.js", true},
               {"http://cyberjapandata.gsi.go.jp/xyz/pale/10/900/400.png", false},
               {"https://cyberjapandata.gsi.go.jp.evil.example/x.png", false},
               {"https://example.com/", false},
               {"file:///etc/passwd", false},
               {"javascript:alert(1)", false}};
  for (const auto& c : cases)
    EXPECT_EQ(TMapPage::IsAllowed(QUrl(QString::fromUtf8(c.url)), home), c.allowed) << c.url;
}
