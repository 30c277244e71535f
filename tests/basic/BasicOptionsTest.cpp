/*
 * Drives the settings page through its click handlers and reads back its widgets, the stored
 * options and the requests that local HTTP servers received. The fixture supplies a temporary
 * folder, options, area tables and a page wired to a local amplification service whose answer a
 * test can swap. Most tests follow one path: store known options, open a tab, change something,
 * then check that values reach the options only through Apply. Lookups and test sends finish
 * asynchronously, so those tests wait for the page before they check.
 */
#include "DateTimeUtils.h"
#include "FcmSender.h"
#include "TAreaCodeLocation.h"
#include "TBasicOptionsForm.h"
#include "THttpTestServer.h"
#include "TOptions.h"
#include "TOptionsEEW.h"
#include "TOptionsJmaEqInfo.h"
#include "TOptionsKyoshinBasic.h"
#include "TOptionsLocation.h"
#include "TOptionsNotification.h"
#include "TLayoutCheck.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <QTcpServer>
#include <QToolButton>

// The basic settings page without its web map: the tabs, pending changes, the
// address and amplification lookup against a local J-SHIS stand-in, the test send
// against a local push endpoint.

namespace {

// `closeWithoutAnswer` stands for a connection that breaks off; the status and body passed with it
// then do not matter to the tests.
THttpTestServer::TResponse Answer(int status, const QByteArray& body, bool closeWithoutAnswer = false) {
  THttpTestServer::TResponse r;
  r.Status = status;
  r.ContentType = "application/xml";
  r.Body = body;
  r.CloseWithoutAnswer = closeWithoutAnswer;
  return r;
}

// The member order is part of the setup: the folder comes before the options built from it, the
// canned response before the server that returns it, and the page last. Destruction runs in
// reverse, so the page goes while everything it refers to still exists.
class BasicOptionsTest : public ::testing::Test {
 protected:
  // The host callbacks capture the fixture, which outlives the page. FEditing records the last
  // editing state the page reported, so tests can see when the rest of the program would be told
  // of pending changes.
  BasicOptionsTest() {
    TBasicOptionsHost host;
    host.SetOptionsEditing = [this](bool on) { FEditing = on; };
    host.AreaCodeLocation = [this] { return &FLocation; };
    host.CurrentLocation = [] { return TPointF{139.7f, 35.6f}; };
    host.JshisBaseUrl = FJshis.BaseUrl();
    FForm = std::make_unique<TBasicOptionsForm>(FOptions, FFolder.Clock(), FFolder.Closing(), std::move(host));
  }

  // Puts `arv` into the ARV element, the figure that later appears in grid row 6; the neighbouring
  // AVS value of 300 must not be picked up in its place.
  static QByteArray MeshAnswer(const char* arv) {
    return QByteArray("<?xml version=\"1.0\"?><wfs:FeatureCollection><gml:featureMember><jshis:Mesh>"
                      "<jshis:ARV>") + arv + "</jshis:ARV><jshis:AVS>300</jshis:AVS></jshis:Mesh>"
                      "</gml:featureMember></wfs:FeatureCollection>";
  }

  // Fills in the address and presses "情報取得"; false when no answer came in time.
  bool Info(const QString& address) {
    // The position is not set here, so a test calls PosChanged first if it matters. When the page
    // refuses the input it is never busy, and the wait succeeds at once; true therefore does not
    // mean that a request was sent.
    FForm->AddressEdit()->setText(address);
    FForm->InfoClicked();
    return WaitUntil([&] { return !FForm->InfoBusy(); });
  }

  TTempAppFolder FFolder;
  THttpTestServer::TResponse FMeshResponse = Answer(200, MeshAnswer("1.87"));
  // The handler reads FMeshResponse anew for each request, so assigning to it changes the next
  // answer without restarting the server.
  THttpTestServer FJshis{[this](const THttpTestServer::TRequest&) { return FMeshResponse; }};
  TOptions FOptions{FFolder.Folders()};
  TAreaCodeLocation FLocation;
  bool FEditing = false;
  std::unique_ptr<TBasicOptionsForm> FForm;
};

}  // namespace

