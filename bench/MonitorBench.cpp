#include "AppState.h"
#include "SeismicCalc.h"
#include "TKyoshinLayer.h"
#include "TMapLayer.h"
#include "TNullMonitorHost.h"
#include "TRealTimeDecoder.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QTemporaryDir>

namespace {

// A document for the built-in site list: every site with a value (two thirds of
// them at or above the default drawing limit) and two EEW reports with fronts.
QByteArray TwoReportDocument(size_t sites) {
  QString intensity;
  for (size_t i = 0; i < sites; ++i) intensity += QChar(u'a' + char16_t(i % 21));
  const QString report = QStringLiteral(
      "{\"reportTime\":\"2024-01-01T16:10:22\",\"regionCode\":\"%1\",\"regionName\":\"%2\","
      "\"longitude\":\"%3\",\"isCancel\":\"false\",\"depth\":\"10km\",\"calcintensity\":\"%4\","
      "\"isFinal\":\"false\",\"isTraining\":\"false\",\"latitude\":\"%5\",\"originTime\":\"2024-01-01T16:10:09\","
      "\"magnitude\":\"%6\",\"reportNum\":\"5\",\"reportId\":\"%7\"}");
  const QString wave = QStringLiteral("{\"latitude\":\"%1\",\"longitude\":\"%2\",\"pRadius\":\"%3\",\"sRadius\":\"%4\"}");
  return QStringLiteral(
             "{\"realTimeData\":{\"dataTime\":\"2024-01-01T16:10:33\",\"siteConfigId\":\"20240229000000\","
             "\"intensity\":\"%1\"},\"psWave\":{\"items\":[%2,%3]},\"hypoInfo\":{\"items\":[%4,%5]},"
             "\"estShindo\":null,\"version\":\"2.0\"}")
      .arg(intensity,
           wave.arg(QStringLiteral("N37.5"), QStringLiteral("E137.2"), QStringLiteral("150.512"),
                    QStringLiteral("85.204")),
           wave.arg(QStringLiteral("N35.1"), QStringLiteral("E140.1"), QStringLiteral("40.1"), QStringLiteral("20.3")),
           report.arg(QStringLiteral("390"), QStringLiteral("石川県能登地方"), QStringLiteral("E137.2"),
                      QStringLiteral("6+"), QStringLiteral("N37.5"), QStringLiteral("7.6"),
                      QStringLiteral("20240101161009")),
           report.arg(QStringLiteral("340"), QStringLiteral("千葉県東方沖"), QStringLiteral("E140.1"),
                      QStringLiteral("4"), QStringLiteral("N35.1"), QStringLiteral("5.1"),
                      QStringLiteral("20240101161015")))
      .toUtf8();
}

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
