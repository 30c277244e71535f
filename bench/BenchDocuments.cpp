/*
 * Builds a fixed JSON document in the feed's shape, so the benchmarks decode the same bytes on
 * every run without a network. The site count decides only the length of the intensity text; the
 * two wave fronts and two reports are constant.
 */
#include "BenchDocuments.h"

#include <QString>

QByteArray TwoReportDocument(size_t sites) {
  QString intensity;
  // One letter per site, cycling through 'a' to 'u': site 0 gets 'a', site 20 'u' and site 21 'a'
  // again. Zero sites give an empty text.
  for (size_t i = 0; i < sites; ++i) intensity += QChar(u'a' + char16_t(i % 21));
  const QString report = QStringLiteral(
      "{\"reportTime\":\"2024-01-01T16:10:22\",\"regionCode\":\"%1\",\"regionName\":\"%2\","
      "\"longitude\":\"%3\",\"isCancel\":\"false\",\"depth\":\"10km\",\"calcintensity\":\"%4\","
      "\"isFinal\":\"false\",\"isTraining\":\"false\",\"latitude\":\"%5\",\"originTime\":\"2024-01-01T16:10:09\","
      "\"magnitude\":\"%6\",\"reportNum\":\"5\",\"reportId\":\"%7\"}");
  const QString wave = QStringLiteral("{\"latitude\":\"%1\",\"longitude\":\"%2\",\"pRadius\":\"%3\",\"sRadius\":\"%4\"}");
  // The multi-argument arg() fills all places in one pass, so text already inserted is not
  // searched for place markers again.
  return QStringLiteral(
             "{\"realTimeData\":{\"dataTime\":\"2024-01-01T16:10:33\",\"siteConfigId\":\"20240229000000\","
             "\"intensity\":\"%1\"},\"psWave\":{\"items\":[%2,%3]},\"hypoInfo\":{\"items\":[%4,%5]},"
             "\"estShindo\":null,\"version\":\"2.0\"}")
      .arg(intensity,
           wave.arg(QStringLiteral("N37.5"), QStringLiteral("E137.2"), QStringLiteral("150.512"),
                    QStringLiteral("85.204")),
           wave.arg(QStringLiteral("N35.1"), QStringLiteral("E140.1"), QStringLiteral("40.1"), QStringLiteral("20.3")),
           report.arg(QStringLiteral("390"), QStringLiteral("石川県能登地方"), QStringLiteral("E137.2"),
                      QStringLiteral("6+"), QStringLiteral("N37.5"), QStringLiteral("7.6"),
                      QStringLiteral("20240101161009")),
           report.arg(QStringLiteral("340"), QStringLiteral("千葉県東方沖"), QStringLiteral("E140.1"),
                      QStringLiteral("4"), QStringLiteral("N35.1"), QStringLiteral("5.1"),
                      QStringLiteral("20240101161015")))
      .toUtf8();
}
