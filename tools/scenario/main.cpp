// kelvor-scenario: plays a generated earthquake through the feed.
//
//   kelvor-scenario --serve PORT [--start-in S] [--repeat M] [quake options]
//       serves /RealTimeData/yyyymmdd/yyyymmddhhnnss.json on 127.0.0.1:PORT for
//       whatever second is asked; the quake starts S seconds (default 20) after
//       the server and, with --repeat, again every M minutes (a new event each time). Point NetAccess.YahooURL at
//       http://127.0.0.1:PORT/RealTimeData/(date)/(datetime).json to watch it.
//   kelvor-scenario --out DIR --origin "yyyy-mm-dd hh:nn:ss" [--from -10] [--to 120] [quake options]
//       writes the documents of those seconds to DIR/yyyymmdd/yyyymmddhhnnss.json.
//
// Quake options: --lat 37.5 --lon 137.2 --depth 10 --mag 7.0 --name 石川県能登地方
//                --code 390 --reports 8 --interval 3 --training
#include "AppState.h"
#include "DateTimeUtils.h"
#include "ParseHelpers.h"
#include "TFeedScenario.h"
#include "TSiteListLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>

namespace {

// The quakes of a serving session: one, or one every `repeatSeconds`.
class TQuakeSeries {
 public:
  TQuakeSeries(const TScenarioQuake& first, const std::vector<TPointF>& sites, int repeatSeconds)
      : FFirst(first), FSites(sites), FRepeat(repeatSeconds) {}
  QByteArray Document(TDateTime second) {
    int k = 0;
    if (FRepeat > 0) {
      // The event whose origin lies last before (or a little after) this second.
      const double since = (second - FFirst.OriginTime) * SecsPerDay + 10.0;
      k = since > 0 ? int(since / FRepeat) : 0;
    }
    auto it = FEvents.find(k);
    if (it == FEvents.end()) {
      TScenarioQuake quake = FFirst;
      quake.OriginTime = IncSecond(FFirst.OriginTime, int64_t(k) * FRepeat);
      it = FEvents.emplace(k, std::make_unique<TFeedScenario>(quake, FSites, App.SiteConfigID)).first;
      if (FEvents.size() > 4) FEvents.erase(FEvents.begin());
    }
    return it->second->Document(second);
  }

 private:
  TScenarioQuake FFirst;
  std::vector<TPointF> FSites;
  int FRepeat;
  std::map<int, std::unique_ptr<TFeedScenario>> FEvents;
};

void Serve(TQuakeSeries& scenario, int port) {
  auto* server = new QTcpServer(QCoreApplication::instance());
  if (!server->listen(QHostAddress::LocalHost, quint16(port))) {
    std::fprintf(stderr, "kelvor-scenario: cannot listen on 127.0.0.1:%d\n", port);
    std::exit(1);
  }
  QObject::connect(server, &QTcpServer::newConnection, [server, &scenario] {
    while (QTcpSocket* socket = server->nextPendingConnection()) {
      QObject::connect(socket, &QTcpSocket::readyRead, [socket, &scenario] {
        const QByteArray request = socket->readAll();
        const auto m = QRegularExpression(QStringLiteral("^GET /RealTimeData/\\d{8}/(\\d{14})\\.json"))
                           .match(QString::fromLatin1(request));
        const TDateTime second = m.hasMatch() ? ParseCompactDateTime(m.captured(1)) : 0;
        QByteArray body, status = "200 OK";
        if (second > 0)
          body = scenario.Document(second);
        else
          status = "404 Not Found";
        socket->write("HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
      });
      QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
  });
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
  App.AppFolder = folder.path();
  App.CurrentLocation.PointF = {139.6922f, 35.6896f};
  TSiteListLoader::LoadAreaCodeList();
  TSiteListLoader::LoadSiteList();
  std::vector<TPointF> sites;
  for (const auto& s : App.SiteList) sites.push_back(s->LatLon);

  TScenarioQuake quake;
  quake.Epicenter = {value("--lon", QStringLiteral("137.2")).toFloat(), value("--lat", QStringLiteral("37.5")).toFloat()};
  quake.DepthKm = value("--depth", QStringLiteral("10")).toInt();
  quake.Magnitude = value("--mag", QStringLiteral("7.0")).toFloat();
  quake.RegionName = value("--name", quake.RegionName);
  quake.RegionCode = value("--code", QString::number(quake.RegionCode)).toInt();
  quake.ReportCount = value("--reports", QString::number(quake.ReportCount)).toInt();
  quake.ReportIntervalSec = value("--interval", QString::number(quake.ReportIntervalSec)).toInt();
  quake.IsTraining = args.contains(QStringLiteral("--training"));

  const QString serve = value("--serve");
  if (!serve.isEmpty()) {
    quake.OriginTime = IncSecond(TruncToSecond(SystemNow()), value("--start-in", QStringLiteral("20")).toInt());
    static TQuakeSeries series(quake, sites, value("--repeat", QStringLiteral("0")).toInt() * 60);
    Serve(series, serve.toInt());
    std::fprintf(stderr, "kelvor-scenario: serving on http://127.0.0.1:%d/RealTimeData/(date)/(datetime).json, origin %s\n",
                 serve.toInt(), qPrintable(FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), quake.OriginTime)));
    return QCoreApplication::exec();
  }

  const QString out = value("--out");
  quake.OriginTime = ParseSlashDateTime(value("--origin").replace(u'-', u'/'));
  if (out.isEmpty() || quake.OriginTime == 0) {
    std::fprintf(stderr, "usage: kelvor-scenario --serve PORT [--start-in S] | --out DIR --origin \"yyyy-mm-dd hh:nn:ss\" "
                         "[--from -10] [--to 120] [--lat --lon --depth --mag --name --code --reports --interval --training]\n");
    return 1;
  }
  const TFeedScenario scenario(quake, sites, App.SiteConfigID);
  const int from = value("--from", QStringLiteral("-10")).toInt(), to = value("--to", QStringLiteral("120")).toInt();
  for (int s = from; s <= to; ++s) {
    const TDateTime t = IncSecond(quake.OriginTime, s);
    const QString dir = QDir(out).filePath(FormatDateTime(QStringLiteral("yyyymmdd"), t));
    QDir().mkpath(dir);
    QFile f(QDir(dir).filePath(FormatDateTime(QStringLiteral("yyyymmddhhnnss"), t) + QStringLiteral(".json")));
    if (!f.open(QIODevice::WriteOnly) || f.write(scenario.Document(t)) < 0) {
      std::fprintf(stderr, "kelvor-scenario: cannot write %s\n", qPrintable(f.fileName()));
      return 1;
    }
  }
  std::fprintf(stderr, "kelvor-scenario: wrote %d documents to %s\n", to - from + 1, qPrintable(out));
  return 0;
}
