#include "BenchDocuments.h"
#include "BenchMonitor.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <QFile>

#include <memory>

namespace {

// A relayed tsunami telegram of the tree's test messages, without its issue time,
// so that the monitor takes it again and again, as it would take the next one.
QByteArray Telegram(const char* file, size_t index) {
  QFile f(QStringLiteral(KELVOR_P2P_TEST_DATA "/") + QString::fromLatin1(file));
  if (!f.open(QIODevice::ReadOnly)) return {};
  nlohmann::json all = nlohmann::json::parse(f.readAll().toStdString(), nullptr, false);
  nlohmann::json m = all.is_array() ? all.at(index) : all;
  m["issue"].erase("time");
  return QByteArray::fromStdString(m.dump());
}

// A pushed tsunami telegram from its text to the updated picture of the window:
// read, applied, its coasts and panel worked out, the window's view painted. The
// advisory (two regions) and JMA's large warning (23) take turns, so every
// telegram changes the picture.
void BM_TsunamiMessageToPicture(benchmark::State& state) {
  TBenchMonitor bench;
  const QByteArray small = Telegram("tsunami_torishima_2023.json", 0);
  const QByteArray large = Telegram("tsunami_jma_sample_2011.json", 0);
  bench.Take(large);  // the regions are read at the first telegram
  bool turn = false;
  for (auto _ : state) {
    bench.Take((turn = !turn) ? small : large);
    benchmark::DoNotOptimize(bench.Host.MainPaintBitmap()->constBits());
  }
}
BENCHMARK(BM_TsunamiMessageToPicture)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// BM_MonitorCycle with JMA's large warning in force: what the coasts add to every cycle.
void BM_MonitorCycleWithTsunami(benchmark::State& state) {
  TBenchMonitor bench;
  bench.Take(Telegram("tsunami_jma_sample_2011.json", 0));
  TFeedPipeline& feed = bench.Monitor->Feed();
  const QByteArray document = TwoReportDocument(feed.Catalogue()->Sites.size());
  bench.Monitoring = true;
  for (auto _ : state) {
    state.PauseTiming();
    bench.Queue(document);
    state.ResumeTiming();
    bench.Monitor->OnTimer();
  }
  bench.Monitoring = false;
}
BENCHMARK(BM_MonitorCycleWithTsunami)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