// The wave boxes combine two options each: the P wave has fill on but focus off and shows "いいえ",
// the S wave has both on and shows "はい".
TEST_F(BasicOptionsTest, LoadingShowsYahooAndBothFillSettingsAndApplyStoresThem) {
  // The stored source is 0, yet the page shows Yahoo in a disabled group, and Apply then stores 1.
  // Starting from another value is what makes that write visible.
  FOptions.KyoshinBasic().SetDataSource(0);
  FOptions.EEW().SetPWaveFill(true);
  FOptions.EEW().SetPWaveFillFocusOnOuter(false);
  FOptions.EEW().SetSWaveFill(true);
  FOptions.EEW().SetSWaveFillFocusOnOuter(true);
  FOptions.JmaEqInfo().SetInterval(120);
  FOptions.JmaEqInfo().SetGetCount(2);
  FForm->MenuClicked(TBasicOptionsForm::TTab::Basic);
  EXPECT_EQ(FForm->DataSourceBox()->currentText(), QStringLiteral("Yahoo"));
  EXPECT_FALSE(FForm->DataSourceBox()->parentWidget()->isEnabled());
  EXPECT_EQ(FForm->PWaveBox()->text(), QStringLiteral("いいえ"));
  EXPECT_EQ(FForm->SWaveBox()->text(), QStringLiteral("はい"));
  EXPECT_EQ(FForm->IntervalBox()->value(), 120);
  EXPECT_EQ(FForm->CountBox()->currentIndex(), 2);
  EXPECT_FALSE(FForm->Pending());

  FForm->PWaveBox()->setChecked(true);
  EXPECT_EQ(FForm->PWaveBox()->text(), QStringLiteral("はい"));
  EXPECT_TRUE(FForm->Pending());
  // One change must do four things together: mark the page pending, report editing to the host,
  // lock the menu and enable Apply. The checks after Apply look for the reverse.
  EXPECT_TRUE(FEditing);
  EXPECT_FALSE(FForm->MenuBar()->isEnabled());
  EXPECT_TRUE(FForm->ApplyButton()->isEnabled());
  FForm->IntervalBox()->setValue(300);
  FForm->ApplyClicked();
  EXPECT_FALSE(FForm->Pending());
  EXPECT_FALSE(FEditing);
  EXPECT_TRUE(FForm->MenuBar()->isEnabled());
  EXPECT_EQ(FOptions.KyoshinBasic().DataSource(), 1);
  // Ticking the single P-wave box has to leave both options true, although only the focus was
  // false before.
  EXPECT_TRUE(FOptions.EEW().PWaveFill());
  EXPECT_TRUE(FOptions.EEW().PWaveFillFocusOnOuter());
  EXPECT_EQ(FOptions.JmaEqInfo().Interval(), 300);
  // A second Apply without a change does nothing (its icon is inactive).
  FOptions.JmaEqInfo().SetInterval(60);
  // The page still shows 300 while the option now holds 60, so an Apply that wrote regardless
  // would put 300 back and be noticed.
  FForm->ApplyClicked();
  EXPECT_EQ(FOptions.JmaEqInfo().Interval(), 60);
}

TEST_F(BasicOptionsTest, PendingChangesLockTheMenuUntilCancelAndCancelShowsTheStoredValues) {
  const int stored = FOptions.KyoshinBasic().SpotSize();
  // The modulo picks another valid index whatever is stored: 0 becomes 1, and 2 wraps round to 0.
  // Selecting the same index would not count as a change.
  FForm->SpotSizeBox()->setCurrentIndex((stored + 1) % 3);
  ASSERT_TRUE(FForm->Pending());
  // Clicking the menu while changes are pending is ignored rather than queued: the tab stays on
  // Basic, and after Cancel a second click is needed to get to Location.
  FForm->MenuClicked(TBasicOptionsForm::TTab::Location);
  EXPECT_EQ(FForm->Tab(), TBasicOptionsForm::TTab::Basic);
  FForm->CancelClicked();
  EXPECT_FALSE(FForm->Pending());
  EXPECT_EQ(FForm->SpotSizeBox()->currentIndex(), stored);
  EXPECT_EQ(FOptions.KyoshinBasic().SpotSize(), stored);
  FForm->MenuClicked(TBasicOptionsForm::TTab::Location);
  EXPECT_EQ(FForm->Tab(), TBasicOptionsForm::TTab::Location);
}

