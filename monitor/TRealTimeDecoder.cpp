#include "TRealTimeDecoder.h"

#include "DateTimeUtils.h"
#include "ParseHelpers.h"
#include "SeismicCalc.h"
#include "TJsonText.h"
#include "TLog.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <optional>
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

TDateTime ToTime(const QString& text) {
  TDateTime dt = 0;
  if (!TryParseISO8601(text, dt)) throw TBadMember("not a date and time");
  return dt;
}

bool ToBool(const QString& text) { return StrToBoolTrue(text); }

// A short, printable quotation of a feed text for a log line.
QString Quote(const QString& text) {
  constexpr qsizetype kShown = 16;
  QString shown = text.left(kShown);
  for (QChar& c : shown)
    if (c.category() == QChar::Other_Control) c = u' ';
  return u'"' + shown + (text.size() > kShown ? QStringLiteral("…\"") : QStringLiteral("\""));
}

// What was dropped or cut from one document, for its one log line.
class TDropNotes {
 public:
  void Add(const QString& note) { FNotes << note; }
  bool IsEmpty() const { return FNotes.isEmpty(); }
  QString Text() const {
    constexpr qsizetype kShown = 4;
    QString text = FNotes.mid(0, kShown).join(QStringLiteral("; "));
    if (FNotes.size() > kShown) text += QStringLiteral("; %1 more").arg(FNotes.size() - kShown);
    return text;
  }

 private:
  QStringList FNotes;
};

}  // namespace

// A broken feed repeats itself every second and must not fill the error log with
// it. A clean document clears the memory, so the next fault is written again.
void TRealTimeDecoder::LogDropped(const QString& text) {
  {
    const std::lock_guard<std::mutex> lock(FLogLock);
    if (text == FLastLogged) return;
    FLastLogged = text;
  }
  if (!text.isEmpty()) AddErrorLog(QStringLiteral("TRealTimeDecoder.DecodeRealTimeData"), text);
}

namespace {

// Reads one report's members for the report they belong to; absent members leave
// their fields alone, values that are no value are noted and left alone too.
class TReportReader {
 public:
  TReportReader(const TJsonText& doc, const nlohmann::json& item, TEEWRec& rec, TDropNotes& notes)
      : FDoc(doc), FItem(item), FRec(rec), FNotes(notes) {}

  bool Has(const char* name) const { return FDoc.Has(name, &FItem); }
  QString Text(const char* name) const { return FDoc.Text(name, &FItem); }

  // Control characters go (a name is shown and logged on one line); longer texts are cut.
  QString CleanText(const char* name) {
    QString text = Text(name);
    if (text.size() > TRealTimeDecoder::MaxTextLength) {
      Note(name, QStringLiteral("cut from %1 characters").arg(text.size()));
      text.truncate(TRealTimeDecoder::MaxTextLength);
    }
    for (QChar& c : text)
      if (c.category() == QChar::Other_Control) c = u' ';
    return text;
  }

  // The number of a member's text when it is a value within [low, high]. Text that is
  // no number drops the second; a number outside the range is noted and dropped.
  std::optional<float> Decimal(const char* name, const QString& text, double low, double high) {
    const std::optional<double> v = ParseDecimal(text);
    if (!v) throw TBadMember("not a number");
    if (std::isfinite(*v) && low <= *v && *v <= high) return float(*v);
    Note(name, Quote(text) + QStringLiteral(" is no value, dropped"));
    return std::nullopt;
  }

  void Note(const char* name, const QString& what) {
    FNotes.Add(QStringLiteral("report %1 %2 ").arg(Quote(FRec.ReportID), QString::fromLatin1(name)) + what);
  }

