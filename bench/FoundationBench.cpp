#include "SeismicCalc.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// A grid of points over Japan the size of the site list.
std::vector<TPointF> GridOfSites() {
  std::vector<TPointF> pts;
  for (int i = 0; i < 1550; ++i) pts.push_back({128.0f + float(i % 50) * 0.36f, 26.0f + float(i / 50) * 0.6f});
  return pts;
}

// Site-list loading measures every site's distance from the user's location.
void BM_HubenyDistanceAllSites(benchmark::State& state) {
  const auto pts = GridOfSites();
  const TPointF home{139.6922f, 35.6896f};
  for (auto _ : state) {
    float sum = 0;
    for (const auto& p : pts) sum += GetHubenyDistance(home, p);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_HubenyDistanceAllSites);

void BM_LatLonToMapXYAllSites(benchmark::State& state) {
  const auto pts = GridOfSites();
  for (auto _ : state) {
    int sum = 0;
    for (const auto& p : pts) sum += LatLonToMapXY(p).X;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_LatLonToMapXYAllSites);

void BM_GetShindo(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(GetShindo({137.2f, 37.5f}, 10, {139.69f, 35.69f}, 1.4f, 7.6f));
}
BENCHMARK(BM_GetShindo);

}  // namespace
