// kelvor-scenario: plays a generated earthquake through the feed.
//
//   kelvor-scenario --serve PORT [--start-in S] [--repeat M] [quake options]
//       serves /RealTimeData/yyyymmdd/yyyymmddhhnnss.json on 127.0.0.1:PORT for
//       whatever second is asked; the quake starts S seconds (default 20) after
//       the server and, with --repeat, again every M minutes (a new event each time). Point NetAccess.YahooURL at
//       http://127.0.0.1:PORT/RealTimeData/(date)/(datetime).json to watch it.
//   kelvor-scenario --out DIR --origin "yyyy-mm-dd hh:nn:ss" [--from -10] [--to 120] [quake options]
//       writes the documents of those seconds to DIR/yyyymmdd/yyyymmddhhnnss.json;
//       with a FILE ending in .kvrec, to one episode recording as the monitor keeps
//       them (replay it with kelvor --replay FILE or from the training page).
//
// Quake options: --lat 37.5 --lon 137.2 --depth 10 --mag 7.0 --name 石川県能登地方
//                --code 390 --reports 8 --interval 3 --training
// Episodes (--episode, default plain), to watch how the monitor copes:
//   two     a second quake (福島県沖, M6.4, 50 km) starts 12 s after the first and
//           outlasts it, so the warnings overlap and the leader changes and comes back;
//   cancel  the fourth report cancels the warning (and is the last);
//   drill   every report is marked as training;
//   stop    the feed stops answering (404) 20 s after the origin, for 300 s;
//   tsunami tsunami warnings follow the quake (raised at 10 min, lowered at 30, lifted at 60).
// JMA's own telegrams about the quake, as P2P地震情報 relays them, come with --serve:
//   ws://127.0.0.1:PORT/v2/ws pushes each when it is due (EEW warning 556, quake reports
//   551, tsunami 552) and http://127.0.0.1:PORT/v2/history returns those due so far,
//   newest first; point P2PQuake.SocketURL and P2PQuake.HistoryURL there.
// Site list (the operator moving to a newer one, for the site-list maker):
//   --site-list-id ID            the documents carry this siteConfigId (default: the built-in list's)
//   --site-order shuffled|extended   the sites of that list in another order, or with more sites
//   The list itself is served at /SiteList/sitelist.json; point Yahoo.SiteListUrl there.
#include "TClock.h"
#include "TClosing.h"
#include "TLog.h"
#include "DateTimeUtils.h"
#include "MiscPlatform.h"
#include "ParseHelpers.h"
#include "TEpisodeRecording.h"
#include "TFeedScenario.h"
#include "TP2PRelay.h"
#include "TP2PScenario.h"
#include "TSiteListLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <optional>
#include <vector>
#include <memory>

namespace {

// The quakes of a serving session: one episode, or one every `repeatSeconds`.
class TQuakeSeries {
 public:
  TQuakeSeries(const std::vector<TScenarioQuake>& first, const std::vector<TPointF>& sites, int64_t siteConfigId,
               int repeatSeconds, int stopAfterSec)
      : FFirst(first), FSites(sites), FSiteConfigId(siteConfigId), FRepeat(repeatSeconds), FStopAfter(stopAfterSec) {}
  // What JMA's telegrams need: each site's intensity area, the areas' names and prefectures.
  void SetAreas(TScenarioAreas areas, bool tsunami) {
    FAreas = std::move(areas);
    FTsunami = tsunami;
  }
  // The relayed telegrams due by `now`, oldest first, of the last few events.
  std::vector<TP2PScenarioMessage> P2PDue(TDateTime now) {
    const int last = FRepeat > 0 ? std::max(0, int(((now - FFirst.front().OriginTime) * SecsPerDay + 10.0) / FRepeat)) : 0;
    std::vector<TP2PScenarioMessage> due;
    for (int k = std::max(0, last - 3); k <= last; ++k) {
      auto it = FTelegrams.find(k);
      if (it == FTelegrams.end()) {
        std::vector<TP2PScenarioMessage> all;
        for (TScenarioQuake quake : FFirst) {
          quake.OriginTime = IncSecond(quake.OriginTime, int64_t(k) * FRepeat);
          const TFeedScenario feed(quake, FSites, FSiteConfigId);
          for (auto& m : P2PScenarioMessages(feed, FAreas, FTsunami && all.empty(), k)) all.push_back(m);
        }
        it = FTelegrams.emplace(k, std::move(all)).first;
      }
      for (const TP2PScenarioMessage& m : it->second)
        if (m.Due <= now) due.push_back(m);
    }
    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.Due < b.Due; });
    return due;
  }
  // The document of a second, or nothing while the feed is stopped.
  std::optional<QByteArray> Document(TDateTime second) {
    int k = 0;
    if (FRepeat > 0) {
      // The event whose origin lies last before (or a little after) this second.
      const double since = (second - FFirst.front().OriginTime) * SecsPerDay + 10.0;
      k = since > 0 ? int(since / FRepeat) : 0;
    }
    auto it = FEvents.find(k);
    if (it == FEvents.end()) {
      std::vector<std::unique_ptr<TFeedScenario>> quakes;
      for (TScenarioQuake quake : FFirst) {
        quake.OriginTime = IncSecond(quake.OriginTime, int64_t(k) * FRepeat);
        quakes.push_back(std::make_unique<TFeedScenario>(quake, FSites, FSiteConfigId));
      }
      it = FEvents.emplace(k, std::move(quakes)).first;
      if (FEvents.size() > 4) FEvents.erase(FEvents.begin());
    }
    if (FStopAfter > 0) {
      const double sinceOrigin = (second - IncSecond(FFirst.front().OriginTime, int64_t(k) * FRepeat)) * SecsPerDay;
      if (sinceOrigin >= FStopAfter && sinceOrigin < FStopAfter + 300) return std::nullopt;
    }
    std::vector<const TFeedScenario*> quakes;
    for (const auto& q : it->second) quakes.push_back(q.get());
    return TFeedScenario::Compose(quakes, second);
  }
  QByteArray SiteListDocument() const { return TFeedScenario::SiteListDocument(FSites, FSiteConfigId); }

 private:
  std::vector<TScenarioQuake> FFirst;
  std::vector<TPointF> FSites;
  int64_t FSiteConfigId;
  int FRepeat;
  int FStopAfter;
  std::map<int, std::vector<std::unique_ptr<TFeedScenario>>> FEvents;
  TScenarioAreas FAreas;
  bool FTsunami = false;
  std::map<int, std::vector<TP2PScenarioMessage>> FTelegrams;
};

