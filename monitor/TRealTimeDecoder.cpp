#include "TRealTimeDecoder.h"

#include "AppState.h"
#include "DateTimeUtils.h"
#include "ParseHelpers.h"
#include "SeismicCalc.h"
#include "TJsonText.h"
#include "TLog.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Raised for a member that does not read; it drops the whole second.
struct TBadMember : std::runtime_error {
  using std::runtime_error::runtime_error;
};

int32_t ToInt(const QString& text) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok, 10);
  if (!ok) throw TBadMember("not an integer");
  return v;
}

float ToFloat(const QString& text) {
  bool ok = false;
  const double v = QLocale::c().toDouble(text.trimmed(), &ok);
  if (!ok || !std::isfinite(v)) throw TBadMember("not a number");
  return float(v);
}

TDateTime ToTime(const QString& text) {
  TDateTime dt = 0;
  if (!TryParseISO8601(text, dt)) throw TBadMember("not a date and time");
  return dt;
}

bool ToBool(const QString& text) { return StrToBoolTrue(text); }

// Reads one report; members that are absent leave their fields alone.
void DecodeReport(const TJsonText& doc, const nlohmann::json& item, TEEWRec& rec) {
  auto has = [&](const char* name) { return doc.Has(name, &item); };
  auto text = [&](const char* name) { return doc.Text(name, &item); };
  if (has("reportTime")) rec.ReportTime = ToTime(text("reportTime"));
  if (has("isCancel")) rec.IsCancel = ToBool(text("isCancel"));
  if (has("isTraining")) rec.IsTraining = ToBool(text("isTraining"));
  if (has("isFinal")) rec.IsFinal = ToBool(text("isFinal"));
  if (has("reportNum")) rec.ReportNo = ToInt(text("reportNum"));
  if (has("originTime")) rec.OriginTime = ToTime(text("originTime"));
  if (has("regionCode")) rec.EpicenterCode = ToInt(text("regionCode"));
  if (has("regionName")) rec.EpicenterName = text("regionName");
  // "N38.1" / "E142.9": the digits after the hemisphere letter, four for the
  // latitude and five for the longitude.
  if (has("latitude")) rec.Epicenter.Y = ToFloat(text("latitude").mid(1, 4));
  if (has("longitude")) rec.Epicenter.X = ToFloat(text("longitude").mid(1, 5));
  if (has("depth")) {
    rec.Depth = text("depth");
    rec.DepthInt = StrToIntZero(QString(rec.Depth).remove(QStringLiteral("km")));
  }
  if (has("magnitude")) rec.Magnitude = ToFloat(text("magnitude"));
  if (has("calcintensity")) {
    rec.MaxShindoSingle = ShindoTextToValue(text("calcintensity"));
    rec.MaxShindo = ShortestText(rec.MaxShindoSingle);
  }
}

}  // namespace

float TRealTimeDecoder::ScaleToShindo(int scale) { return std::clamp(float(scale) / 2.0f - 5.0f, -3.0f, 7.0f); }

std::unique_ptr<TKyoshinRec> TRealTimeDecoder::DecodeRealTimeData(const QByteArray& utf8Text) {
  TJsonText doc;
  if (!doc.Parse(utf8Text) || !doc.IsObject()) return nullptr;

  if (doc.Has("realTimeData.siteConfigId")) {
    const int64_t id = StrToInt64Zero(doc.Text("realTimeData.siteConfigId"));
    if (App.SiteConfigID < id) {
      // Laid out for a newer site list than the one loaded: no position can be trusted.
      App.SiteListOutdated = true;
      if (!App.SiteListMakerMode)
        AddLogText(ltInfo, QStringLiteral("SiteConfigIdError-new id:") + QString::number(id));
      return nullptr;
    }
  }

  try {
    const TDateTime dataTime = doc.Has("realTimeData.dataTime") ? ToTime(doc.Text("realTimeData.dataTime")) : 0;
    auto rec = std::make_unique<TKyoshinRec>();
    InitKyoshinRec(*rec, dataTime);
    rec->KyoshinDateTime = dataTime;

    const QString intensity = doc.Text("realTimeData.intensity");
    if (!intensity.isEmpty()) {
      const auto& sites = App.SiteList;
      const int userIndex = App.UserSiteIndex;
      rec->RealShindo.reserve(size_t(intensity.size()));
      for (qsizetype i = 0; i < intensity.size(); ++i) {
        const int scale = intensity[i].unicode() - u'a';
        if (scale < 0 || scale > 20) continue;
        if (size_t(i) >= sites.size()) throw TBadMember("more sites than the site list holds");
        auto site = CopySiteRec(*sites[size_t(i)]);
        site->Scale = scale;
        site->Shindo = ScaleToShindo(scale);
        if (site->Index == userIndex) rec->UserSiteRec = site.get();
        rec->RealShindo.push_back(std::move(site));
      }
    }

    if (const nlohmann::json* items = doc.Find("hypoInfo.items"); items && items->is_array()) {
      for (const nlohmann::json& item : *items) {
        const QString id = doc.Text("reportId", &item);
        if (id.isEmpty()) continue;
        auto report = std::make_unique<TEEWRec>();
        InitEEWRec(*report, id);
        DecodeReport(doc, item, *report);
        if (report->Epicenter.X > 0 && report->Epicenter.Y > 0) report->EpicenterXY = LatLonToMapXY(report->Epicenter);
        rec->EEWList.push_back(std::move(report));
      }
    }

    if (const nlohmann::json* waves = doc.Find("psWave.items"); waves && waves->is_array()) {
      for (size_t i = 0; i < waves->size() && i < rec->EEWList.size(); ++i) {
        const nlohmann::json& wave = (*waves)[i];
        TEEWRec& report = *rec->EEWList[i];
        if (doc.Has("pRadius", &wave)) {
          report.PWaveRadius = ToFloat(doc.Text("pRadius", &wave));
          report.PWaveRadiusInMap = float(RadiusToMapPixels(report.Epicenter, report.PWaveRadius));
        }
        if (doc.Has("sRadius", &wave)) {
          report.SWaveRadius = ToFloat(doc.Text("sRadius", &wave));
          report.SWaveRadiusInMap = float(RadiusToMapPixels(report.Epicenter, report.SWaveRadius));
        }
      }
    }
    return rec;
  } catch (...) {
    return nullptr;
  }
}
