/*
 * Composes the JSON documents of an earthquake feed, second by second, for invented quakes. The
 * constructor works out once, per site, the final intensity and the arrival times of the P and S
 * waves; the const methods then only look these up by site index. Compose merges several quakes
 * into one document, taking the stronger shaking at a site and listing the reports and wave
 * circles side by side. Quakes composed together must therefore be built from the same site list
 * in the same order. Noise comes from a hash and not from a random generator, so the same input
 * gives the same document again.
 */
#include "TFeedScenario.h"

#include "DateTimeUtils.h"
#include "SeismicCalc.h"

#include <QStringList>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <random>
#include <cmath>

namespace {

// Deterministic per-site, per-second noise in [0, 1).
double Noise(size_t site, int64_t second) {
  // The unsigned products wrap around by design. The multiplications and shifts spread
  // neighbouring sites and seconds apart, so their noise does not look related.
  uint64_t x = uint64_t(site) * 0x9E3779B97F4A7C15ull ^ uint64_t(second) * 0xC2B2AE3D27D4EB4Full;
  x ^= x >> 31;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 29;
  return double(x % 10000) / 10000.0;
}

// Seconds after the origin at which a front reaches an epicentral distance.
double ArrivalSeconds(const std::vector<float>& radiusBySecond, double distanceKm) {
  // Finds the first second whose radius covers the distance and interpolates linearly within it.
  // With radii of 12 km at second 4 and 20 km at second 5, a site at 14 km gets 4 + 2/8 = 4.25.
  for (size_t t = 1; t < radiusBySecond.size(); ++t) {
    if (radiusBySecond[t] >= distanceKm) {
      // A negative radius in the second before counts as 0. When both radii are equal the division
      // is skipped and the earlier second is returned.
      const double r0 = std::max(0.0f, radiusBySecond[t - 1]), r1 = radiusBySecond[t];
      return double(t - 1) + (r1 > r0 ? (distanceKm - r0) / (r1 - r0) : 0.0);
    }
  }
  // The front does not get there within the table; the huge value keeps the arrival tests in
  // SiteShindo false.
  return 1e9;
}

QString Time(TDateTime t) { return FormatDateTime(QStringLiteral("yyyy-mm-ddThh:nn:ss"), t); }

}  // namespace

QString TFeedScenario::IntensityLabel(float shindo) {
  // The limits are tested from the top down, so 5.2 gives "5+". Below 4.5 rounding yields at most
  // 4, so a bare "5" cannot appear, and negative values become "0".
  if (shindo >= 6.5f) return QStringLiteral("7");
  if (shindo >= 6.0f) return QStringLiteral("6+");
  if (shindo >= 5.5f) return QStringLiteral("6-");
  if (shindo >= 5.0f) return QStringLiteral("5+");
  if (shindo >= 4.5f) return QStringLiteral("5-");
  return QString::number(std::max(0, int(std::lround(shindo))));
}

TFeedScenario::TFeedScenario(const TScenarioQuake& quake, const std::vector<TPointF>& sites, int64_t siteConfigId)
    : FQuake(quake), FSiteConfigId(siteConfigId) {
  TSojihyoTable::LoadSojihyo(FTable);
  std::vector<float> p(601, 0.0f), s(601, 0.0f);
  for (int t = 0; t <= 600; ++t) {
    float pr = 0, sr = 0;
    // Items caps the depth at 150 in the same way; changing only one of them would make the
    // shaking at the sites disagree with the reported wave radii. Both radii restart at 0 for each
    // second, so none is carried over.
    TSojihyoTable::EEWSecToDistance(FTable.get(), std::min(quake.DepthKm, 150), pr, sr, float(t));
    p[size_t(t)] = pr;
    s[size_t(t)] = sr;
  }
  FFinal.reserve(sites.size());
  for (size_t i = 0; i < sites.size(); ++i) {
    // Ground amplification varies from site to site.
    const float amp = 0.8f + 1.2f * float(Noise(i, 0));
    // The intensity uses the real depth, without the cap of 150. The amplification lies between
    // 0.8 and just under 2.0.
    const float final = GetShindo(quake.Epicenter, quake.DepthKm, sites[i], amp, quake.Magnitude);
    FFinal.push_back(final);
    FMaxShindo = std::max(FMaxShindo, final);
    const double d = GetHubenyDistance(quake.Epicenter, sites[i]);
    FPArrival.push_back(ArrivalSeconds(p, d));
    FSArrival.push_back(ArrivalSeconds(s, d));
  }
}

