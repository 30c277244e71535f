// kelvor-p2p, run as a user runs it on messages saved from P2PQuake.

#include "TServingTool.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QDateTime>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QWebSocket>

namespace {

// What one run left behind. ExitCode stays -1 when the process did not run to its end, which keeps
// that apart from the codes 0, 1 and 2 the tests expect.
struct TRun {
  int ExitCode = -1;
  QStringList Out;
  QString Err;
};

// Runs the tool's `show` on one file and waits for its end. A start that fails or a run over 60 s
// gives back the untouched TRun. Empty lines are dropped from Out, so its size is the number of
// lines with text.
TRun Show(const QString& file) {
  QProcess p;
  p.start(QStringLiteral(KELVOR_P2P_EXE), {QStringLiteral("show"), file});
  TRun run;
  if (!p.waitForFinished(60000)) return run;
  run.ExitCode = p.exitCode();
  run.Out = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  run.Err = QString::fromUtf8(p.readAllStandardError());
  return run;
}

// The file is closed when `f` goes out of scope at the return, so the tool started next reads the
// whole text. A name used before is overwritten, which the loop over f.json relies on.
QString Write(const QTemporaryDir& dir, const char* name, const QByteArray& text) {
  const QString path = dir.filePath(QString::fromLatin1(name));
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(text);
  return path;
}

}  // namespace

TEST(P2PToolTest, TheEEWWarningShowsItsAreasWithTheirCodes) {
  const TRun run = Show(QStringLiteral(KELVOR_P2P_DATA "/eew_noto_2024.json"));
  EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  // ASSERT rather than EXPECT, because the lines below index Out: one head line and one line for
  // each of the two areas.
  ASSERT_EQ(run.Out.size(), 3) << run.Out.join(u'\n').toStdString();
  EXPECT_TRUE(run.Out[0].startsWith(QStringLiteral("556 65a650d1a7bd6a0007e1a1b1 2024/01/16 18:42:25 緊急地震速報（警報） 20240116184216 第1報")))
      << run.Out[0].toStdString();
  EXPECT_EQ(run.Out[1], QStringLiteral("  震度4～5弱 390 石川県能登 既に主要動到達と推測"));
  EXPECT_EQ(run.Out[2], QStringLiteral("  震度3～4 391 石川県加賀 到達 2024/01/16 18:42:31"));
}

TEST(P2PToolTest, TsunamiRegionsAreMatchedAndAnUnknownOneShowsADash) {
  QTemporaryDir dir;
  // Message a has two areas and b has none, so four lines come out: head, area, area, head. The
  // cancelled b has an empty issue and still gets its line.
  const QString file = Write(dir, "t.json", R"([{"id":"a","code":552,"issue":{"time":"2023/10/09 06:40:17","type":"Focus"},
      "areas":[{"name":"愛媛県宇和海沿岸","grade":"Warning"},{"name":"火星沿岸","grade":"Watch"}]},
      {"id":"b","code":552,"issue":{},"cancelled":true,"areas":[]}])");
  const TRun run = Show(file);
  EXPECT_EQ(run.ExitCode, 0);
  ASSERT_EQ(run.Out.size(), 4) << run.Out.join(u'\n').toStdString();
  EXPECT_EQ(run.Out[1], QStringLiteral("  津波警報 600 愛媛県宇和海沿岸"));
  EXPECT_EQ(run.Out[2], QStringLiteral("  津波注意報 - 火星沿岸"));
  EXPECT_TRUE(run.Out[3].endsWith(QStringLiteral("解除"))) << run.Out[3].toStdString();
}

TEST(P2PToolTest, BadFilesAreSaidOnStandardErrorWithTheExitCode) {
  QTemporaryDir dir;
  // One usable message is enough for exit code 0: in the second case 551 q is left out and named
  // on standard error, while the 552 after it still counts. With nothing left to show the code is
  // 1.
  const struct {
    const char* name;
    QByteArray text;
    int exitCode;
    const char* said;
  } cases[] = {{"not JSON", "<html>", 1, "not JSON"},
               {"one bad in a history", R"([{"id":"q","code":551},{"id":"t","code":552,"issue":{}}])", 0,
                "551 q: left out, issue is missing"},
               {"only peers", R"([{"id":"p","code":555}])", 1, "other codes"}};
  for (const auto& c : cases) {
    const TRun run = Show(Write(dir, "f.json", c.text));
    EXPECT_EQ(run.ExitCode, c.exitCode) << c.name;
    EXPECT_TRUE(run.Err.contains(QString::fromUtf8(c.said))) << c.name << ": " << run.Err.toStdString();
  }
  // A file that cannot be opened has a code of its own, 2, apart from the 1 for a file whose
  // content is of no use.
  EXPECT_EQ(Show(dir.filePath(QStringLiteral("missing.json"))).ExitCode, 2);
}

