/*
 * Drives a real TJmaListForm against a local HTTP server and checks how the report list is
 * fetched, merged, timed, clicked and labelled. The fixture keeps the clock, settings and server
 * that the form works with, and the form asks for its settings through a callback, so a test can
 * change them while the form lives. A typical test makes the form, runs one refresh to its end and
 * then compares the rows with what the server was told to answer. The tests at the end turn
 * relayed P2P quake messages into list records and merge JMA's own list into them.
 */
#include "DateTimeUtils.h"
#include "JmaTestSupport.h"
#include "TClock.h"
#include "TClosing.h"
#include "P2PMessage.h"
#include "TJmaEqList.h"
#include "TJmaListForm.h"
#include "TJmaLocalServer.h"
#include "TLayoutCheck.h"
#include "TPageWindow.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

namespace {

// Each test gets a fresh fixture, so request counts start at zero and changed answers or settings
// do not carry over to the next test.
class JmaListFormTest : public ::testing::Test {
 protected:
  JmaListFormTest() { FServer.SetList(JmaTestFile(QStringLiteral("list_2023-12.json"))); }

  std::unique_ptr<TJmaListForm> MakeForm(bool autoUpdate = false, int getCount = 0) {
    TJmaListSettings s;
    s.AutoUpdate = autoUpdate;
    s.Interval = 30;
    s.GetCount = getCount;
    s.JmaURL = FServer.BaseUrl() + u'/';
    s.Net.TimeOutMs = 5000;
    FSettings = s;
    // The callback returns a copy of FSettings as it is at that moment. It captures the fixture,
    // so the form must not outlive the test. SampleToday fixes the form's "today" to the day after
    // the newest report, whatever the real date is.
    auto form = std::make_unique<TJmaListForm>([this] { return FSettings; }, FClock, FClosing, nullptr, SampleToday());
    form->resize(320, 400);
    form->show();
    return form;
  }

  // Starts a refresh and waits until it has ended.
  static void Refresh(TJmaListForm& form) {
    // The fetch must have begun by the time the click handler returns; otherwise the wait below
    // would end at once and the caller would read the old list. A failed ASSERT leaves only this
    // helper, not the test that called it.
    form.SpeedButton1Click();
    ASSERT_TRUE(form.Fetching());
    ASSERT_TRUE(WaitUntil([&] { return !form.Fetching(); }));
    // Runs events still queued when the fetch ended, so the caller sees their effects too.
    QCoreApplication::processEvents();
  }

