// JMA's EEW warning as P2P地震情報 relays it, through the monitor's one entry for
// the relay's messages: the real warning of 2024-01-16 18:42 (能登半島沖 M5.7, two
// areas) with the feed's report of the same event, without it, cancelled, and read
// back from the relay's history.

#include "KyoshinLayerFixture.h"
#include "P2PMessage.h"
#include "TCityLocator.h"
#include "TEEWLogWriter.h"
#include "TEpisodeRecording.h"
#include "TMonitorRenderer.h"
#include "TSiteListLoader.h"

#include <nlohmann/json.hpp>

#include <QColor>
#include <QPainter>

namespace {

// The relay's message of the real telegram: its body as converted, with the
// members the WebSocket adds.
const char* const NotoWarning = R"({
  "code": 556, "id": "65a64f2f7f0b1c8a40b8e001", "time": "2024/01/16 18:42:26.004",
  "earthquake": {
    "originTime": "2024/01/16 18:42:12", "arrivalTime": "2024/01/16 18:42:16", "condition": "",
    "hypocenter": {"name": "能登半島沖", "reduceName": "能登半島沖", "latitude": 37.3, "longitude": 136.6,
                   "depth": 10, "magnitude": 5.7}
  },
  "issue": {"time": "2024/01/16 18:42:25", "eventId": "20240116184216", "serial": "1"},
  "cancelled": false,
  "areas": [
    {"pref": "石川", "name": "石川県能登", "scaleFrom": 40, "scaleTo": 45, "kindCode": "11", "arrivalTime": null},
    {"pref": "石川", "name": "石川県加賀", "scaleFrom": 30, "scaleTo": 40, "kindCode": "10",
     "arrivalTime": "2024/01/16 18:42:31"}
  ]
})";

const QString EventId = QStringLiteral("20240116184216");

}  // namespace

class JmaWarningTest : public KyoshinLayerTest {
 protected:
  void SetUp() override {
    KyoshinLayerTest::SetUp();
    FOrigin = EncodeDateTime(2024, 1, 16, 18, 42, 12);
    SetClock(FOrigin);
  }
  // The real message, changed by `change` first, read as the client reads it.
  static TP2PMessage Message(const std::function<void(nlohmann::json&)>& change = {}) {
    nlohmann::json j = nlohmann::json::parse(NotoWarning);
    if (change) change(j);
    const std::string text = j.dump();
    const TP2PReadResult read = ReadP2PMessages(QByteArray::fromStdString(text));
    EXPECT_EQ(read.Messages.size(), 1u) << read.Problems.join(u'\n').toStdString();
    return read.Messages.empty() ? TP2PMessage{} : read.Messages.front();
  }
  static TP2PMessage Serial(int serial, bool cancelled = false) {
    return Message([&](nlohmann::json& j) {
      j["issue"]["serial"] = std::to_string(serial);
      j["cancelled"] = cancelled;
    });
  }
  // The message taken `second` seconds after the quake's origin.
  void Take(double second, const TP2PMessage& message, bool fromHistory = false) {
    SetClock(FOrigin + second * OneSecond);
    FLayer->TakeP2P(message, FClock.Now(), fromHistory);
  }
  // The feed's report of the same event.
  TTestReport FeedReport(int no) const {
    TTestReport r = Report(EventId, no);
    r.Name = QStringLiteral("能登半島沖");
    r.Lat = QStringLiteral("N37.3");
    r.Lon = QStringLiteral("E136.6");
    r.Magnitude = QStringLiteral("5.7");
    r.Intensity = QStringLiteral("4");
    return r;
  }
  // A point of the full picture, by latitude and longitude.
  QRgb PixelAt(double lat, double lon) const {
    const TPoint xy = LatLonToMapXY(TPointF{float(lon), float(lat)});
    return FLayer->Bitmap().pixel(xy.X, xy.Y);
  }
  // A feed second with its text, as the fetch threads hand it over `lag` seconds
  // after it; `stamped`: with the time it came, as a live fetch gives it.
  void FeedSecond(int second, double lag = 0.3, bool stamped = false) {
    const TDateTime t = FOrigin + second * OneSecond;
    SetClock(t + lag * OneSecond);
    auto response = std::make_unique<TResponseRec>();
    response->Body = MonitorDocument(t, {});
    InitResponseRec(*response, FLayer->Feed().Decode(response->Body), FClock.Now(), 200);
    response->ReportTime = t;
    if (stamped) response->ArrivedAt = FClock.Now();
    QueuePush(FLayer->Feed().Responses(), std::move(response));
    FLayer->OnTimer();
  }
  int Count(const QStringList& lines, const QString& part) const {
    return int(std::count_if(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(part); }));
  }
};

