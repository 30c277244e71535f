#include "CameraFrames.h"
#include "TAnimatedGif.h"
#include "TAutoLevels.h"

#include <benchmark/benchmark.h>

namespace {

// Auto levels of one camera frame: histogram, table, every pixel through it.
void BM_AutoLevels(benchmark::State& state) {
  const QImage frame = CameraLikeFrame(1280, 720, 3);
  for (auto _ : state) {
    QImage corrected = DoAutoLevels(frame, 32);
    benchmark::DoNotOptimize(corrected.constBits());
  }
}
BENCHMARK(BM_AutoLevels)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Twenty camera frames into one optimised, looping GIF in memory.
void BM_GifEncode(benchmark::State& state) {
  std::vector<QImage> frames;
  for (int i = 0; i < 20; ++i) frames.push_back(CameraLikeFrame(640, 480, i));
  size_t bytes = 0;
  for (auto _ : state) {
    TAnimatedGif gif(QStringLiteral("by Kelvor"), 0, true);
    for (int i = 0; i < 20; ++i) gif.AddImage(frames[size_t(i)], i == 19 ? 2000 : 300);
    const QByteArray file = gif.EncodeNow();
    bytes = size_t(file.size());
    benchmark::DoNotOptimize(file.constData());
  }
  state.counters["file_bytes"] = double(bytes);
}
BENCHMARK(BM_GifEncode)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
