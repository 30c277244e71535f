#include "TAreaCodeLocation.h"
#include "TBasicOptionsForm.h"
#include "TEdgeGate.h"
#include "TEdgeLink.h"
#include "TMapProcess.h"
#include "TOptions.h"
#include "TOptionsLocation.h"
#include "TOptionsNetAccess.h"
#include "TLayoutCheck.h"
#include "TPersonDriver.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <grp.h>
#include <sys/stat.h>
#include <sys/prctl.h>
#include <unistd.h>

// The web map in its own program (kelvor-mapview, headless here), with the gate and
// the form in this one; offline (the built-in base map and geocoding).

namespace {

// Processes below this test program that are still alive: the map program and the
// web engine's processes. The test program adopts what a map program leaves behind
// (it is their subreaper), so a web process outliving its map program is counted.
int LiveDescendants() {
  QHash<QString, QString> parentOf;
  QSet<QString> alive;
  for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromUtf8(stat.readAll());
    // pid (comm) state ppid ...
    const QStringList rest = text.mid(text.lastIndexOf(u')') + 2).split(u' ');
    if (rest.size() < 2) continue;
    parentOf.insert(pid, rest[1]);
    if (rest[0] != QLatin1String("Z")) alive.insert(pid);
  }
  const QString self = QString::number(getpid());
  int count = 0;
  for (const QString& pid : alive) {
    QString up = parentOf.value(pid);
    for (int depth = 0; depth < 64 && !up.isEmpty() && up != QLatin1String("0"); ++depth) {
      if (up == self) {
        ++count;
        break;
      }
      up = parentOf.value(up);
    }
  }
  return count;
}

bool WaitWithDeletes(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
  return WaitUntil([&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return done();
  }, timeout);
}

class MapPageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // No graphics card headless; the map program inherits this.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    prctl(PR_SET_CHILD_SUBREAPER, 1);
  }

  MapPageTest() {
    TBasicOptionsHost host;
    host.SetOptionsEditing = [](bool) {};
    host.AreaCodeLocation = [this] { return &FLocation; };
    host.CurrentLocation = [] { return TPointF{135.5f, 34.7f}; };
    host.MapUrl = QUrl(QStringLiteral("qrc:/map/index.html?offline=1"));
    FForm = std::make_unique<TBasicOptionsForm>(FOptions, FFolder.Clock(), FFolder.Closing(), std::move(host));
    FForm->resize(320, 560);
    FForm->show();
    FForm->MenuClicked(TBasicOptionsForm::TTab::Location);
  }

  bool OpenMap() {
    FForm->OpenMapClicked();
    return WaitUntil([&] { return FForm->MapReady() && FForm->ScriptGate() && FForm->ScriptGate()->Loaded(); },
                     std::chrono::seconds(60));
  }

  bool GridAt(const char* lat, const char* lon) {
    return WaitUntil([&] {
      return FForm->GridText(0) == QString::fromUtf8(lat) && FForm->GridText(1) == QString::fromUtf8(lon);
    }, std::chrono::seconds(20));
  }

  // Evaluates a script in the page and returns its result as text.
  QString Eval(const QString& script) {
    auto result = std::make_shared<std::optional<QString>>();
    FForm->WebBrowser()->Evaluate(script, [result](const QString& v) { *result = v; });
    WaitUntil([&] { return result->has_value(); }, std::chrono::seconds(20));
    return result->value_or(QStringLiteral("(no answer)"));
  }

  TTempAppFolder FFolder;
  TOptions FOptions{FFolder.Folders()};
  TAreaCodeLocation FLocation;
  std::unique_ptr<TBasicOptionsForm> FForm;
};

}  // namespace

