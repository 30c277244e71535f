#include "AppState.h"
#include "BenchDocuments.h"
#include "TRealTimeDecoder.h"
#include "TSiteListLoader.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QTemporaryDir>

namespace {

void LoadBuiltInLists() {
  static QTemporaryDir folder;  // no site-list files: the built-in list is used
  if (!App.SiteList.empty()) return;
  App.Folders.AppFolder = folder.path();
  App.CurrentLocation.PointF = {139.6922f, 35.6896f};
  TSiteListLoader::LoadAreaCodeList();
  TSiteListLoader::LoadSiteList();
}

void BM_DecodeDocument(benchmark::State& state) {
  LoadBuiltInLists();
  const QByteArray doc = TwoReportDocument(App.SiteList.size());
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
