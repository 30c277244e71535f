/*
 * Resets, copies and releases the records passed between subsystems, and writes an earthquake
 * report as text. The init functions prepare a record for use, and the free functions let go of
 * what it holds while the record itself stays with its owner. EEWRecToText builds one "name=value"
 * line per item, with the small formatters here deciding how unknown or missing values look.
 */
#include "SharedRecords.h"
#include "EEWMagnitudeText.h"

#include "DateTimeUtils.h"

#include <cmath>

void InitSiteRec(TSiteRec& site, int32_t index) {
  // Assigning a fresh record resets every field to its declared default, including fields added
  // later.
  site = TSiteRec{};
  site.Index = index;
}

std::unique_ptr<TSiteRec> CopySiteRec(const TSiteRec& site) { return std::make_unique<TSiteRec>(site); }

void InitEEWRec(TEEWRec& rec, const QString& reportID) {
  rec = TEEWRec{};
  rec.ReportID = reportID;
}

QString FormatSignificant(double value, int digits, int decimals) {
  if (!std::isfinite(value)) return QString::number(0.0, 'f', decimals);
  double rounded = value;
  // Zero has no logarithm and needs no rounding, so it skips this step.
  if (value != 0.0 && digits > 0) {
    // Position of the leading digit: 139.76 gives 2, so with 4 digits the scale is 10 and the
    // result 139.8. The decimals argument only affects how that is written.
    const int magnitude = int(std::floor(std::log10(std::fabs(value))));
    const double scale = std::pow(10.0, digits - 1 - magnitude);
    rounded = std::round(value * scale) / scale;
  }
  return QString::number(rounded, 'f', decimals);
}

namespace {

QString BoolText(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

QString RadiusLine(const char* name, float value) {
  const QString key = QString::fromLatin1(name);
  // A radius of 0 or less is written as "= -", meaning there is none to show.
  if (value > 0) return key + u'=' + QString::number(double(value), 'f', 3) + QStringLiteral("\r\n");
  return key + QStringLiteral("= -\r\n");
}

}  // namespace

QString EEWMagnitudeText(const TEEWRec& rec) {
  return rec.MagnitudeKnown ? QString::number(double(rec.Magnitude), 'f', 1) : QStringLiteral("-");
}

QString EEWRecToText(const TEEWRec& rec) {
  const QString crlf = QStringLiteral("\r\n");
  const QString timeFormat = QStringLiteral("yyyy-mm-dd hh:nn:ss");
  QString s;
  s += QStringLiteral("IsCancel=") + BoolText(rec.IsCancel) + crlf;
  s += QStringLiteral("IsFinal=") + BoolText(rec.IsFinal) + crlf;
  s += QStringLiteral("IsTraining=") + BoolText(rec.IsTraining) + crlf;
  s += QStringLiteral("IsAlert=") + BoolText(rec.IsAlert) + crlf;
  s += QStringLiteral("ReportNo=") + QString::number(rec.ReportNo) + crlf;
  s += QStringLiteral("ReportID=") + rec.ReportID + crlf;
  s += QStringLiteral("ReportTime=") + FormatDateTime(timeFormat, rec.ReportTime) + crlf;
  s += QStringLiteral("OriginTime=") + FormatDateTime(timeFormat, rec.OriginTime) + crlf;
  s += QStringLiteral("Magunitude=") + EEWMagnitudeText(rec) + crlf;
  s += QStringLiteral("EpicenterCoder=") + QString::number(rec.EpicenterCode) + crlf;
  s += QStringLiteral("EpicenterName=") + rec.EpicenterName + crlf;
  // Longitude comes first. Four significant digits for it and three for latitude both leave one
  // decimal at Japanese coordinates, such as 139.7 and 35.7.
  s += QStringLiteral("Epicenter=") + FormatSignificant(rec.Epicenter.X, 4, 1) + u',' +
       FormatSignificant(rec.Epicenter.Y, 3, 1) + crlf;
  s += QStringLiteral("EpicenterXY=") + QString::number(rec.EpicenterXY.X) + u',' + QString::number(rec.EpicenterXY.Y) +
       crlf;
  s += QStringLiteral("Depth=") + rec.Depth + crlf;
  s += QStringLiteral("DepthInt=") + QString::number(rec.DepthInt) + crlf;
  s += QStringLiteral("MaxShindo=") + rec.MaxShindo + crlf;
  s += RadiusLine("PWaveRadius", rec.PWaveRadius);
  s += RadiusLine("SWaveRadius", rec.SWaveRadius);
  s += RadiusLine("PWaveRadiusInMap", rec.PWaveRadiusInMap);
  s += RadiusLine("SWaveRadiusInMap", rec.SWaveRadiusInMap);
  // One significant digit, so 4.6 appears as "5.0" while 0.46 appears as "0.5".
  s += QStringLiteral("EstShindo=") + FormatSignificant(rec.EstShindo, 1, 1) + crlf;
  return s;
}

void InitKyoshinRec(TKyoshinRec& rec, TDateTime dataTime) {
  rec.DateTime = dataTime;
  rec.RealShindo.clear();
  rec.EEWList.clear();
  // Points into RealShindo, so it may not outlive the clearing of that list. Catalogue is not
  // touched here and keeps its earlier value.
  rec.UserSiteRec = nullptr;
  rec.KyoshinDateTime = 0;
}

void FreeKyoshinRec(TKyoshinRec& rec) {
  rec.UserSiteRec = nullptr;
  rec.RealShindo.clear();
  // clear() alone keeps the capacity; this asks for the memory to be given back as well.
  rec.RealShindo.shrink_to_fit();
  rec.EEWList.clear();
  rec.EEWList.shrink_to_fit();
}

void InitResponseRec(TResponseRec& resp, std::unique_ptr<TKyoshinRec> kyoshin, TDateTime accessTime,
                     int32_t code) {
  // Takes ownership; a record held before is destroyed here. ResponseTime and Body keep what they
  // had.
  resp.KyoshinRec = std::move(kyoshin);
  resp.AccessTime = accessTime;
  resp.ResponseCode = code;
  resp.ReportTime = 0;
  resp.URL.clear();
}

void FreeResponseRec(TResponseRec& resp) {
  // KyoshinRec may be null, which also makes a second call harmless.
  if (resp.KyoshinRec) FreeKyoshinRec(*resp.KyoshinRec);
  resp.KyoshinRec.reset();
}
