#include "TAreaCodeLocation.h"
#include "TBasicOptionsForm.h"
#include "TEdgeGate.h"
#include "TMapWebView.h"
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
#include <QPushButton>
#include <QTcpServer>
#include <QToolButton>
#include <QTest>
#include <QWebEnginePage>

#include <unistd.h>

// The web map page in a real, headless web view: the page, the gate and the form
// together, offline (the built-in base map and geocoding).

namespace {

// The web engine's helper processes started by this test program.
int WebEngineChildren() {
  int count = 0;
  const QString self = QString::number(getpid());
  for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromUtf8(stat.readAll());
    // pid (comm) state ppid ...
    const qsizetype close = text.lastIndexOf(u')');
    const QStringList rest = text.mid(close + 2).split(u' ');
    if (rest.size() > 1 && rest[1] == self && text.contains(QStringLiteral("QtWebEngine"))) ++count;
  }
  return count;
}

class MapPageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // No graphics card headless; the rest as the program sets it (the web engine starts
    // with the first view, so it is not too late here).
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    PrepareWebEngine();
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
    QString result;
    bool done = false;
    FForm->WebBrowser()->page()->runJavaScript(script, [&](const QVariant& v) {
      result = v.toString();
      done = true;
    });
    WaitUntil([&] { return done; }, std::chrono::seconds(20));
    return result;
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
  FForm->WebBrowser()->MapPage()->OpenOutside = [&](const QUrl& url) { opened << url; };
  Eval(QStringLiteral("window.location.href = 'https://example.com/elsewhere'; 1"));
  ASSERT_TRUE(WaitUntil([&] { return !opened.isEmpty(); }));
  EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://example.com/elsewhere")));
  QTest::qWait(200);
  EXPECT_EQ(FForm->WebBrowser()->url().scheme(), QStringLiteral("qrc"));
  EXPECT_EQ(Eval(QStringLiteral("typeof gotoHere")), QStringLiteral("function"));
}

TEST_F(MapPageTest, LeavingTheTabClosesTheMapAndItsProcessesAndReopeningPlacesTheMarkerAgain) {
  ASSERT_TRUE(OpenMap());
  EXPECT_GT(WebEngineChildren(), 0);
  QPointer<TMapWebView> view = FForm->WebBrowser();
  FForm->MenuClicked(TBasicOptionsForm::TTab::Basic);
  // The view goes once the current event is over, as the event loop would do it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(view.isNull());
  EXPECT_FALSE(FForm->MapOpen());
  EXPECT_FALSE(FForm->MapReady());
  EXPECT_TRUE(FForm->OpenMapButton()->isEnabled());
  EXPECT_TRUE(WaitUntil([] { return WebEngineChildren() == 0; }, std::chrono::seconds(20)))
      << WebEngineChildren() << " web engine processes left";
  FForm->MenuClicked(TBasicOptionsForm::TTab::Location);
  FForm->PosChanged(QStringLiteral("36.0000"), QStringLiteral("138.0000"));
  ASSERT_TRUE(OpenMap());
  EXPECT_TRUE(GridAt("36.0000", "138.0000"));
  EXPECT_EQ(Eval(QStringLiteral("marker.getLatLng().lat.toFixed(4)")), QStringLiteral("36.0000"));
}

TEST(MapPageRulesTest, ThePageMayLoadOnlyItsOwnResourcesAndTheNamedGsiHosts) {
  const QUrl home(QStringLiteral("qrc:/map/index.html"));
  const struct {
    const char* url;
    bool allowed;
  } cases[] = {{"qrc:/map/leaflet/leaflet.js", true},
               {"qrc:/kelvor/MapData", true},
               {"https://cyberjapandata.gsi.go.jp/xyz/pale/10/900/400.png", true},
               {"https://msearch.gsi.go.jp/address-search/AddressSearch?q=x", true},
               {"https://mreversegeocoder.gsi.go.jp/reverse-geocoder/LonLatToAddress?lat=1&lon=2", true},
               {"https://maps.gsi.go.jp/js/muni.js", true},
               {"http://cyberjapandata.gsi.go.jp/xyz/pale/10/900/400.png", false},
               {"https://cyberjapandata.gsi.go.jp.evil.example/x.png", false},
               {"https://example.com/", false},
               {"file:///etc/passwd", false},
               {"javascript:alert(1)", false}};
  for (const auto& c : cases)
    EXPECT_EQ(TMapPage::IsAllowed(QUrl(QString::fromUtf8(c.url)), home), c.allowed) << c.url;
}

TEST_F(MapPageTest, ThePageCanCloseItsOwnMapThroughTheGate) {
  ASSERT_TRUE(OpenMap());
  Eval(QStringLiteral("post('vantor:FreeBrowser()'); 1"));
  ASSERT_TRUE(WaitUntil([&] { return !FForm->MapOpen(); }));
  EXPECT_FALSE(FForm->MapReady());
  EXPECT_EQ(FForm->ScriptGate(), nullptr);
  EXPECT_TRUE(FForm->OpenMapButton()->isEnabled());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(WaitUntil([] { return WebEngineChildren() == 0; }, std::chrono::seconds(20)));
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
