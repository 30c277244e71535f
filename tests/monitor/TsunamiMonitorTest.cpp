// Tsunami warnings (P2P地震情報 code 552) on the monitor: the coasts on the
// picture, the panel's rows, the alarms, the history at start, expiry and bad input.
#include "KyoshinLayerFixture.h"

#include "P2PMessage.h"
#include "TEpisodeRecording.h"
#include "TTsunamiLayer.h"
#include "TTsunamiRegions.h"

#include <nlohmann/json.hpp>

#include <QFile>
#include <QPainter>

#include <algorithm>

namespace {

using json = nlohmann::json;
using TGrade = TTsunamiWarnings::TGrade;

std::vector<TP2PMessage> Fixture(const char* name) {
  QFile f(QStringLiteral(KELVOR_P2P_DATA "/") + QString::fromLatin1(name));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return ReadP2PMessages(f.readAll()).Messages;
}

// A 552 message as the relay writes one; areas are (name, grade) pairs.
json Telegram(const QString& issued, std::vector<std::pair<const char*, const char*>> areas, bool cancelled = false) {
  json m = {{"id", "test-" + issued.toStdString()},
            {"code", 552},
            {"time", issued.toStdString()},
            {"expire", nullptr},
            {"issue", {{"source", "気象庁"}, {"time", issued.toStdString()}, {"type", "Focus"}}},
            {"cancelled", cancelled},
            {"areas", json::array()}};
  for (const auto& [name, grade] : areas)
    m["areas"].push_back({{"name", name},
                          {"grade", grade},
                          {"immediate", false},
                          {"firstHeight", {{"condition", "第１波の到達を確認"}}},
                          {"maxHeight", {{"description", "１ｍ"}, {"value", 1}}}});
  return m;
}

TP2PMessage Read(const json& m) {
  const TP2PReadResult read = ReadP2PMessages(QByteArray::fromStdString(m.dump()));
  EXPECT_EQ(read.Messages.size(), 1u) << read.Problems.join(u'\n').toStdString();
  return read.Messages.empty() ? TP2PMessage{} : read.Messages.front();
}

QString Slash(TDateTime t) { return FormatDateTime(QStringLiteral("yyyy/mm/dd hh:nn:ss"), t); }

// A point on the picture that lies on a region's coast (the middle vertex of its longest line).
QPoint CoastPoint(const TTsunamiRegions& regions, const char* name) {
  const TTsunamiRegions::TRegion* region = regions.Find(QString::fromUtf8(name));
  EXPECT_NE(region, nullptr) << name;
  if (!region || region->Coasts.empty()) return {};
  const TLonLatRing& longest = *std::max_element(region->Coasts.begin(), region->Coasts.end(),
                                                 [](const auto& a, const auto& b) { return a.size() < b.size(); });
  const TLonLat at = longest[longest.size() / 2];
  const TPoint p = LatLonToMapXY(TPointF{float(at.Lon), float(at.Lat)});
  return {p.X, p.Y};
}

bool Near(QRgb pixel, uint32_t colour, int tolerance = 24) {
  return std::abs(qRed(pixel) - qRed(colour)) <= tolerance && std::abs(qGreen(pixel) - qGreen(colour)) <= tolerance &&
         std::abs(qBlue(pixel) - qBlue(colour)) <= tolerance;
}

QStringList RowNames(const TTsunamiPanelState& panel) {
  QStringList names;
  for (const TTsunamiPanelRow& row : panel.Rows) names << row.Name;
  return names;
}

const TTsunamiStyle Style;
constexpr uint32_t BaseColour = 0xFF203040u;  // the fixture's base map

class TsunamiMonitorTest : public KyoshinLayerTest {
 protected:
  void Take(const TP2PMessage& m, bool fromHistory = false) { FLayer->TakeP2P(m, FClock.Now(), fromHistory); }
  QRgb Picture(QPoint p) const { return FLayer->Bitmap().pixel(p); }
  // The same point on the window's bitmap, which shows the default window 1:1.
  QRgb View(QPoint p) const { return FHost.Paint.pixel(p - TMonitorRenderer::DefaultWindow().topLeft()); }
  const TTsunamiPanelState& Panel() const { return FHost.TsunamiPanels.back(); }

  const TTsunamiRegions FRegions;
};

}  // namespace