TEST_F(JmaWarningTest, TheWarningBeforeTheFeedStartsEEWModeListsAndOutlinesItsAreasAndTheFeedsReportJoinsIt) {
  Configure([](TMonitorSnapshot& s) { s.AddToLog = true; });
  Take(14.2, Message());
  ASSERT_TRUE(FLayer->EEWMode());
  ASSERT_FALSE(FHost.SubPanels.empty());
  EXPECT_EQ(FHost.SubPanels.back(), spEEW);
  const TEEWRec shown = LastPanelReport();
  EXPECT_EQ(shown.ReportID, EventId);
  EXPECT_EQ(shown.ReportNo, 1);
  EXPECT_TRUE(shown.IsAlert);
  EXPECT_EQ(shown.Source, TEEWSource::P2P);
  EXPECT_EQ(shown.EpicenterName, QStringLiteral("能登半島沖"));
  EXPECT_FLOAT_EQ(shown.Magnitude, 5.7f);
  EXPECT_EQ(shown.DepthInt, 10);
  EXPECT_EQ(shown.OriginTime, FOrigin);
  EXPECT_FLOAT_EQ(shown.MaxShindoSingle, 4.5f);  // 震度5弱, the strongest area's upper end
  // Fronts from the travel-time table, and a countdown to Tokyo, about 300 km away.
  EXPECT_GT(shown.SWaveRadius, 20.0f);
  EXPECT_GT(shown.PWaveRadius, shown.SWaveRadius);
  EXPECT_GT(shown.ArrivalTime, FClock.Now() + 30 * OneSecond);

  ASSERT_EQ(FHost.WarningAreas.size(), 2u);
  EXPECT_EQ(FHost.WarningAreas[0].Name, QStringLiteral("石川県能登"));
  EXPECT_EQ(FHost.WarningAreas[0].KindCode, QStringLiteral("11"));
  EXPECT_EQ(FHost.WarningAreas[1].Name, QStringLiteral("石川県加賀"));
  EXPECT_EQ(FHost.WarningAreas[1].ArrivalTime, EncodeDateTime(2024, 1, 16, 18, 42, 31));

  // 加賀市 lies in 石川県加賀, beyond the fronts: tinted by the outline's fill. Sapporo is not.
  ASSERT_EQ(TCityLocator().AreaCodeAt(36.30, 136.32), TWarningAreaLayer(TSiteListLoader::LoadAreaCodeList(), TCityLocator()).CodeOf(QStringLiteral("石川県加賀")));
  const QColor inside = QColor::fromRgb(PixelAt(36.30, 136.32));
  EXPECT_GT(inside.red(), inside.blue()) << inside.name().toStdString();
  EXPECT_EQ(PixelAt(43.06, 141.35), FBase.pixel(LatLonToMapXY({141.35f, 43.06f}).X, LatLonToMapXY({141.35f, 43.06f}).Y));

  ASSERT_EQ(FHost.Notifications.size(), 1u);
  EXPECT_EQ(FHost.Notifications[0].first, QStringLiteral("緊急地震速報（警報）"));
  EXPECT_TRUE(FHost.Notifications[0].second.endsWith(QStringLiteral("（P2P地震情報）")));

  // The feed's report of the same event id comes: one event, the feed's, still JMA's warning.
  Process(15, {FeedReport(1)});
  Process(16, {FeedReport(2)});
  ASSERT_TRUE(FLayer->EEWMode());
  const TEEWRec merged = LastPanelReport();
  EXPECT_EQ(merged.ReportID, EventId);
  EXPECT_EQ(merged.ReportNo, 2);
  EXPECT_TRUE(merged.IsAlert);
  EXPECT_EQ(merged.Source, TEEWSource::Feed);
  EXPECT_TRUE(FLayer->Session().Relayed().empty());
  EXPECT_TRUE(FHost.History.empty());  // no second event
  EXPECT_EQ(FHost.Notifications.size(), 1u);  // its first report was the warning's
  EXPECT_EQ(FHost.WarningAreas.size(), 2u);

  const QStringList log = ReadLines(TEEWLogWriter::EEWLogPath(FFolder.Path(), EventId));
  EXPECT_EQ(Count(log, QStringLiteral("Source=P2P地震情報")), 1);
  EXPECT_EQ(Count(log, QStringLiteral("Source=強震モニタ")), 1);  // its number 2; number 1 was not new
}