TEST_F(MapPageTest, MapLoadsPlacesTheMarkerFromTheGridAndReportsMovesThroughTheGate) {
  FOptions.Location().SetLatitude(35.1f);
  FOptions.Location().SetLongitude(136.9f);
  FForm->MenuClicked(TBasicOptionsForm::TTab::Location);
  ASSERT_TRUE(OpenMap());
  EXPECT_FALSE(FForm->OpenMapButton()->isEnabled());
  EXPECT_EQ(Eval(QStringLiteral("document.body.getAttribute('data-base')")), QStringLiteral("overlay"));
  // The page answered the first gotoHere with the grid's own position.
  EXPECT_TRUE(GridAt("35.1000", "136.9000"));
  FForm->ScriptGate()->CallScript(TEdgeGate::ScriptCall(QStringLiteral("gotoHere"),
                                                        {QStringLiteral("34.9876"), QStringLiteral("137.1234")}));
  EXPECT_TRUE(GridAt("34.9876", "137.1234"));
  EXPECT_FALSE(FForm->Pending());
  // The marker to the monitor's current location.
  FForm->CurrentLocationClicked();
  EXPECT_TRUE(GridAt("34.7000", "135.5000"));
  // The marker to the map's centre, as the button "中央移動" asks.
  FForm->ScriptGate()->CallScript(QStringLiteral("map.setView([33.5, 133.5], 8, {animate:false})"));
  FForm->CenterMarkerClicked();
  ASSERT_TRUE(WaitUntil([&] { return FForm->GridText(0).startsWith(QStringLiteral("33.")); }))
      << FForm->GridText(0).toStdString() << " " << Eval(QStringLiteral("map.getCenter().lat + ',' + map.getZoom() + ',' + map.getSize()")).toStdString();
  const QString centre = Eval(QStringLiteral("map.getCenter().lat.toFixed(4) + ',' + map.getCenter().lng.toFixed(4)"));
  EXPECT_EQ(FForm->GridText(0) + u',' + FForm->GridText(1), centre);
  EXPECT_NEAR(FForm->GridText(1).toDouble(), 133.5, 0.05);
}

TEST_F(MapPageTest, AnAddressWithScriptInItIsSearchedAsTextAndRunsNothing) {
  ASSERT_TRUE(OpenMap());
  Eval(QStringLiteral("window.alerted = false; window.alert = function () { window.alerted = true; }; 1"));
  FForm->AddressEdit()->setText(QStringLiteral("東京都葛飾区\");alert(1);(\""));
  FForm->SearchClicked();
  // The whole text was searched: it starts with a known ward, where the marker goes.
  EXPECT_TRUE(GridAt("35.7533", "139.8557"));
  FForm->AddressEdit()->setText(QStringLiteral("');alert(1);('"));
  FForm->SearchClicked();
  FForm->AddressEdit()->setText(QStringLiteral("\\\");alert(1);//"));
  FForm->SearchClicked();
  QTest::qWait(300);
  EXPECT_EQ(Eval(QStringLiteral("String(window.alerted)")), QStringLiteral("false"));
}

TEST_F(MapPageTest, ReverseGeocodingOfflineFillsTheAddressField) {
  ASSERT_TRUE(OpenMap());
  FForm->ScriptGate()->CallScript(
      TEdgeGate::ScriptCall(QStringLiteral("gotoHere"), {QStringLiteral("34.9500"), QStringLiteral("137.0800")}));
  ASSERT_TRUE(GridAt("34.9500", "137.0800"));
  FForm->AddressEdit()->clear();
  FForm->ReverseGeocodeClicked();
  ASSERT_TRUE(WaitUntil([&] { return !FForm->AddressEdit()->text().isEmpty(); }, std::chrono::seconds(20)));
  // Offline the answer is the municipality the point lies in, within its own forecast area.
  EXPECT_EQ(FForm->AddressEdit()->text(), QStringLiteral("愛知県安城市"));
  int code = 0;
  FLocation.AddressToAreaCode(FForm->AddressEdit()->text(), code);
  EXPECT_EQ(code, 451);
}