// The 2023-10-09 鳥島近海 advisory as JMA issued it: two regions, widened three times, lifted.
TEST_F(TsunamiMonitorTest, TheAdvisoryOfOctober2023IsDrawnListedWidenedAndLifted) {
  const std::vector<TP2PMessage> messages = Fixture("tsunami_torishima_2023.json");
  ASSERT_EQ(messages.size(), 6u);
  const QPoint izu = CoastPoint(FRegions, "伊豆諸島"), ogasawara = CoastPoint(FRegions, "小笠原諸島"),
               kochi = CoastPoint(FRegions, "高知県"), amami = CoastPoint(FRegions, "奄美群島・トカラ列島");
  ASSERT_TRUE(TMonitorRenderer::DefaultWindow().contains(izu));
  EXPECT_FALSE(Near(Picture(izu), Style.Watch));

  Take(messages[0]);
  EXPECT_TRUE(Near(Picture(izu), Style.Watch)) << std::hex << Picture(izu);
  EXPECT_TRUE(Near(Picture(ogasawara), Style.Watch));
  EXPECT_TRUE(Near(Picture(kochi), BaseColour));
  // The window shows it at once, without a feed document.
  EXPECT_TRUE(Near(View(izu), Style.Watch)) << std::hex << View(izu);
  ASSERT_EQ(FHost.TsunamiPanels.size(), 1u);
  EXPECT_TRUE(Panel().Visible);
  EXPECT_EQ(Panel().Title, QStringLiteral("津波注意報"));
  EXPECT_EQ(Panel().Issued, QStringLiteral("10/09 06:40 発表"));
  EXPECT_EQ(Panel().Source, QStringLiteral("出典：気象庁（P2P地震情報経由）"));
  ASSERT_EQ(RowNames(Panel()), (QStringList{"伊豆諸島", "小笠原諸島"}));
  EXPECT_EQ(Panel().Rows[0].Grade, QStringLiteral("津波注意報"));
  EXPECT_EQ(Panel().Rows[0].FirstWave, QStringLiteral("津波到達中と推測"));
  EXPECT_EQ(Panel().Rows[0].MaxHeight, QStringLiteral("１ｍ"));
  EXPECT_EQ(Panel().Rows[0].Color, Style.Watch);
  EXPECT_EQ(FHost.Sounds, (std::vector<TEEWSound>{TEEWSound::NewWarning}));
  ASSERT_EQ(FHost.Notifications.size(), 1u);
  EXPECT_EQ(FHost.Notifications[0].first, QStringLiteral("津波注意報"));
  EXPECT_EQ(FHost.Notifications[0].second, QStringLiteral("伊豆諸島、小笠原諸島に津波注意報"));

  // The first wave has arrived: the rows change, nothing new is raised.
  Take(messages[1]);
  EXPECT_EQ(Panel().Rows[0].FirstWave, QStringLiteral("第１波の到達を確認"));
  EXPECT_EQ(FHost.Sounds.size(), 1u);
  EXPECT_EQ(FHost.Notifications.size(), 1u);

  // Widened to 高知県: one alarm, for the new region only.
  Take(messages[2]);
  EXPECT_TRUE(Near(Picture(kochi), Style.Watch));
  EXPECT_EQ(RowNames(Panel()), (QStringList{"伊豆諸島", "小笠原諸島", "高知県"}));
  EXPECT_EQ(FHost.Sounds.size(), 2u);
  ASSERT_EQ(FHost.Notifications.size(), 2u);
  EXPECT_EQ(FHost.Notifications[1].second, QStringLiteral("高知県に津波注意報"));

  Take(messages[3]);
  Take(messages[4]);
  EXPECT_EQ(Panel().Rows.size(), 9u);
  EXPECT_TRUE(Near(Picture(amami), Style.Watch));
  EXPECT_EQ(FHost.Sounds.size(), 4u);
  EXPECT_EQ(FHost.Notifications.size(), 4u);

  // Lifted: map and panel are cleared, silently.
  Take(messages[5]);
  EXPECT_FALSE(Panel().Visible);
  EXPECT_TRUE(Panel().Rows.empty());
  for (const QPoint p : {izu, ogasawara, kochi, amami}) EXPECT_TRUE(Near(Picture(p), BaseColour)) << std::hex << Picture(p);
  EXPECT_TRUE(Near(View(izu), BaseColour));
  EXPECT_EQ(FHost.Sounds.size(), 4u);
  EXPECT_EQ(FHost.Notifications.size(), 4u);
  const QStringList alerts = LogLines(ltAlert);
  EXPECT_EQ(alerts.filter(QStringLiteral("津波注意報: ")).size(), 4) << alerts.join(u'\n').toStdString();
}

// At start the client reads the relay's history: what was in force before the
// program started comes back on the map and in the panel, without an alarm.
TEST_F(TsunamiMonitorTest, TheHistoryAtStartRestoresTheWarningsSilently) {
  const std::vector<TP2PMessage> messages = Fixture("tsunami_torishima_2023.json");
  ASSERT_EQ(messages.size(), 6u);
  for (size_t i = 0; i < 3; ++i) Take(messages[i], true);
  EXPECT_TRUE(Near(Picture(CoastPoint(FRegions, "高知県")), Style.Watch));
  EXPECT_EQ(RowNames(Panel()), (QStringList{"伊豆諸島", "小笠原諸島", "高知県"}));
  EXPECT_TRUE(FHost.Sounds.empty());
  EXPECT_TRUE(FHost.Notifications.empty());
  // The next one pushed as issued raises only what it adds.
  Take(messages[3]);
  ASSERT_EQ(FHost.Notifications.size(), 1u);
  EXPECT_EQ(FHost.Notifications[0].second, QStringLiteral("千葉県九十九里・外房、千葉県内房に津波注意報"));
  // The history read again after a reconnect repeats what is known: older, so nothing changes.
  const size_t panels = FHost.TsunamiPanels.size();
  for (size_t i = 0; i < 4; ++i) Take(messages[i], true);
  EXPECT_EQ(FHost.TsunamiPanels.size(), panels);
  EXPECT_EQ(Panel().Rows.size(), 5u);
  EXPECT_EQ(FHost.Notifications.size(), 1u);
}