// Default only fills the widgets. The stored 590 has to survive until Apply, which is then
// expected to write the default interval.
TEST_F(BasicOptionsTest, DefaultShowsTheDefaultsAndStoresNothingUntilApply) {
  FOptions.JmaEqInfo().SetInterval(590);
  FForm->MenuClicked(TBasicOptionsForm::TTab::Basic);
  FForm->DefaultClicked();
  EXPECT_TRUE(FForm->Pending());
  EXPECT_EQ(FForm->IntervalBox()->value(), FOptions.JmaEqInfo().DefaultInterval());
  EXPECT_EQ(FForm->PWaveBox()->isChecked(), FOptions.EEW().DefaultPWaveFillFocusOnOuter());
  EXPECT_EQ(FOptions.JmaEqInfo().Interval(), 590);
  FForm->ApplyClicked();
  EXPECT_EQ(FOptions.JmaEqInfo().Interval(), FOptions.JmaEqInfo().DefaultInterval());
}

// Grid rows are latitude, longitude, area name, area code, prefecture, city and amplification
// factor, numbered 0 to 6. Positions are shown with four decimals and the factor with two, so
// 34.12345 appears as 34.1235.
TEST_F(BasicOptionsTest, LocationGridShowsTheSettingsAndMarkerMovesDoNotMakeChangesPending) {
  FOptions.Location().SetLatitude(34.12345f);
  FOptions.Location().SetLongitude(135.5f);
  FOptions.Location().SetAmpFactor(1.5f);
  FForm->MenuClicked(TBasicOptionsForm::TTab::Location);
  EXPECT_EQ(FForm->GridText(0), QStringLiteral("34.1235"));
  EXPECT_EQ(FForm->GridText(1), QStringLiteral("135.5000"));
  EXPECT_EQ(FForm->GridText(6), QStringLiteral("1.50"));
  FForm->PosChanged(QStringLiteral("35.0001"), QStringLiteral("137.0002"));
  EXPECT_EQ(FForm->GridText(0), QStringLiteral("35.0001"));
  EXPECT_EQ(FForm->GridText(1), QStringLiteral("137.0002"));
  FForm->PosChanged(QString(), QStringLiteral("1"));  // half a position is no position
  EXPECT_EQ(FForm->GridText(1), QStringLiteral("137.0002"));
  EXPECT_FALSE(FForm->Pending());
  // With nothing pending Apply stores nothing, so the option keeps 34.12345 although the grid
  // shows the marker's 35.0001.
  FForm->ApplyClicked();
  EXPECT_FLOAT_EQ(FOptions.Location().Latitude(), 34.12345f);
}

// The area, prefecture and city come from the address and the tables, the factor from the service.
// Only a finished lookup makes the page pending, and Apply then stores position and names
// together.
TEST_F(BasicOptionsTest, InfoFillsAreaAndAmplificationFromTheServiceAndApplyStoresTheLocation) {
  FForm->MenuClicked(TBasicOptionsForm::TTab::Location);
  FForm->PosChanged(QStringLiteral("34.9500"), QStringLiteral("137.0800"));
  ASSERT_TRUE(Info(QStringLiteral("愛知県安城市桜井町")));
  EXPECT_EQ(FForm->GridText(2), QStringLiteral("愛知県西部"));
  EXPECT_EQ(FForm->GridText(3), QStringLiteral("451"));
  EXPECT_EQ(FForm->GridText(4), QStringLiteral("愛知県"));
  EXPECT_EQ(FForm->GridText(5), QStringLiteral("安城市"));
  EXPECT_EQ(FForm->GridText(6), QStringLiteral("1.87"));
  EXPECT_TRUE(FForm->Pending());
  ASSERT_EQ(FJshis.RequestCount(), 1);
  EXPECT_EQ(FJshis.Requests()[0].Path, "/map/api/sstrct/V3/meshinfo.gml");
  // Longitude comes first in the query, and trailing zeros are gone: the grid text 137.0800 is
  // sent as 137.08.
  EXPECT_EQ(FJshis.Requests()[0].Query, "position=137.08,34.95&epsg=4326");
  FForm->ApplyClicked();
  EXPECT_FALSE(FForm->Pending());
  const TOptionsLocation& loc = FOptions.Location();
  EXPECT_FLOAT_EQ(loc.Latitude(), 34.95f);
  EXPECT_FLOAT_EQ(loc.Longitude(), 137.08f);
  EXPECT_EQ(loc.AreaName(), QStringLiteral("愛知県西部"));
  EXPECT_EQ(loc.AreaCode(), 451);
  EXPECT_EQ(loc.Prefecture(), QStringLiteral("愛知県"));
  EXPECT_EQ(loc.City(), QStringLiteral("安城市"));
  EXPECT_FLOAT_EQ(loc.AmpFactor(), 1.87f);
}