  // Sends the press and release straight to the viewport, because item rectangles are in its
  // coordinates. sendEvent returns after the handlers have run, so the result can be checked at
  // once. The release names no button as still held.
  static void Click(QWidget* viewport, QPoint pos) {
    QMouseEvent press(QEvent::MouseButtonPress, pos, viewport->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, pos, viewport->mapToGlobal(pos), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    QApplication::sendEvent(viewport, &release);
  }

  // Members are built in this order and destroyed in reverse: the temporary application folder
  // exists before the others and goes last.
  TTempAppFolder FFolder;
  TClock FClock;
  TClosing FClosing;
  TJmaLocalServer FServer;
  TJmaListSettings FSettings;
};

// Takes header rows as well as report rows, so comparing two results also compares the grouping by
// date.
QStringList Texts(const QListWidget* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
  return texts;
}

}  // namespace

TEST_F(JmaListFormTest, ARefreshFillsTheListFromTheServerAndASecondAddsNothing) {
  auto form = MakeForm();
  Refresh(*form);
  const QStringList texts = Texts(form->ListView());
  // 34 reports and 3 date headers; a header takes up a row like a report does.
  ASSERT_EQ(texts.size(), 34 + 3);
  EXPECT_EQ(texts[0], QStringLiteral("2023/12/27（水）"));
  EXPECT_EQ(texts[1], QStringLiteral("22:47 石川県能登地方"));
  // Row 0 is a date header, so the newest report, in row 1, is the one selected.
  EXPECT_EQ(form->ListView()->currentRow(), 1);
  EXPECT_EQ(FServer.RequestsOf(QStringLiteral("list.json")), 1);

  Refresh(*form);
  // The count proves the list was fetched a second time, so the unchanged texts come from merging
  // and not from a skipped request.
  EXPECT_EQ(FServer.RequestsOf(QStringLiteral("list.json")), 2);
  EXPECT_EQ(Texts(form->ListView()), texts);
}

TEST_F(JmaListFormTest, BadAnswersLeaveTheListAsItWas) {
  auto form = MakeForm();
  Refresh(*form);
  const QStringList shown = Texts(form->ListView());
  ASSERT_EQ(shown.size(), 37);

  struct Case {
    const char* name;
    THttpTestServer::TResponse response;
    // Whether the case must leave an entry in the error log: the 404 does not, while a 200 whose
    // body cannot be read as a list does.
    bool logged;
  } cases[] = {
      {"404", TJmaLocalServer::Answer(404, "text/html", "<html>not found</html>"), false},
      {"not JSON", TJmaLocalServer::Answer(200, "application/json", "<html>maintenance</html>"), true},
      {"truncated", TJmaLocalServer::Answer(200, "application/json", R"([{"json":"n.json","at":"2023-12-27T23:50:00+09:00")"), true},
      {"wrong types", TJmaLocalServer::Answer(200, "application/json", R"({"json":"n.json"})"), true},
  };
  for (const Case& c : cases) {
    // Without this an entry written by an earlier case would still be found, and a case that logs
    // nothing could not be told apart.
    QFile::remove(FFolder.FilePath(QStringLiteral("KelvorError.log")));
    FServer.SetResponse(QStringLiteral("list.json"), c.response);
    Refresh(*form);
    EXPECT_EQ(Texts(form->ListView()), shown) << c.name;
    EXPECT_EQ(ErrorLogText().contains(QStringLiteral("TJmaEqInfoForm.GetEqList")), c.logged) << c.name;
  }
  // The same document with one newer report, padded beyond the JMA body cap
  // (16 MB): refused whole, so the new report does not come in.
  QByteArray list = JmaTestFile(QStringLiteral("list_2023-12.json"));
  // Index 1 is just behind the opening bracket of the JSON array, so the report becomes the first
  // element; the comma at its end separates it from the former first one.
  list.insert(1, R"({"json":"n.json","at":"2023-12-27T23:50:00+09:00","ttl":"震源・震度情報","anm":"千葉県東方沖",)"
                 R"("cod":"+35.6+140.7-30000/","mag":"4.0","maxi":"3"},)");
  // 17 << 20 is 17,825,792 spaces, more than the 16,777,216 bytes of 16 MB. Blanks after a JSON
  // document are legal, so only the size can be the reason for refusing it.
  FServer.SetList(list + QByteArray(17 << 20, ' '));
  Refresh(*form);
  EXPECT_EQ(Texts(form->ListView()), shown);

  // Within the cap the new report, and only it, is added.
  FServer.SetList(list);
  Refresh(*form);
  const QStringList now = Texts(form->ListView());
  // One row more, not two: the report is of 27 December, whose header is already there, and it
  // goes in directly below it.
  ASSERT_EQ(now.size(), shown.size() + 1);
  EXPECT_EQ(now[1], QStringLiteral("23:50 千葉県東方沖"));
}

TEST_F(JmaListFormTest, EveryReadRefreshTellsTheNewestReportItShowedFirst) {
  auto form = MakeForm();
  QList<TDateTime> told;
  // The callback gets one time for each refresh that read the list, so the size of told counts
  // those refreshes and its entries show what each one brought.
  form->SetOnRefreshed([&](TDateTime newest) { told << newest; });
  Refresh(*form);
  ASSERT_EQ(told.size(), 1);
  // Row 0 is the header, so row 1 holds the newest report. Both times are compared as text, to the
  // minute.
  EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn"), told[0]),
            FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn"), form->Rows().Rows()[1].Rec->ReportTime));
  // Nothing new: told, with no report.
  Refresh(*form);
  ASSERT_EQ(told.size(), 2);
  // A time of 0.0 stands for "read, but nothing new", which a listener must tell apart from a
  // report's time.
  EXPECT_EQ(told[1], 0.0);
  // Not read at all: not told.
  FServer.SetResponse(QStringLiteral("list.json"), TJmaLocalServer::Answer(404, "text/html", "<html></html>"));
  Refresh(*form);
  EXPECT_EQ(told.size(), 2);
  // One newer report: its time.
  QByteArray list = JmaTestFile(QStringLiteral("list_2023-12.json"));
  // Put in front of the array's first element as a later report than any shown, with an rdt three
  // minutes after its at.
  list.insert(1, R"({"json":"n.json","at":"2023-12-27T23:50:00+09:00","rdt":"2023-12-27T23:53:00+09:00","ttl":"震源・震度情報",)"
                 R"("anm":"千葉県東方沖","cod":"+35.6+140.7-30000/","mag":"4.0","maxi":"3"},)");
  FServer.SetResponse(QStringLiteral("list.json"), TJmaLocalServer::Answer(200, "application/json", list));
  Refresh(*form);
  ASSERT_EQ(told.size(), 3);
  EXPECT_EQ(told[2], form->Rows().Rows()[1].Rec->ReportTime);
  EXPECT_GT(told[2], told[0]);
}

TEST_F(JmaListFormTest, OnlyTheArrowOfAReportOpensItsDetails) {
  auto form = MakeForm();
  std::vector<TJmaRec*> opened;
  form->SetOpenDetails([&](TJmaRec* rec) { opened.push_back(rec); });
  Refresh(*form);
  QListWidget* list = form->ListView();
  // The rectangles are taken after the refresh, as the rows exist only then, and are relative to
  // the viewport that Click sends to.
  const QRect header = list->visualItemRect(list->item(0));
  const QRect report = list->visualItemRect(list->item(1));
  ASSERT_FALSE(report.isEmpty());

  // A quarter of the width left of the centre: in a row 300 pixels wide that is 75 pixels from its
  // left edge, well away from the arrow.
  Click(list->viewport(), report.center() - QPoint(report.width() / 4, 0));  // the text
  Click(list->viewport(), QPoint(header.right() - 8, header.center().y()));  // a header's right end
  EXPECT_TRUE(opened.empty());
  // Eight pixels in from the right edge, the same distance as in the header click above, so only
  // the kind of row differs.
  Click(list->viewport(), QPoint(report.right() - 8, report.center().y()));  // the arrow
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0]->Json, QStringLiteral("20231227225004_20231227224750_VXSE5k_1.json"));
}