// A warning issued while the connection was down comes only from the history:
// issued after the start, it is news and alarms.
TEST_F(TsunamiMonitorTest, AWarningMissedWhileDisconnectedAlarmsWhenTheHistoryBringsIt) {
  Take(Read(Telegram(Slash(FOrigin + 120 * OneSecond), {{"岩手県", "Warning"}})), true);
  EXPECT_EQ(FHost.Sounds, (std::vector<TEEWSound>{TEEWSound::NewWarning}));
  ASSERT_EQ(FHost.Notifications.size(), 1u);
  EXPECT_EQ(FHost.Notifications[0].first, QStringLiteral("津波警報"));
}

// Only a region newly under a grade, or under a higher one, alarms; each grade in its colour.
TEST_F(TsunamiMonitorTest, OnlyARaisedGradeAlarmsAndEachGradeHasItsColour) {
  const QPoint iwate = CoastPoint(FRegions, "岩手県"), miyagi = CoastPoint(FRegions, "宮城県");
  const struct {
    std::vector<std::pair<const char*, const char*>> areas;
    QString alarm;  // the notification's title; empty for none
    uint32_t iwateColour, miyagiColour;
  } steps[] = {
      {{{"岩手県", "Warning"}}, "津波警報", Style.Warning, BaseColour},
      {{{"岩手県", "Watch"}}, "", Style.Watch, BaseColour},  // lowered
      {{{"岩手県", "MajorWarning"}}, "大津波警報", Style.MajorWarning, BaseColour},
      {{{"岩手県", "MajorWarning"}, {"宮城県", "Forecast"}}, "", Style.MajorWarning, Style.Forecast},  // a forecast only
      {{{"岩手県", "MajorWarning"}, {"宮城県", "Warning"}}, "津波警報", Style.MajorWarning, Style.Warning},
      {{{"宮城県", "Watch"}}, "", BaseColour, Style.Watch},  // one dropped, one lowered
  };
  int minute = 0;
  for (const auto& step : steps) {
    SCOPED_TRACE(minute);
    const size_t before = FHost.Notifications.size();
    Take(Read(Telegram(Slash(FOrigin - 3600 * OneSecond + (++minute) * 60 * OneSecond), step.areas)));
    if (step.alarm.isEmpty()) {
      EXPECT_EQ(FHost.Notifications.size(), before);
    } else {
      ASSERT_EQ(FHost.Notifications.size(), before + 1);
      EXPECT_EQ(FHost.Notifications.back().first, step.alarm);
    }
    EXPECT_EQ(FHost.Sounds.size(), FHost.Notifications.size());
    EXPECT_TRUE(Near(Picture(iwate), step.iwateColour)) << std::hex << Picture(iwate);
    EXPECT_TRUE(Near(Picture(miyagi), step.miyagiColour)) << std::hex << Picture(miyagi);
  }
  // The grades in force, highest first.
  Take(Read(Telegram(Slash(FOrigin), {{"宮城県", "Forecast"}, {"岩手県", "Watch"}, {"福島県", "MajorWarning"}})));
  EXPECT_EQ(Panel().Title, QStringLiteral("大津波警報・津波注意報・津波予報"));
  EXPECT_EQ(RowNames(Panel()), (QStringList{"福島県", "岩手県", "宮城県"}));
  EXPECT_EQ(Panel().TitleColor, Style.MajorWarning);
}

// JMA's sample of a large warning: arrival times, heights in words and none.
TEST_F(TsunamiMonitorTest, TheLargeWarningSampleListsTimesAndHeights) {
  const std::vector<TP2PMessage> messages = Fixture("tsunami_jma_sample_2011.json");
  ASSERT_EQ(messages.size(), 1u);
  Take(messages[0]);
  ASSERT_EQ(Panel().Rows.size(), 23u);
  EXPECT_EQ(Panel().Title, QStringLiteral("大津波警報・津波警報・津波注意報"));
  const auto row = [&](const char* name) {
    for (const TTsunamiPanelRow& r : Panel().Rows)
      if (r.Name == QString::fromUtf8(name)) return r;
    return TTsunamiPanelRow{};
  };
  // By grade, then by region code.
  EXPECT_EQ(RowNames(Panel()).mid(0, 5),
            (QStringList{"青森県太平洋沿岸", "岩手県", "宮城県", "福島県", "北海道太平洋沿岸中部"}));
  EXPECT_EQ(row("岩手県").FirstWave, QStringLiteral("既に津波到達と推測"));
  EXPECT_EQ(row("岩手県").MaxHeight, QStringLiteral("巨大"));
  EXPECT_EQ(row("宮城県").FirstWave, QStringLiteral("15:00 到達予想"));
  EXPECT_EQ(row("茨城県").MaxHeight, QStringLiteral("高い"));
  EXPECT_EQ(row("静岡県").MaxHeight, QStringLiteral("—"));
  // The old name of 奄美群島・トカラ列島 still finds its coast.
  EXPECT_TRUE(row("奄美諸島・トカラ列島").OnMap);
  EXPECT_TRUE(Near(Picture(CoastPoint(FRegions, "岩手県")), Style.MajorWarning));
  EXPECT_TRUE(Near(Picture(CoastPoint(FRegions, "茨城県")), Style.Warning));
  EXPECT_TRUE(Near(Picture(CoastPoint(FRegions, "奄美群島・トカラ列島")), Style.Watch));
  ASSERT_EQ(FHost.Notifications.size(), 1u);
  EXPECT_EQ(FHost.Notifications[0].first, QStringLiteral("大津波警報"));
  EXPECT_TRUE(FHost.Notifications[0].second.startsWith(QStringLiteral("青森県太平洋沿岸、岩手県、宮城県、福島県に大津波警報。")))
      << FHost.Notifications[0].second.toStdString();
}