 private:
  const TJsonText& FDoc;
  const nlohmann::json& FItem;
  TEEWRec& FRec;
  TDropNotes& FNotes;
};

// The intensity of a calcintensity text: a number, or a label such as "5弱" or "6+".
// The point is the only separator, so "1,5" is neither.
float IntensityValue(const QString& text) {
  if (const std::optional<double> v = ParseDecimal(text)) return float(std::isfinite(*v) ? *v : HUGE_VALF);
  if (text.contains(u',')) return 0.0f;
  return ShindoTextToValue(text);
}

void DecodeReport(TReportReader& r, TEEWRec& rec) {
  if (r.Has("reportTime")) rec.ReportTime = ToTime(r.Text("reportTime"));
  if (r.Has("isCancel")) rec.IsCancel = ToBool(r.Text("isCancel"));
  if (r.Has("isTraining")) rec.IsTraining = ToBool(r.Text("isTraining"));
  if (r.Has("isFinal")) rec.IsFinal = ToBool(r.Text("isFinal"));
  if (r.Has("reportNum")) rec.ReportNo = ToInt(r.Text("reportNum"));
  if (r.Has("originTime")) rec.OriginTime = ToTime(r.Text("originTime"));
  if (r.Has("regionCode")) rec.EpicenterCode = ToInt(r.Text("regionCode"));
  if (r.Has("regionName")) rec.EpicenterName = r.CleanText("regionName");
  // "N38.1" / "E142.9": the digits after the hemisphere letter, four for the
  // latitude and five for the longitude.
  if (r.Has("latitude"))
    if (const auto v = r.Decimal("latitude", r.Text("latitude").mid(1, 4), -90.0, 90.0)) rec.Epicenter.Y = *v;
  if (r.Has("longitude"))
    if (const auto v = r.Decimal("longitude", r.Text("longitude").mid(1, 5), -180.0, 180.0)) rec.Epicenter.X = *v;
  if (r.Has("depth")) {
    const QString depth = r.CleanText("depth");
    const QString digits = QString(depth).remove(QStringLiteral("km"));
    // Words such as "ごく浅い" give 0; a number must be a depth, and the deepest
    // earthquakes lie about 700 km down.
    const std::optional<double> number = ParseDecimal(digits);
    if (!number || (std::isfinite(*number) && 0.0 <= *number && *number <= 1000.0)) {
      rec.Depth = depth;
      rec.DepthInt = StrToIntZero(digits);
    } else {
      r.Note("depth", Quote(depth) + QStringLiteral(" is no value, dropped"));
    }
  }
  // A magnitude that is missing or no value stays unknown; 0 would read as a real M0.0.
  rec.MagnitudeKnown = false;
  if (r.Has("magnitude"))
    if (const auto v = r.Decimal("magnitude", r.Text("magnitude"), 0.0, 10.0)) {
      rec.Magnitude = *v;
      rec.MagnitudeKnown = true;
    }
  if (r.Has("calcintensity")) {
    const QString text = r.Text("calcintensity");
    const float value = IntensityValue(text);
    if (std::isfinite(value) && 0.0f <= value && value <= 7.0f) {
      rec.MaxShindoSingle = value;
      rec.MaxShindo = ShortestText(value);
    } else {
      r.Note("calcintensity", Quote(text) + QStringLiteral(" is no value, dropped"));
    }
  }
}

// A radius of a wave-front element; the report keeps 0 (no circle) when it is no value.
void DecodeRadius(TReportReader& r, const char* name, TPointF epicentre, float& radius, float& radiusInMap) {
  if (!r.Has(name)) return;
  if (const auto v = r.Decimal(name, r.Text(name), 0.0, double(TRealTimeDecoder::MaxWaveRadiusKm))) {
    radius = *v;
    radiusInMap = float(RadiusToMapPixels(epicentre, radius));
  }
}

}  // namespace

float TRealTimeDecoder::ScaleToShindo(int scale) { return std::clamp(float(scale) / 2.0f - 5.0f, -3.0f, 7.0f); }