TEST_F(JmaListFormTest, TheTimerRefreshesWhenTheIntervalHasPassed) {
  // With a GetCount of 1 the same document gives 58 reports under 7 headers, against the 34 under
  // 3 that 0 gives.
  auto form = MakeForm(true, 1);
  EXPECT_TRUE(form->RefreshHint().startsWith(QStringLiteral("今すぐ更新 - 次の自動更新は")));
  // The first automatic refresh is due one interval after creation.
  EXPECT_NEAR(form->NextAccessTime(), FClock.Now() + 30.0 / SecsPerDay, 2.0 / SecsPerDay);
  EXPECT_EQ(FServer.RequestsOf(QStringLiteral("list.json")), 0);
  // The clock moves 31 s on: the next tick refreshes.
  FClock.SetOffset(31.0 / SecsPerDay);
  ASSERT_TRUE(WaitUntil([&] { return form->ListView()->count() == 58 + 7; }));
  EXPECT_EQ(FServer.RequestsOf(QStringLiteral("list.json")), 1);
  // The next time is reckoned from the moved clock. It should be 30 seconds ahead, and 25 leaves
  // room for the time spent fetching and waiting.
  EXPECT_GT(form->NextAccessTime(), FClock.Now() + 25.0 / SecsPerDay);
}

