#include "TClock.h"
#include "TClosing.h"
#include "TLog.h"
#include "TJmaDetails.h"
#include "TJmaEqList.h"
#include "TJmaListRows.h"
#include "TJmaMapDrawer.h"
#include "TJmaTelegram.h"
#include "TJsonText.h"
#include "TMapLayer.h"
#include "TSiteListLoader.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

namespace {

QByteArray ReadJmaData(const char* name) {
  QFile file(QStringLiteral(KELVOR_JMA_TEST_DATA "/") + QString::fromLatin1(name));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A list document of 600 reports shaped like JMA's: the December 2023 list over
// and over under new names, each prefecture entry with its cities as JMA sends them.
const QByteArray& ListDocument600() {
  static const QByteArray doc = [] {
    const nlohmann::json sample = nlohmann::json::parse(ReadJmaData("list_2023-12.json").toStdString());
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < 600; ++i) {
      nlohmann::json item = sample[size_t(i) % sample.size()];
      item["json"] = "bench_" + std::to_string(i) + "_VXSE53_1.json";
      item["en_anm"] = "Noto, Ishikawa Prefecture";
      item["en_ttl"] = "Earthquake and Seismic Intensity Information";
      if (item.contains("int"))
        for (auto& pref : item["int"]) {
          pref["city"] = nlohmann::json::array();
          for (int c = 0; c < 6; ++c)
            pref["city"].push_back({{"code", pref.value("code", std::string("07")) + "2050" + std::to_string(c)},
                                    {"maxi", "1"}});
        }
      list.push_back(std::move(item));
    }
    return QByteArray::fromStdString(list.dump());
  }();
  return doc;
}

// One refresh of a 600-report list as the worker and the list do it: the walk
// that builds the records, then the rows under their date headers.
void BM_JmaListRefresh(benchmark::State& state) {
  const QByteArray& doc = ListDocument600();
  for (auto _ : state) {
    QString last;
    auto records = JmaEqList::GetEqList(doc, last, 0);
    TJmaListRows rows;
    for (auto it = records.rbegin(); it != records.rend(); ++it) rows.Add(std::move(*it));
    benchmark::DoNotOptimize(rows.Count());
  }
  state.counters["bytes"] = double(doc.size());
}
BENCHMARK(BM_JmaListRefresh)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The floor for the refresh: nlohmann/json parsing the same document, nothing more.
void BM_JmaListBareParse(benchmark::State& state) {
  const QByteArray& doc = ListDocument600();
  for (auto _ : state) {
    auto json = nlohmann::json::parse(doc.constData(), doc.constData() + doc.size());
    benchmark::DoNotOptimize(json.size());
  }
}
BENCHMARK(BM_JmaListBareParse)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The intensity map of a report with 72 stations in 6 areas, from the built
// intensity base map to the picture cut to its region.
void BM_JmaIntensityMap(benchmark::State& state) {
  QTemporaryDir folder;  // the loader's log line goes there
  const TClock clock;
  const TLog log(folder.path(), clock, TLog::TMode::Direct);
  const std::vector<TAreaCodeRec> areas = TSiteListLoader::LoadAreaCodeList();
  TMapLayer layer{TMapSnapshot()};
  layer.DrawShindoMap(TMapSnapshot());
  const QByteArray text = ReadJmaData("bosai/20210218214600_20210218214309_VXSE53_1.json");
  const auto bosai = nlohmann::ordered_json::parse(text.toStdString());
  TJsonText entry;
  entry.Parse(QByteArray::fromStdString(JmaTelegram::ListItem(bosai, QStringLiteral("d.json")).dump()));
  auto rec = JmaEqList::RecordOfItem(entry, entry.Root());
  JmaDetails::ReadDetails(text, *rec);
  for (auto _ : state) {
    const auto entries = JmaDetails::MapEntries(JmaDetails::IntensityTree(rec->Intensity));
    const QImage picture = JmaMapDrawer::DrawShindo(*rec, entries, *layer.ShindoMapBitmap(), QSizeF(320, 160),
                                                    JmaMapDrawer::AreaPointsOf(areas));
    benchmark::DoNotOptimize(picture.constBits());
  }
}
BENCHMARK(BM_JmaIntensityMap)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