// The first wave as the panel writes it: JMA's condition first, then the expected
// time (with the day when it falls on another day than the issue), then 'at once'.
TEST(TsunamiPanelRowsTest, TheFirstWaveIsTheConditionOrTheTimeOrAtOnce) {
  const TDateTime issued = EncodeDateTime(2011, 3, 11, 23, 50, 0);
  const struct {
    const char* condition;
    TDateTime arrival;
    bool immediate;
    const char* shown;
  } cases[] = {
      {"第１波の到達を確認", EncodeDateTime(2011, 3, 11, 23, 58, 0), true, "第１波の到達を確認"},
      {"", EncodeDateTime(2011, 3, 11, 23, 58, 0), false, "23:58 到達予想"},
      {"", EncodeDateTime(2011, 3, 12, 0, 10, 0), false, "12日 00:10 到達予想"},
      {"", 0, true, "ただちに津波来襲と予測"},
      {"", 0, false, "—"},
  };
  for (const auto& c : cases) {
    TTsunamiWarnings::TArea area;
    area.FirstCondition = QString::fromUtf8(c.condition);
    area.FirstArrival = c.arrival;
    area.Immediate = c.immediate;
    EXPECT_EQ(TTsunamiMonitor::FirstWaveText(area, issued), QString::fromUtf8(c.shown));
  }
}

// A name no built-in region has is listed, not drawn, and logged once.
TEST_F(TsunamiMonitorTest, ANameOfNoRegionIsListedNotDrawnAndLoggedOnce) {
  Take(Read(Telegram(QStringLiteral("2024/01/01 15:00:00"), {{"伊豆諸島", "Watch"}, {"架空県沿岸", "Warning"}})));
  Take(Read(Telegram(QStringLiteral("2024/01/01 15:10:00"), {{"伊豆諸島", "Watch"}, {"架空県沿岸", "Warning"}})));
  ASSERT_EQ(RowNames(Panel()), (QStringList{"架空県沿岸", "伊豆諸島"}));
  EXPECT_FALSE(Panel().Rows[0].OnMap);
  EXPECT_TRUE(Panel().Rows[1].OnMap);
  EXPECT_EQ(FLayer->Tsunami().Coasts().Regions, (std::vector<std::pair<int, TGrade>>{{320, TGrade::Watch}}));
  EXPECT_TRUE(Near(Picture(CoastPoint(FRegions, "伊豆諸島")), Style.Watch));
  EXPECT_EQ(LogLines(ltNetError).filter(QStringLiteral("架空県沿岸")).size(), 1);
  // Still a warning the user must hear of.
  ASSERT_EQ(FHost.Notifications.size(), 1u);
  EXPECT_EQ(FHost.Notifications[0].second, QStringLiteral("架空県沿岸に津波警報。伊豆諸島（津波注意報）"));
}

// Bad members: what the reader kept is shown, what it could not read does no harm.
TEST_F(TsunamiMonitorTest, BadMembersLoseNothingThatWasGood) {
  json m = Telegram(QStringLiteral("2024/01/01 15:00:00"), {{"伊豆諸島", "Watch"}, {"高知県", "Watch"}});
  m["areas"][1]["grade"] = 3;                        // wrong type: a grade of none
  m["areas"].push_back({{"grade", "Warning"}});       // no name: left out
  m["areas"].push_back({{"name", 7}, {"grade", 1}});  // wrongly typed name: left out
  m["areas"][0]["maxHeight"] = "１ｍ";               // not an object: no height
  const TP2PReadResult read = ReadP2PMessages(QByteArray::fromStdString(m.dump()));
  EXPECT_FALSE(read.Problems.isEmpty());
  ASSERT_EQ(read.Messages.size(), 1u);
  Take(read.Messages[0]);
  ASSERT_EQ(RowNames(Panel()), (QStringList{"伊豆諸島", "高知県"}));
  EXPECT_EQ(Panel().Rows[0].MaxHeight, QStringLiteral("—"));
  EXPECT_TRUE(Near(Picture(CoastPoint(FRegions, "伊豆諸島")), Style.Watch));
  // A region of no known grade is listed, not drawn.
  EXPECT_TRUE(Near(Picture(CoastPoint(FRegions, "高知県")), BaseColour));

  // A message of code 552 whose body is not a tsunami telegram changes nothing.
  const size_t panels = FHost.TsunamiPanels.size();
  TP2PMessage odd;
  odd.Code = 552;
  odd.Body = TP2PEEW{};
  Take(odd);
  EXPECT_EQ(FHost.TsunamiPanels.size(), panels);
  EXPECT_TRUE(Near(Picture(CoastPoint(FRegions, "伊豆諸島")), Style.Watch));
}

