/*
 * Checks that each P2P message reaches the Received signal once, whether it was pushed or fetched,
 * and that the client recovers from dropped connections, silence and bad input. The fixture holds
 * the history server, the client and a temporary folder for the log, while a test using it brings
 * its own socket server and has it listening before Start hands over the address. Signal handlers
 * append to plain lists, which the tests poll with WaitUntil. The last test needs no sockets and
 * checks the wait calculation alone.
 */
#include "TP2PClient.h"
#include "THttpTestServer.h"
#include "TP2PPushServer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketServer>

#include <atomic>
#include <memory>
#include <mutex>

// The client against a real WebSocket server and a real history server on 127.0.0.1.

namespace {

// The body follows the code: 551 and 556 have their own shapes, and any other code gets the one
// with a graded area.
QByteArray Message(const char* id, int code, const char* time = "2023/10/09 06:40:18.100") {
  nlohmann::json m = {{"id", id}, {"code", code}, {"time", time}};
  if (code == 551) {
    m["issue"] = {{"time", "2021/02/17 23:09:00"}, {"type", "DetailScale"}};
    m["earthquake"] = {{"maxScale", 30}};
  } else if (code == 556) {
    m["issue"] = {{"eventId", "20240116184216"}, {"serial", "1"}};
    m["areas"] = nlohmann::json::array();
  } else {
    m["issue"] = {{"time", "2023/10/09 06:40:17"}};
    // The outer braces make an array holding one object; one level fewer would make areas a plain
    // object.
    m["areas"] = {{{"name", "伊豆諸島"}, {"grade", "Watch"}}};
  }
  return QByteArray::fromStdString(m.dump());
}

using TPushServer = TP2PPushServer;

class P2PClientTest : public ::testing::Test {
 protected:
  P2PClientTest()
      : FHistory([this](const THttpTestServer::TRequest&) {
          // Reads the body anew for each request, so a test can change the history while the
          // client runs. The query is ignored: entries with codes not asked for still reach the
          // client, which has to leave them out itself.
          std::lock_guard lock(FHistoryLock);
          THttpTestServer::TResponse r;
          r.Body = FHistoryBody;
          return r;
        }) {
    QObject::connect(&FClient, &TP2PClient::Received,
                     [this](const TP2PMessage& m, TDateTime, bool fromHistory) {
                       Received << m.Id;
                       if (fromHistory) FromHistory << m.Id;
                     });
    // The signal gives wait then attempt; the pair is stored the other way round.
    QObject::connect(&FClient, &TP2PClient::Reconnecting, [this](int wait, int attempt) { Waits << qMakePair(attempt, wait); });
  }

  void SetHistory(const QList<QByteArray>& newestFirst) {
    std::lock_guard lock(FHistoryLock);
    FHistoryBody = '[' + newestFirst.join(',') + ']';
  }
  void Start(const QString& socketUrl, const TP2PClient::TTiming& timing) {
    TP2PSettings settings;
    settings.SocketUrl = socketUrl;
    settings.HistoryUrl = FHistory.BaseUrl() + QStringLiteral("/v2/history");
    FClient.SetTiming(timing);
    FClient.Start(settings, TNetSettings());
  }
  QStringList Log() const { return ReadLines(FFolder.FilePath(QStringLiteral("KelvorNetError.log"))); }

  TTempAppFolder FFolder;
  std::mutex FHistoryLock;
  QByteArray FHistoryBody = "[]";
  // Declared after the lock and the body its handler uses, so it is built after them and destroyed
  // before them.
  THttpTestServer FHistory;
  TP2PClient FClient{FFolder.Clock(), FFolder.Closing()};
  QStringList Received, FromHistory;
  QList<QPair<int, int>> Waits;
};

}  // namespace

