#include "TMapLayer.h"

#include <benchmark/benchmark.h>

namespace {

// One rebuild of the Japan base map as an apply of the map settings does it:
// shade image decoded, four colouring passes, the default labels.
void BM_MakeJapanMap(benchmark::State& state) {
  const TMapSnapshot snapshot;  // the catalogue's defaults
  TMapLayer layer(snapshot);
  for (auto _ : state) {
    layer.DrawMap(snapshot);
    benchmark::DoNotOptimize(layer.MapBitmap()->constBits());
  }
}
BENCHMARK(BM_MakeJapanMap)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
