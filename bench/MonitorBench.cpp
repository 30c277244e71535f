#include "DateTimeUtils.h"
#include "P2PMessage.h"
#include "TClock.h"
#include "TLog.h"
#include "BenchDocuments.h"
#include "BenchMonitor.h"
#include "SeismicCalc.h"
#include "TKyoshinLayer.h"
#include "TMapLayer.h"
#include "TMonitorRenderer.h"
#include "TRealTimeDecoder.h"
#include "TSiteListLoader.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <QPainter>
#include <QString>
#include <QTemporaryDir>

#include <cstring>

namespace {

// One document through the monitor with the default settings: the picture is
// rebuilt (base map, user marker, site marks, area icons, epicentres, circles)
// and its view painted into the main picture; the debug EEW lines are written.
void BM_MonitorCycle(benchmark::State& state) {
  size_t sites = 0, reports = 0;
  {
    TBenchMonitor bench;
    std::atomic<bool>& monitoring = bench.Monitoring;
    TKyoshinLayer& monitor = *bench.Monitor;
    TFeedPipeline& feed = monitor.Feed();
    const QByteArray document = TwoReportDocument(feed.Catalogue()->Sites.size());
    monitoring = true;
    for (auto _ : state) {
      state.PauseTiming();
      const TKyoshinRec* decoded = bench.Queue(document);
      sites = decoded ? decoded->RealShindo.size() : 0;
      reports = decoded ? decoded->EEWList.size() : 0;
      state.ResumeTiming();
      monitor.OnTimer();
    }
    monitoring = false;
  }
  state.counters["sites"] = double(sites);
  state.counters["reports"] = double(reports);
}
BENCHMARK(BM_MonitorCycle)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The inset's frame cut out of its part of the picture, as every quiet second
// whose marks near the islands changed does.
void BM_InsetFrame(benchmark::State& state) {
  QImage part(TMonitorRenderer::FrameWidth, TMonitorRenderer::FrameHeight, QImage::Format_ARGB32_Premultiplied);
  part.fill(QColor(20, 60, 120));
  QImage frame;
  for (auto _ : state) {
    TMonitorRenderer::MakeFrame(part, frame, TMonitorRenderer::FrameOrigin);
    benchmark::DoNotOptimize(frame.constBits());
  }
}
BENCHMARK(BM_InsetFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The bare floor of one monitor cycle, done directly with Qt and none of the
// monitor's code: the base map copied into the picture, one pre-rendered 16-px
// mark drawn for each of the 1,550 sites, and the default 570 x 690 view scaled
// smoothly into the same window as in BM_MonitorCycle. That benchmark is judged as a
// ratio to this one in the same run.
void BM_MonitorFloor(benchmark::State& state) {
  QTemporaryDir folder;  // the site list's load is logged there
  const TClock clock;
  const TLog log(folder.path(), clock, TLog::TMode::Direct);
  TMapLayer map{TMapSnapshot{}};
  const PSiteCatalogue catalogue = TSiteListLoader::LoadCatalogue(folder.path(), {139.6922f, 35.6896f}, {});
  const QImage& base = *map.MapBitmap();
  QImage picture(base.size(), QImage::Format_ARGB32_Premultiplied);
  const QImage baseCopy = base.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QImage window(kBenchWindow, QImage::Format_ARGB32_Premultiplied);
  window.fill(Qt::black);
  QImage mark(16, 16, QImage::Format_ARGB32_Premultiplied);
  mark.fill(Qt::transparent);
  {
    QPainter p(&mark);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 160, 0));
    p.drawEllipse(QRectF(0, 0, 16, 16));
  }
  std::vector<QPoint> marks;
  for (const TSiteRec& site : catalogue->Sites) marks.emplace_back(site.MapXY.X - 16, site.MapXY.Y - 16);
  while (!marks.empty() && marks.size() < 1550) marks.push_back(marks[marks.size() % catalogue->Sites.size()]);
  const QRectF view(TMonitorRenderer::DefaultWindow());
  for (auto _ : state) {
    std::memcpy(picture.bits(), baseCopy.constBits(), size_t(picture.sizeInBytes()));
    {
      QPainter p(&picture);
      for (const QPoint& at : marks) p.drawImage(at, mark);
    }
    QPainter p(&window);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QRectF(window.rect()), picture, view);
    benchmark::DoNotOptimize(window.constBits());
  }
  state.counters["marks"] = double(marks.size());
}
BENCHMARK(BM_MonitorFloor)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

namespace {

// JMA's warning of 2024-01-16 (能登半島沖, two areas) as P2P地震情報 pushes it,
// issued a second before `now`, with the given serial.
QByteArray WarningText(TDateTime now, int serial) {
  auto at = [&](double seconds) {
    return FormatDateTime(QStringLiteral("yyyy/mm/dd hh:nn:ss"), now + seconds / 86400.0).toStdString();
  };
  const nlohmann::json j = {
      {"code", 556}, {"id", "bench-" + std::to_string(serial)}, {"time", at(0)},
      {"earthquake",
       {{"originTime", at(-14)}, {"arrivalTime", at(-10)}, {"condition", ""},
        {"hypocenter",
         {{"name", "能登半島沖"}, {"reduceName", "能登半島沖"}, {"latitude", 37.3}, {"longitude", 136.6},
          {"depth", 10}, {"magnitude", 5.7}}}}},
      {"issue", {{"time", at(-1)}, {"eventId", "20240116184216"}, {"serial", std::to_string(serial)}}},
      {"cancelled", false},
      {"areas",
       {{{"pref", "石川"}, {"name", "石川県能登"}, {"scaleFrom", 40}, {"scaleTo", 45}, {"kindCode", "11"},
         {"arrivalTime", nullptr}},
        {{"pref", "石川"}, {"name", "石川県加賀"}, {"scaleFrom", 30}, {"scaleTo", 40}, {"kindCode", "10"},
         {"arrivalTime", at(5)}}}}};
  return QByteArray::fromStdString(j.dump());
}

}  // namespace

// A pushed warning from its text to the updated monitor picture: read, taken by
// the monitor while the feed shows 1,550 sites and two reports of its own, a
// monitor cycle on it (areas outlined, fronts from the travel-time table) and
// the window's view painted. Every message is a new serial, so each is news.
void BM_P2PWarningToPicture(benchmark::State& state) {
  {
    TBenchMonitor bench;
    bench.Monitoring = true;
    bench.Queue(TwoReportDocument(bench.Monitor->Feed().Catalogue()->Sites.size()));
    bench.Monitor->OnTimer();
    int serial = 0;
    for (auto _ : state) {
      state.PauseTiming();
      const QByteArray text = WarningText(bench.Clock.Now(), ++serial);
      state.ResumeTiming();
      bench.Take(text);
    }
    if (!bench.Monitor->EEWMode()) state.SkipWithError("the warning did not start EEW mode");
    bench.Monitoring = false;
  }
}
BENCHMARK(BM_P2PWarningToPicture)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