TEST_F(JmaListFormTest, TheVersionCheckSwitchesTheLinkOnceANewerBuildIsAnnounced) {
  struct Case {
    const char* page;
    const char* own;
    bool newer;
  } cases[] = {
      {R"(<p>最新 <span id="lastversion">1.0.0.12</span></p>)", "1.0.0.9", true},
      {R"(<p>最新 <span id="lastversion">1.0.0.12</span></p>)", "1.0.0.12", false},
      {R"(<p>最新 <span id="lastversion">1.0.12</span></p>)", "1.0.0.9", false},
      {R"(<p>no version here</p>)", "1.0.0.9", false},
  };
  for (const Case& c : cases) {
    FServer.SetResponse(QStringLiteral("info.html"), TJmaLocalServer::Answer(200, "text/html", c.page));
    // A new form for each case, because a form that has asked for the page does not ask again
    // within two hours.
    auto form = MakeForm();
    FSettings.InfoPageURL = FServer.BaseUrl() + QStringLiteral("/bosai/quake/data/info.html");
    FSettings.ExeVersion = QString::fromLatin1(c.own);
    bool shown = false;
    // The first hook tells the form whether the link is switched on, the second switches it; both
    // work on the local flag.
    form->SetVersionHooks([&] { return shown; }, [&] { shown = true; });
    // The server is shared by all cases, so each one counts from the requests already made.
    const int asked = FServer.RequestsOf(QStringLiteral("info.html"));
    Refresh(*form);
    ASSERT_TRUE(WaitUntil([&] { return FServer.RequestsOf(QStringLiteral("info.html")) == asked + 1; }));
    // The result is not checked here. A newer build gets up to 5 seconds to switch the link; the
    // other cases wait 300 ms so that a wrong switch has time to show. The expectation below
    // decides.
    WaitUntil([&] { return shown; }, std::chrono::milliseconds(c.newer ? 5000 : 300));
    EXPECT_EQ(shown, c.newer) << c.page;
    // Within two hours the page is not asked again.
    Refresh(*form);
    // The form goes before the count is read, so it can start no further request.
    form.reset();
    EXPECT_EQ(FServer.RequestsOf(QStringLiteral("info.html")), asked + 1) << c.page;
  }
}

TEST_F(JmaListFormTest, TheHeaderShowsTheUsersAreaAndIntensity) {
  auto form = MakeForm();
  TCurrentLocation here;
  here.City = QStringLiteral("新宿区");
  here.AreaName = QStringLiteral("東京都２３区");
  form->SetCurrentLocation(here, nullptr);
  // Without a site record the header stays empty, even though the city and area are known.
  EXPECT_EQ(form->LocationText(), QString());
  TSiteRec site;
  site.CityName = QStringLiteral("新宿区");
  site.Shindo = 3.2f;
  form->SetCurrentLocation(here, &site);
  EXPECT_EQ(form->LocationText(), QStringLiteral("新宿区(東京都２３区)"));
  // The intensity comes from the site record, and the hint gives it with one decimal.
  EXPECT_EQ(form->LocationHint(), QStringLiteral("新宿区の震度: 3.2"));
}

