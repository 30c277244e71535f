#include "AppState.h"
#include "TRealTimeDecoder.h"
#include "TSiteListLoader.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QTemporaryDir>

namespace {

// A feed document for the built-in site list: every site with a value, two EEW
// reports with their wave fronts, in the feed's own layout.
QByteArray DocumentForAllSites(size_t sites) {
  QString intensity;
  for (size_t i = 0; i < sites; ++i) intensity += QChar(u'a' + char16_t(i % 21));
  const QString report = QStringLiteral(
      "{\"reportTime\":\"2024-01-01T16:10:22+09:00\",\"regionCode\":\"390\",\"regionName\":\"石川県能登地方\","
      "\"longitude\":\"E137.2\",\"isCancel\":\"false\",\"depth\":\"10km\",\"calcintensity\":\"6+\","
      "\"isFinal\":\"false\",\"isTraining\":\"false\",\"latitude\":\"N37.5\",\"originTime\":\"2024-01-01T16:10:09+09:00\","
      "\"magnitude\":\"7.6\",\"reportNum\":\"%1\",\"reportId\":\"%2\"}");
  const QString wave = QStringLiteral(
      "{\"latitude\":\"N37.5\",\"longitude\":\"E137.2\",\"pRadius\":\"%1\",\"sRadius\":\"%2\"}");
  return QStringLiteral(
             "{\"realTimeData\":{\"dataTime\":\"2024-01-01T16:10:33+09:00\",\"siteConfigId\":\"20240229000000\","
             "\"intensity\":\"%1\"},\"psWave\":{\"items\":[%2,%3]},\"hypoInfo\":{\"items\":[%4,%5]},"
             "\"estShindo\":null,\"copyright\":[\"NIED\",\"LY Corporation\"],\"version\":\"2.0\"}")
      .arg(intensity, wave.arg(QStringLiteral("150.512"), QStringLiteral("85.204")),
           wave.arg(QStringLiteral("40.1"), QStringLiteral("20.3")), report.arg(5).arg(QStringLiteral("20240101161010")),
           report.arg(1).arg(QStringLiteral("20240101161020")))
      .toUtf8();
}

void LoadBuiltInLists() {
  static QTemporaryDir folder;  // no site-list files: the built-in list is used
  if (!App.SiteList.empty()) return;
  App.AppFolder = folder.path();
  App.CurrentLocation.PointF = {139.6922f, 35.6896f};
  TSiteListLoader::LoadAreaCodeList();
  TSiteListLoader::LoadSiteList();
}

void BM_DecodeDocument(benchmark::State& state) {
  LoadBuiltInLists();
  const QByteArray doc = DocumentForAllSites(App.SiteList.size());
  size_t sites = 0;
  for (auto _ : state) {
    auto rec = TRealTimeDecoder::DecodeRealTimeData(doc);
    sites = rec ? rec->RealShindo.size() : 0;
    benchmark::DoNotOptimize(rec);
  }
  state.counters["sites"] = double(sites);
}
BENCHMARK(BM_DecodeDocument)->Unit(benchmark::kMillisecond);

}  // namespace