TEST_F(MapPageTest, NavigationAwayFromThePageOpensOutsideAndTheMapStays) {
  ASSERT_TRUE(OpenMap());
  QList<QUrl> opened;
  FForm->WebBrowser()->OpenOutside = [&](const QUrl& url) { opened << url; };
  Eval(QStringLiteral("window.location.href = 'https://example.com/elsewhere'; 1"));
  ASSERT_TRUE(WaitUntil([&] { return !opened.isEmpty(); }));
  EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://example.com/elsewhere")));
  QTest::qWait(200);
  EXPECT_EQ(Eval(QStringLiteral("window.location.protocol")), QStringLiteral("qrc:"));
  EXPECT_EQ(Eval(QStringLiteral("typeof gotoHere")), QStringLiteral("function"));
}

TEST_F(MapPageTest, LeavingTheTabClosesTheMapAndItsProcessesAndReopeningPlacesTheMarkerAgain) {
  ASSERT_TRUE(OpenMap());
  // The map program and at least one web engine process of its own.
  EXPECT_GE(LiveDescendants(), 2);
  QPointer<TMapProcess> view = FForm->WebBrowser();
  FForm->MenuClicked(TBasicOptionsForm::TTab::Basic);
  EXPECT_FALSE(FForm->MapOpen());
  EXPECT_FALSE(FForm->MapReady());
  EXPECT_TRUE(FForm->OpenMapButton()->isEnabled());
  // The map's end of the link goes once its program has ended.
  EXPECT_TRUE(WaitWithDeletes([&] { return view.isNull(); }));
  EXPECT_TRUE(WaitWithDeletes([] { return LiveDescendants() == 0; })) << LiveDescendants() << " processes left";
  FForm->MenuClicked(TBasicOptionsForm::TTab::Location);
  FForm->PosChanged(QStringLiteral("36.0000"), QStringLiteral("138.0000"));
  ASSERT_TRUE(OpenMap());
  EXPECT_TRUE(GridAt("36.0000", "138.0000"));
  EXPECT_EQ(Eval(QStringLiteral("marker.getLatLng().lat.toFixed(4)")), QStringLiteral("36.0000"));
}

TEST_F(MapPageTest, ThePageCanCloseItsOwnMapThroughTheGate) {
  ASSERT_TRUE(OpenMap());
  Eval(QStringLiteral("post('vantor:FreeBrowser()'); 1"));
  ASSERT_TRUE(WaitUntil([&] { return !FForm->MapOpen(); }));
  EXPECT_FALSE(FForm->MapReady());
  EXPECT_EQ(FForm->ScriptGate(), nullptr);
  EXPECT_TRUE(FForm->OpenMapButton()->isEnabled());
  EXPECT_TRUE(WaitWithDeletes([] { return LiveDescendants() == 0; }));
}

