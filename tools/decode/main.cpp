// kelvor-decode FILE
//
// Decodes one feed document the way the monitor does, against the built-in site
// list, and prints the result as JSON: every site with a value (Index, Scale,
// Shindo), every EEW report with all its fields, and the user site index. A
// document the monitor would drop prints the reason instead (exit code 2).
#include "TClock.h"
#include "TClosing.h"
#include "TLog.h"
#include "DateTimeUtils.h"
#include "ParseHelpers.h"
#include "TJsonText.h"
#include "TRealTimeDecoder.h"
#include "TSiteListLoader.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <iostream>

namespace {

std::string Utf8(const QString& s) { return s.toStdString(); }
// A float as the shortest decimal that reads back the same (7.1, not 7.099999904632568).
double F(float v) { return ShortestText(v).toDouble(); }
std::string Time(TDateTime t) { return Utf8(FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss.zzz"), t)); }

nlohmann::ordered_json ReportJson(const TEEWRec& r) {
  nlohmann::ordered_json j;
  j["IsCancel"] = r.IsCancel;
  j["IsFinal"] = r.IsFinal;
  j["IsTraining"] = r.IsTraining;
  j["IsAlert"] = r.IsAlert;
  j["ReportNo"] = r.ReportNo;
  j["ReportID"] = Utf8(r.ReportID);
  j["ReportTime"] = Time(r.ReportTime);
  j["OriginTime"] = Time(r.OriginTime);
  j["Magnitude"] = F(r.Magnitude);
  j["EpicenterCode"] = r.EpicenterCode;
  j["EpicenterName"] = Utf8(r.EpicenterName);
  j["Epicenter"] = {{"X", F(r.Epicenter.X)}, {"Y", F(r.Epicenter.Y)}};
  j["EpicenterXY"] = {{"X", r.EpicenterXY.X}, {"Y", r.EpicenterXY.Y}};
  j["Depth"] = Utf8(r.Depth);
  j["DepthInt"] = r.DepthInt;
  j["MaxShindo"] = Utf8(r.MaxShindo);
  j["MaxShindoSingle"] = F(r.MaxShindoSingle);
  j["PWaveRadius"] = F(r.PWaveRadius);
  j["SWaveRadius"] = F(r.SWaveRadius);
  j["PWaveRadiusInMap"] = F(r.PWaveRadiusInMap);
  j["SWaveRadiusInMap"] = F(r.SWaveRadiusInMap);
  j["ArrivalTime"] = r.ArrivalTime;
  j["IsNewReport"] = r.IsNewReport;
  j["EstShindo"] = F(r.EstShindo);
  return j;
}

// Why the monitor would drop this document.
std::string RefusalReason(const QByteArray& text, int64_t builtIn) {
  TJsonText doc;
  if (!doc.Parse(text) || !doc.IsObject()) return "not a JSON object";
  const int64_t id = StrToInt64Zero(doc.Text("realTimeData.siteConfigId"));
  if (id > builtIn)
    return "laid out for a newer site list (siteConfigId " + std::to_string(id) + ", built-in " +
           std::to_string(builtIn) + ")";
  return "a member does not read or a value lies beyond the site list (the whole second is dropped)";
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: kelvor-decode FILE\n");
    return 1;
  }
  QFile file(QString::fromLocal8Bit(argv[1]));
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "kelvor-decode: cannot read %s\n", argv[1]);
    return 1;
  }
  const QByteArray text = file.readAll();

  // Only the built-in lists: an empty application folder holds no newer site-list file,
  // and the default location of the settings picks the user's site.
  QTemporaryDir folder;
  const TClock clock;
  const TLog log(folder.path(), clock, TLog::TMode::Direct);  // the loader's log lines go there
  const PSiteCatalogue catalogue = TSiteListLoader::LoadCatalogue(folder.path(), {139.6922f, 35.6896f},
                                                                  TSiteListLoader::LoadAreaCodeList());

  nlohmann::ordered_json out;
  out["siteConfigId"] = catalogue->ConfigID;
  out["userSiteIndex"] = catalogue->UserSiteIndex;
  TRealTimeDecoder decoder;
  const auto rec = decoder.DecodeRealTimeData(text, catalogue);
  if (!rec) {
    out["refused"] = RefusalReason(text, catalogue->ConfigID);
    std::cout << out.dump(2) << std::endl;
    return 2;
  }
  out["DateTime"] = Time(rec->DateTime);
  out["UserSiteRec"] = rec->UserSiteRec ? nlohmann::ordered_json(rec->UserSiteRec->Index) : nlohmann::ordered_json();
  auto& sites = out["RealShindo"] = nlohmann::ordered_json::array();
  for (const TSiteRec& s : rec->RealShindo) sites.push_back({{"Index", s.Index}, {"Scale", s.Scale}, {"Shindo", F(s.Shindo)}});
  auto& reports = out["EEWList"] = nlohmann::ordered_json::array();
  for (const auto& r : rec->EEWList) reports.push_back(ReportJson(*r));
  std::cout << out.dump(2) << std::endl;
  return 0;
}