// A telegram the relay gave an expiry ends at it; one already expired when read from the history never shows.
TEST_F(TsunamiMonitorTest, AnExpiredTelegramClears) {
  const QPoint izu = CoastPoint(FRegions, "伊豆諸島");
  json stale = Telegram(Slash(FOrigin - 7200 * OneSecond), {{"伊豆諸島", "Watch"}});
  stale["expire"] = Slash(FOrigin - 3600 * OneSecond).toStdString();
  Take(Read(stale), true);
  EXPECT_TRUE(FHost.TsunamiPanels.empty() || !Panel().Visible);
  EXPECT_TRUE(Near(Picture(izu), BaseColour));
  EXPECT_TRUE(FHost.Notifications.empty());

  json live = Telegram(Slash(FOrigin), {{"伊豆諸島", "Watch"}});
  live["expire"] = Slash(FOrigin + 600 * OneSecond).toStdString();
  Take(Read(live));
  EXPECT_TRUE(Panel().Visible);
  FLayer->Start();
  SetClock(FOrigin + 599 * OneSecond);
  FLayer->OnTimer();
  EXPECT_TRUE(Panel().Visible);
  SetClock(FOrigin + 601 * OneSecond);
  FLayer->OnTimer();
  EXPECT_FALSE(Panel().Visible);
  EXPECT_TRUE(Near(Picture(izu), BaseColour));
}

// The coasts stay while feed documents come and go.
TEST_F(TsunamiMonitorTest, TheCoastsStayUnderTheSiteMarksOfEveryDocument) {
  const QPoint izu = CoastPoint(FRegions, "伊豆諸島");
  Take(Read(Telegram(QStringLiteral("2024/01/01 15:00:00"), {{"伊豆諸島", "Watch"}})));
  FLayer->Start();
  Process(1, {});
  Process(2, {});
  EXPECT_TRUE(Near(Picture(izu), Style.Watch));
  EXPECT_TRUE(Near(View(izu), Style.Watch));
}

// The layer alone: a higher grade lies over a lower one on a shared coast, and
// the line stays readable on a scaled-down window.
TEST(TsunamiLayerTest, AHigherGradeLiesOverALowerOneAndTheLineStaysThick) {
  const TTsunamiRegions regions({QStringLiteral("100,139.0,35.0,140.0,35.0"), QStringLiteral("101,139.5,35.0,140.5,35.0")},
                                {QStringLiteral("100,甲沿岸"), QStringLiteral("101,乙沿岸")});
  TTsunamiWarnings warnings(regions);
  TP2PTsunami telegram;
  telegram.IssueTime = EncodeDateTime(2024, 1, 1, 0, 0, 0);
  for (const auto& [name, grade] : {std::pair{"甲沿岸", "Watch"}, std::pair{"乙沿岸", "Warning"}}) {
    TP2PTsunamiArea area;
    area.Name = QString::fromUtf8(name);
    area.Grade = QString::fromUtf8(grade);
    telegram.Areas.push_back(area);
  }
  warnings.Apply(telegram);
  const TTsunamiCoasts coasts = TTsunamiLayer::Summarise(warnings, regions, TTsunamiStyle{});
  const auto at = [](double lon, double lat) {
    const TPoint p = LatLonToMapXY(TPointF{float(lon), float(lat)});
    return QPointF(p.X, p.Y);
  };

  QImage whole(960, 970, QImage::Format_ARGB32_Premultiplied);
  whole.fill(Qt::black);
  {
    QPainter p(&whole);
    TTsunamiLayer::Draw(p, TPictureMapping::Whole(whole.size()), coasts);
  }
  EXPECT_TRUE(Near(whole.pixel(at(139.2, 35.0).toPoint()), Style.Watch));
  EXPECT_TRUE(Near(whole.pixel(at(139.7, 35.0).toPoint()), Style.Warning));  // both: the higher one shows
  EXPECT_TRUE(Near(whole.pixel(at(140.3, 35.0).toPoint()), Style.Warning));

  // The default window shrunk to a 320-pixel-wide window: still at least 3 pixels of colour across.
  const TPictureMapping small{TMonitorRenderer::DefaultWindow(), QSize(320, 387)};
  QImage view(small.Target, QImage::Format_ARGB32_Premultiplied);
  view.fill(Qt::black);
  {
    QPainter p(&view);
    TTsunamiLayer::Draw(p, small, coasts);
  }
  const QPointF c = small.Map(at(139.2, 35.0));
  int coloured = 0;
  for (int y = int(c.y()) - 6; y <= int(c.y()) + 6; ++y)
    if (Near(view.pixel(int(c.x()), y), Style.Watch, 40)) ++coloured;
  EXPECT_GE(coloured, 3);
  EXPECT_LE(coloured, 7);
}

// ---- A replayed recording plays its tsunami telegrams on a tsunami state of its own ----