// The whole flow by mouse and keyboard, with no network: the address typed and searched,
// 情報取得 with the amplification service unreachable, Apply; then 住所取得 for a point.
TEST_F(MapPageTest, APersonSetsALocationOfflineByTypingAnAddressAndPressingTheButtons) {
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
  FOptions.NetAccess().SetJshisURL(QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort()));
  probe.close();
  auto button = [&](const QString& text) -> QAbstractButton* {
    for (QAbstractButton* b : FForm->findChildren<QAbstractButton*>())
      if (b->text() == text && b->isVisible()) return b;
    return nullptr;
  };
  ASSERT_TRUE(TPersonDriver::ClickButton(FForm->OpenMapButton()));
  ASSERT_TRUE(WaitUntil([&] { return FForm->MapReady() && FForm->ScriptGate() && FForm->ScriptGate()->Loaded(); },
                        std::chrono::seconds(60)));

  // Japanese comes from the input method: a click into the field, the committed text, Enter.
  ASSERT_TRUE(TPersonDriver::Click(FForm->AddressEdit()));
  ASSERT_TRUE(FForm->AddressEdit()->hasFocus());
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("東京都葛飾区"));
  QCoreApplication::sendEvent(FForm->AddressEdit(), &commit);
  TPersonDriver::PressKey(Qt::Key_Return);
  ASSERT_EQ(FForm->AddressEdit()->text(), QStringLiteral("東京都葛飾区"));
  EXPECT_TRUE(GridAt("35.7533", "139.8557"));
  EXPECT_FALSE(FForm->ApplyButton()->isEnabled());

  ASSERT_TRUE(TPersonDriver::ClickButton(button(QStringLiteral("情報取得"))));
  ASSERT_TRUE(WaitUntil([&] { return !FForm->InfoBusy(); }, std::chrono::seconds(30)));
  const QStringList rows{QStringLiteral("東京都２３区"), QStringLiteral("350"), QStringLiteral("東京都"),
                         QStringLiteral("葛飾区"), QStringLiteral("1.00")};
  for (int r = 2; r <= 6; ++r) EXPECT_EQ(FForm->GridText(r), rows[r - 2]) << r;
  ASSERT_TRUE(FForm->ApplyButton()->isEnabled());
  // The map, the lookup's note and the grid all fit the narrow page, once laid out again.
  QTest::qWait(100);
  const QStringList findings = TLayoutCheck().Findings(FForm.get());
  EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
  ASSERT_TRUE(TPersonDriver::ClickButton(FForm->ApplyButton()));
  EXPECT_FALSE(FForm->Pending());
  const TOptionsLocation& loc = FOptions.Location();
  EXPECT_FLOAT_EQ(loc.Latitude(), 35.7533f);
  EXPECT_FLOAT_EQ(loc.Longitude(), 139.8557f);
  EXPECT_EQ(loc.AreaCode(), 350);
  EXPECT_EQ(loc.City(), QStringLiteral("葛飾区"));
  EXPECT_FLOAT_EQ(loc.AmpFactor(), 1.0f);

  // The marker dropped at 安城市役所; the page names the city it lies in.
  FForm->ScriptGate()->CallScript(
      TEdgeGate::ScriptCall(QStringLiteral("gotoHere"), {QStringLiteral("34.9588"), QStringLiteral("137.0803")}));
  ASSERT_TRUE(GridAt("34.9588", "137.0803"));
  ASSERT_TRUE(TPersonDriver::ClickButton(button(QStringLiteral("住所取得"))));
  EXPECT_TRUE(WaitUntil([&] { return FForm->AddressEdit()->text() == QStringLiteral("愛知県安城市"); },
                        std::chrono::seconds(20)))
      << FForm->AddressEdit()->text().toStdString();
}

