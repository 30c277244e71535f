#include "AppState.h"
#include "BenchDocuments.h"
#include "SeismicCalc.h"
#include "TKyoshinLayer.h"
#include "TMapLayer.h"
#include "TNullMonitorHost.h"
#include "TRealTimeDecoder.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QTemporaryDir>

namespace {

// One document through the monitor with the default settings: the picture is
// rebuilt (base map, user marker, site marks, area icons, epicentres, circles)
// and its view painted into the main picture; the debug EEW lines are written.
void BM_MonitorCycle(benchmark::State& state) {
  QTemporaryDir folder;
  const QString oldFolder = App.AppFolder;
  App.AppFolder = folder.path();
  App.CurrentLocation.PointF = {139.6922f, 35.6896f};
  App.CurrentLocation.PointXY = LatLonToMapXY(App.CurrentLocation.PointF);
  TMapLayer map{TMapSnapshot{}};
  App.ResponseQueue.Create();
  App.EEWInjectionQueue.Create();
  App.IsEEWMode = false;
  TNullMonitorHost host(QSize(570, 690));
  size_t sites = 0, reports = 0;
  {
    TKyoshinLayer monitor(host, *MapBitmap(), false);
    const QByteArray document = TwoReportDocument(App.SiteList.size());
    App.IsMonitoring = true;
    for (auto _ : state) {
      state.PauseTiming();
      auto response = std::make_unique<TResponseRec>();
      InitResponseRec(*response, TRealTimeDecoder::DecodeRealTimeData(document), 0, 200);
      sites = response->KyoshinRec ? response->KyoshinRec->RealShindo.size() : 0;
      reports = response->KyoshinRec ? response->KyoshinRec->EEWList.size() : 0;
      QueuePush(App.ResponseQueue, std::move(response));
      state.ResumeTiming();
      monitor.OnTimer();
    }
    App.IsMonitoring = false;
  }
  App.IsEEWMode = false;
  App.ResponseQueue.Detach();
  App.EEWInjectionQueue.Detach();
  App.AppFolder = oldFolder;
  state.counters["sites"] = double(sites);
  state.counters["reports"] = double(reports);
}
BENCHMARK(BM_MonitorCycle)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