float TFeedScenario::SiteShindo(size_t site, double elapsed, int64_t second) const {
  const double quiet = -2.9 + 1.5 * Noise(site, second);  // what a quiet site shows
  const double final = FFinal[site];
  double level = quiet;
  // The P wave brings a site to two steps below its final intensity, but never below its noise.
  if (elapsed >= FPArrival[site]) level = std::max(quiet, final - 2.0);
  if (elapsed >= FSArrival[site]) {
    const double after = elapsed - FSArrival[site];
    const double rise = std::min(1.0, after / 3.0);  // the S wave builds up over a few seconds
    const double decay = after > 20 ? (after - 20) * 0.04 : 0.0;
    // For a final intensity of 5.0 this gives 4.0 at 1.5 s after the S wave, 5.0 from 3 s to 20 s,
    // and 4.0 again at 45 s, when 25 s of decay have taken off 1.0. The noise stays the lower
    // bound.
    level = std::max(quiet, final - 2.0 + 2.0 * rise - decay);
  }
  return float(level);
}

QString TFeedScenario::IntensityText(TDateTime second) const { return IntensityText({this}, second); }

QString TFeedScenario::IntensityText(const std::vector<const TFeedScenario*>& quakes, TDateTime second) {
  // Times are in days. Rounding to a whole second gives the noise a stable key, and as it is
  // shared by all quakes, a quiet site shows the same noise whichever quake is asked.
  const int64_t sec = int64_t(std::llround(second * SecsPerDay));
  const size_t sites = quakes.empty() ? 0 : quakes.front()->FFinal.size();
  QString text;
  text.reserve(qsizetype(sites));
  for (size_t i = 0; i < sites; ++i) {
    float shindo = -3.0f;
    for (const TFeedScenario* q : quakes)
      shindo = std::max(shindo, q->SiteShindo(i, (second - q->FQuake.OriginTime) * SecsPerDay, sec));
    // One letter per half step, starting with 'a' at -5.0: 3.0 gives 16, which is 'q'. Values from
    // 4.75 up all end at 'u'.
    const int code = std::clamp(int(std::lround((shindo + 5.0) * 2.0)), 0, 20);
    text += QChar(u'a' + char16_t(code));
  }
  return text;
}

int TFeedScenario::ReportNoAt(TDateTime second) const {
  // The small addition keeps a whole second, stored as a fraction of a day, from falling just
  // short of a report's time.
  const double elapsed = (second - FQuake.OriginTime) * SecsPerDay + 1e-6;
  if (elapsed < FQuake.FirstReportSec) return 0;
  // With a first report at 10 s and an interval of 4 s, 17 s gives 1 + int(7 / 4) = 2. The
  // interval is taken as at least 1 to avoid dividing by zero.
  const int n = 1 + int((elapsed - FQuake.FirstReportSec) / std::max(1, FQuake.ReportIntervalSec));
  const double lastIssued = FQuake.FirstReportSec + double(FQuake.ReportCount - 1) * FQuake.ReportIntervalSec;
  // Returns 0 again once the last report has been held long enough, which makes Items drop both
  // report and wave.
  if (elapsed > lastIssued + FQuake.HoldFinalSec) return 0;
  return std::min(n, FQuake.ReportCount);
}

TFeedScenario::TItems TFeedScenario::Items(TDateTime second) const {
  const int no = ReportNoAt(second);
  if (no == 0) return {};
  const double elapsed = (second - FQuake.OriginTime) * SecsPerDay;
  // The issue time belongs to the report, not to the document's second, so it stays fixed until
  // the next report.
  const TDateTime issued = IncSecond(FQuake.OriginTime, FQuake.FirstReportSec + (no - 1) * FQuake.ReportIntervalSec);
  // The magnitude settles towards its final value as reports come in.
  const float growth = FQuake.ReportCount > 1 ? float(no - 1) / float(FQuake.ReportCount - 1) : 1.0f;
  // A magnitude of 6.4 starts at 5.6 in the first of several reports and reaches 6.4 in the last.
  const float magnitude = std::round((FQuake.Magnitude - 0.8f * (1.0f - growth)) * 10.0f) / 10.0f;
  const QString lat = QStringLiteral("N%1").arg(double(FQuake.Epicenter.Y), 0, 'f', 1);
  const QString lon = QStringLiteral("E%1").arg(double(FQuake.Epicenter.X), 0, 'f', 1);
  // Zero or less means no cancellation. Once cancelled, the reports go on but the wave circle is
  // gone.
  const bool cancelled = FQuake.CancelFromReport > 0 && no >= FQuake.CancelFromReport;
  TItems items;
  float p = 0, s = 0;
  if (!cancelled && TSojihyoTable::EEWSecToDistance(FTable.get(), std::min(FQuake.DepthKm, 150), p, s, float(elapsed)))
    items.Wave = QStringLiteral("{\"latitude\":\"%1\",\"longitude\":\"%2\",\"pRadius\":\"%3\",\"sRadius\":\"%4\"}")
                     .arg(lat, lon)
                     .arg(double(p), 0, 'f', 3)
                     .arg(double(s), 0, 'f', 3);
  // The stated intensity grows from 80% to 100% of the strongest site's value: 5.2 is first
  // reported as 4.16, "4", and finally as "5+". The report ID is made from the origin time, so it
  // stays the same through all reports of a quake. The region name is inserted as it stands and
  // must be valid inside a JSON string.
  items.Report =
      QStringLiteral(
          "{\"reportTime\":\"%1\",\"regionCode\":\"%2\",\"regionName\":\"%3\",\"longitude\":\"%4\",\"isCancel\":\"%5\","
          "\"depth\":\"%6km\",\"calcintensity\":\"%7\",\"isFinal\":\"%8\",\"isTraining\":\"%9\",")
          .arg(Time(issued))
          .arg(FQuake.RegionCode)
          .arg(FQuake.RegionName, lon, cancelled ? QStringLiteral("true") : QStringLiteral("false"))
          .arg(FQuake.DepthKm)
          .arg(IntensityLabel(FMaxShindo * std::min(1.0f, 0.8f + 0.2f * growth)),
               no == FQuake.ReportCount ? QStringLiteral("true") : QStringLiteral("false"),
               FQuake.IsTraining ? QStringLiteral("true") : QStringLiteral("false")) +
      QStringLiteral("\"latitude\":\"%1\",\"originTime\":\"%2\",\"magnitude\":\"%3\",\"reportNum\":\"%4\",\"reportId\":\"%5\"}")
          .arg(lat, Time(FQuake.OriginTime))
          .arg(double(magnitude), 0, 'f', 1)
          .arg(no)
          .arg(FormatDateTime(QStringLiteral("yyyymmddhhnnss"), FQuake.OriginTime));
  return items;
}