std::unique_ptr<TKyoshinRec> TRealTimeDecoder::DecodeRealTimeData(const QByteArray& utf8Text,
                                                                   const PSiteCatalogue& catalogue,
                                                                   int64_t* newerSiteList) {
  // Arrays longer than the report limit are read over, not stored.
  TJsonText doc(MaxReports);
  if (!doc.Parse(utf8Text) || !doc.IsObject()) return nullptr;
  static const TSiteCatalogue none;
  const TSiteCatalogue& list = catalogue ? *catalogue : none;

  if (doc.Has("realTimeData.siteConfigId")) {
    const int64_t id = StrToInt64Zero(doc.Text("realTimeData.siteConfigId"));
    if (list.ConfigID < id) {
      // Laid out for a newer site list than the one given: no position can be trusted.
      if (newerSiteList) *newerSiteList = id;
      return nullptr;
    }
  }

  TDropNotes notes;
  try {
    const TDateTime dataTime = doc.Has("realTimeData.dataTime") ? ToTime(doc.Text("realTimeData.dataTime")) : 0;
    auto rec = std::make_unique<TKyoshinRec>();
    InitKyoshinRec(*rec, dataTime);
    rec->KyoshinDateTime = dataTime;
    rec->Catalogue = catalogue;

    const QString intensity = doc.Text("realTimeData.intensity");
    if (!intensity.isEmpty()) {
      const std::vector<TSiteRec>& sites = list.Sites;
      const int userIndex = list.UserSiteIndex;
      // One block for all the copies: a second carries some 1,500 sites.
      rec->RealShindo.reserve(std::min(size_t(intensity.size()), sites.size()));
      size_t user = SIZE_MAX;
      for (qsizetype i = 0; i < intensity.size(); ++i) {
        const int scale = intensity[i].unicode() - u'a';
        if (scale < 0 || scale > 20) continue;
        if (size_t(i) >= sites.size()) throw TBadMember("more sites than the site list holds");
        TSiteRec& site = rec->RealShindo.emplace_back(sites[size_t(i)]);
        site.Scale = scale;
        site.Shindo = ScaleToShindo(scale);
        if (site.Index == userIndex) user = rec->RealShindo.size() - 1;
      }
      if (user != SIZE_MAX) rec->UserSiteRec = &rec->RealShindo[user];
    }

    if (doc.DroppedItems() > 0)
      notes.Add(QStringLiteral("%1 array elements beyond the first %2 dropped").arg(doc.DroppedItems()).arg(MaxReports));

    if (const nlohmann::json* items = doc.Find("hypoInfo.items"); items && items->is_array()) {
      for (const nlohmann::json& item : *items) {
        const QString id = doc.Text("reportId", &item);
        if (id.isEmpty()) continue;
        if (id.size() > MaxTextLength) {
          notes.Add(QStringLiteral("report with a reportId of %1 characters dropped").arg(id.size()));
          continue;
        }
        auto report = std::make_unique<TEEWRec>();
        InitEEWRec(*report, id);
        TReportReader reader(doc, item, *report, notes);
        DecodeReport(reader, *report);
        if (report->Epicenter.X > 0 && report->Epicenter.Y > 0) report->EpicenterXY = LatLonToMapXY(report->Epicenter);
        rec->EEWList.push_back(std::move(report));
      }
    }

    if (const nlohmann::json* waves = doc.Find("psWave.items"); waves && waves->is_array()) {
      for (size_t i = 0; i < waves->size() && i < rec->EEWList.size(); ++i) {
        TEEWRec& report = *rec->EEWList[i];
        TReportReader reader(doc, (*waves)[i], report, notes);
        DecodeRadius(reader, "pRadius", report.Epicenter, report.PWaveRadius, report.PWaveRadiusInMap);
        DecodeRadius(reader, "sRadius", report.Epicenter, report.SWaveRadius, report.SWaveRadiusInMap);
      }
    }
    LogDropped(notes.IsEmpty() ? QString() : notes.Text());
    return rec;
  } catch (...) {
    return nullptr;
  }
}
