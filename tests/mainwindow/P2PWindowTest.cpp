#include "TMainForm.h"

#include "DateTimeUtils.h"
#include "TAlertSound.h"
#include "TDBusTestSession.h"
#include "TDelayBoard.h"
#include "TDelayView.h"
#include "TDrawer.h"
#include "TEEWPanelForm.h"
#include "THomePage.h"
#include "THttpTestServer.h"
#include "TImageBox.h"
#include "TJmaListForm.h"
#include "TKyoshinLayer.h"
#include "TMainMonitorHost.h"
#include "TOptions.h"
#include "TOptionsPage.h"
#include "TOptionsRow.h"
#include "TP2PPushServer.h"
#include "TP2PReceiver.h"
#include "TPersonDriver.h"
#include "TTestWindow.h"
#include "TTsunamiLayer.h"
#include "TTsunamiPanel.h"
#include "TWarningAreaLayer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QToolButton>

#include <mutex>
#include <vector>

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

// A real message of the relay's samples, with the envelope the wire adds.
json Sample(const char* file, const char* id, int code, const char* time) {
  json m = json::parse(ReadFileBytes(QStringLiteral(KELVOR_P2P_SAMPLES "/") + QString::fromLatin1(file)).toStdString());
  m["id"] = id;
  m["code"] = code;
  m["time"] = time;
  return m;
}

QDateTime StampOf(const QString& text) {
  return QDateTime(QDate::fromString(text.left(10), QStringLiteral("yyyy/MM/dd")),
                   QTime::fromString(text.mid(11, 8), QStringLiteral("HH:mm:ss")), Qt::UTC);
}

