/*
 * Turns one generated quake into the timed messages a relay would send about it: warnings (556),
 * quake reports (551) and, on request, tsunami forecasts (552). Site values are first folded into
 * areas, which the warnings and quake reports draw on, while the tsunami steps come from a fixed
 * table. Each message goes through Envelope with a running index, and the list is sorted by due
 * time at the end.
 */
#include "TP2PScenario.h"

#include "DateTimeUtils.h"
#include "SeismicCalc.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>

namespace {

using json = nlohmann::json;

std::string Stamp(TDateTime t) { return FormatDateTime(QStringLiteral("yyyy/mm/dd hh:nn:ss"), t).toStdString(); }

// Stamps the body with the fields every message carries and pairs its text with the due time. The
// id joins due second, serial and index, so two messages of one run that fall due in the same
// second still differ. The "time" field is the due time, a second or two later than the issue time
// inside the body.
TP2PScenarioMessage Envelope(int code, TDateTime due, int serial, int index, json body) {
  body["id"] = QStringLiteral("scenario%1%2%3")
                   .arg(FormatDateTime(QStringLiteral("yyyymmddhhnnss"), due))
                   .arg(serial)
                   .arg(index)
                   .toStdString();
  body["code"] = code;
  body["time"] = Stamp(due) + ".000";
  return {due, code, QByteArray::fromStdString(body.dump())};
}

}  // namespace

int ScaleCodeOf(float shindo) {
  // By the classes of the intensity icons: below 0, 0, 1, 2, 3, 4, 5弱 … 7.
  static const int codes[] = {0, 0, 0, 10, 20, 30, 40, 45, 50, 55, 60, 70};
  // Clamped so that an index outside the table cannot read past it. The codes never fall as the
  // index rises (index 7 gives 45, index 8 gives 50), so callers may compare them and take their
  // maximum.
  return codes[std::clamp(ShindoToIconIndex(shindo), 0, 11)];
}

