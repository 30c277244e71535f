// kelvor-scenario --serve as P2P地震情報: the program's own client hears the generated
// quake's telegrams pushed when due and finds the earlier ones in the history.

#include "DateTimeUtils.h"
#include "TP2PClient.h"
#include "TServingTool.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QTest>

namespace {

// kelvor-scenario --serve on a free port, ended with the test.
struct TServed : TServingTool {
  TServed() : TServingTool(QStringLiteral(KELVOR_SCENARIO_EXE), QStringLiteral("--serve")) {}
  TP2PSettings Settings() const {
    TP2PSettings s;
    s.SocketUrl = QStringLiteral("ws://127.0.0.1:%1/v2/ws").arg(Port);
    s.HistoryUrl = QStringLiteral("http://127.0.0.1:%1/v2/history").arg(Port);
    return s;
  }
};

struct THeard {
  int Code;
  bool FromHistory;
  TP2PMessage Message;
};

}  // namespace

TEST(ScenarioRelayTest, TheWarningIsPushedWhenDueWithTheFeedsEventId) {
  TTempAppFolder folder;
  TServed served;
  ASSERT_TRUE(served.Start({QStringLiteral("--start-in"), QStringLiteral("3")}));
  TP2PClient client(folder.Clock(), folder.Closing());
  std::vector<THeard> heard;
  QObject::connect(&client, &TP2PClient::Received, [&](const TP2PMessage& m, TDateTime, bool fromHistory) {
    heard.push_back({m.Code, fromHistory, m});
  });
  client.Start(served.Settings(), TNetSettings());
  ASSERT_TRUE(WaitUntil([&] { return !heard.empty(); }, std::chrono::seconds(30)));
  ASSERT_EQ(heard[0].Code, 556);
  EXPECT_FALSE(heard[0].FromHistory);
  const auto& eew = std::get<TP2PEEW>(heard[0].Message.Body);
  // The feed's reports carry the origin time as their id, and so does the warning.
  EXPECT_EQ(eew.EventId, FormatDateTime(QStringLiteral("yyyymmddhhnnss"), eew.OriginTime));
  EXPECT_EQ(eew.HypocenterName, QStringLiteral("石川県能登地方"));
  ASSERT_FALSE(eew.Areas.empty());
  // Each area names its prefecture, as JMA's do.
  for (const TP2PEEWArea& area : eew.Areas) EXPECT_FALSE(area.Pref.isEmpty()) << area.Name.toStdString();
  EXPECT_TRUE(std::any_of(eew.Areas.begin(), eew.Areas.end(), [](const TP2PEEWArea& a) {
    return a.Pref == QStringLiteral("石川県") && a.Name.startsWith(QStringLiteral("石川県"));
  }));
}

TEST(ScenarioRelayTest, TheHistoryHoldsTheQuakesTelegramsDueSoFarInOrder) {
  TTempAppFolder folder;
  TServed served;
  // The quake began 700 s ago: the warning, three reports and two tsunami telegrams are due.
  ASSERT_TRUE(served.Start({QStringLiteral("--start-in"), QStringLiteral("-700"), QStringLiteral("--episode"),
                            QStringLiteral("tsunami")}));
  TP2PClient client(folder.Clock(), folder.Closing());
  std::vector<THeard> heard;
  QObject::connect(&client, &TP2PClient::Received, [&](const TP2PMessage& m, TDateTime, bool fromHistory) {
    heard.push_back({m.Code, fromHistory, m});
  });
  client.Start(served.Settings(), TNetSettings());
  ASSERT_TRUE(WaitUntil([&] { return heard.size() >= 6; }, std::chrono::seconds(30))) << heard.size();
  QTest::qWait(500);
  std::vector<int> codes;
  for (const THeard& h : heard) {
    codes.push_back(h.Code);
    EXPECT_TRUE(h.FromHistory);
  }
  EXPECT_EQ(codes, (std::vector<int>{556, 551, 551, 552, 551, 552}));
  // The intensity report's areas name their prefectures.
  const auto& prompt = std::get<TP2PQuake>(heard[1].Message.Body);
  ASSERT_FALSE(prompt.Points.empty());
  for (const TP2PQuakePoint& p : prompt.Points) EXPECT_FALSE(p.Pref.isEmpty()) << p.Addr.toStdString();
  const auto& raised = std::get<TP2PTsunami>(heard.back().Message.Body);
  ASSERT_FALSE(raised.Areas.empty());
  EXPECT_EQ(raised.Areas[0].Name, QStringLiteral("石川県能登"));
  EXPECT_EQ(raised.Areas[0].Grade, QStringLiteral("MajorWarning"));
}
