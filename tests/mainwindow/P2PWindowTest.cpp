#include "TMainForm.h"

#include "DateTimeUtils.h"
#include "TDBusTestSession.h"
#include "TDelayBoard.h"
#include "TDelayView.h"
#include "TDrawer.h"
#include "THttpTestServer.h"
#include "TJmaListForm.h"
#include "TKyoshinLayer.h"
#include "TOptions.h"
#include "TOptionsPage.h"
#include "TOptionsRow.h"
#include "TP2PPushServer.h"
#include "TP2PReceiver.h"
#include "TPersonDriver.h"
#include "TTestWindow.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QToolButton>

#include <mutex>

// The window's client of P2P地震情報 against a real WebSocket server and a real
// history server on 127.0.0.1, replaying one real quake's reports of 2021-02-17.

namespace {

using json = nlohmann::json;

// The real series as the history returns it (震度速報, 震源に関する情報, 震源・震度情報 as
// DetailScale), and the relay's other conversion of the same 震源・震度情報 telegram.
std::vector<json> RealSeries() {
  std::vector<json> series = json::parse(ReadFileBytes(QStringLiteral(KELVOR_P2P_DATA "/quake_series_2021.json")).toStdString());
  json other = json::parse(
      ReadFileBytes(QStringLiteral(KELVOR_P2P_SAMPLES "/20210217140958393-17230627.json")).toStdString());
  other["id"] = "602d2003abcdef012345678";
  other["code"] = 551;
  other["time"] = "2021/02/17 23:09:58.393";
  series.insert(series.begin() + 2, other);
  return series;
}

QByteArray Text(const json& j) { return QByteArray::fromStdString(j.dump()); }

// The same messages under other ids, newest first: the history after a reconnect.
QByteArray HistoryOf(std::vector<json> messages, const char* idPrefix) {
  json array = json::array();
  for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
    json m = *it;
    if (idPrefix) m["id"] = idPrefix + m["id"].get<std::string>();
    array.push_back(m);
  }
  return Text(array);
}

// A quake report issued `ago` seconds before now, as pushed the moment it was relayed.
json FreshReport(const TClock& clock, double ago, int maxScale, const char* id) {
  const QString issued = FormatDateTime(QStringLiteral("yyyy/mm/dd hh:nn:ss"), clock.Now() - ago / SecsPerDay);
  return {{"id", id},
          {"code", 551},
          {"time", issued.toStdString()},
          {"issue", {{"source", "気象庁"}, {"time", issued.toStdString()}, {"type", "ScalePrompt"}, {"correct", "None"}}},
          {"earthquake",
           {{"time", issued.toStdString()},
            {"hypocenter", {{"name", ""}, {"latitude", -200}, {"longitude", -200}, {"depth", -1}, {"magnitude", -1}}},
            {"maxScale", maxScale},
            {"domesticTsunami", "Checking"}}},
          {"points", {{{"pref", "石川県"}, {"addr", "石川県能登"}, {"scale", maxScale}, {"isArea", true}}}}};
}

class P2PWindowTest : public ::testing::Test {
 protected:
  P2PWindowTest()
      : FHistory([this](const THttpTestServer::TRequest&) {
          std::lock_guard lock(FLock);
          ++FHistoryReads;
          THttpTestServer::TResponse r;
          r.Body = FHistoryBody;
          return r;
        }) {}

  void SetHistory(const QByteArray& body) {
    std::lock_guard lock(FLock);
    FHistoryBody = body;
  }
  int HistoryReads() {
    std::lock_guard lock(FLock);
    return FHistoryReads;
  }