TEST_F(P2PClientTest, PushedMessagesAndTheHistoryArriveOnceEachAndOnlyTheCodesAsked) {
  TPushServer push;
  ASSERT_TRUE(push.Listen());
  // The history has a report the socket also pushes, and a peers count, which is not asked for.
  SetHistory({Message("b", 552, "2023/10/09 06:40:19.000"), Message("a", 551, "2023/10/09 06:40:18.000"),
              R"({"id":"p","code":555})"});
  push.Greeting = {Message("a", 551), Message("c", 556)};
  Start(push.Url(), {});
  ASSERT_TRUE(WaitUntil([&] { return Received.size() >= 3 && FHistory.RequestCount() >= 1; }, std::chrono::seconds(10)));
  QTest::qWait(200);
  // The repeat goes out before d on the same connection, so once d has arrived a wrongly accepted
  // second c would already be in the list.
  push.Send(Message("c", 556));  // pushed again: the relay may repeat itself
  push.Send(Message("d", 552));
  ASSERT_TRUE(WaitUntil([&] { return Received.contains(QStringLiteral("d")); }, std::chrono::seconds(10)));
  // History and socket race each other, so only the set of ids is fixed, not their order.
  QStringList sorted = Received;
  sorted.sort();
  EXPECT_EQ(sorted, (QStringList{"a", "b", "c", "d"}));
  EXPECT_TRUE(FromHistory.contains(QStringLiteral("b")));
  EXPECT_TRUE(FClient.Connected());
  // The history was asked for the three codes.
  const QByteArray query = FHistory.Requests().first().Query;
  EXPECT_TRUE(query.contains("codes=551") && query.contains("codes=552") && query.contains("codes=556")) << query.constData();
}

TEST_F(P2PClientTest, ADroppedAndRefusingServerIsReconnectedWithGrowingWaitsAndTheHistoryFillsTheGap) {
  TPushServer push;
  ASSERT_TRUE(push.Listen());
  push.RememberPort();
  // The client keeps retrying the address given at Start, so the server must come back on this
  // same port.
  const quint16 port = push.Port();
  SetHistory({Message("a", 551)});
  push.Greeting = {Message("a", 551)};
  const TP2PClient::TTiming timing{100, 400, 100, 2000};
  Start(push.Url(), timing);
  ASSERT_TRUE(WaitUntil([&] { return FClient.Connected() && Received.contains(QStringLiteral("a")); }, std::chrono::seconds(10)));

  // The server drops the connection and refuses three attempts.
  push.Close();
  push.DropAll();
  // The first wait follows the drop and each later one a failed attempt, so four waits mean three
  // refusals.
  ASSERT_TRUE(WaitUntil([&] { return Waits.size() >= 4; }, std::chrono::seconds(20)));
  EXPECT_FALSE(FClient.Connected());
  // Meanwhile a warning was issued: only the history has it.
  SetHistory({Message("g", 552, "2023/10/09 06:50:00.000"), Message("a", 551)});
  ASSERT_TRUE(push.Listen(port));
  ASSERT_TRUE(WaitUntil([&] { return FClient.Connected() && Received.contains(QStringLiteral("g")); }, std::chrono::seconds(20)));
  QTest::qWait(300);
  // After the reconnect both the greeting and the history offer a again, so one arrival shows that
  // known ids outlast a lost connection.
  EXPECT_EQ(Received.count(QStringLiteral("a")), 1);
  EXPECT_EQ(Received.count(QStringLiteral("g")), 1);
  EXPECT_TRUE(FromHistory.contains(QStringLiteral("g")));
  // 100 ms doubling up to 400 ms, each within ±20 %, counted from the first retry.
  for (const auto& [attempt, wait] : Waits) {
    // Attempt 1 gives 100, allowed 80 to 120; attempt 2 gives 200, allowed 160 to 240; attempt 3
    // gives 400, allowed 320 to 400, because the cap also holds after the jitter.
    const int base = std::min(400, 100 << std::min(attempt - 1, 10));
    EXPECT_GE(wait, base * 8 / 10) << attempt;
    EXPECT_LE(wait, std::min(400, base * 12 / 10)) << attempt;
  }
  EXPECT_EQ(FClient.Attempts(), 0);  // reset once connected
}