// Offline the service cannot answer: the factor is taken as 1, the area and the names
// come from the built-in tables and the location can be applied.
TEST_F(BasicOptionsTest, AFailingServiceGivesFactorOneWithTheAreaFromTheTablesAndMakesThePagePending) {
  // Three kinds of failure, two error statuses and a connection closed without an answer, must all
  // end in the same grid. The name labels the failing round in the test output.
  const struct {
    const char* name;
    THttpTestServer::TResponse response;
  } failures[] = {{"404", Answer(404, "not found")}, {"500", Answer(500, "error")}, {"closed", Answer(200, {}, true)}};
  FForm->MenuClicked(TBasicOptionsForm::TTab::Location);
  for (const auto& f : failures) {
    SCOPED_TRACE(f.name);
    // Each round leaves the page pending. Cancelling first makes the later check prove that this
    // round's lookup set the flag, and it must come before PosChanged because Cancel brings the
    // stored values back.
    FForm->CancelClicked();
    ASSERT_FALSE(FForm->Pending());
    FMeshResponse = f.response;
    FForm->PosChanged(QStringLiteral("34.9436"), QStringLiteral("137.0719"));
    ASSERT_TRUE(Info(QStringLiteral("愛知県安城市桜井町")));
    const QStringList expected{QStringLiteral("34.9436"), QStringLiteral("137.0719"), QStringLiteral("愛知県西部"),
                               QStringLiteral("451"),     QStringLiteral("愛知県"),   QStringLiteral("安城市"),
                               QStringLiteral("1.00")};
    for (int r = 0; r < 7; ++r) EXPECT_EQ(FForm->GridText(r), expected[r]) << r;
    EXPECT_TRUE(FForm->Pending());
    EXPECT_TRUE(FForm->ApplyButton()->isEnabled());
    // The fallback is not silent: the status has to tell that the factor could not be fetched,
    // even though the location can be applied.
    EXPECT_TRUE(FForm->StatusText().contains(QStringLiteral("地盤増幅率を取得できませんでした")));
  }
  FForm->ApplyClicked();
  EXPECT_EQ(FOptions.Location().AreaCode(), 451);
  EXPECT_EQ(FOptions.Location().City(), QStringLiteral("安城市"));
  EXPECT_FLOAT_EQ(FOptions.Location().AmpFactor(), 1.0f);
  // An answer without the value is an answer: the factor is 1, the area is filled in.
  FMeshResponse = Answer(200, "<jshis:Mesh/>");
  ASSERT_TRUE(Info(QStringLiteral("東京都葛飾区")));
  EXPECT_EQ(FForm->GridText(3), QStringLiteral("350"));
  EXPECT_EQ(FForm->GridText(6), QStringLiteral("1.00"));
  // The note of the earlier failures must be gone as well, since this time the service did answer.
  EXPECT_TRUE(FForm->StatusText().isEmpty());
}