  // The window with the relay at the local servers; notices reach a private session bus.
  void Start() {
    ASSERT_TRUE(FPush.Listen());
    ASSERT_FALSE(FBus.Address.isEmpty()) << "no dbus-daemon";
    ASSERT_TRUE(FBus.Offer(FNotifications));
    // The window's notifications go to the session bus it finds in the environment.
    qputenv("DBUS_SESSION_BUS_ADDRESS", FBus.Address.toUtf8());
    QFile ini(FFolder.FilePath("Kelvor.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[NetAccess]\r\nNTPServerURL=127.0.0.1\r\nNTPPort=9\r\n"
              "YahooURL=http://127.0.0.1:9/RealTimeData/(date)/(datetime).json\r\n"
              "[JmaEqInfo]\r\nJmaURL=http://127.0.0.1:9\r\nInfoPageURL=http://127.0.0.1:9/info\r\n"
              "[P2PQuake]\r\nSocketURL=" + FPush.Url().toUtf8() + "\r\nHistoryURL=" + FHistory.BaseUrl().toUtf8() +
              "/v2/history\r\nQuakeNotifyScale=2\r\n");
    ini.close();
    FForm = TTestWindow(FFolder.Folders());
    FForm->show();
    ASSERT_TRUE(WaitUntil([&] { return FForm->RepaintReady() && FForm->KyoshinLayer() && FPush.OpenCount() == 1; }));
    ASSERT_TRUE(WaitUntil([&] { return HistoryReads() >= 1; }));
  }
  void TearDown() override {
    if (FForm) {
      FForm->close();
      FForm.reset();
    }
  }

  std::vector<const TJmaRec*> Reports() const {
    std::vector<const TJmaRec*> out;
    for (const TJmaListRow& row : FForm->JmaList()->Rows().Rows())
      if (!row.IsHeader && row.Rec) out.push_back(row.Rec.get());
    return out;
  }
  QWidget* Control(const TOptionsItemList& group, const char* key) const {
    TOptionsRow* row = FForm->AdvancedPage()->RowOf(group.ItemByKey(QString::fromLatin1(key)));
    return row ? row->Control() : nullptr;
  }
  QToolButton* PageButtonOf(const QString& caption) const {
    for (int tag = 0; tag < 64; ++tag)
      if (QToolButton* b = FForm->AdvancedPage()->PageButton(tag); b && b->text() == caption) return b;
    return nullptr;
  }

  TTempAppFolder FFolder;
  std::mutex FLock;
  QByteArray FHistoryBody = "[]";
  int FHistoryReads = 0;
  THttpTestServer FHistory;
  TP2PPushServer FPush;
  TPrivateBus FBus;
  TFakeNotifications FNotifications;
  TTestWindow FForm;
};

}  // namespace

TEST_F(P2PWindowTest, ARealReportSeriesFillsTheListOnceAndIsNotifiedOncePerReport) {
  Start();
  const std::vector<json> series = RealSeries();
  for (const json& m : series) FPush.Send(Text(m));
  // 震度速報, 震源速報 and one 震源・震度情報 of the two messages that carry it.
  ASSERT_TRUE(WaitUntil([&] { return Reports().size() == 3 && FNotifications.Summaries.size() == 2; }));
  QSet<QString> titles;
  for (const TJmaRec* rec : Reports()) titles << rec->Title;
  EXPECT_EQ(titles, (QSet<QString>{QStringLiteral("震度速報"), QStringLiteral("震源速報"), QStringLiteral("震源・震度情報")}));
  EXPECT_EQ(FForm->JmaList()->AttributionText(), QStringLiteral("出典：気象庁（P2P地震情報経由）"));
  // 震度3 reaches the chosen 震度3; 震源速報 has no intensity.
  EXPECT_EQ(FNotifications.Summaries, QStringList({QStringLiteral("地震情報（震度3）"), QStringLiteral("地震情報（震度3）")}));
  const QString first = FNotifications.Bodies.value(0), second = FNotifications.Bodies.value(1);
  EXPECT_TRUE(first.startsWith(QStringLiteral("震度速報 2021/02/17 23:06頃"))) << first.toStdString();
  EXPECT_TRUE(first.contains(QStringLiteral("震度3：宮城県中部、福島県浜通り"))) << first.toStdString();
  EXPECT_TRUE(second.contains(QStringLiteral("震源 福島県沖 M4.5 深さ50km"))) << second.toStdString();
  EXPECT_TRUE(second.endsWith(QStringLiteral("出典：気象庁（P2P地震情報経由）"))) << second.toStdString();

  // The connection drops; after the reconnect the history brings the same reports again
  // under other ids: no row and no notice twice.
  SetHistory(HistoryOf(series, "again-"));
  const int reads = HistoryReads();
  FPush.DropAll();
  ASSERT_TRUE(WaitUntil([&] { return FPush.OpenCount() == 1 && HistoryReads() > reads; }, std::chrono::seconds(10)));
  QTest::qWait(300);
  EXPECT_EQ(Reports().size(), 3u);
  EXPECT_EQ(FNotifications.Summaries.size(), 2);
}