// The map program on its own, through its streams, as the program talks to it: the
// page announces its script and its map, and answers a placed marker with its position.
TEST(MapProgramTest, ItSpeaksThePageMessagesAndEndsWhenAsked) {
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
  QProcess map;
  map.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  map.start(TMapProcess::DefaultProgram(),
            {QStringLiteral("--page"), QStringLiteral("qrc:/map/index.html?offline=1"), QStringLiteral("--mode"),
             QStringLiteral("tool")});
  ASSERT_TRUE(map.waitForStarted(10000)) << map.errorString().toStdString();
  TEdgeLinkReader reader;
  QStringList messages;
  auto heard = [&](const QString& text) {
    return WaitUntil([&] {
      for (const TEdgeLinkMessage& m : reader.Feed(map.readAllStandardOutput()))
        if (m.Verb == QLatin1String("message")) messages << m.Text;
      return messages.contains(text);
    }, std::chrono::seconds(60));
  };
  map.write(EncodeEdgeLink(QStringLiteral("show"), QStringLiteral("0 0 320 400")));
  ASSERT_TRUE(heard(QStringLiteral("vantor:ScriptLoaded"))) << messages.join(u'|').toStdString();
  ASSERT_TRUE(heard(QStringLiteral("vantor:MapLoaded()"))) << messages.join(u'|').toStdString();
  EXPECT_LT(messages.indexOf(QStringLiteral("vantor:ScriptLoaded")), messages.indexOf(QStringLiteral("vantor:MapLoaded()")));
  map.write(EncodeEdgeLink(QStringLiteral("run"), TEdgeGate::ScriptCall(QStringLiteral("gotoHere"),
                                                                         {QStringLiteral("35.1"), QStringLiteral("136.9")})));
  EXPECT_TRUE(heard(QStringLiteral("vantor:PosChanged(35.1000,136.9000)"))) << messages.join(u'|').toStdString();
  // Asked to end, it ends, and the web engine with it.
  map.write(EncodeEdgeLink(QStringLiteral("quit")));
  ASSERT_TRUE(map.waitForFinished(20000));
  EXPECT_EQ(map.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(map.exitCode(), 0);
  EXPECT_TRUE(WaitUntil([] { return LiveDescendants() == 0; }, std::chrono::seconds(20))) << LiveDescendants();
}

// A map program that is killed, or stops answering, leaves the page usable with a
// message, and the map opens again with the next click.
TEST_F(MapPageTest, AMapProgramThatDiesOrHangsIsReportedAndTheNextClickOpensTheMapAgain) {
  const struct {
    const char* name;
    int signal;
    const char* message;
  } cases[] = {{"killed", SIGKILL, "地図が終了しました"}, {"hung", SIGSTOP, "地図が応答しなくなったため閉じました"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(OpenMap());
    FForm->WebBrowser()->SetWatch(100, 1500);
    const qint64 pid = FForm->WebBrowser()->ProcessId();
    ASSERT_GT(pid, 0);
    ::kill(pid_t(pid), c.signal);
    ASSERT_TRUE(WaitWithDeletes([&] { return !FForm->MapOpen(); }));
    EXPECT_FALSE(FForm->MapReady());
    EXPECT_EQ(FForm->ScriptGate(), nullptr);
    EXPECT_TRUE(FForm->OpenMapButton()->isEnabled());
    EXPECT_TRUE(FForm->StatusText().startsWith(QString::fromUtf8(c.message))) << FForm->StatusText().toStdString();
    // Nothing of it is left: a hung program is killed, and its web processes end with it.
    EXPECT_TRUE(WaitWithDeletes([] { return LiveDescendants() == 0; })) << LiveDescendants() << " processes left";

    FForm->PosChanged(QStringLiteral("36.5000"), QStringLiteral("138.5000"));
    ASSERT_TRUE(TPersonDriver::ClickButton(FForm->OpenMapButton()));
    ASSERT_TRUE(WaitUntil([&] { return FForm->MapReady(); }, std::chrono::seconds(60)));
    EXPECT_TRUE(FForm->StatusText().isEmpty()) << FForm->StatusText().toStdString();
    EXPECT_EQ(Eval(QStringLiteral("marker.getLatLng().lat.toFixed(4)")), QStringLiteral("36.5000"));
    FForm->FreeBrowser();
    ASSERT_TRUE(WaitWithDeletes([] { return LiveDescendants() == 0; }));
  }
}

// The tab left while the map program is still starting: it is told to end, ends,
// leaves nothing behind and says nothing; the map opens normally afterwards. The
// offline map can be ready within a few hundred milliseconds on a fast machine, so
// the later case leaves while Chromium is still coming up.
TEST_F(MapPageTest, LeavingThePageWhileTheMapStartsEndsItQuietly) {
  for (int delayMs : {0, 100}) {
    SCOPED_TRACE(delayMs);
    QPointer<TMapProcess> map;
    FForm->OpenMapClicked();
    map = FForm->WebBrowser();
    ASSERT_NE(map, nullptr);
    QTest::qWait(delayMs);
    EXPECT_FALSE(FForm->MapReady());
    FForm->MenuClicked(TBasicOptionsForm::TTab::Basic);
    EXPECT_FALSE(FForm->MapOpen());
    EXPECT_TRUE(WaitWithDeletes([&] { return map.isNull(); }));
    EXPECT_TRUE(WaitWithDeletes([] { return LiveDescendants() == 0; })) << LiveDescendants() << " processes left";
    EXPECT_TRUE(FForm->StatusText().isEmpty()) << FForm->StatusText().toStdString();
    EXPECT_TRUE(FForm->OpenMapButton()->isEnabled());
    FForm->MenuClicked(TBasicOptionsForm::TTab::Location);
  }
  ASSERT_TRUE(OpenMap());
  EXPECT_TRUE(GridAt("35.6896", "139.6922"));
}

TEST(MapProgramMissingTest, AMissingMapProgramIsSaidAndThePageStaysUsable) {
  TTempAppFolder folder;
  TOptions options{folder.Folders()};
  TBasicOptionsHost host;
  host.SetOptionsEditing = [](bool) {};
  host.MapProgram = folder.Path() + QStringLiteral("/no-such-map-program");
  TBasicOptionsForm form(options, folder.Clock(), folder.Closing(), std::move(host));
  form.resize(320, 560);
  form.show();
  form.MenuClicked(TBasicOptionsForm::TTab::Location);
  ASSERT_TRUE(TPersonDriver::ClickButton(form.OpenMapButton()));
  ASSERT_TRUE(WaitWithDeletes([&] { return !form.MapOpen(); }));
  EXPECT_TRUE(form.StatusText().contains(QStringLiteral("起動できませんでした"))) << form.StatusText().toStdString();
  EXPECT_TRUE(form.OpenMapButton()->isEnabled());
}

// For an ordinary user Chromium's sandbox is on: the web processes of the map run
// under a system-call filter. (As the administrator it is off, and the map program
// says so; the tests run the map program as "nobody" to see the normal case.)
TEST(MapProgramTest, ForAnOrdinaryUserTheWebProcessesRunInChromiumsSandbox) {
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const bool root = geteuid() == 0;
  const uid_t nobody = 65534;
  const QString program = home.filePath(QStringLiteral("kelvor-mapview"));
  ASSERT_TRUE(QFile::copy(TMapProcess::DefaultProgram(), program));
  if (root) {
    ASSERT_EQ(::chown(qPrintable(home.path()), nobody, nobody), 0);
    ASSERT_EQ(::chmod(qPrintable(home.path()), 0755), 0);
  }
  auto asUser = [root, nobody] {
    if (root && (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)) ::_exit(126);
  };
  // Without user namespaces Chromium has no sandbox to offer here.
  QProcess probe;
  probe.setChildProcessModifier(asUser);
  probe.start(QStringLiteral("unshare"), {QStringLiteral("-U"), QStringLiteral("true")});
  if (!probe.waitForFinished(10000) || probe.exitCode() != 0) GTEST_SKIP() << "no user namespaces here";

  QProcess map;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), home.path());
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
  env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu"));
  map.setProcessEnvironment(env);
  map.setChildProcessModifier(asUser);
  map.start(program, {QStringLiteral("--page"), QStringLiteral("qrc:/map/index.html?offline=1"), QStringLiteral("--mode"),
                      QStringLiteral("tool")});
  ASSERT_TRUE(map.waitForStarted(10000));
  map.write(EncodeEdgeLink(QStringLiteral("show"), QStringLiteral("0 0 320 400")));
  TEdgeLinkReader reader;
  QStringList said;
  const bool loaded = WaitUntil([&] {
    for (const TEdgeLinkMessage& m : reader.Feed(map.readAllStandardOutput())) said << m.Verb + u' ' + m.Text;
    return said.contains(QStringLiteral("message vantor:MapLoaded()"));
  }, std::chrono::seconds(60));
  // The web processes below the map program, and their filters (2: a seccomp filter).
  QStringList filters;
  for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!cmdline.open(QIODevice::ReadOnly) || !cmdline.readAll().contains("QtWebEngineProcess")) continue;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) continue;
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("Seccomp:")) filters << QString::fromLatin1(line.mid(8).trimmed());
  }
  map.write(EncodeEdgeLink(QStringLiteral("quit")));
  map.waitForFinished(20000);
  ASSERT_TRUE(loaded) << said.join(u'|').toStdString();
  EXPECT_TRUE(filters.contains(QStringLiteral("2"))) << filters.join(u',').toStdString();
  // Only the administrator is told that the sandbox is off.
  EXPECT_TRUE(said.filter(QStringLiteral("note ")).isEmpty()) << said.join(u'|').toStdString();
}