namespace {

using json = nlohmann::json;

// kelvor-p2p serve on a free port, ended with the test.
struct TServing : TServingTool {
  TServing() : TServingTool(QStringLiteral(KELVOR_P2P_EXE), QStringLiteral("serve")) {}
  // The body of GET http://127.0.0.1:PORT/PATH, or a null array when it cannot be read.
  QByteArray Get(const QString& path) const {
    // The manager lives for this one call; the answer arrives while WaitUntil runs the event loop,
    // so no other thread is needed.
    QNetworkAccessManager net;
    QNetworkReply* reply = net.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(Port).arg(path))));
    const bool done = WaitUntil([&] { return reply->isFinished(); }, std::chrono::seconds(10));
    // An HTTP error status is an error of the reply too, so a path the tool does not serve gives
    // the null array, just as a timeout does.
    const QByteArray body = done && reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    reply->deleteLater();
    return body;
  }
};

// Reads the first 19 characters, so a fraction after the seconds is dropped: "2023/10/09
// 06:40:17.123" gives 06:40:17. Differences between two stamps are therefore whole seconds.
QDateTime StampOf(const std::string& text) {
  const QString t = QString::fromStdString(text);
  return QDateTime::fromString(t.left(19), QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

}  // namespace

// Follows one run from start to end: an empty history, four pushes over the WebSocket, their
// shifted times, and then the history again, which must hold the very messages that were pushed.
TEST(P2PServeToolTest, RealMessagesArePushedInTheOrderOfTheirTimesAndTheHistoryHoldsThoseSent) {
  QTemporaryDir dir;
  // The relay's sample body (no envelope) and a saved series with it, given out of order.
  const QString eew = QStringLiteral(KELVOR_P2P_SAMPLES "/20240116184225_02245216_VXSE43.json");
  const QString series = QStringLiteral(KELVOR_P2P_DATA "/quake_series_2021.json");
  TServing serving;
  ASSERT_TRUE(serving.Start({QStringLiteral("--every"), QStringLiteral("0.3"), QStringLiteral("--now"), eew, series}));
  // Nothing is due before someone listens.
  EXPECT_EQ(serving.Get(QStringLiteral("/v2/history")), QByteArray("[]"));

  QWebSocket socket;
  std::vector<json> pushed;
  // The last argument keeps parse from throwing inside the slot; text that is not JSON becomes a
  // discarded value and still counts as a push.
  QObject::connect(&socket, &QWebSocket::textMessageReceived,
                   [&](const QString& text) { pushed.push_back(json::parse(text.toStdString(), nullptr, false)); });
  socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/v2/ws").arg(serving.Port)));
  // Four is three reports of the 2021 series plus the one warning; the checks below index all of
  // them, hence the ASSERT.
  ASSERT_TRUE(WaitUntil([&] { return pushed.size() == 4; }, std::chrono::seconds(20))) << pushed.size();
  // 2021's 震度速報, 震源に関する情報, 震源・震度情報, then 2024's warning.
  const char* types[] = {"ScalePrompt", "Destination", "DetailScale"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(pushed[i]["code"], 551);
    EXPECT_EQ(pushed[i]["issue"]["type"], types[i]);
  }
  const json& warning = pushed[3];
  // The envelope added from the shape, the file and the issue time.
  EXPECT_EQ(warning["code"], 556);
  EXPECT_EQ(warning["id"], "20240116184225_02245216_VXSE43-0");
  EXPECT_EQ(warning["issue"]["eventId"], "20240116184216");
  // Moved to the present: issued about now, its members as far apart as JMA had them.
  const QDateTime issued = StampOf(warning["issue"]["time"].get<std::string>());
  // The minute of slack covers the pushes, the wait for them and a slow machine.
  EXPECT_LT(std::abs(issued.secsTo(QDateTime::currentDateTime())), 60) << warning["issue"]["time"].get<std::string>();
  // These gaps hold only if all stamps of the message move by the same amount: an issue at
  // 18:42:25 goes with an origin at 18:42:12 and an arrival at 18:42:31.
  EXPECT_EQ(StampOf(warning["earthquake"]["originTime"].get<std::string>()).secsTo(issued), 13);
  EXPECT_EQ(issued.secsTo(StampOf(warning["areas"][1]["arrivalTime"].get<std::string>())), 6);
  // An arrival time that is null has nothing to shift and must stay null.
  EXPECT_EQ(warning["areas"][0]["arrivalTime"], nullptr);
  EXPECT_EQ(StampOf(warning["time"].get<std::string>()), issued);
  // Each report relayed at its push, in order, as long after its issue as it was; the
  // quake they report keeps one time.
  for (int i = 1; i < 3; ++i) {
    const QDateTime relayed = StampOf(pushed[i]["time"].get<std::string>());
    // Equal stamps are allowed, since two pushes within one second read alike once StampOf has cut
    // the fraction.
    EXPECT_LE(StampOf(pushed[i - 1]["time"].get<std::string>()), relayed);
    EXPECT_LT(std::abs(relayed.secsTo(QDateTime::currentDateTime())), 60);
    EXPECT_LE(StampOf(pushed[i]["issue"]["time"].get<std::string>()), relayed);
    EXPECT_EQ(pushed[i]["earthquake"]["time"], pushed[0]["earthquake"]["time"]);
  }

  // The history: newest first, by code and limit as the relay's.
  const json all = json::parse(serving.Get(QStringLiteral("/v2/history")).toStdString(), nullptr, false);
  ASSERT_TRUE(all.is_array());
  ASSERT_EQ(all.size(), 4u);
  // Whole messages are compared, so the history must give the shifted times and the added envelope
  // too, not the content of the files.
  EXPECT_EQ(all[0], warning);
  EXPECT_EQ(all[3], pushed[0]);
  const json quakes = json::parse(serving.Get(QStringLiteral("/v2/history?codes=551&limit=2")).toStdString(), nullptr, false);
  // Three quake messages match the code; the limit keeps the newest two, so pushed[0] drops out.
  ASSERT_EQ(quakes.size(), 2u);
  EXPECT_EQ(quakes[0], pushed[2]);
  EXPECT_EQ(quakes[1], pushed[1]);
  // A code without messages is answered with an empty array, not with an error.
  EXPECT_EQ(serving.Get(QStringLiteral("/v2/history?codes=552")), QByteArray("[]"));
  // Nothing else is served.
  EXPECT_TRUE(serving.Get(QStringLiteral("/RealTimeData/x.json")).isNull());
}

TEST(P2PServeToolTest, AFileItCannotServeIsRefusedWithTheExitCode) {
  QTemporaryDir dir;
  // The first two rows fail on the arguments: no file, and a port that is no number. The others
  // get as far as the file: missing, not JSON, an issue time without a shape that gives the code,
  // and a shape without an issue time.
  const struct {
    QStringList Args;
    const char* Said;
  } cases[] = {
      {{QStringLiteral("serve"), QStringLiteral("18000")}, "usage:"},
      {{QStringLiteral("serve"), QStringLiteral("port"), Write(dir, "a.json", "{}")}, "usage:"},
      {{QStringLiteral("serve"), QStringLiteral("18000"), dir.filePath(QStringLiteral("missing.json"))}, "cannot read"},
      {{QStringLiteral("serve"), QStringLiteral("18000"), Write(dir, "b.json", "not json")}, "is not a message"},
      {{QStringLiteral("serve"), QStringLiteral("18000"), Write(dir, "c.json", R"([{"issue":{"time":"2024/01/01 00:00:00"}}])")},
       "its shape tells none"},
      {{QStringLiteral("serve"), QStringLiteral("18000"), Write(dir, "d.json", R"({"points":[]})")}, "no issue time"},
  };
  for (const auto& c : cases) {
    QProcess p;
    p.start(QStringLiteral(KELVOR_P2P_EXE), c.Args);
    // The tool must end by itself here; one that went on to serve would run into the 30 s limit.
    ASSERT_TRUE(p.waitForFinished(30000)) << c.Said;
    EXPECT_EQ(p.exitCode(), 2) << c.Said;
    EXPECT_TRUE(p.readAllStandardError().contains(c.Said)) << c.Said;
  }
}
