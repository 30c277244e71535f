#include "TClock.h"
#include "TClosing.h"
#include "TLog.h"
#include "BenchDocuments.h"
#include "SeismicCalc.h"
#include "TKyoshinLayer.h"
#include "TMapLayer.h"
#include "TNullMonitorHost.h"
#include "TMonitorRenderer.h"
#include "TRealTimeDecoder.h"
#include "TSiteListLoader.h"

#include <benchmark/benchmark.h>

#include <QPainter>
#include <QString>
#include <QTemporaryDir>

#include <cstring>

namespace {

// The main window's map box: 320 px wide, 1.1875 times as high. The monitor's
// 570 x 690 view is scaled smoothly into it every cycle.
const QSize kWindow(320, 380);

// One document through the monitor with the default settings: the picture is
// rebuilt (base map, user marker, site marks, area icons, epicentres, circles)
// and its view painted into the main picture; the debug EEW lines are written.
void BM_MonitorCycle(benchmark::State& state) {
  QTemporaryDir folder;
  const TAppFolders folders{folder.path(), {}, {}, {}};
  const TClock clock;
  const TClosing closing;
  const TLog log(folders.AppFolder, clock, TLog::TMode::Direct);
  TCurrentLocation here;
  here.PointF = {139.6922f, 35.6896f};
  here.PointXY = LatLonToMapXY(here.PointF);
  TMapLayer map{TMapSnapshot{}};
  TQueueSlot<TEEWRec> injection;
  TSiteCatalogueSlot catalogue;
  std::atomic<bool> active{true}, monitoring{false}, debug{false};
  TNullMonitorHost host(kWindow);
  size_t sites = 0, reports = 0;
  {
    TKyoshinLayer monitor(
        host, *map.MapBitmap(),
        TMonitorContext{clock, closing, folders, nullptr, here, injection, monitoring},
        TFeedContext{catalogue, clock, closing, folders.AppFolder, here, active, monitoring, debug},
        false);
    TFeedPipeline& feed = monitor.Feed();
    const QByteArray document = TwoReportDocument(feed.Catalogue()->Sites.size());
    monitoring = true;
    for (auto _ : state) {
      state.PauseTiming();
      auto response = std::make_unique<TResponseRec>();
      InitResponseRec(*response, feed.Decoder().DecodeRealTimeData(document, feed.Catalogue()), 0, 200);
      sites = response->KyoshinRec ? response->KyoshinRec->RealShindo.size() : 0;
      reports = response->KyoshinRec ? response->KyoshinRec->EEWList.size() : 0;
      QueuePush(feed.Responses(), std::move(response));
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
  QImage window(kWindow, QImage::Format_ARGB32_Premultiplied);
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