QByteArray TFeedScenario::Compose(const std::vector<const TFeedScenario*>& quakes, TDateTime second) {
  const int64_t siteConfigId = quakes.empty() ? 0 : quakes.front()->FSiteConfigId;
  const QString head = QStringLiteral("{\"realTimeData\":{\"dataTime\":\"%1\",\"siteConfigId\":\"%2\",\"intensity\":\"%3\"}")
                           .arg(Time(second))
                           .arg(siteConfigId)
                           .arg(IntensityText(quakes, second));
  QStringList reports, waves;
  for (const TFeedScenario* q : quakes) {
    const TItems items = q->Items(second);
    if (!items.Report.isEmpty()) reports << items.Report;
    if (!items.Wave.isEmpty()) waves << items.Wave;
  }
  // With no entries the value is null, not an object with an empty list.
  const QString wave = waves.isEmpty() ? QStringLiteral("null") : QStringLiteral("{\"items\":[%1]}").arg(waves.join(u','));
  const QString hypo = reports.isEmpty() ? QStringLiteral("null") : QStringLiteral("{\"items\":[%1]}").arg(reports.join(u','));
  return (head + QStringLiteral(",\"psWave\":%1,\"hypoInfo\":%2,\"estShindo\":null,\"version\":\"2.0\"}").arg(wave, hypo))
      .toUtf8();
}

TScenarioQuake TFeedScenario::OverlappingQuake(const TScenarioQuake& first) {
  // Fields not set below, such as the first report's delay and the training flag, carry over from
  // the first quake. The later origin time also gives this quake a report ID of its own.
  TScenarioQuake second = first;
  second.OriginTime = IncSecond(first.OriginTime, 12);
  second.Epicenter = {141.9f, 37.4f};
  second.DepthKm = 50;
  second.Magnitude = 6.4f;
  second.RegionName = QStringLiteral("福島県沖");
  second.RegionCode = 289;
  second.ReportCount = 12;
  second.ReportIntervalSec = 4;
  second.HoldFinalSec = 20;
  return second;
}

QByteArray TFeedScenario::SiteListDocument(const std::vector<TPointF>& sites, int64_t siteConfigId) {
  nlohmann::json items = nlohmann::json::array();
  // Latitude comes first, rounded to a tenth of a degree: X 141.93, Y 37.44 becomes [37.4, 141.9].
  for (const TPointF& p : sites) items.push_back({std::round(p.Y * 10.0) / 10.0, std::round(p.X * 10.0) / 10.0});
  const nlohmann::json doc = {
      {"siteConfigId", std::to_string(siteConfigId)}, {"items", items}, {"version", "1.0"}};
  return QByteArray::fromStdString(doc.dump());
}

std::vector<TPointF> TFeedScenario::RearrangedSites(const std::vector<TPointF>& sites, const QString& how) {
  std::vector<TPointF> result = sites;
  if (how == u"shuffled") {
    // The fixed seed makes the shuffled order repeatable from run to run.
    std::mt19937 rng(20260123);
    std::shuffle(result.begin(), result.end(), rng);
  } else if (how == u"extended") {
    // New sites where stations already are: every fiftieth site once more.
    for (size_t i = 0; i < sites.size(); i += 50) result.push_back(sites[i]);
  }
  return result;
}