// The feed's documents and the site list beside JMA's telegrams of the series, as
// P2P地震情報 relays them, on one port.
void Serve(TQuakeSeries& scenario, int port) {
  static TP2PRelay relay([&scenario](TDateTime now) { return scenario.P2PDue(now); },
                         [&scenario](const QByteArray& request) -> std::optional<TP2PRelay::TAnswer> {
                           if (request.startsWith("GET /SiteList/sitelist.json")) return TP2PRelay::TAnswer{"200 OK", scenario.SiteListDocument()};
                           const auto m = QRegularExpression(QStringLiteral("^GET /RealTimeData/\\d{8}/(\\d{14})\\.json"))
                                              .match(QString::fromLatin1(request));
                           const TDateTime second = m.hasMatch() ? ParseCompactDateTime(m.captured(1)) : 0;
                           if (second > 0)
                             if (const std::optional<QByteArray> document = scenario.Document(second))
                               return TP2PRelay::TAnswer{"200 OK", *document};
                           return std::nullopt;
                         });
  if (!relay.Listen(quint16(port))) {
    std::fprintf(stderr, "kelvor-scenario: cannot listen on 127.0.0.1:%d\n", port);
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  auto value = [&](const char* name, const QString& fallback = {}) {
    const int i = int(args.indexOf(QString::fromLatin1(name)));
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
  };

  QTemporaryDir folder;  // no site-list files: the built-in list is used
  const TClock clock;
  const TLog log(folder.path(), clock, TLog::TMode::Direct);  // the loader's log lines go there
  const PSiteCatalogue catalogue = TSiteListLoader::LoadCatalogue(folder.path(), {139.6922f, 35.6896f}, {});
  std::vector<TPointF> sites;
  TScenarioAreas areas;
  for (const TSiteRec& s : catalogue->Sites) {
    sites.push_back(s.LatLon);
    areas.SiteAreas.push_back(s.AreaCode);
    if (!s.AreaName.isEmpty()) areas.Prefectures.insert(s.AreaCode, s.AreaName);
  }
  sites = TFeedScenario::RearrangedSites(sites, value("--site-order"));
  if (sites.size() != areas.SiteAreas.size() || value("--site-order") == u"shuffled") areas.SiteAreas.clear();
  for (const QString& line : LoadLinesFromResource(QStringLiteral("AREACODE"))) {
    const QStringList f = line.split(u',');
    if (f.size() >= 2) areas.Names.insert(f[0].toInt(), f[1]);
  }
  const int64_t siteConfigId = value("--site-list-id", QString::number(catalogue->ConfigID)).toLongLong();

  TScenarioQuake quake;
  quake.Epicenter = {value("--lon", QStringLiteral("137.2")).toFloat(), value("--lat", QStringLiteral("37.5")).toFloat()};
  quake.DepthKm = value("--depth", QStringLiteral("10")).toInt();
  quake.Magnitude = value("--mag", QStringLiteral("7.0")).toFloat();
  quake.RegionName = value("--name", quake.RegionName);
  quake.RegionCode = value("--code", QString::number(quake.RegionCode)).toInt();
  quake.ReportCount = value("--reports", QString::number(quake.ReportCount)).toInt();
  quake.ReportIntervalSec = value("--interval", QString::number(quake.ReportIntervalSec)).toInt();
  quake.IsTraining = args.contains(QStringLiteral("--training"));
  const QString episode = value("--episode", QStringLiteral("plain"));
  int stopAfter = 0;
  if (episode == u"cancel") {
    quake.ReportCount = 4;
    quake.CancelFromReport = 4;
  } else if (episode == u"drill") {
    quake.IsTraining = true;
  } else if (episode == u"stop") {
    stopAfter = 20;
  } else if (episode != u"plain" && episode != u"two" && episode != u"tsunami") {
    std::fprintf(stderr, "kelvor-scenario: unknown episode %s (plain, two, cancel, drill, stop, tsunami)\n",
                 qPrintable(episode));
    return 1;
  }

  const QString serve = value("--serve");
  if (!serve.isEmpty()) {
    quake.OriginTime = IncSecond(TruncToSecond(SystemNow()), value("--start-in", QStringLiteral("20")).toInt());
    std::vector<TScenarioQuake> quakes{quake};
    if (episode == u"two") quakes.push_back(TFeedScenario::OverlappingQuake(quake));
    static TQuakeSeries series(quakes, sites, siteConfigId, value("--repeat", QStringLiteral("0")).toInt() * 60,
                               stopAfter);
    series.SetAreas(std::move(areas), episode == u"tsunami");
    Serve(series, serve.toInt());
    std::fprintf(stderr, "kelvor-scenario: serving on http://127.0.0.1:%d/RealTimeData/(date)/(datetime).json, origin %s\n",
                 serve.toInt(), qPrintable(FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), quake.OriginTime)));
    return QCoreApplication::exec();
  }

  const QString out = value("--out");
  quake.OriginTime = ParseSlashDateTime(value("--origin").replace(u'-', u'/'));
  if (out.isEmpty() || quake.OriginTime == 0) {
    std::fprintf(stderr, "usage: kelvor-scenario --serve PORT [--start-in S] | --out DIR|FILE.kvrec --origin \"yyyy-mm-dd hh:nn:ss\" "
                         "[--from -10] [--to 120] [--lat --lon --depth --mag --name --code --reports --interval --training] "
                         "[--episode plain|two|cancel|drill|stop|tsunami] [--site-list-id ID] [--site-order shuffled|extended]\n");
    return 1;
  }
  std::vector<TScenarioQuake> quakes{quake};
  if (episode == u"two") quakes.push_back(TFeedScenario::OverlappingQuake(quake));
  TQuakeSeries scenario(quakes, sites, siteConfigId, 0, stopAfter);
  const int from = value("--from", QStringLiteral("-10")).toInt(), to = value("--to", QStringLiteral("120")).toInt();
  std::vector<TRecordedDocument> documents;
  for (int s = from; s <= to; ++s) {
    const TDateTime t = IncSecond(quake.OriginTime, s);
    // While the feed is stopped there is no document for the second.
    if (const std::optional<QByteArray> document = scenario.Document(t)) documents.push_back({t, *document});
  }
  if (out.endsWith(QLatin1String(EpisodeRecording::Extension))) {
    if (!EpisodeRecording::Save(out, documents, siteConfigId)) {
      std::fprintf(stderr, "kelvor-scenario: cannot write %s\n", qPrintable(out));
      return 1;
    }
    std::fprintf(stderr, "kelvor-scenario: wrote a recording of %d documents to %s\n", int(documents.size()),
                 qPrintable(out));
    return 0;
  }
  for (const TRecordedDocument& d : documents) {
    const QString dir = QDir(out).filePath(FormatDateTime(QStringLiteral("yyyymmdd"), d.Second));
    QDir().mkpath(dir);
    QFile f(QDir(dir).filePath(FormatDateTime(QStringLiteral("yyyymmddhhnnss"), d.Second) + QStringLiteral(".json")));
    if (!f.open(QIODevice::WriteOnly) || f.write(d.Body) < 0) {
      std::fprintf(stderr, "kelvor-scenario: cannot write %s\n", qPrintable(f.fileName()));
      return 1;
    }
  }
  std::fprintf(stderr, "kelvor-scenario: wrote %d documents to %s\n", int(documents.size()), qPrintable(out));
  return 0;
}