namespace {

// The 2023-10-09 sequence as a recording of an episode: a minute of quiet feed
// documents from 06:40:00, the six telegrams arriving 5, 10, 15, 20, 25 and 35 s in.
constexpr double TelegramAt[] = {5, 10, 15, 20, 25, 35};
constexpr int RecordedSeconds = 60;

class TsunamiReplayTest : public TsunamiMonitorTest {
 protected:
  void SetUp() override {
    TsunamiMonitorTest::SetUp();
    FTelegrams = Fixture("tsunami_torishima_2023.json");
    ASSERT_EQ(FTelegrams.size(), 6u);
    const TDateTime recorded = EncodeDateTime(2023, 10, 9, 6, 40, 0);
    QByteArray file = EpisodeRecording::Header(FLayer->Feed().Catalogue()->ConfigID);
    size_t next = 0;
    for (int s = 0; s <= RecordedSeconds; ++s) {
      for (; next < FTelegrams.size() && TelegramAt[next] <= s; ++next)
        file += EpisodeRecording::MessageRecord(recorded + TelegramAt[next] * OneSecond, FTelegrams[next].Text);
      file += EpisodeRecording::Record(recorded + s * OneSecond, MonitorDocument(recorded + s * OneSecond, {}));
    }
    FRecording = EpisodeRecording::Parse(file);
    FRecording.FileName = QStringLiteral("torishima.kvrec");
    ASSERT_FALSE(FRecording.Damaged) << FRecording.Problem.toStdString();
    ASSERT_EQ(FRecording.Messages.size(), 6u);
    FReplayStart = FOrigin + 3600 * OneSecond;
  }
  void Play() {
    SetClock(FReplayStart);
    ASSERT_TRUE(FLayer->PlayRecordings({FRecording}).isEmpty());
    FPlayed = 0;
  }
  // Runs the monitor loop every half second up to `seconds` into the replay.
  void PlayTo(double seconds) {
    for (; FPlayed <= seconds; FPlayed += 0.5) {
      SetClock(FReplayStart + FPlayed * OneSecond);
      FLayer->OnTimer();
    }
  }
  // The live advisory for 岩手県, issued a minute before the replay.
  void LiveAdvisory() {
    SetClock(FReplayStart - 60 * OneSecond);
    Take(Read(Telegram(Slash(FReplayStart - 60 * OneSecond), {{"岩手県", "Watch"}})));
    ASSERT_TRUE(Panel().Visible);
    ASSERT_EQ(RowNames(Panel()), QStringList{"岩手県"});
    FHost.Sounds.clear();
    FHost.Notifications.clear();
  }
  bool DrillShown() const {
    return !FHost.TsunamiPanels.empty() && Panel().Visible && Panel().Title.startsWith(QStringLiteral("【訓練】")) &&
           Panel().TitleColor == TTsunamiMonitor::DrillColor;
  }

  std::vector<TP2PMessage> FTelegrams;
  TRecording FRecording;
  TDateTime FReplayStart = 0;
  double FPlayed = 0;
  const QPoint FIzu = CoastPoint(FRegions, "伊豆諸島"), FKochi = CoastPoint(FRegions, "高知県"),
               FAmami = CoastPoint(FRegions, "奄美群島・トカラ列島"), FIwate = CoastPoint(FRegions, "岩手県");
};

}  // namespace

TEST_F(TsunamiReplayTest, TheRecordedSequencePlaysCoastsAndPanelAtTheirTimesMarkedAsADrillAndSilent) {
  Play();
  PlayTo(4.5);
  EXPECT_TRUE(FHost.TsunamiPanels.empty());
  EXPECT_TRUE(Near(Picture(FIzu), BaseColour));

  PlayTo(5.5);
  ASSERT_TRUE(DrillShown());
  EXPECT_EQ(Panel().Title, QStringLiteral("【訓練】津波注意報"));
  EXPECT_EQ(RowNames(Panel()), (QStringList{"伊豆諸島", "小笠原諸島"}));
  EXPECT_EQ(Panel().Rows[0].Color, Style.Watch);  // the rows keep their grade's colour
  // Issued 12 s after it arrived: moved to the present with the replay.
  EXPECT_EQ(Panel().Issued, FormatDateTime(QStringLiteral("mm/dd hh:nn"), FReplayStart + 17 * OneSecond) +
                                QStringLiteral(" 発表"));
  EXPECT_TRUE(Near(Picture(FIzu), Style.Watch)) << std::hex << Picture(FIzu);
  EXPECT_TRUE(Near(View(FIzu), Style.Watch));
  EXPECT_TRUE(Near(Picture(FKochi), BaseColour));
  EXPECT_TRUE(FLayer->ShownTsunami().Drill());
  EXPECT_FALSE(FLayer->Tsunami().InForce());  // the live state knows nothing of it

  PlayTo(14.5);
  EXPECT_TRUE(Near(Picture(FKochi), BaseColour));
  PlayTo(15.5);
  EXPECT_TRUE(Near(Picture(FKochi), Style.Watch));
  EXPECT_EQ(RowNames(Panel()), (QStringList{"伊豆諸島", "小笠原諸島", "高知県"}));
  PlayTo(25.5);
  EXPECT_EQ(Panel().Rows.size(), 9u);
  EXPECT_TRUE(Near(Picture(FAmami), Style.Watch));
  EXPECT_TRUE(DrillShown());

  PlayTo(35.5);
  EXPECT_FALSE(Panel().Visible);
  for (const QPoint p : {FIzu, FKochi, FAmami}) EXPECT_TRUE(Near(Picture(p), BaseColour)) << std::hex << Picture(p);

  // Four raises in the drill, none of them a live alarm.
  EXPECT_TRUE(FHost.Sounds.empty());
  EXPECT_TRUE(FHost.Notifications.empty());
  EXPECT_TRUE(LogLines(ltAlert).filter(QStringLiteral("津波")).isEmpty()) << LogLines(ltAlert).join(u'\n').toStdString();
  EXPECT_EQ(LogLines(ltInfo).filter(QStringLiteral("(replay, silent)")).size(), 4);
}