// The service's address points at a port where nothing listens, as on a machine without a network.
TEST_F(BasicOptionsTest, WithNoServiceAtAllTheLocationIsSetFromTheTablesWithFactorOne) {
  // Listening without a port number lets the system choose a free one; closing the socket again
  // leaves a port that should refuse connections.
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
  const quint16 closedPort = probe.serverPort();
  probe.close();
  // A page of its own is needed, because the service address is handed over when the page is
  // constructed. The callbacks left unset here are the editing report and the current location.
  TBasicOptionsHost host;
  host.AreaCodeLocation = [this] { return &FLocation; };
  host.JshisBaseUrl = QStringLiteral("http://127.0.0.1:%1").arg(closedPort);
  TBasicOptionsForm form(FOptions, FFolder.Clock(), FFolder.Closing(), std::move(host));
  form.MenuClicked(TBasicOptionsForm::TTab::Location);
  form.PosChanged(QStringLiteral("35.7533"), QStringLiteral("139.8557"));
  form.AddressEdit()->setText(QStringLiteral("東京都葛飾区"));
  form.InfoClicked();
  ASSERT_TRUE(WaitUntil([&] { return !form.InfoBusy(); }));
  EXPECT_EQ(form.GridText(2), QStringLiteral("東京都２３区"));
  EXPECT_EQ(form.GridText(3), QStringLiteral("350"));
  EXPECT_EQ(form.GridText(4), QStringLiteral("東京都"));
  EXPECT_EQ(form.GridText(5), QStringLiteral("葛飾区"));
  EXPECT_EQ(form.GridText(6), QStringLiteral("1.00"));
  // Asserted rather than expected: with Apply inactive the click would do nothing, and the checks
  // below would fail without showing why.
  ASSERT_TRUE(form.ApplyButton()->isEnabled());
  form.ApplyClicked();
  EXPECT_FALSE(form.Pending());
  EXPECT_FLOAT_EQ(FOptions.Location().Latitude(), 35.7533f);
  EXPECT_EQ(FOptions.Location().City(), QStringLiteral("葛飾区"));
}

// Covers an empty address, then an address with a latitude that is not a number. Neither may reach
// the server or make the page pending.
TEST_F(BasicOptionsTest, InfoWithoutAnAddressOrWithABadPositionAsksNothing) {
  FForm->MenuClicked(TBasicOptionsForm::TTab::Location);
  ASSERT_TRUE(Info(QString()));
  FForm->PosChanged(QStringLiteral("abc"), QStringLiteral("137"));
  ASSERT_TRUE(Info(QStringLiteral("愛知県安城市")));
  EXPECT_EQ(FJshis.RequestCount(), 0);
  EXPECT_FALSE(FForm->Pending());
  // The two refused lookups together leave exactly one line in the error log.
  EXPECT_EQ(ReadLines(FFolder.FilePath(QStringLiteral("KelvorError.log")))
                .filter(QStringLiteral("TBasicOptionsForm.SpeedButton17Click:"))
                .size(),
            1);
}

TEST_F(BasicOptionsTest, DefaultAndCancelOnTheLocationTabAndABadRowStopsApplyWithoutStoringAnything) {
  FForm->MenuClicked(TBasicOptionsForm::TTab::Location);
  FForm->DefaultClicked();
  EXPECT_TRUE(FForm->Pending());
  const QStringList defaults{QStringLiteral("35.6896"), QStringLiteral("139.6922"), QStringLiteral("東京都２３区"),
                             QStringLiteral("350"),     QStringLiteral("東京都"),   QStringLiteral("新宿区"),
                             QStringLiteral("1.44")};
  for (int r = 0; r < 7; ++r) EXPECT_EQ(FForm->GridText(r), defaults[r]) << r;
  FForm->CancelClicked();
  EXPECT_FALSE(FForm->Pending());

  // Stored after Cancel and different from the default's 350, so that the check at the end can
  // tell whether the failed Apply wrote the area code.
  FOptions.Location().SetAreaCode(451);
  FForm->DefaultClicked();
  // One unreadable row blocks the whole Apply: the rows that are fine are not stored either, the
  // page stays pending and the status gives a reason.
  FForm->PosChanged(QStringLiteral("35.x"), QStringLiteral("139.0"));
  FForm->ApplyClicked();
  EXPECT_TRUE(FForm->Pending());
  EXPECT_EQ(FOptions.Location().AreaCode(), 451);
  EXPECT_FALSE(FForm->StatusText().isEmpty());
}