TEST_F(P2PWindowTest, ReportsTheHistoryHadBeforeTheStartFillTheListWithoutANotice) {
  SetHistory(HistoryOf(RealSeries(), nullptr));
  Start();
  ASSERT_TRUE(WaitUntil([&] { return Reports().size() == 3; }));
  // A fresh one pushed now is notified; the old ones never were.
  FPush.Send(Text(FreshReport(FForm.Core().Clock(), 2.0, 45, "fresh-1")));
  ASSERT_TRUE(WaitUntil([&] { return FNotifications.Summaries.size() == 1; }));
  EXPECT_EQ(FNotifications.Summaries.value(0), QStringLiteral("地震情報（震度5弱）"));
  EXPECT_EQ(Reports().size(), 4u);
}

TEST_F(P2PWindowTest, AnAppliedPageRestartsTheClientAgainstAnotherServerAndDisabledStopsIt) {
  Start();
  TP2PPushServer other;
  ASSERT_TRUE(other.Listen());
  FForm->ShowPage(piAdvancedOptions);
  QToolButton* page = PageButtonOf(QStringLiteral("P2P地震情報"));
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(TPersonDriver::Click(page));
  const TOptionsP2PQuake& p2p = FForm->Settings()->P2PQuake();
  auto* socket = qobject_cast<QLineEdit*>(Control(p2p, "SocketURL"));
  auto* scale = qobject_cast<QComboBox*>(Control(p2p, "QuakeNotifyScale"));
  ASSERT_NE(socket, nullptr);
  ASSERT_NE(scale, nullptr);
  ASSERT_TRUE(TPersonDriver::TypeInto(socket, other.Url()));
  // 震度5弱 from the list's pop-up.
  ASSERT_TRUE(TPersonDriver::PickFromList(scale, 4));
  ASSERT_TRUE(FForm->AdvancedPage()->ApplyButton()->isEnabled());
  ASSERT_TRUE(TPersonDriver::Click(FForm->AdvancedPage()->ApplyButton()));
  ASSERT_TRUE(WaitUntil([&] { return other.OpenCount() == 1 && FPush.OpenCount() == 0; }));
  EXPECT_EQ(FForm->P2PReceiver()->Settings().SocketUrl, other.Url());
  EXPECT_EQ(FForm->P2PReceiver()->Starts(), 2);

  // The new threshold holds at once: 震度4 is listed, not notified; 震度5弱 is both.
  other.Send(Text(FreshReport(FForm.Core().Clock(), 1.0, 40, "p-40")));
  ASSERT_TRUE(WaitUntil([&] { return Reports().size() == 1; }));
  other.Send(Text(FreshReport(FForm.Core().Clock(), 0.0, 45, "p-45")));
  ASSERT_TRUE(WaitUntil([&] { return FNotifications.Summaries.size() == 1; }));
  EXPECT_EQ(FNotifications.Summaries.value(0), QStringLiteral("地震情報（震度5弱）"));

  // Off: the connection ends and stays ended.
  auto* enabled = qobject_cast<QCheckBox*>(Control(p2p, "Enabled"));
  ASSERT_NE(enabled, nullptr);
  ASSERT_TRUE(TPersonDriver::ClickButton(enabled));
  ASSERT_TRUE(TPersonDriver::Click(FForm->AdvancedPage()->ApplyButton()));
  ASSERT_TRUE(WaitUntil([&] { return other.OpenCount() == 0; }));
  EXPECT_FALSE(FForm->P2PReceiver()->Running());
  QTest::qWait(1500);
  EXPECT_EQ(other.Connections, 1);
}