// Given the window's area shapes, the monitor outlines warned areas with those,
// not with tables of its own read at the warning.
TEST_F(JmaWarningTest, WarnedAreasAreDrawnWithTheShapesTheMonitorIsGiven) {
  int kaga = 0;
  for (const TAreaCodeRec& area : TSiteListLoader::LoadAreaCodeList())
    if (area.AreaName == QStringLiteral("石川県加賀")) kaga = area.AreaCode;
  ASSERT_NE(kaga, 0);
  // 石川県加賀 drawn as a square around Sapporo.
  const TCityLocator shapes({}, {QString::number(kaga) + QStringLiteral(",141.0,42.8,141.7,42.8,141.7,43.3,141.0,43.3")});
  FLayer->SetAreaShapes(&shapes);
  Take(14.2, Message());
  ASSERT_TRUE(FLayer->EEWMode());
  const QColor sapporo = QColor::fromRgb(PixelAt(43.06, 141.35));
  EXPECT_GT(sapporo.red(), sapporo.blue()) << sapporo.name().toStdString();
  EXPECT_EQ(PixelAt(36.30, 136.32), FBase.pixel(LatLonToMapXY({136.32f, 36.30f}).X, LatLonToMapXY({136.32f, 36.30f}).Y));
  FLayer->SetAreaShapes(nullptr);
}

TEST_F(JmaWarningTest, TheWarningsOutlinesAreInTheWindowsViewToo) {
  FHost.Paint = QImage(570, 690, QImage::Format_ARGB32_Premultiplied);
  Process(0, {});
  Take(14.2, Message());
  // The view moved to the epicentre's region; whatever it shows of 石川県 is tinted.
  const QRect view = FLayer->ViewRect();
  const TPoint kaga = LatLonToMapXY({136.32f, 36.30f});
  ASSERT_TRUE(view.contains(kaga.X, kaga.Y));
  const QPoint at((kaga.X - view.x()) * FHost.Paint.width() / view.width(),
                  (kaga.Y - view.y()) * FHost.Paint.height() / view.height());
  const QColor inside = QColor::fromRgb(FHost.Paint.pixel(at));
  EXPECT_GT(inside.red(), inside.blue()) << inside.name().toStdString();
}

TEST_F(JmaWarningTest, ACancelledWarningCancelsAndEEWModeEnds) {
  Take(14.2, Message());
  Process(15, {});
  Take(18, Serial(2, true));
  ASSERT_TRUE(FLayer->EEWMode());
  const TEEWRec cancel = LastPanelReport();
  EXPECT_TRUE(cancel.IsCancel);
  EXPECT_EQ(cancel.ReportNo, 2);
  EXPECT_TRUE(FHost.WarningAreas.empty());
  ASSERT_EQ(FHost.Notifications.size(), 2u);
  EXPECT_EQ(FHost.Notifications[1].first, QStringLiteral("緊急地震速報（取消）"));
  EXPECT_EQ(FHost.Notifications[1].second, QStringLiteral("能登半島沖の緊急地震速報は取り消されました（P2P地震情報）"));
  // Ended as the settings say for a cancel (30 s after it), not held by the S wave.
  Process(40, {});
  EXPECT_TRUE(FLayer->EEWMode());
  Process(50, {});
  EXPECT_FALSE(FLayer->EEWMode());
  EXPECT_EQ(FHost.SubPanels.back(), spJmaList);
  EXPECT_TRUE(FHost.WarningAreas.empty());
}

struct TFromHistoryCase {
  double Second;
  bool FromHistory;
  bool Starts;
};

class JmaWarningAgeTest : public JmaWarningTest, public ::testing::WithParamInterface<TFromHistoryCase> {};