// SiteAreas must list the sites in the order `feed` has them, since one index reads both. The
// tsunami messages depend on the flag alone, not on the shaking or on training mode.
std::vector<TP2PScenarioMessage> P2PScenarioMessages(const TFeedScenario& feed, const TScenarioAreas& known,
                                                     bool tsunami, int serial) {
  const std::vector<int>& siteAreas = known.SiteAreas;
  const QHash<int, QString>& areaNames = known.Names;
  const TScenarioQuake& q = feed.Quake();
  // The strongest shaking of each area and the first S arrival there.
  struct TArea {
    // Start values beyond any real one, so the first site of an area replaces both.
    float Shindo = -3.0f;
    double SArrival = 1e9;
  };
  std::map<int, TArea> areas;
  for (size_t i = 0; i < siteAreas.size(); ++i) {
    // Zero or less means the site belongs to no area.
    if (siteAreas[i] <= 0) continue;
    TArea& a = areas[siteAreas[i]];
    a.Shindo = std::max(a.Shindo, feed.FinalShindo(i));
    a.SArrival = std::min(a.SArrival, feed.SArrivalSec(i));
  }
  const json hypocenter = {{"name", q.RegionName.toStdString()},
                           {"reduceName", q.RegionName.toStdString()},
                           {"latitude", std::round(q.Epicenter.Y * 10.0) / 10.0},
                           {"longitude", std::round(q.Epicenter.X * 10.0) / 10.0},
                           {"depth", q.DepthKm},
                           {"magnitude", std::round(q.Magnitude * 10.0) / 10.0}};
  std::vector<TP2PScenarioMessage> out;
  int index = 0;

  // 556: with the first report, when some area is to shake at 5弱 or more.
  if (feed.MaxShindo() >= 4.5f && !q.IsTraining) {
    const TDateTime issued = IncSecond(q.OriginTime, q.FirstReportSec);
    json warned = json::array();
    for (const auto& [code, a] : areas) {
      // The message needs 4.5 somewhere, but once it is sent it takes in areas from 3.5 up.
      if (a.Shindo < 3.5f) continue;
      // Judged at the first report. With a report at 5 s, an S wave at 4.2 s gives "11" and no
      // time, while one at 12.7 s gives "10" and origin + 12 s, the fraction being cut.
      const bool arrived = a.SArrival <= q.FirstReportSec;
      const int scale = ScaleCodeOf(a.Shindo);
      warned.push_back({{"pref", known.Prefectures.value(code).toStdString()},
                        {"name", areaNames.value(code).toStdString()},
                        {"scaleFrom", std::max(40, scale - 5)},
                        {"scaleTo", scale},
                        {"kindCode", arrived ? "11" : "10"},
                        {"arrivalTime", arrived ? json(nullptr) : json(Stamp(IncSecond(q.OriginTime, int64_t(a.SArrival))))}});
    }
    const json issue = {{"time", Stamp(issued)},
                        {"eventId", FormatDateTime(QStringLiteral("yyyymmddhhnnss"), q.OriginTime).toStdString()},
                        {"serial", "1"}};
    out.push_back(Envelope(556, IncSecond(issued, 1), serial, index++,
                           {{"earthquake", {{"originTime", Stamp(q.OriginTime)}, {"arrivalTime", Stamp(q.OriginTime)},
                                            {"condition", ""}, {"hypocenter", hypocenter}}},
                            {"issue", issue},
                            {"cancelled", false},
                            {"areas", warned}}));
    if (q.CancelFromReport > 0) {
      // Reports count from 1, hence the minus one: first report at 5 s, interval 3 s and
      // cancelling from report 4 give 5 + 3 * 3 = 14 s.
      const TDateTime cancelled = IncSecond(q.OriginTime, q.FirstReportSec + (q.CancelFromReport - 1) * q.ReportIntervalSec);
      // The copy keeps the eventId, which ties the cancellation to its warning; only time and
      // serial change.
      json cancelIssue = issue;
      cancelIssue["time"] = Stamp(cancelled);
      cancelIssue["serial"] = "2";
      out.push_back(Envelope(556, IncSecond(cancelled, 1), serial, index++,
                             {{"issue", cancelIssue}, {"cancelled", true}, {"areas", json::array()}}));
    }
  }

  // 551: 震度速報, 震源に関する情報, 震源・震度情報.
  json points = json::array();
  int maxScale = 0;
  for (const auto& [code, a] : areas) {
    const int scale = ScaleCodeOf(a.Shindo);
    maxScale = std::max(maxScale, scale);
    // Areas under 30 are not listed. As the reports below need a maximum of at least 30, their
    // point list is never empty when they carry one.
    if (scale >= 30)
      points.push_back({{"pref", known.Prefectures.value(code).toStdString()},
                        {"addr", areaNames.value(code).toStdString()},
                        {"scale", scale},
                        {"isArea", true}});
  }
  if (!q.IsTraining && maxScale >= 30) {
    const struct {
      int AfterSec;
      const char* Type;
      bool Hypocenter, Points;
    } reports[] = {{90, "ScalePrompt", false, true}, {150, "Destination", true, false}, {240, "DetailScale", true, true}};
    for (const auto& r : reports) {
      const TDateTime issued = IncSecond(q.OriginTime, r.AfterSec);
      json earthquake = {{"time", Stamp(q.OriginTime)},
                         {"maxScale", r.Points ? maxScale : -1},
                         {"domesticTsunami", tsunami ? "Warning" : "None"},
                         {"foreignTsunami", "Unknown"}};
      // A report without a hypocenter still has the object, filled with an empty name and
      // impossible numbers, just as maxScale is -1 in the report without points.
      earthquake["hypocenter"] = r.Hypocenter ? hypocenter
                                              : json{{"name", ""}, {"latitude", -200}, {"longitude", -200}, {"depth", -1},
                                                     {"magnitude", -1}};
      out.push_back(Envelope(551, IncSecond(issued, 2), serial, index++,
                             {{"expire", nullptr},
                              {"issue", {{"source", "気象庁"}, {"time", Stamp(issued)}, {"type", r.Type}, {"correct", "None"}}},
                              {"earthquake", earthquake},
                              {"points", r.Points ? points : json::array()},
                              {"comments", {{"freeFormComment", ""}}}}));
    }
  }

  // 552: the coasts of 能登 and around it, as a Sea of Japan quake would put them under.
  if (tsunami) {
    // Each step states the full list in force, not a change to the one before: 佐渡 is on Watch at
    // 600 s and simply absent at 1800 s. The last step cancels with an empty list.
    const struct {
      int AfterSec;
      std::vector<std::pair<const char*, const char*>> Areas;
      bool Cancelled;
    } steps[] = {
        {180, {{"石川県能登", "Warning"}, {"富山県", "Watch"}, {"石川県加賀", "Watch"}, {"新潟県上中下越", "Watch"}, {"佐渡", "Watch"}}, false},
        {600, {{"石川県能登", "MajorWarning"}, {"富山県", "Warning"}, {"新潟県上中下越", "Warning"}, {"石川県加賀", "Watch"}, {"佐渡", "Watch"}, {"福井県", "Watch"}}, false},
        {1800, {{"石川県能登", "Watch"}, {"富山県", "Watch"}, {"新潟県上中下越", "Watch"}}, false},
        {3600, {}, true},
    };
    for (const auto& step : steps) {
      const TDateTime issued = IncSecond(q.OriginTime, step.AfterSec);
      json list = json::array();
      for (const auto& [name, grade] : step.Areas)
        list.push_back({{"name", name},
                        {"grade", grade},
                        {"immediate", std::string(grade) != "Watch"},
                        {"firstHeight", {{"condition", "津波到達中と推測"}}},
                        {"maxHeight", {{"description", std::string(grade) == "MajorWarning" ? "５ｍ" : std::string(grade) == "Warning" ? "３ｍ" : "１ｍ"}}}});
      out.push_back(Envelope(552, IncSecond(issued, 1), serial, index++,
                             {{"expire", nullptr},
                              {"issue", {{"source", "気象庁"}, {"time", Stamp(issued)}, {"type", "Focus"}}},
                              {"cancelled", step.Cancelled},
                              {"areas", list}}));
    }
  }
  // The kinds were built one after another, but their times interleave: the first tsunami message,
  // due at 181 s, belongs between the quake reports due at 152 s and 242 s. Equal times keep the
  // order of building, and the ids keep the index given then.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.Due < b.Due; });
  return out;
}