TEST_F(P2PClientTest, AServerThatNeverAnswersIsGivenUpAndTriedAgain) {
  // Takes the connection and then says nothing, not even the WebSocket handshake.
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  int connections = 0;
  QList<QTcpSocket*> held;
  QObject::connect(&silent, &QTcpServer::newConnection, [&] {
    while (QTcpSocket* s = silent.nextPendingConnection()) {
      ++connections;
      held << s;
    }
  });
  Start(QStringLiteral("ws://127.0.0.1:%1/v2/ws").arg(silent.serverPort()), {100, 400, 100, 500});
  // The server never closes a socket, so a second connection can only come from the client giving
  // up the first.
  EXPECT_TRUE(WaitUntil([&] { return connections >= 2; }, std::chrono::seconds(10))) << connections;
  EXPECT_FALSE(FClient.Connected());
  EXPECT_FALSE(Waits.isEmpty());
  EXPECT_FALSE(Log().filter(QStringLiteral("no answer for")).isEmpty()) << Log().join(u'\n').toStdString();
  // The sockets are children of the server, so they are deleted while it still exists; each leaves
  // its child list and is not deleted twice.
  qDeleteAll(held);
}

TEST_F(P2PClientTest, BadMessagesAreLoggedOnceEachAndWhatIsGoodStillArrives) {
  TPushServer push;
  ASSERT_TRUE(push.Listen());
  push.Greeting = {"not json", R"({"id":"u","code":999})", R"({"id":"m","code":551,"issue":{}})", Message("ok", 552)};
  Start(push.Url(), {100, 400, 100, 5000});
  ASSERT_TRUE(WaitUntil([&] { return Received.contains(QStringLiteral("ok")); }, std::chrono::seconds(10)));
  // The second connection then gets no greeting, so the counts of one below come from a single
  // delivery.
  push.Greeting.clear();
  // A message far over the limit: the socket refuses it, the client reconnects and goes on.
  push.Send(QByteArray(int(TP2PClient::kMaxMessage) + 1024, 'x'));
  // Sending before the new connection exists would lose the next message with the old one.
  ASSERT_TRUE(WaitUntil([&] { return push.Connections >= 2; }, std::chrono::seconds(10)));
  push.Send(Message("after", 556));
  EXPECT_TRUE(WaitUntil([&] { return Received.contains(QStringLiteral("after")); }, std::chrono::seconds(10)));
  EXPECT_EQ(Received.count(QStringLiteral("ok")), 1);
  const QStringList log = Log();
  EXPECT_EQ(log.filter(QStringLiteral("not JSON")).size(), 1) << log.join(u'\n').toStdString();
  EXPECT_EQ(log.filter(QStringLiteral("unknown code")).size(), 1) << log.join(u'\n').toStdString();
  EXPECT_EQ(log.filter(QStringLiteral("P2P 551 m: left out")).size(), 1) << log.join(u'\n').toStdString();
}

// Attempts count from 0 here. Jitter 0 to 1 scales the wait by 0.8 to 1.2, and the cap applies
// before and after it: attempt 6 doubles to 64000, is held at 60000, and jitter 0.0 makes that
// 48000. Attempt 40 must not overflow, and a negative attempt counts as 0.
TEST(P2PClientWaitTest, WaitsGrowFromOneSecondToAMinuteWithinTheirJitter) {
  const TP2PClient::TTiming timing;
  const struct {
    int attempt;
    double jitter;
    int wait;
  } cases[] = {{0, 0.5, 1000}, {0, 0.0, 800}, {0, 1.0, 1200}, {1, 0.5, 2000}, {5, 0.5, 32000},
               {6, 0.5, 60000}, {6, 0.0, 48000}, {40, 1.0, 60000}, {-3, 0.5, 1000}};
  for (const auto& c : cases)
    EXPECT_EQ(TP2PClient::WaitBefore(c.attempt, c.jitter, timing), c.wait) << c.attempt << " " << c.jitter;
}