// Tokyo lies about 300 km from the epicentre: its S wave comes some 85 s after the origin.
TEST_P(JmaWarningAgeTest, OnlyAWarningWhoseSWaveCanStillBeOnItsWayStartsEEWMode) {
  const TFromHistoryCase t = GetParam();
  Take(t.Second, Message(), t.FromHistory);
  EXPECT_EQ(FLayer->EEWMode(), t.Starts);
  EXPECT_EQ(!FHost.SubPanels.empty() && FHost.SubPanels.back() == spEEW, t.Starts);
  EXPECT_EQ(Count(LogLines(ltInfo), QStringLiteral("not taken")), t.Starts ? 0 : 1);
  if (!t.Starts) {
    EXPECT_TRUE(FHost.Notifications.empty());
    EXPECT_TRUE(FHost.Sounds.empty());
    EXPECT_TRUE(FHost.WarningAreas.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Ages, JmaWarningAgeTest,
                         ::testing::Values(TFromHistoryCase{14.2, true, true}, TFromHistoryCase{60, true, true},
                                           TFromHistoryCase{150, true, false}, TFromHistoryCase{150, false, true},
                                           TFromHistoryCase{3 * 3600, true, false},
                                           TFromHistoryCase{3 * 3600, false, false}));

TEST_F(JmaWarningTest, AWarningNoFeedReportMatchesIsShownOnItsOwnLoggedOnceAndLastsWhileTheFeedGoesOn) {
  Process(0, {});
  Take(14.2, Message());
  Take(15.5, Serial(2));
  for (int t = 16; t < 60; t += 4) {
    Process(t, {});
    ASSERT_TRUE(FLayer->EEWMode()) << t;
  }
  EXPECT_EQ(LastPanelReport().ReportNo, 2);
  EXPECT_EQ(LastPanelReport().Source, TEEWSource::P2P);
  EXPECT_EQ(Count(LogLines(ltInfo), QStringLiteral("no report of the feed has this event id")), 1);
  // A second warning of the same serial brings nothing new.
  Take(61, Serial(2));
  EXPECT_EQ(Count(LogLines(ltInfo), QStringLiteral("serial 2 after 2")), 1);
  // Over once its S wave has passed Tokyo and the settings' time after its last number.
  for (int t = 60; t < 200; t += 5) Process(t, {});
  EXPECT_FALSE(FLayer->EEWMode());
}

TEST_F(JmaWarningTest, WithTheFeedDownTheWarningAloneLastsUntilItsSWaveHasPassedWhateverTheSettingSays) {
  Process(0, {});
  FLayer->Start();
  // The feed is silent from here on; a short silence setting must not cut the warning short.
  Configure([](TMonitorSnapshot& s) { s.Timings.AfterLastUpdate = 10; });
  Take(14.2, Message());
  ASSERT_TRUE(FLayer->EEWMode());
  for (double t = 20; t <= 100; t += 10) {
    SetClock(FOrigin + t * OneSecond);
    FLayer->OnTimer();
    ASSERT_TRUE(FLayer->EEWMode()) << t;
  }
  EXPECT_TRUE(FLayer->FeedStopped());
  // The countdown ran on without the feed.
  EXPECT_EQ(LastPanelReport().ReportID, EventId);
  SetClock(FOrigin + 200 * OneSecond);
  FLayer->OnTimer();
  EXPECT_FALSE(FLayer->EEWMode());
  FLayer->Stop();
}

TEST_F(JmaWarningTest, TheRecordingKeepsTheWarningAtItsArrivalAndItsReplayPlaysItAsADrill) {
  FeedSecond(0);
  SetClock(FOrigin + 14.2 * OneSecond);
  const TDateTime arrived = FClock.Now();
  FLayer->TakeP2P(Message(), arrived, false);
  for (int t = 15; t < 20; ++t) FeedSecond(t);
  const QString folder = FLayer->Recorder().Folder();
  FLayer.reset();  // the file is closed

  std::vector<TRecording> recordings = EpisodeRecording::List(folder);
  ASSERT_EQ(recordings.size(), 1u);
  const TRecording& r = recordings.front();
  EXPECT_FALSE(r.Damaged) << r.Problem.toStdString();
  EXPECT_EQ(r.Documents.size(), 6u);
  ASSERT_EQ(r.Messages.size(), 1u);
  EXPECT_NEAR((r.Messages[0].Arrived - arrived) * MSecsPerDay, 0.0, 1.0);
  const TP2PReadResult kept = ReadP2PMessages(r.Messages[0].Text);
  ASSERT_EQ(kept.Messages.size(), 1u);
  EXPECT_EQ(std::get<TP2PEEW>(kept.Messages[0].Body).EventId, EventId);
  EXPECT_EQ(std::get<TP2PEEW>(kept.Messages[0].Body).Areas.size(), 2u);

  // Played a day later: the warning comes 14 s into the replay, as a drill.
  FLayer = std::make_unique<TKyoshinLayer>(FHost, FBase, Context(), FeedContext(), false);
  FHost.Notifications.clear();
  FHost.WarningAreas.clear();
  const TDateTime replayStart = FOrigin + 1.0;
  SetClock(replayStart);
  EXPECT_TRUE(FLayer->PlayRecordings(recordings).isEmpty());
  for (double t = 0; t < 13.5; t += 0.5) {
    SetClock(replayStart + t * OneSecond);
    FLayer->OnTimer();
  }
  EXPECT_FALSE(FLayer->EEWMode());
  for (double t = 13.5; t < 16; t += 0.5) {
    SetClock(replayStart + t * OneSecond);
    FLayer->OnTimer();
  }
  ASSERT_TRUE(FLayer->EEWMode());
  const TEEWRec drill = LastPanelReport();
  EXPECT_TRUE(drill.IsTraining);
  EXPECT_TRUE(drill.IsAlert);
  EXPECT_EQ(drill.Source, TEEWSource::P2P);
  EXPECT_NEAR((drill.OriginTime - replayStart) * SecsPerDay, 0.0, 1.0);  // moved with the replay
  EXPECT_EQ(FHost.WarningAreas.size(), 2u);
  EXPECT_TRUE(FHost.Notifications.empty());  // a drill is silent unless asked
  EXPECT_TRUE(FLayer->LiveMemoryAside());
}

// A warning the history brings that the connection missed is news and goes into
// the episode's recording; the same warning read back again is not recorded twice.
TEST_F(JmaWarningTest, AWarningTheHistoryBringsAsNewsIsRecordedOnce) {
  FeedSecond(0);
  Take(14.2, Message(), true);  // its S wave is still on its way to the user
  ASSERT_TRUE(FLayer->EEWMode());
  FeedSecond(15);
  Take(15.5, Message(), true);  // the next read of the history
  Take(15.6, Serial(2), true);  // a newer serial, missed too
  for (int t = 16; t < 20; ++t) FeedSecond(t);
  const QString folder = FLayer->Recorder().Folder();
  FLayer.reset();  // the file is closed

  const std::vector<TRecording> recordings = EpisodeRecording::List(folder);
  ASSERT_EQ(recordings.size(), 1u);
  std::vector<int> serials;
  for (const TRecordedMessage& m : recordings.front().Messages) {
    const TP2PReadResult read = ReadP2PMessages(m.Text);
    ASSERT_EQ(read.Messages.size(), 1u);
    serials.push_back(std::get<TP2PEEW>(read.Messages[0].Body).Serial);
  }
  EXPECT_EQ(serials, (std::vector<int>{1, 2}));
}

// A feed whose seconds come 2.5 s late: the warning is recorded beside the
// document the map showed when it came, so a replay shows them together again.
TEST_F(JmaWarningTest, AMessageIsRecordedBesideTheDocumentShownWhenItCame) {
  for (int t = 0; t <= 11; ++t) FeedSecond(t, 2.5, true);
  Take(14.2, Message());  // the map shows second 11 (it came at 13.5)
  for (int t = 12; t < 18; ++t) FeedSecond(t, 2.5, true);
  const QString folder = FLayer->Recorder().Folder();
  FLayer.reset();
  const std::vector<TRecording> recordings = EpisodeRecording::List(folder);
  ASSERT_EQ(recordings.size(), 1u);
  ASSERT_EQ(recordings.front().Messages.size(), 1u);
  EXPECT_NEAR((recordings.front().Messages[0].Arrived - FOrigin) * SecsPerDay, 14.2 - 2.5, 0.01);
}

TEST(EpisodeRecordingMessages, MessagesRoundTripBetweenDocumentsAndFilesWithoutThemReadAsBefore) {
  const TDateTime t = EncodeDateTime(2024, 1, 16, 18, 42, 20);
  const std::vector<TRecordedDocument> documents{{t, "{\"a\":1}"}, {t + 1 / 86400.0, "{\"a\":2}"}};
  const TDateTime arrived = t + 6.004 / 86400.0;
  QByteArray withMessage = EpisodeRecording::Header(7) + EpisodeRecording::Record(documents[0].Second, documents[0].Body) +
                           EpisodeRecording::MessageRecord(arrived, NotoWarning) +
                           EpisodeRecording::Record(documents[1].Second, documents[1].Body);
  const TRecording r = EpisodeRecording::Parse(withMessage);
  EXPECT_FALSE(r.Damaged) << r.Problem.toStdString();
  EXPECT_EQ(r.SiteListID, 7);
  ASSERT_EQ(r.Documents.size(), 2u);
  EXPECT_EQ(r.Documents[1].Body, documents[1].Body);
  ASSERT_EQ(r.Messages.size(), 1u);
  EXPECT_EQ(r.Messages[0].Text, QByteArray(NotoWarning));
  EXPECT_NEAR((r.Messages[0].Arrived - arrived) * MSecsPerDay, 0.0, 0.5);

  // A file of before: documents only, and nothing else changed.
  const QByteArray before = EpisodeRecording::Header(7) + EpisodeRecording::Record(documents[0].Second, documents[0].Body) +
                            EpisodeRecording::Record(documents[1].Second, documents[1].Body);
  const TRecording old = EpisodeRecording::Parse(before);
  EXPECT_FALSE(old.Damaged);
  EXPECT_EQ(old.Documents.size(), 2u);
  EXPECT_TRUE(old.Messages.empty());

  // A message line that does not read ends the intact part there, as a bad document line does.
  const QByteArray bad = EpisodeRecording::Header(7) + EpisodeRecording::Record(documents[0].Second, documents[0].Body) +
                         QByteArray("P2P 2024011618422 12\n") + EpisodeRecording::Record(documents[1].Second, documents[1].Body);
  const TRecording cut = EpisodeRecording::Parse(bad);
  EXPECT_TRUE(cut.Damaged);
  EXPECT_EQ(cut.Documents.size(), 1u);
  EXPECT_TRUE(cut.Messages.empty());
}

TEST(WarningAreaLayer, DrawsTheNamedAreasOutlinesAndListsNamesThatMatchNone) {
  const TWarningAreaLayer layer(TSiteListLoader::LoadAreaCodeList(), TCityLocator());
  EXPECT_EQ(layer.CodeOf(QStringLiteral("石川県能登")), 390);
  EXPECT_EQ(layer.CodeOf(QStringLiteral("石川県")), 0);
  QStringList unknown;
  const TWarningAreaLayer::TOutlines outlines =
      layer.Outlines({QStringLiteral("石川県加賀"), QStringLiteral("どこにもない地域")}, &unknown);
  EXPECT_EQ(unknown, QStringList{QStringLiteral("どこにもない地域")});
  ASSERT_TRUE(outlines);
  ASSERT_FALSE(outlines->empty());

  // The part of the picture around 石川県, at half size: the fill inside, the base outside.
  const QRect part(420, 340, 200, 200);
  QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
  image.fill(0xFF203040u);
  {
    QPainter p(&image);
    for (const auto layer : {TWarningAreaLayer::TPart::Fill, TWarningAreaLayer::TPart::Outline})
      TWarningAreaLayer::Draw(p, TPictureMapping{part, image.size()}, *outlines, layer);
  }
  const TPoint kaga = LatLonToMapXY({136.32f, 36.30f});
  const QColor inside = QColor::fromRgb(image.pixel((kaga.X - part.x()) / 2, (kaga.Y - part.y()) / 2));
  EXPECT_GT(inside.red(), inside.blue()) << inside.name().toStdString();
  const TPoint noto = LatLonToMapXY({136.9f, 37.35f});  // not asked for: stays as it was
  EXPECT_EQ(image.pixel((noto.X - part.x()) / 2, (noto.Y - part.y()) / 2), 0xFF203040u);
  // The outline itself is drawn in the outline colour somewhere.
  bool stroked = false;
  for (int y = 0; y < image.height() && !stroked; ++y)
    for (int x = 0; x < image.width() && !stroked; ++x)
      stroked = QColor::fromRgb(image.pixel(x, y)).red() > 200;
  EXPECT_TRUE(stroked);
}

// Where sites are dense the marks cover the warned area: its fill lies under
// them, its outline is drawn over them and so still shows where the area ends.
TEST(WarningAreaLayer, TheOutlineShowsOverDenseSiteMarks) {
  const TWarningAreaLayer layer(TSiteListLoader::LoadAreaCodeList(), TCityLocator());
  TMonitorScene scene;
  scene.WarningOutlines = layer.Outlines({QStringLiteral("石川県加賀")});
  ASSERT_TRUE(scene.WarningOutlines && !scene.WarningOutlines->empty());
  TSpotBitmaps spots;
  const int spotSize = 8;
  TMonitorRenderer::InitSpotBitmaps(spots, spotSize);
  const QRect part(420, 340, 200, 200);
  // A mark on every spot of the part, all of the same (green) colour entry.
  for (int y = part.top(); y <= part.bottom() + spotSize; y += spotSize)
    for (int x = part.left(); x <= part.right() + spotSize; x += spotSize) scene.Marks.push_back({{x, y}, 8});
  QImage image(part.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(0xFF203040u);
  {
    QPainter p(&image);
    TMonitorRenderer::DrawScene(p, TPictureMapping{part, image.size()}, QSize(960, 970), scene, spots, spotSize,
                                TMonitorIcons::Load());
  }
  // Every pixel is covered by a mark; the outline's colour still shows along the area's edge.
  int outlined = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = QColor::fromRgb(image.pixel(x, y));
      if (c.red() > 200 && c.green() < 120 && c.blue() < 80) ++outlined;
    }
  EXPECT_GT(outlined, 100);
}

TEST_F(JmaWarningTest, AnAreaMatchingNoSeismicIntensityAreaIsListedNotDrawnAndLoggedOnce) {
  const auto withUnknownArea = [](int serial) {
    return Message([&](nlohmann::json& j) {
      j["issue"]["serial"] = std::to_string(serial);
      j["areas"].push_back({{"pref", "不明"}, {"name", "どこにもない地域"}, {"scaleFrom", 30}, {"scaleTo", 30},
                            {"kindCode", "10"}, {"arrivalTime", nullptr}});
    });
  };
  Take(14.2, withUnknownArea(1));
  Take(15.2, withUnknownArea(2));
  ASSERT_TRUE(FLayer->EEWMode());
  ASSERT_EQ(FHost.WarningAreas.size(), 3u);
  EXPECT_EQ(FHost.WarningAreas[2].Name, QStringLiteral("どこにもない地域"));
  EXPECT_EQ(Count(LogLines(ltInfo), QStringLiteral("どこにもない地域")), 1);
  // The areas that match are drawn still.
  const QColor inside = QColor::fromRgb(PixelAt(36.30, 136.32));
  EXPECT_GT(inside.red(), inside.blue());
}

TEST_F(JmaWarningTest, AWarningNewerThanTheFeedsReportStandsForTheEventUntilTheFeedCatchesUp) {
  Process(13, {FeedReport(1)});
  ASSERT_TRUE(FLayer->EEWMode());
  EXPECT_FALSE(LastPanelReport().IsAlert);  // the feed's forecast
  Take(14.2, Serial(2));
  TEEWRec shown = LastPanelReport();
  EXPECT_EQ(shown.ReportNo, 2);
  EXPECT_TRUE(shown.IsAlert);
  EXPECT_EQ(shown.Source, TEEWSource::P2P);
  // The feed still on its first report: the warning goes on standing for the event.
  Process(15, {FeedReport(1)});
  shown = LastPanelReport();
  EXPECT_EQ(shown.ReportNo, 2);
  EXPECT_EQ(shown.Source, TEEWSource::P2P);
  EXPECT_EQ(FLayer->Session().Relayed(), std::set<QString>{EventId});
  // It catches up: its own report of that number, under the warning.
  Process(16, {FeedReport(2)});
  shown = LastPanelReport();
  EXPECT_EQ(shown.ReportNo, 2);
  EXPECT_EQ(shown.Source, TEEWSource::Feed);
  EXPECT_TRUE(shown.IsAlert);
  EXPECT_TRUE(FLayer->Session().Relayed().empty());
  EXPECT_TRUE(FHost.History.empty());  // one event throughout
}