// The country name and the postal code are dropped whichever comes first. The last case has no
// space in it, and the expected result is then empty, not the unshortened answer.
TEST_F(BasicOptionsTest, ReverseGeocodingAnswerGivesTheAddressAlone) {
  const struct {
    const char *answer, *address;
  } cases[] = {{"日本、〒160-0023 東京都新宿区西新宿", "東京都新宿区西新宿"},
               {"日本、 愛知県安城市", "愛知県安城市"},
               {"〒160-0023 日本、東京都新宿区", "東京都新宿区"},
               {"日本、東京都新宿区", ""}};
  for (const auto& c : cases)
    EXPECT_EQ(TBasicOptionsForm::AddressFromAnswer(QString::fromUtf8(c.answer)), QString::fromUtf8(c.address)) << c.answer;
}

// Without an open map each of these handlers has to return quietly; the unchanged address shows
// that reverse geocoding wrote nothing into the field.
TEST_F(BasicOptionsTest, MapButtonsDoNothingWhileNoMapIsOpen) {
  FForm->MenuClicked(TBasicOptionsForm::TTab::Location);
  FForm->AddressEdit()->setText(QStringLiteral("東京都"));
  FForm->SearchClicked();
  FForm->ReverseGeocodeClicked();
  FForm->CenterMarkerClicked();
  FForm->MapToMarkerClicked();
  FForm->CurrentLocationClicked();
  EXPECT_EQ(FForm->ScriptGate(), nullptr);
  EXPECT_FALSE(FForm->MapOpen());
  EXPECT_EQ(FForm->AddressEdit()->text(), QStringLiteral("東京都"));
}

TEST_F(BasicOptionsTest, TestSendPostsTitleWithTheTimeAndTheSampleBodyAndKeepsAHistory) {
  QList<QByteArray> bodies;
  // The first request is accepted and any later one refused, decided by the number of bodies
  // collected so far. That list is declared before the server because the handler writes into it.
  THttpTestServer push([&](const THttpTestServer::TRequest& r) {
    bodies << r.Body;
    return bodies.size() == 1 ? Answer(200, "{\"message_id\":1}") : Answer(401, "Unauthorized");
  });
  TOptionsNotification& n = FOptions.Notification();
  n.SetSendUrl(push.BaseUrl() + QStringLiteral("/fcm/send"));
  n.SetServerKey(QStringLiteral("KEY"));
  // The stored target is the device, and its token carries blanks on purpose: the request must
  // contain it trimmed.
  n.SetToTopic(false);
  n.SetToDeviceToken(QStringLiteral("  TOKEN1  "));
  n.SetTopic(QStringLiteral("KelvorDrill"));
  FForm->MenuClicked(TBasicOptionsForm::TTab::Notification);
  EXPECT_FALSE(FForm->BottomBar()->isVisible() && FForm->isVisible());
  EXPECT_TRUE(FForm->ToDeviceRadio()->isChecked());
  // The offset is the wanted time less the system time, so the page's clock reads 07:08:09 and
  // runs on from there. The title is therefore compared only up to the minute, as the seconds may
  // have advanced.
  FFolder.Clock().SetOffset(EncodeDateTime(2031, 5, 6, 7, 8, 9) - SystemNow());  // a known synchronised time

  FForm->TestSendClicked();
  // Each answer adds one header line with two groups of dashes, so 2 means the first send is done
  // and 4 the second. Waiting in between keeps the order of the bodies fixed.
  ASSERT_TRUE(WaitUntil([&] { return FForm->History().count(QStringLiteral("----")) >= 2; }));
  FForm->ToTopicRadio()->setChecked(true);
  FForm->TestSendClicked();
  ASSERT_TRUE(WaitUntil([&] { return FForm->History().count(QStringLiteral("----")) >= 4; }));

  ASSERT_EQ(bodies.size(), 2);
  const QJsonObject first = QJsonDocument::fromJson(bodies[0]).object();
  const QJsonObject note = first.value(QStringLiteral("notification")).toObject();
  // The time as a real warning's message gives it.
  EXPECT_TRUE(note.value(QStringLiteral("title")).toString().startsWith(QStringLiteral("緊急地震速報 07:08:")));
  EXPECT_EQ(note.value(QStringLiteral("body")).toString(), QStringLiteral("M5.6 千葉県北西部 10km"));
  EXPECT_EQ(first.value(QStringLiteral("to")).toString(), QStringLiteral("TOKEN1"));
  const QJsonObject second = QJsonDocument::fromJson(bodies[1]).object();
  // A topic message is addressed by a condition and must not carry a "to" member as well.
  EXPECT_FALSE(second.contains(QStringLiteral("to")));
  EXPECT_EQ(second.value(QStringLiteral("condition")).toString(), QStringLiteral("'KelvorDrill' in topics"));
  // A refused send is recorded just like an accepted one, with its status and body, and the older
  // entry stays on top.
  EXPECT_EQ(FForm->History(), QStringLiteral("---- 200 ----\n{\"message_id\":1}\n\n---- 401 ----\nUnauthorized\n"));
  EXPECT_EQ(n.ToTopic(), false);  // the radio buttons choose the target, they are not stored
}

