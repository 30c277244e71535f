/*
 * Measures how long the decoder takes for one full feed document. The site catalogue is loaded
 * once and the document is built before the timed loop, so only decoding is timed.
 */
#include "TClock.h"
#include "TClosing.h"
#include "TLog.h"
#include "BenchDocuments.h"
#include "TRealTimeDecoder.h"
#include "TSiteListLoader.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QTemporaryDir>

namespace {

PSiteCatalogue BuiltInLists() {
  static QTemporaryDir folder;  // no site-list files: the built-in list is used
  static const TClock clock;
  // Declared after the folder and the clock it uses, because statics are destroyed in reverse
  // order.
  static const TLog log(folder.path(), clock, TLog::TMode::Direct);  // the loader's log lines go there
  return TSiteListLoader::LoadCatalogue(folder.path(), {139.6922f, 35.6896f}, TSiteListLoader::LoadAreaCodeList());
}

void BM_DecodeDocument(benchmark::State& state) {
  static const PSiteCatalogue catalogue = BuiltInLists();
  const QByteArray doc = TwoReportDocument(catalogue->Sites.size());
  TRealTimeDecoder decoder;
  size_t sites = 0;
  for (auto _ : state) {
    auto rec = decoder.DecodeRealTimeData(doc, catalogue);
    // A null record reports 0 sites, which makes a failed decode visible in the counter.
    sites = rec ? rec->RealShindo.size() : 0;
    benchmark::DoNotOptimize(rec);
  }
  state.counters["sites"] = double(sites);
}
BENCHMARK(BM_DecodeDocument)->Unit(benchmark::kMillisecond);

}  // namespace