// Offline the list is not silently empty: its header says when it last failed and
// that it tries again, a busy mark runs while a refresh is on its way, and both go
// once the list comes.
TEST_F(JmaListFormTest, AListThatCannotBeFetchedIsToldInTheHeaderUntilItComes) {
  QString closed;
  {
    THttpTestServer gone([](const THttpTestServer::TRequest&) { return THttpTestServer::TResponse{}; });
    // The address is noted while the server runs and used after it has stopped, so it is well
    // formed but nothing answers there.
    closed = gone.BaseUrl();
    gone.Stop();
  }
  auto form = MakeForm(true);
  const TPageWindow window(form.get(), QSize(320, 600));
  FSettings.JmaURL = closed;
  EXPECT_TRUE(form->StateText().isEmpty());
  EXPECT_FALSE(form->BusyShown());
  // Finds the button by its accessible name. The cast gives the final return the same pointer type
  // as the one in the loop, which the lambda needs to deduce its result.
  const auto refreshButton = [&] {
    for (QToolButton* b : form->findChildren<QToolButton*>())
      if (b->accessibleName() == QStringLiteral("今すぐ更新")) return b;
    return static_cast<QToolButton*>(nullptr);
  };
  QToolButton* refresh = refreshButton();
  ASSERT_NE(refresh, nullptr);
  // The time of the failure varies, so only its shape is checked; the anchors make sure that
  // nothing else stands in the text.
  const QRegularExpression failed(QStringLiteral("^取得できません \\d\\d:\\d\\d:\\d\\d — 再試行します$"));
  for (int attempt = 0; attempt < 2; ++attempt) {  // the first refresh, then ↻
    QTest::mouseClick(refresh, Qt::LeftButton);
    // Fetching and the busy mark must be on as soon as the click returns, and both off when the
    // fetch has failed.
    ASSERT_TRUE(form->Fetching());
    EXPECT_TRUE(form->BusyShown());
    ASSERT_TRUE(WaitUntil([&] { return !form->Fetching(); }));
    EXPECT_FALSE(form->BusyShown());
    EXPECT_TRUE(failed.match(form->StateText()).hasMatch()) << form->StateText().toStdString();
    EXPECT_EQ(form->ListView()->count(), 0);
  }
  // The words fit the narrow window.
  const QStringList findings = TLayoutCheck().Findings(form.get());
  EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
  // Without the timer's retry the words say how to try again.
  FSettings.AutoUpdate = false;
  Refresh(*form);
  EXPECT_TRUE(form->StateText().endsWith(QStringLiteral("↻ で再試行できます"))) << form->StateText().toStdString();

  // The network is back: the list fills and the words go.
  FSettings.JmaURL = FServer.BaseUrl();
  QTest::mouseClick(refresh, Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return !form->Fetching(); }));
  // The 34 reports and 3 headers of a normal first fetch: the failed attempts left nothing behind
  // that would change the merge.
  EXPECT_EQ(form->ListView()->count(), 37);
  EXPECT_TRUE(form->StateText().isEmpty()) << form->StateText().toStdString();
  EXPECT_FALSE(form->BusyShown());
}

namespace {

// Returns an empty list when the file cannot be opened, so callers have to check the number of
// reports. Every message in the file must be a quake: std::get throws for any other kind.
std::vector<TP2PQuake> RelayedSeries() {
  QFile f(QStringLiteral(KELVOR_JMA_TEST_DATA "/../../foundation/data/p2p/quake_series_2021.json"));
  std::vector<TP2PQuake> out;
  if (!f.open(QIODevice::ReadOnly)) return out;
  for (const TP2PMessage& m : ReadP2PMessages(f.readAll()).Messages) out.push_back(std::get<TP2PQuake>(m.Body));
  return out;
}

}  // namespace

TEST(RelayedReportTest, AQuakesRelayedReportsBecomeListRecordsWithJmasTitles) {
  const std::vector<TP2PQuake> series = RelayedSeries();
  ASSERT_EQ(series.size(), 3u);
  const struct {
    const char* title;
    const char* reportTime;
    const char* name;
    // The entries follow the order of the series. The first report has no epicentre yet, so its
    // name is the prefecture where the shaking was felt; the second gives the epicentre but no
    // intensity, hence the empty text.
    const char* maxIntensity;
  } expected[] = {{"震度速報", "2021/02/17 23:08", "宮城県", "3"},
                  {"震源速報", "2021/02/17 23:08", "福島県沖", ""},
                  {"震源・震度情報", "2021/02/17 23:09", "福島県沖", "3"}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const std::unique_ptr<TJmaRec> rec = JmaEqList::RecordOfRelayedReport(series[i]);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->Title, QString::fromUtf8(expected[i].title));
    EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy/mm/dd hh:nn"), rec->ReportTime), QString::fromUtf8(expected[i].reportTime));
    EXPECT_EQ(rec->EpicenterName, QString::fromUtf8(expected[i].name));
    EXPECT_EQ(rec->MaxIntesity, QString::fromUtf8(expected[i].maxIntensity));
    EXPECT_TRUE(rec->Relayed);
    // A relayed record names no JMA detail document, which sets it apart from a record out of
    // JMA's own list.
    EXPECT_TRUE(rec->Json.isEmpty());
    EXPECT_EQ(rec->Comments[0], QStringLiteral("出典：気象庁（P2P地震情報経由）"));
  }
  const std::unique_ptr<TJmaRec> detail = JmaEqList::RecordOfRelayedReport(series[2]);
  EXPECT_EQ(TJmaListRows::DetailText(*detail), QStringLiteral("M4.5 37.6N 141.6E  50km"));
  TP2PQuake other = series[0];
  // A report of a type that has no JMA title gives no record at all. The change is made to a copy,
  // so the series stays as read.
  other.Type = QStringLiteral("Other");
  EXPECT_EQ(JmaEqList::RecordOfRelayedReport(other), nullptr);
}