// The drill's alarms follow the training rules: silent unless asked, a notification
// only where the EEW drill would give one, and marked as training.
TEST_F(TsunamiReplayTest, TheDrillsAlarmsFollowTheTrainingSetting) {
  const struct {
    bool trainingAlarm, notification;
    size_t sounds, notifications;
  } cases[] = {{false, true, 0, 0}, {true, false, 2, 0}, {true, true, 2, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.trainingAlarm << c.notification);
    FLayer->PlayRecordings({});
    FHost.Sounds.clear();
    FHost.Notifications.clear();
    FReplayStart += 120 * OneSecond;
    Configure([&](TMonitorSnapshot& s) {
      s.TrainingAlarm = c.trainingAlarm;
      s.DesktopNotification = c.notification;
    });
    Play();
    PlayTo(15.5);  // issued, first wave, widened
    EXPECT_EQ(FHost.Sounds.size(), c.sounds);
    ASSERT_EQ(FHost.Notifications.size(), c.notifications);
    if (c.notifications > 0) {
      EXPECT_EQ(FHost.Notifications[0].first, QStringLiteral("【訓練】津波注意報"));
      EXPECT_EQ(FHost.Notifications[1].second, QStringLiteral("高知県に津波注意報"));
    }
    EXPECT_TRUE(LogLines(ltAlert).filter(QStringLiteral("津波")).isEmpty());
  }
}

// JMA's EEW warning (556) of a quake off 能登 issued at `issued`, as the relay pushes it.
TP2PMessage LiveEEW(TDateTime issued) {
  const std::string at = Slash(issued).toStdString();
  const json m = {{"code", 556},
                  {"id", "live-eew-" + at},
                  {"time", at},
                  {"earthquake",
                   {{"originTime", Slash(issued - 10 * OneSecond).toStdString()},
                    {"arrivalTime", Slash(issued - 6 * OneSecond).toStdString()},
                    {"condition", ""},
                    {"hypocenter",
                     {{"name", "能登半島沖"}, {"reduceName", "能登半島沖"}, {"latitude", 37.3}, {"longitude", 136.6},
                      {"depth", 10}, {"magnitude", 6.1}}}}},
                  {"issue", {{"time", at}, {"eventId", "20240101171200"}, {"serial", "1"}}},
                  {"cancelled", false},
                  {"areas", json::array({{{"pref", "石川"}, {"name", "石川県能登"}, {"scaleFrom", 50}, {"scaleTo", 55},
                                          {"kindCode", "11"}, {"arrivalTime", nullptr}}})}};
  return Read(m);
}

// Moved on or back, the replay shows what was in force at the new position:
// the telegrams passed over count, those still to come do not, and each plays
// again when the replay reaches it.
TEST_F(TsunamiReplayTest, MovedOnOrBackTheReplayShowsWhatWasInForceThere) {
  LiveAdvisory();
  Play();
  PlayTo(2);
  // On past five telegrams (issued at 5 s, widened at 10, 15, 20 and 25 s): all nine regions at once.
  FLayer->SeekReplay(27);
  PlayTo(2.5);
  ASSERT_TRUE(DrillShown());
  EXPECT_EQ(Panel().Rows.size(), 9u);
  EXPECT_TRUE(Near(Picture(FAmami), Style.Watch));

  // Back to 8 s: only the first telegram was in force then.
  FLayer->SeekReplay(8);
  PlayTo(3);
  ASSERT_TRUE(DrillShown());
  EXPECT_EQ(RowNames(Panel()), (QStringList{"伊豆諸島", "小笠原諸島"}));
  EXPECT_TRUE(Near(Picture(FIzu), Style.Watch));
  EXPECT_TRUE(Near(Picture(FKochi), BaseColour));
  EXPECT_TRUE(Near(Picture(FAmami), BaseColour));
  // Played on, the widening at 15 s comes again (the move was made 2.5 s into the replay).
  PlayTo(9);  // 14.5 s into the recording
  EXPECT_TRUE(Near(Picture(FKochi), BaseColour));
  PlayTo(10);
  EXPECT_EQ(RowNames(Panel()), (QStringList{"伊豆諸島", "小笠原諸島", "高知県"}));

  // Back to the start: nothing of the drill's is in force; on past the lifting at 35 s: nothing either.
  FLayer->SeekReplay(0);
  PlayTo(11);
  EXPECT_FALSE(Panel().Visible);
  EXPECT_TRUE(Near(Picture(FIzu), BaseColour));
  FLayer->SeekReplay(40);
  PlayTo(11.5);
  EXPECT_FALSE(Panel().Visible);
  EXPECT_TRUE(Near(Picture(FIzu), BaseColour));
  // The live advisory stays aside all along and comes back when the replay ends.
  EXPECT_TRUE(Near(Picture(FIwate), BaseColour));
  PlayTo(40);
  EXPECT_EQ(FLayer->Replay(), nullptr);
  EXPECT_EQ(RowNames(Panel()), QStringList{"岩手県"});
  EXPECT_TRUE(FHost.Sounds.empty());
}