TEST_F(P2PWindowTest, TheDelayPageShowsEachSourcesDelayAndFlagsTheSilentFeed) {
  Start();
  TClock& clock = FForm.Core().Clock();
  // A feed second that came 1.5 s after its time, as the fetch threads hand it over.
  auto doc = std::make_unique<TKyoshinRec>();
  InitKyoshinRec(*doc, clock.Now());
  doc->KyoshinDateTime = clock.Now() - 1.5 / SecsPerDay;
  auto response = std::make_unique<TResponseRec>();
  InitResponseRec(*response, std::move(doc), clock.Now(), 200);
  response->ArrivedAt = clock.Now();
  QueuePush(FForm->KyoshinLayer()->Feed().Responses(), std::move(response));
  // A report pushed 3 s after its issue second.
  FPush.Send(Text(FreshReport(clock, 3.0, 30, "late-3")));
  ASSERT_TRUE(WaitUntil([&] { return FForm->DelayBoard().Delay(TDelaySource::P2P).LastSec().has_value() &&
                                     FForm->DelayBoard().Delay(TDelaySource::Feed).LastSec().has_value(); }));

  // The page as a person opens it: the drawer, then its entry.
  FForm->OpenDrawer();
  QPushButton* entry = FForm->Drawer()->Entry(QStringLiteral("データの遅れ"));
  ASSERT_NE(entry, nullptr);
  ASSERT_TRUE(TPersonDriver::Click(entry));
  EXPECT_EQ(FForm->CurrentPage(), piDelays);
  TDelayView* view = FForm->DelayView();
  ASSERT_TRUE(WaitUntil([&] { return view->isVisible() && view->StateText(1) == QStringLiteral("受信中"); }));
  EXPECT_EQ(view->NameText(0), QStringLiteral("強震モニタ"));
  EXPECT_EQ(view->DelayText(0), QStringLiteral("遅れ 1.5秒（中央値 1.5秒）"));
  EXPECT_EQ(view->NameText(1), QStringLiteral("P2P地震情報"));
  // Issued on a whole second: 3 s and what was left of that second.
  const double p2p = *FForm->DelayBoard().Delay(TDelaySource::P2P).LastSec();
  EXPECT_GE(p2p, 3.0);
  EXPECT_LT(p2p, 5.0);
  EXPECT_TRUE(view->DelayText(1).startsWith(QStringLiteral("遅れ ") + TSourceDelay::Text(p2p)));
  EXPECT_FALSE(view->Flagged(1));
  // JMA's list could not be read at all.
  EXPECT_EQ(view->StateText(2), QStringLiteral("未受信"));
  EXPECT_TRUE(view->Flagged(2));

  // No more feed documents: once the monitor calls the feed stopped, so does the page.
  ASSERT_TRUE(WaitUntil([&] { return FForm->KyoshinLayer()->FeedStopped(); }, std::chrono::seconds(10)));
  ASSERT_TRUE(WaitUntil([&] { return view->Flagged(0); }, std::chrono::seconds(3)));
  EXPECT_TRUE(view->StateText(0).startsWith(QStringLiteral("受信停止 "))) << view->StateText(0).toStdString();
  EXPECT_EQ(view->DelayText(0), QStringLiteral("遅れ 1.5秒（中央値 1.5秒）"));

  // The relay goes away: flagged as soon as the connection is lost, its delays kept.
  FPush.Close();
  FPush.DropAll();
  ASSERT_TRUE(WaitUntil([&] { return view->Flagged(1); }, std::chrono::seconds(3)));
  EXPECT_TRUE(view->StateText(1).startsWith(QStringLiteral("受信停止 "))) << view->StateText(1).toStdString();
  EXPECT_TRUE(view->DelayText(1).startsWith(QStringLiteral("遅れ ") + TSourceDelay::Text(p2p)));
}