// The relayed reports of a quake come first; JMA's own list, fetched later, brings one
// of them again with its details: it takes that row's place, never a second one, and
// every report stands where its time puts it.
TEST(RelayedReportTest, JmasListReplacesARelayedReportAndKeepsEveryReportOnce) {
  TTempAppFolder folder;
  TClock clock;
  TClosing closing;
  TJmaLocalServer server(QStringLiteral(KELVOR_JMA_TEST_DATA "/bosai"));
  TJmaListSettings settings;
  settings.GetCount = 1;
  settings.JmaURL = server.BaseUrl() + u'/';
  settings.Net.TimeOutMs = 5000;
  // "Today" is four days after the quake of the series. The form is declared last, so it is
  // destroyed before the settings, clock and server it uses.
  TJmaListForm form([&] { return settings; }, clock, closing, nullptr, EncodeDateTime(2021, 2, 21));
  form.resize(320, 400);
  form.show();
  EXPECT_TRUE(form.AttributionText().isEmpty());
  // The result tells whether the report was added, so each of the three must give true and the
  // repeat further down false.
  for (const TP2PQuake& q : RelayedSeries()) EXPECT_TRUE(form.ShowRelayedReport(q));
  // Relayed reports name their source in the header.
  EXPECT_EQ(form.AttributionText(), QStringLiteral("出典：気象庁（P2P地震情報経由）"));
  EXPECT_EQ(form.ListView()->item(1)->toolTip(), QStringLiteral("出典：気象庁（P2P地震情報経由）"));
  // The same report relayed again is shown once.
  EXPECT_FALSE(form.ShowRelayedReport(RelayedSeries()[1]));
  ASSERT_EQ(form.ListView()->count(), 4);  // a header and three reports
  // The row shows the time of the quake, 23:06, and not the time of the report, which is 23:09 for
  // the newest of the three.
  EXPECT_EQ(form.ListView()->item(1)->text(), QStringLiteral("23:06 福島県沖"));

  form.SpeedButton1Click();
  ASSERT_TRUE(WaitUntil([&] { return !form.Fetching(); }));
  QCoreApplication::processEvents();
  const auto& rows = form.Rows().Rows();
  int reports = 0, relayed = 0, destination = 0;
  // Later than any real date, so that the first report passes the order check.
  TDateTime previous = 1e9;
  for (size_t i = 0; i < rows.size(); ++i) {
    // The widget's rows must match the model's index by index, headers included.
    ASSERT_EQ(form.ListView()->item(int(i))->text(), rows[i].Text) << i;
    if (rows[i].IsHeader) continue;
    ++reports;
    if (rows[i].Rec->Relayed) ++relayed;
    // Report times may stay equal or fall from row to row. The allowance of 1e-9 days, under a
    // tenth of a millisecond, absorbs rounding.
    EXPECT_LE(rows[i].Rec->ReportTime, previous + 1e-9) << rows[i].Text.toStdString();
    previous = rows[i].Rec->ReportTime;
    // Title and minute together pick out the report that was also relayed. It must turn up once,
    // now as JMA's record, with the name of its detail document.
    if (rows[i].Rec->Title == QStringLiteral("震源速報") &&
        FormatDateTime(QStringLiteral("yyyymmddhhnn"), rows[i].Rec->ReportTime) == QStringLiteral("202102172308")) {
      ++destination;
      EXPECT_FALSE(rows[i].Rec->Relayed);
      EXPECT_FALSE(rows[i].Rec->Json.isEmpty());
    }
  }
  EXPECT_EQ(reports, 20 + 2);  // JMA's twenty and the two relayed reports its list lacks
  // Three relayed reports went in and one was replaced, which leaves two.
  EXPECT_EQ(relayed, 2);
  EXPECT_FALSE(form.AttributionText().isEmpty());  // two relayed rows are still there
  EXPECT_EQ(destination, 1);
}