// Every time "yyyy/mm/dd hh:nn:ss[.zzz]" in `j` moved by `seconds`.
void MoveTimes(json& j, qint64 seconds) {
  if (j.is_object() || j.is_array()) {
    for (json& member : j) MoveTimes(member, seconds);
    return;
  }
  if (!j.is_string()) return;
  static const QRegularExpression stamp(QStringLiteral("^\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2}(\\.\\d+)?$"));
  const QString text = QString::fromStdString(j.get<std::string>());
  const QRegularExpressionMatch m = stamp.match(text);
  if (!m.hasMatch()) return;
  j = (StampOf(text).addSecs(seconds).toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")) + m.captured(1)).toStdString();
}

// The seconds from `time` ("yyyy/mm/dd hh:nn:ss") to `ago` seconds before now on the program's clock.
qint64 ShiftTo(const TClock& clock, const std::string& time, double ago) {
  const QString now = FormatDateTime(QStringLiteral("yyyy/mm/dd hh:nn:ss"), clock.Now() - ago / SecsPerDay);
  return StampOf(QString::fromStdString(time)).secsTo(StampOf(now));
}

// The 2024-01-16 能登半島沖 warning, issued a second ago.
json NotoWarning(const TClock& clock) {
  json m = Sample("20240116184225_02245216_VXSE43.json", "65a650d1a7bd6a0007e1a1b1", 556, "2024/01/16 18:42:25.512");
  MoveTimes(m, ShiftTo(clock, m["issue"]["time"].get<std::string>(), 1.0));
  return m;
}

// The 2023-10-09 鳥島近海 advisory: issued, four times widened, lifted.
std::vector<json> TorishimaSeries() {
  static const char* const files[] = {"20231009064018_06274659_VTSE41.json", "20231009072652_07314633_VTSE41.json",
                                      "20231009074440_07748424_VTSE41.json", "20231009075134_09107320_VTSE41.json",
                                      "20231009082436_00085500_VTSE41.json", "20231009120003_08446949_VTSE41.json"};
  std::vector<json> series;
  for (const char* file : files) {
    json m = Sample(file, "", 552, "");
    m["id"] = "torishima-" + std::string(file).substr(0, 14);
    m["time"] = m["issue"]["time"].get<std::string>() + ".100";
    series.push_back(m);
  }
  return series;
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

  // Pixels of the map as shown on the screen within `tolerance` of `colour`.
  int MapPixelsOf(uint32_t colour, int tolerance = 24) const {
    const QImage shown = FForm->HomePage()->MapBox()->grab().toImage();
    int n = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) {
        const QRgb p = shown.pixel(x, y);
        if (std::abs(qRed(p) - qRed(colour)) < tolerance && std::abs(qGreen(p) - qGreen(colour)) < tolerance &&
            std::abs(qBlue(p) - qBlue(colour)) < tolerance)
          ++n;
      }
    return n;
  }
  // What the tsunami panel says, label by label, as shown.
  QStringList TsunamiTexts() const {
    QStringList texts;
    TTsunamiPanel* panel = FForm->HomePage()->TsunamiPanel();
    for (const QLabel* label : panel->findChildren<QLabel*>())
      if (label->isVisibleTo(panel)) texts << label->text();
    return texts;
  }
  // The lines of a log file of the window's folder that contain `part`.
  QStringList LogLines(const char* file, const QString& part) const {
    QStringList out;
    for (const QString& line : ReadLines(FFolder.FilePath(QString::fromLatin1(file))))
      if (line.contains(part)) out << line;
    return out;
  }
  QSoundEffect* WarningSound() const {
    const auto* player = dynamic_cast<const TSoundEffectPlayer*>(&FForm->MonitorHost()->Player());
    return player ? player->Effect(TEEWSound::NewWarning) : nullptr;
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

// A new user agent on the network page reaches the client (a new connection); with
// no kind of message chosen the client stops and the delay page says it is not used.
TEST_F(P2PWindowTest, NetworkSettingsReconnectAndNoKindChosenStopsTheClientAsUnused) {
  Start();
  FForm->ShowPage(piAdvancedOptions);
  ASSERT_TRUE(TPersonDriver::Click(PageButtonOf(QStringLiteral("ネットワーク"))));
  auto* agent = qobject_cast<QLineEdit*>(Control(FForm->Settings()->NetAccess(), "UserAgent"));
  ASSERT_NE(agent, nullptr);
  ASSERT_TRUE(TPersonDriver::TypeInto(agent, QStringLiteral("Kelvor-test/1")));
  ASSERT_TRUE(TPersonDriver::Click(FForm->AdvancedPage()->ApplyButton()));
  ASSERT_TRUE(WaitUntil([&] { return FPush.Connections == 2 && FPush.OpenCount() == 1; }));
  EXPECT_EQ(FForm->P2PReceiver()->Starts(), 2);

  ASSERT_TRUE(TPersonDriver::Click(PageButtonOf(QStringLiteral("P2P地震情報"))));
  const TOptionsP2PQuake& p2p = FForm->Settings()->P2PQuake();
  for (const char* key : {"UseEEW", "UseQuake", "UseTsunami"}) {
    auto* box = qobject_cast<QCheckBox*>(Control(p2p, key));
    ASSERT_NE(box, nullptr) << key;
    ASSERT_TRUE(TPersonDriver::ClickButton(box)) << key;
  }
  ASSERT_TRUE(TPersonDriver::Click(FForm->AdvancedPage()->ApplyButton()));
  ASSERT_TRUE(WaitUntil([&] { return FPush.OpenCount() == 0; }));
  EXPECT_FALSE(FForm->P2PReceiver()->Running());
  FForm->OpenDrawer();
  ASSERT_TRUE(TPersonDriver::Click(FForm->Drawer()->Entry(QStringLiteral("データの遅れ"))));
  TDelayView* view = FForm->DelayView();
  ASSERT_TRUE(WaitUntil([&] { return view->isVisible(); }));
  EXPECT_EQ(view->StateText(1), QStringLiteral("使用しない"));
  EXPECT_FALSE(view->Flagged(1));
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

TEST_F(P2PWindowTest, JMAsRealNotoWarningStartsEEWModeWithBothAreasOnThePanelAndOutlinedOnTheMap) {
  Start();
  const int outlinedBefore = MapPixelsOf(TWarningAreaLayer::OutlineColor, 16);
  const json warning = NotoWarning(FForm.Core().Clock());
  FPush.Send(Text(warning));
  TEEWPanelForm* panel = FForm->EEWPanel();
  ASSERT_TRUE(WaitUntil([&] { return FForm->KyoshinLayer()->EEWMode() && panel->WarningAreaBox()->isVisible(); }));
  EXPECT_EQ(FForm->SubPanel(), spEEW);
  EXPECT_EQ(panel->Title(), QStringLiteral("緊急地震速報（警報）"));
  EXPECT_TRUE(panel->Detail().contains(QStringLiteral("能登半島沖"))) << panel->Detail().toStdString();
  const QStringList lines = panel->WarningAreaText().split(u'\n');
  ASSERT_EQ(lines.size(), 2) << panel->WarningAreaText().toStdString();
  EXPECT_EQ(lines[0], QStringLiteral("石川県能登　震度4～5弱　既に主要動到達と推測"));
  // 加賀's arrival as the telegram gives it, six seconds after its issue.
  const QString arrival = QString::fromStdString(warning["areas"][1]["arrivalTime"].get<std::string>()).mid(11, 8);
  EXPECT_EQ(lines[1], QStringLiteral("石川県加賀　震度3～4　") + arrival + QStringLiteral(" 到達予想"));
  EXPECT_EQ(panel->AttributionText(), QStringLiteral("出典：気象庁（P2P地震情報経由）"));
  // Both areas outlined on the map as shown.
  ASSERT_TRUE(WaitUntil([&] { return MapPixelsOf(TWarningAreaLayer::OutlineColor, 16) > outlinedBefore + 100; }))
      << MapPixelsOf(TWarningAreaLayer::OutlineColor, 16) << " outline pixels, " << outlinedBefore << " before";
  // The feed is down: the warning stands alone, said once in the log.
  ASSERT_TRUE(WaitUntil([&] { return !LogLines("KelvorInfo.log", QStringLiteral("shown on its own")).isEmpty(); }));
  EXPECT_EQ(LogLines("KelvorInfo.log", QStringLiteral("no report of the feed has this event id")).size(), 1);
}

TEST_F(P2PWindowTest, TheRealTorishimaAdvisoryIssuedWidenedAndLiftedShowsItsCoastsAndRowsAndAlarmsOncePerRaise) {
  Start();
  const TTsunamiStyle style;
  TTsunamiPanel* panel = FForm->HomePage()->TsunamiPanel();
  const int yellowBefore = MapPixelsOf(style.Watch);
  ASSERT_EQ(WarningSound(), nullptr);
  const std::vector<json> series = TorishimaSeries();
  // The regions of each telegram, and the notifications after it: issued, the same
  // regions again (no alarm), 高知県 added, 千葉県 added, four more added.
  const std::vector<std::vector<const char*>> regions = {
      {"伊豆諸島", "小笠原諸島"},
      {"伊豆諸島", "小笠原諸島"},
      {"伊豆諸島", "小笠原諸島", "高知県"},
      {"千葉県九十九里・外房", "千葉県内房", "伊豆諸島", "小笠原諸島", "高知県"},
      {"千葉県九十九里・外房", "千葉県内房", "伊豆諸島", "小笠原諸島", "高知県", "宮崎県", "鹿児島県東部",
       "種子島・屋久島地方", "奄美群島・トカラ列島"}};
  const int alarms[] = {1, 1, 2, 3, 4};
  int yellow = yellowBefore;
  for (size_t i = 0; i < regions.size(); ++i) {
    SCOPED_TRACE(i);
    FPush.Send(Text(series[i]));
    const QString issued = QString::fromStdString(series[i]["issue"]["time"].get<std::string>()).mid(5, 11);
    ASSERT_TRUE(WaitUntil([&] { return panel->isVisible() && TsunamiTexts().contains(issued + QStringLiteral(" 発表")); }))
        << TsunamiTexts().join(u'|').toStdString();
    ASSERT_TRUE(WaitUntil([&] { return FNotifications.Summaries.size() >= alarms[i]; }));
    EXPECT_EQ(FNotifications.Summaries.size(), alarms[i]);
    const QStringList texts = TsunamiTexts();
    EXPECT_EQ(panel->State().Rows.size(), regions[i].size());
    EXPECT_TRUE(texts.contains(QStringLiteral("津波注意報"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("出典：気象庁（P2P地震情報経由）")));
    // Rows past the visible ones scroll; the first ones are on the panel.
    for (size_t r = 0; r < regions[i].size(); ++r)
      EXPECT_TRUE(texts.contains(QString::fromUtf8(regions[i][r]))) << regions[i][r];
    // More coast on the map with every region added (the same coasts again draw the same).
    ASSERT_TRUE(WaitUntil([&] { return i == 1 ? MapPixelsOf(style.Watch) == yellow : MapPixelsOf(style.Watch) > yellow + 40; }))
        << MapPixelsOf(style.Watch) << " yellow pixels, " << yellow << " before";
    yellow = MapPixelsOf(style.Watch);
  }
  EXPECT_NE(WarningSound(), nullptr);
  EXPECT_EQ(FNotifications.Summaries.value(0), QStringLiteral("津波注意報"));
  EXPECT_TRUE(FNotifications.Bodies.value(1).contains(QStringLiteral("高知県"))) << FNotifications.Bodies.value(1).toStdString();
  EXPECT_EQ(LogLines("KelvorAlert.log", QStringLiteral("津波注意報:")).size(), 4);

  // Lifted: the panel and the coasts go, without an alarm.
  FPush.Send(Text(series[5]));
  ASSERT_TRUE(WaitUntil([&] { return !panel->isVisible() && MapPixelsOf(style.Watch) <= yellowBefore; }));
  ASSERT_TRUE(WaitUntil([&] { return !LogLines("KelvorInfo.log", QStringLiteral("Tsunami: none in force")).isEmpty(); }));
  EXPECT_EQ(FNotifications.Summaries.size(), 4);
}

TEST_F(P2PWindowTest, TheAdvisoryInForceInTheHistoryAtStartIsShownWithoutAnAlarm) {
  // Issued and widened within the last hour, all still in force when the program starts.
  std::vector<json> series = TorishimaSeries();
  series.pop_back();
  const qint64 shift = ShiftTo(FFolder.Clock(), series.back()["issue"]["time"].get<std::string>(), 60.0);
  for (json& m : series) MoveTimes(m, shift);
  SetHistory(HistoryOf(series, nullptr));
  Start();
  const TTsunamiStyle style;
  TTsunamiPanel* panel = FForm->HomePage()->TsunamiPanel();
  ASSERT_TRUE(WaitUntil([&] { return panel->isVisible() && TsunamiTexts().contains(QStringLiteral("奄美群島・トカラ列島")); }));
  EXPECT_EQ(panel->State().Rows.size(), 9u);
  ASSERT_TRUE(WaitUntil([&] { return MapPixelsOf(style.Watch) > 100; }));
  // Restored, not news: no sound, no notification, no alert line.
  QTest::qWait(300);
  EXPECT_EQ(WarningSound(), nullptr);
  EXPECT_TRUE(FNotifications.Summaries.isEmpty()) << FNotifications.Summaries.join(u'|').toStdString();
  EXPECT_TRUE(LogLines("KelvorAlert.log", QStringLiteral("津波注意報")).isEmpty());
}

TEST_F(P2PWindowTest, BadMessagesAreLoggedOnceEachAndWhatWasGoodStaysShown) {
  Start();
  // Good first: a real quake report and the advisory as issued.
  FPush.Send(Text(RealSeries().front()));
  FPush.Send(Text(TorishimaSeries().front()));
  TTsunamiPanel* panel = FForm->HomePage()->TsunamiPanel();
  ASSERT_TRUE(WaitUntil([&] { return Reports().size() == 1 && panel->isVisible(); }));

  json unknownCode = RealSeries().front();
  unknownCode["id"] = "bad-code";
  unknownCode["code"] = 9999;
  json wrongTypes = TorishimaSeries()[1];
  wrongTypes["id"] = "bad-types";
  wrongTypes["areas"][0]["immediate"] = "yes";
  wrongTypes["areas"][1]["maxHeight"] = "１ｍ";
  wrongTypes["issue"]["time"] = 20231009;
  json noRegion = TorishimaSeries()[1];
  noRegion["id"] = "bad-region";
  noRegion["areas"].push_back({{"name", "架空県沿岸"}, {"grade", "Watch"}, {"immediate", false},
                               {"firstHeight", {{"condition", "津波到達中と推測"}}}, {"maxHeight", {{"description", "１ｍ"}}}});
  const struct {
    QByteArray Text;
    const char* Log;
    QString Line;
  } bad[] = {
      {"{\"code\": 551, \"id\": \"cut", "KelvorNetError.log", QStringLiteral("P2P text is not JSON (24 bytes)")},
      {QByteArray(10 * 1024 * 1024, ' ') + Text(RealSeries()[1]), "KelvorNetError.log", QStringLiteral("message over 2097152 bytes refused, connection closed")},
      {Text(unknownCode), "KelvorNetError.log", QStringLiteral("P2P 9999 bad-code: unknown code")},
      {Text(wrongTypes), "KelvorNetError.log", QStringLiteral("P2P 552 bad-types: ")},
      {Text(noRegion), "KelvorNetError.log", QStringLiteral("no tsunami region named 架空県沿岸")},
      {Text(NotoWarning(FForm.Core().Clock())), "KelvorInfo.log", QStringLiteral("no report of the feed has this event id")},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.Line.toStdString());
    ASSERT_TRUE(WaitUntil([&] { return FPush.OpenCount() == 1; }, std::chrono::seconds(10)));
    FPush.Send(b.Text);
    ASSERT_TRUE(WaitUntil([&] { return !LogLines(b.Log, b.Line).isEmpty(); }, std::chrono::seconds(10)))
        << LogLines(b.Log, QString()).join(u'\n').toStdString();
    QTest::qWait(200);
    EXPECT_EQ(LogLines(b.Log, b.Line).size(), 1) << LogLines(b.Log, b.Line).join(u'\n').toStdString();
  }
  // The region matching none is listed, not drawn, and said once however often it comes.
  // (With the EEW panel open the tsunami panel keeps to its header; its rows are its state.)
  json again = noRegion;
  again["id"] = "bad-region-again";
  FPush.Send(Text(again));
  auto rowOf = [&](const QString& name) -> const TTsunamiPanelRow* {
    for (const TTsunamiPanelRow& row : panel->State().Rows)
      if (row.Name == name) return &row;
    return nullptr;
  };
  ASSERT_TRUE(WaitUntil([&] { return rowOf(QStringLiteral("架空県沿岸")) != nullptr; }));
  EXPECT_FALSE(rowOf(QStringLiteral("架空県沿岸"))->OnMap);
  QTest::qWait(300);
  EXPECT_EQ(LogLines("KelvorNetError.log", QStringLiteral("no tsunami region named")).size(), 1);

  // Still running, still connected, and all that was good still shown.
  EXPECT_TRUE(FForm->isVisible());
  EXPECT_EQ(FPush.OpenCount(), 1);
  EXPECT_EQ(Reports().size(), 1u);
  EXPECT_TRUE(panel->isVisible());
  ASSERT_NE(rowOf(QStringLiteral("伊豆諸島")), nullptr);
  EXPECT_TRUE(rowOf(QStringLiteral("伊豆諸島"))->OnMap);
  EXPECT_TRUE(FForm->KyoshinLayer()->EEWMode());
  EXPECT_EQ(FForm->EEWPanel()->WarningAreaText().split(u'\n').size(), 2);
}