// The live advisory is set aside, not lost: it comes back when the replay is
// stopped, finishes, or a real warning ends it.
TEST_F(TsunamiReplayTest, ALiveAdvisoryInForceBeforeTheReplayIsBackAfterIt) {
  enum class TEnd { Stopped, Finished, RealWarning };
  LiveAdvisory();
  for (const TEnd end : {TEnd::Stopped, TEnd::Finished, TEnd::RealWarning}) {
    SCOPED_TRACE(int(end));
    const bool stopped = end == TEnd::Stopped;
    FReplayStart += 120 * OneSecond;
    Play();
    // The replay starts with no warning of its own in force.
    ASSERT_FALSE(FHost.TsunamiPanels.empty());
    EXPECT_FALSE(Panel().Visible);
    EXPECT_TRUE(Near(Picture(FIwate), BaseColour));
    PlayTo(10.5);
    ASSERT_TRUE(DrillShown());
    EXPECT_TRUE(Near(Picture(FIwate), BaseColour));
    EXPECT_TRUE(Near(Picture(FIzu), Style.Watch));
    if (stopped) {
      FLayer->PlayRecordings({});
    } else if (end == TEnd::Finished) {
      PlayTo(RecordedSeconds + 2);
      EXPECT_EQ(FLayer->Replay(), nullptr);
    } else {
      Take(LiveEEW(FClock.Now()));
      EXPECT_EQ(FLayer->Replay(), nullptr);
      ASSERT_TRUE(FLayer->EEWMode());
      EXPECT_FALSE(FLayer->LeaderIsTraining());
      FHost.Sounds.clear();  // the warning's own
      FHost.Notifications.clear();
    }
    ASSERT_TRUE(Panel().Visible);
    EXPECT_EQ(Panel().Title, QStringLiteral("津波注意報"));
    EXPECT_NE(Panel().TitleColor, TTsunamiMonitor::DrillColor);
    EXPECT_EQ(RowNames(Panel()), QStringList{"岩手県"});
    EXPECT_TRUE(Near(Picture(FIwate), Style.Watch)) << std::hex << Picture(FIwate);
    EXPECT_TRUE(Near(View(FIwate), Style.Watch));
    EXPECT_TRUE(Near(Picture(FIzu), BaseColour));
    EXPECT_FALSE(FLayer->ShownTsunami().Drill());
    EXPECT_TRUE(FHost.Sounds.empty());
    EXPECT_TRUE(FHost.Notifications.empty());
  }
}

// A live telegram during the replay updates the live state only; a live warning
// that raises a region is real and ends the replay, with its alarm.
TEST_F(TsunamiReplayTest, ALiveTelegramDuringTheReplayUpdatesTheLiveStateOnlyAndALiveRaiseEndsTheReplay) {
  LiveAdvisory();
  Play();
  PlayTo(10.5);
  ASSERT_TRUE(DrillShown());
  const size_t panels = FHost.TsunamiPanels.size();

  // The live advisory is lifted: nothing on screen changes, the replay goes on.
  Take(Read(Telegram(Slash(FClock.Now()), {}, true)));
  EXPECT_FALSE(FLayer->Tsunami().InForce());
  EXPECT_EQ(FHost.TsunamiPanels.size(), panels);
  EXPECT_TRUE(DrillShown());
  EXPECT_NE(FLayer->Replay(), nullptr);
  PlayTo(15.5);
  EXPECT_EQ(RowNames(Panel()), (QStringList{"伊豆諸島", "小笠原諸島", "高知県"}));
  EXPECT_TRUE(FHost.Sounds.empty());

  // A live warning for 宮城県: the live world comes back, with the warning in it.
  Take(Read(Telegram(Slash(FClock.Now()), {{"宮城県", "Warning"}})));
  EXPECT_EQ(FLayer->Replay(), nullptr);
  EXPECT_FALSE(FLayer->ReplayInfo().has_value());
  EXPECT_FALSE(FLayer->LiveMemoryAside());
  ASSERT_TRUE(Panel().Visible);
  EXPECT_EQ(Panel().Title, QStringLiteral("津波警報"));
  EXPECT_EQ(RowNames(Panel()), QStringList{"宮城県"});
  EXPECT_TRUE(Near(Picture(CoastPoint(FRegions, "宮城県")), Style.Warning));
  EXPECT_TRUE(Near(Picture(FIzu), BaseColour));
  EXPECT_TRUE(Near(Picture(FIwate), BaseColour));  // lifted live while the replay ran
  EXPECT_EQ(FHost.Sounds, (std::vector<TEEWSound>{TEEWSound::NewWarning}));
  ASSERT_EQ(FHost.Notifications.size(), 1u);
  EXPECT_EQ(FHost.Notifications[0].first, QStringLiteral("津波警報"));
  // The replay's telegrams due later are not played into the live state.
  PlayTo(40);
  EXPECT_EQ(RowNames(Panel()), QStringList{"宮城県"});
}