// This tab works without Apply: the switch writes its option when toggled, the token when its own
// save button is pressed. The switch starts from false so that checking it is a real change.
TEST_F(BasicOptionsTest, SwitchIsStoredAtOnceAndTheTokenTrimmedOnSave) {
  FOptions.Notification().SetSendEnabled(false);
  FForm->MenuClicked(TBasicOptionsForm::TTab::Notification);
  FForm->SendSwitch()->setChecked(true);
  EXPECT_TRUE(FOptions.Notification().SendEnabled());
  FForm->TokenEdit()->setPlainText(QStringLiteral("  abc:def \n"));
  FForm->SaveTokenClicked();
  EXPECT_EQ(FOptions.Notification().ToDeviceToken(), QStringLiteral("abc:def"));
}

// The test send fills the templates as a real warning's message does (the time as hh:nn:ss).
TEST(BasicOptionsTemplatesTest, TemplatesReplaceTheFirstPlaceholderWhateverItsCase) {
  // Single-digit parts are chosen to show the zero padding: 3, 4 and 5 become 03:04:05.
  const TDateTime t = EncodeDateTime(2026, 1, 2, 3, 4, 5);
  EXPECT_EQ(TBasicOptionsForm::TestTitle(QStringLiteral("緊急地震速報 %Time%"), t),
            QStringLiteral("緊急地震速報 03:04:05"));
  // Just the first placeholder is replaced, in any mix of case, so the second %time% stays in the
  // text. The body template behaves alike for its repeated %Depth%.
  EXPECT_EQ(TBasicOptionsForm::TestTitle(QStringLiteral("%TIME%/%time%"), t), QStringLiteral("03:04:05/%time%"));
  EXPECT_EQ(TBasicOptionsForm::TestBody(QStringLiteral("M%magnitude% %EPICENTER% %Depth% %Depth%")),
            QStringLiteral("M5.6 千葉県北西部 10km %Depth%"));
}

// The page as a person sees it in the default window (320 × 600 less the window's title
// and the page header): no control squashed below what it needs, none lying over another.
TEST_F(BasicOptionsTest, EveryTabFitsTheNarrowWindowWithoutCutOrOverlappingControls) {
  FForm->resize(320, 520);
  FForm->show();
  // The page has to be really on screen first, since controls of a hidden window may not have
  // their final geometry yet.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(FForm.get()));
  for (const auto tab : {TBasicOptionsForm::TTab::Basic, TBasicOptionsForm::TTab::Location,
                         TBasicOptionsForm::TTab::Notification}) {
    FForm->MenuClicked(tab);
    // Switching tabs can leave layout work in the event queue; it must be done before positions
    // are measured, or the old geometry would be judged.
    QCoreApplication::processEvents();
    const QStringList findings = TLayoutCheck().Findings(FForm.get());
    EXPECT_TRUE(findings.isEmpty()) << int(tab) << ": " << findings.join(u'\n').toStdString();
  }
  // With a lookup's note shown under the map buttons as well.
  FForm->MenuClicked(TBasicOptionsForm::TTab::Location);
  // The failing answer is used to make the status note appear, which takes extra height on the
  // tab. The assertion below makes sure the note is there, as the layout check would otherwise
  // repeat the plain case.
  FMeshResponse = Answer(404, "not found");
  ASSERT_TRUE(Info(QStringLiteral("東京都葛飾区")));
  ASSERT_FALSE(FForm->StatusText().isEmpty());
  QCoreApplication::processEvents();
  const QStringList findings = TLayoutCheck().Findings(FForm.get());
  EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
}
