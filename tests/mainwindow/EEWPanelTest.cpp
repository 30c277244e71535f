/*
 * Checks how an earthquake early warning report becomes what the panel shows, in two layers.
 * TEEWPanelModel::Make turns a site, a report, the colours and a time into plain values, which are
 * checked without a widget. TEEWPanelForm gets the same inputs through SetInfoPanel, and there the
 * tests look at what builds up over several calls: history rows, kept texts, widths and drawn
 * pixels. Report, Colors and Now supply the common starting point, and each test changes just the
 * fields it is about. The last test covers the index line of TKyoshinInfoPanel while the feed is
 * stopped.
 */
#include "TEEWPanelForm.h"
#include "TEEWPanelModel.h"
#include "TEEWTile.h"
#include "TKyoshinInfoPanel.h"

#include "DateTimeUtils.h"
#include "TOptions.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <cmath>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Distinct colours, so a wrong pick cannot pass by accident.
TInfoPanelColors Colors() {
  TInfoPanelColors c;
  c.BackColorNormal = 0xFFE0E0E0u;
  c.BackColorEEW = 0xFFFFA500u;
  c.BackColorAlert = 0xFFFF0000u;
  // Gives 0xFF000010 to 0xFF000017, one colour for each magnitude index, so a wrong index shows up
  // as a wrong colour.
  for (uint32_t i = 0; i < 8; ++i) c.Magnitude[i] = 0xFF000010u + i;
  c.YuyoLongerThan120 = 0xFF000120u;
  // Without the added 0x100 this would equal Magnitude[0].
  c.YuyoLongerThan10 = 0xFF000010u + 0x100u;
  c.YuyoShorterThan9 = 0xFF000009u + 0x200u;
  c.YuyoReached = 0xFF0000EEu;
  return c;
}

// Passed in as the current time, so no result depends on the clock. It lies 10 s after the
// ReportTime that Report sets.
const TDateTime Now = EncodeDateTime(2024, 1, 1, 16, 10, 30);

// A shallow report, number 3, with a maximum of 5.5 and no countdown. InitEEWRec fills the fields
// not set here; tests that need IsNewReport, EstShindo or an arrival time set them themselves.
TEEWRec Report(float magnitude, bool alert) {
  TEEWRec r;
  InitEEWRec(r, QStringLiteral("20240101161010"));
  r.ReportNo = 3;
  r.Magnitude = magnitude;
  r.IsAlert = alert;
  r.EpicenterName = QStringLiteral("石川県能登地方");
  r.Epicenter = TPointF{137.2f, 37.5f};
  r.Depth = QStringLiteral("10km");
  r.DepthInt = 10;
  r.MaxShindo = QStringLiteral("5.5");
  r.ReportTime = EncodeDateTime(2024, 1, 1, 16, 10, 20);
  // Minus one means that there is no arrival time to count down to. Zero is not the same, as the
  // countdown tests show.
  r.ArrivalTime = -1.0;
  return r;
}

}  // namespace

TEST(EEWPanelModelTest, HeaderTurnsToTheAlertColourFromMagnitudeSixOrWithTheAlertFlag) {
  struct TCase {
    float Magnitude;
    bool Alert;
    TAlphaColor Header;
    TAlphaColor Detail;
  };
  const TInfoPanelColors c = Colors();
  // 6.0 without the flag and 5.9 with it show that either condition is enough; 5.9 without the
  // flag shows that one of them is needed. The title follows the flag alone.
  for (const TCase t : {TCase{6.0f, false, c.BackColorAlert, TEEWPanelModel::White},
                        TCase{5.9f, true, c.BackColorAlert, TEEWPanelModel::White},
                        TCase{5.9f, false, c.BackColorEEW, TEEWPanelModel::Black},
                        TCase{7.3f, true, c.BackColorAlert, TEEWPanelModel::White}}) {
    const TEEWRec r = Report(t.Magnitude, t.Alert);
    const TEEWPanelView v = TEEWPanelModel::Make(nullptr, &r, c, Now);
    EXPECT_EQ(v.HeaderColor, t.Header) << t.Magnitude << " alert " << t.Alert;
    EXPECT_EQ(v.DetailColor, t.Detail) << t.Magnitude << " alert " << t.Alert;
    // JMA's warning says so; a forecast of magnitude 6 or more only looks like one.
    EXPECT_EQ(v.Title, t.Alert ? QStringLiteral("緊急地震速報（警報）") : QStringLiteral("緊急地震速報"));
  }
}

TEST(EEWPanelModelTest, MagnitudeColourRoundsHalvesToTheEvenNumberAndStopsAtSeven) {
  const TInfoPanelColors c = Colors();
  // These halves are exact in a float, so they are true ties: 4.5 goes to 4, 5.5 to 6, and 6.5
  // also to 6, while 4.51 is past the tie and goes to 5. The ends are held inside the table: 7.5
  // rounds to 8 and 9.1 to 9, and both use index 7.
  const std::vector<std::pair<float, int>> cases = {{-0.4f, 0}, {0.5f, 0}, {1.5f, 2}, {3.49f, 3}, {4.5f, 4},
                                                    {4.51f, 5}, {5.5f, 6}, {6.5f, 6}, {7.5f, 7}, {9.1f, 7}};
  for (const auto& [magnitude, index] : cases)
    EXPECT_EQ(TEEWPanelModel::MagnitudeColor(magnitude, c), c.Magnitude[size_t(index)]) << magnitude;
}

TEST(EEWPanelModelTest, CountdownColoursByTheSecondsLeft) {
  const TInfoPanelColors c = Colors();
  struct TCase {
    int Seconds;
    QString Text;
    TAlphaColor Color;
  };
  // The pairs 120 and 119, 10 and 9, 1 and 0 sit on both sides of each change. The lower limits
  // are inclusive whatever the colour names suggest: 120 still counts as LongerThan120, 10 as
  // LongerThan10 and 9 as ShorterThan9.
  for (const TCase& t : {TCase{300, "あと 300 秒", c.YuyoLongerThan120}, TCase{120, "あと 120 秒", c.YuyoLongerThan120},
                         TCase{119, "あと 119 秒", c.YuyoLongerThan10}, TCase{10, "あと 10 秒", c.YuyoLongerThan10},
                         TCase{9, "あと 9 秒", c.YuyoShorterThan9}, TCase{1, "あと 1 秒", c.YuyoShorterThan9},
                         TCase{0, "到達", c.YuyoReached}, TCase{-5, "到達", c.YuyoReached}}) {
    TEEWRec r = Report(6.1f, false);
    // Times are fractions of a day, so the difference taken back to seconds can fall a hair below
    // the whole number. Simply cutting it off could then show 118 for 119.
    r.ArrivalTime = IncSecond(Now, t.Seconds);
    const TEEWTileView tile = TEEWPanelModel::CountDown(r, c, Now);
    EXPECT_EQ(tile.Text.value_or(QString()), t.Text) << t.Seconds;
    EXPECT_EQ(tile.TextColor, t.Color) << t.Seconds;
    // Enabled is optional, so it is compared with a filled optional; an unset value would not pass
    // as true.
    EXPECT_EQ(tile.Enabled, std::optional<bool>(true)) << t.Seconds;
  }
}

TEST(EEWPanelModelTest, CountdownIsADisabledGreyDashForDeepQuakesOrWhenSwitchedOff) {
  const TInfoPanelColors c = Colors();
  struct TCase {
    int DepthInt;
    TDateTime Arrival;
    bool Dash;
  };
  // Depth decides first: from 150 km on there is a dash whatever the arrival time, and 149 km with
  // the same 30 s counts down. For a shallow quake only the -1 gives a dash here; an arrival of
  // 0.0 is taken as a time and leaves the tile enabled.
  for (const TCase t : {TCase{150, IncSecond(Now, 30), true}, TCase{150, 0.0, true}, TCase{600, IncSecond(Now, 5), true},
                        TCase{10, -1.0, true}, TCase{149, IncSecond(Now, 30), false}, TCase{10, 0.0, false}}) {
    TEEWRec r = Report(6.1f, false);
    r.DepthInt = t.DepthInt;
    r.ArrivalTime = t.Arrival;
    const TEEWTileView tile = TEEWPanelModel::CountDown(r, c, Now);
    if (t.Dash) {
      EXPECT_EQ(tile.Text.value_or(QString()), QStringLiteral("-")) << t.DepthInt << ' ' << t.Arrival;
      EXPECT_EQ(tile.TextColor, TEEWPanelModel::Grey);
      EXPECT_EQ(tile.Enabled, std::optional<bool>(false));
    } else {
      EXPECT_NE(tile.Text.value_or(QString()), QStringLiteral("-")) << t.DepthInt << ' ' << t.Arrival;
      EXPECT_EQ(tile.Enabled, std::optional<bool>(true));
    }
  }
}

TEST(EEWPanelModelTest, TextsOfAReportAndItsHistoryRow) {
  TEEWRec r = Report(5.6f, false);
  r.IsNewReport = true;
  const TEEWPanelView v = TEEWPanelModel::Make(nullptr, &r, Colors(), Now);
  // The gap before the depth is one full-width space, while two ordinary spaces follow the report
  // number.
  EXPECT_EQ(v.Detail.value_or(QString()), QStringLiteral("(3報)  石川県能登地方 37.5N 137.2E　10km"));
  EXPECT_EQ(v.Magnitude.Text.value_or(QString()), QStringLiteral("5.6"));
  EXPECT_EQ(v.MaxShindo.Glyph, 9) << "a forecast of 5.5 is 6弱";
  ASSERT_TRUE(v.NewRow);
  // The row carries the report's own time, 16:10:20, and not the 16:10:30 passed as Now.
  EXPECT_EQ(*v.NewRow, (TEEWHistoryRow{"3  ", "16:10:20", "石川県能登地方 10km", "M5.6 最大6弱", {}}));

  r.IsFinal = true;
  // Without this flag Make offers no row, even for a final report. HistoryRow builds one from the
  // same record regardless, so its text can still be checked.
  r.IsNewReport = false;
  const TEEWPanelView last = TEEWPanelModel::Make(nullptr, &r, Colors(), Now);
  EXPECT_TRUE(last.Detail.value_or(QString()).startsWith(QStringLiteral("(3報終)  ")));
  EXPECT_FALSE(last.NewRow);
  EXPECT_EQ(TEEWPanelModel::HistoryRow(r).No, QStringLiteral("3(終)  "));
}

TEST(EEWPanelModelTest, AMagnitudeTheFeedDidNotGiveReadsMDashNotMZero) {
  struct TCase {
    float Magnitude;
    bool Known;
    const char* Tile;
    const char* Scale;
  };
  const TInfoPanelColors c = Colors();
  // The last two cases have the same magnitude, 0.0, and differ only in MagnitudeKnown: the number
  // alone cannot tell a real zero from a missing value.
  for (const TCase t : {TCase{5.6f, true, "5.6", "M5.6 最大6弱"}, TCase{0.0f, true, "0.0", "M0.0 最大6弱"},
                        TCase{0.0f, false, "-", "M - 最大6弱"}}) {
    TEEWRec r = Report(t.Magnitude, false);
    r.MagnitudeKnown = t.Known;
    r.IsNewReport = true;
    const TEEWPanelView v = TEEWPanelModel::Make(nullptr, &r, c, Now);
    EXPECT_EQ(v.Magnitude.Text.value_or(QString()), QString::fromUtf8(t.Tile)) << t.Known;
    // nearbyint rounds halves to even in the default rounding mode, as the model does; 5.6 picks
    // index 6.
    EXPECT_EQ(v.Magnitude.TextColor, t.Known ? c.Magnitude[size_t(std::nearbyint(t.Magnitude))] : TEEWPanelModel::Grey);
    ASSERT_TRUE(v.NewRow);
    EXPECT_EQ(v.NewRow->Scale, QString::fromUtf8(t.Scale)) << t.Known;
  }
}

TEST(EEWPanelModelTest, IdleStateDimsTheReportTilesAndKeepsTheDetailLine) {
  TSiteRec site;
  site.CityName = QStringLiteral("千代田区");
  site.Shindo = 2.36f;
  const TEEWPanelView v = TEEWPanelModel::Make(&site, nullptr, Colors(), Now);
  EXPECT_EQ(v.Title, QStringLiteral("現在地のリアルタイム震度"));
  EXPECT_EQ(v.HeaderColor, Colors().BackColorNormal);
  // Unset, as opposed to empty, leaves the line on the panel as it is, so the last report stays
  // readable.
  EXPECT_FALSE(v.Detail);
  for (const TEEWTileView* t : {&v.Magnitude, &v.MaxShindo, &v.Estimated, &v.CountDown}) {
    EXPECT_EQ(t->Enabled, std::optional<bool>(false));
    EXPECT_EQ(t->Glyph, 0);
  }
  // Here the text is set and empty, which clears the old number.
  EXPECT_EQ(v.Magnitude.Text, std::optional<QString>(QString()));
  EXPECT_EQ(v.CurrentHint, QStringLiteral("千代田区の震度: 2.4"));
  // 2.36 falls in intensity class 2, drawn with glyph 4, and the hint rounds it to 2.4. Glyph 0
  // stands for no picture.
  EXPECT_EQ(v.Current.Glyph, 4);

  const TEEWPanelView noSite = TEEWPanelModel::Make(nullptr, nullptr, Colors(), Now);
  EXPECT_EQ(noSite.Current.Glyph, 0);
  EXPECT_TRUE(noSite.CurrentHint.isEmpty());
}

TEST(EEWPanelModelTest, EstimatedIntensityShowsOnlyWhenAnEstimateWasMade) {
  TEEWRec r = Report(6.0f, false);
  r.EstShindo = 4.7f;
  const TEEWPanelView v = TEEWPanelModel::Make(nullptr, &r, Colors(), Now);
  EXPECT_EQ(v.Estimated.Enabled, std::optional<bool>(true));
  // 4.7 is 5弱, glyph 7; 5強 lies between it and the 9 of 6弱.
  EXPECT_EQ(v.Estimated.Glyph, 7);
  r.EstShindo = 0;
  const TEEWPanelView none = TEEWPanelModel::Make(nullptr, &r, Colors(), Now);
  // This asks whether a value is present, not whether it is false: on an optional<bool>, a stored
  // false would fail the check.
  EXPECT_FALSE(none.Estimated.Enabled) << "keeps its enabled state";
  EXPECT_EQ(none.Estimated.Glyph, 0);
}

TEST(EEWPanelFormTest, TheSameReportTwiceAddsOneHistoryRowAndSwitchingToThePanelEmptiesIt) {
  TTempAppFolder folder;
  TEEWPanelForm panel;
  panel.resize(320, 188);
  panel.InitNow();
  EXPECT_TRUE(panel.Inited());
  TEEWRec r = Report(6.4f, true);
  r.IsNewReport = true;
  panel.SetInfoPanel(nullptr, &r, Colors(), Now);
  // The flag decides whether a row is added, so of the three calls the middle one adds none and
  // the grid ends with two rows.
  r.IsNewReport = false;
  panel.SetInfoPanel(nullptr, &r, Colors(), Now);
  r.ReportNo = 4;
  r.IsNewReport = true;
  panel.SetInfoPanel(nullptr, &r, Colors(), Now);
  ASSERT_EQ(panel.Grid()->rowCount(), 2);
  EXPECT_EQ(panel.Grid()->item(1, 0)->text(), QStringLiteral("4  "));
  EXPECT_EQ(panel.Grid()->currentRow(), 1);
  EXPECT_EQ(panel.HeaderColor(), QColor::fromRgba(Colors().BackColorAlert));
  EXPECT_EQ(panel.DetailColor(), QColor(Qt::white));
  EXPECT_EQ(panel.MagnitudeTile()->Text(), QStringLiteral("6.4"));
  EXPECT_EQ(panel.MagnitudeTile()->TextColor(), QColor::fromRgba(Colors().Magnitude[6]));

  // Empties the history but not the detail line. The call after it has no report and so leaves
  // that line unset, which is why the text of report 4 is still there at the end.
  panel.InitNow();
  EXPECT_EQ(panel.Grid()->rowCount(), 0);
  panel.SetInfoPanel(nullptr, nullptr, Colors(), Now);
  EXPECT_EQ(panel.Title(), QStringLiteral("現在地のリアルタイム震度"));
  EXPECT_FALSE(panel.MagnitudeTile()->TileEnabled());
  EXPECT_TRUE(panel.MagnitudeTile()->Text().isEmpty());
  EXPECT_TRUE(panel.Detail().startsWith(QStringLiteral("(4報)")));
}

TEST(EEWPanelFormTest, TheColoursComeFromTheSettingsCatalogue) {
  TTempAppFolder folder;
  const TOptions options(folder.Folders());
  const TInfoPanelColors c = TInfoPanelColors::FromOptions(options);
  EXPECT_EQ(c.BackColorEEW, 0xFFFFA500u);
  EXPECT_EQ(c.BackColorAlert, 0xFFFF0000u);
  EXPECT_EQ(c.BackColorNormal, 0xFFE0E0E0u);
  // Compared with the option itself, so a changed default for these colours needs no change here.
  // The three background colours above are pinned to fixed values.
  EXPECT_EQ(c.Magnitude[4], options.InfoPanel().Magnitude4());
  EXPECT_EQ(c.Magnitude[7], options.InfoPanel().Magnitude7());
  EXPECT_EQ(c.YuyoReached, options.InfoPanel().YuyoReached());
}

TEST(EEWPanelModelTest, ACancelIsNeutralWithoutCountdown) {
  TEEWRec r = Report(6.4f, true);
  r.IsCancel = true;
  r.IsNewReport = true;
  r.ArrivalTime = Now + 30.0 / 86400.0;  // whatever the report says, a cancel counts nothing down
  // Magnitude 6.4 and the alert flag would each turn the header to the alert colour; the cancel
  // has to win over both. It also replaces the forecast intensity in the tile and the history row.
  const TEEWPanelView v = TEEWPanelModel::Make(nullptr, &r, Colors(), Now);
  EXPECT_EQ(v.Title, QStringLiteral("緊急地震速報（取消）"));
  EXPECT_EQ(v.HeaderColor, Colors().BackColorNormal);
  EXPECT_EQ(v.DetailColor, TEEWPanelModel::Black);
  EXPECT_TRUE(v.Detail.value_or(QString()).startsWith(QStringLiteral("(3報 取消)  石川県能登地方")));
  EXPECT_EQ(v.CountDown.Enabled, std::optional<bool>(false));
  EXPECT_EQ(v.CountDown.Text, std::optional<QString>(QStringLiteral("-")));
  EXPECT_EQ(v.MaxShindo.Enabled, std::optional<bool>(false));
  EXPECT_EQ(v.MaxShindo.Glyph, 0);
  ASSERT_TRUE(v.NewRow);
  EXPECT_EQ(v.NewRow->No, QStringLiteral("3(取消)  "));
  EXPECT_EQ(v.NewRow->Scale, QStringLiteral("取消"));
}

TEST(EEWPanelModelTest, ADrillSaysSoInTitleAndHistory) {
  TEEWRec r = Report(6.4f, true);
  r.IsTraining = true;
  r.IsNewReport = true;
  // The drill's colour also goes before the alert, though this report meets both alert conditions.
  const TEEWPanelView v = TEEWPanelModel::Make(nullptr, &r, Colors(), Now);
  EXPECT_EQ(v.Title, QStringLiteral("【訓練】緊急地震速報（警報）"));
  // Neither the alert nor the forecast colour: a drill never looks like the real thing.
  EXPECT_EQ(v.HeaderColor, TEEWPanelModel::Training);
  EXPECT_NE(v.HeaderColor, Colors().BackColorAlert);
  EXPECT_EQ(v.DetailColor, TEEWPanelModel::White);
  ASSERT_TRUE(v.NewRow);
  EXPECT_EQ(v.NewRow->No, QStringLiteral("訓3  "));
  r.IsCancel = true;
  // With both flags set the drill mark stays in front, and the cancel takes the place of the
  // warning in the title.
  EXPECT_EQ(TEEWPanelModel::Make(nullptr, &r, Colors(), Now).Title, QStringLiteral("【訓練】緊急地震速報（取消）"));
}

TEST(EEWPanelModelTest, TheHistoryWritesIntensityClasses) {
  struct TCase {
    const char* MaxShindo;
    const char* Scale;
  };
  // A number is read as the lower edge of its class: 4.5 starts 5弱, 5 starts 5強, 5.5 starts 6弱 and
  // 6 starts 6強. A text that already names its class passes through unchanged.
  for (const TCase c : {TCase{"4.5", "M5.6 最大5弱"}, TCase{"5", "M5.6 最大5強"}, TCase{"5.5", "M5.6 最大6弱"},
                        TCase{"6", "M5.6 最大6強"}, TCase{"7", "M5.6 最大7"}, TCase{"3", "M5.6 最大3"},
                        TCase{"5弱", "M5.6 最大5弱"}}) {
    TEEWRec r = Report(5.6f, false);
    r.MaxShindo = QString::fromUtf8(c.MaxShindo);
    EXPECT_EQ(TEEWPanelModel::HistoryRow(r).Scale, QString::fromUtf8(c.Scale)) << c.MaxShindo;
  }
}

TEST(EEWPanelFormTest, TwoEventsShareTheHistoryEachRowNamingItsEvent) {
  TTempAppFolder folder;
  TEEWPanelForm panel;
  panel.resize(320, 188);
  panel.InitNow();
  TEEWRec a = Report(6.4f, true);
  a.IsNewReport = true;
  panel.SetInfoPanel(nullptr, &a, Colors(), Now);
  TEEWRec b = Report(5.1f, false);
  b.ReportID = QStringLiteral("20240101161015");
  b.EpicenterName = QStringLiteral("三陸沖");
  b.Depth = QStringLiteral("40km");
  b.ReportNo = 1;
  // AddHistory takes the record directly and adds a row beside those that SetInfoPanel makes. The
  // tooltip carries the event's ID, which tells events apart even where the place names are alike.
  panel.AddHistory(b);
  ASSERT_EQ(panel.Grid()->rowCount(), 2);
  EXPECT_EQ(panel.Grid()->item(0, 2)->text(), QStringLiteral("石川県能登地方 10km"));
  EXPECT_EQ(panel.Grid()->item(1, 2)->text(), QStringLiteral("三陸沖 40km"));
  EXPECT_TRUE(panel.Grid()->item(1, 2)->toolTip().contains(QStringLiteral("20240101161015")));
  EXPECT_EQ(panel.Grid()->item(1, 3)->text(), QStringLiteral("M5.1 最大6弱"));
}

TEST(EEWPanelFormTest, ALongRegionNameIsCutAndNeverWidensThePanel) {
  TTempAppFolder folder;
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* panel = new TEEWPanelForm(&window);
  layout->addWidget(panel);
  window.resize(320, 300);
  window.show();
  panel->InitNow();
  // Measured before the long name arrives, as the style and fonts may already ask for more than
  // 320.
  const int before = window.minimumSizeHint().width();
  TEEWRec r = Report(6.4f, true);
  r.EpicenterName = QString(60, QChar(u'長'));
  r.IsNewReport = true;
  panel->SetInfoPanel(nullptr, &r, Colors(), Now);
  // Lets the layout react to the new text; without it the widths checked below could still be the
  // old ones.
  QCoreApplication::processEvents();
  EXPECT_LE(window.minimumSizeHint().width(), std::max(before, 320));
  EXPECT_EQ(window.width(), 320);
  EXPECT_EQ(panel->Detail(), TEEWPanelModel::DetailLine(r));  // the full text is kept
  EXPECT_TRUE(panel->ShownDetail().endsWith(QChar(0x2026))) << panel->ShownDetail().toStdString();
  EXPECT_LT(panel->ShownDetail().size(), panel->Detail().size());
}

TEST(EEWPanelFormTest, TheTilesReadAsOneLineCountdownAndMarkTheProgramsOwnEstimates) {
  TTempAppFolder folder;
  TEEWPanelForm panel;
  panel.resize(320, 188);
  panel.show();
  panel.InitNow();
  TEEWRec r = Report(6.4f, true);
  r.ArrivalTime = IncSecond(Now, 12);
  r.EstShindo = 4.7f;
  panel.SetInfoPanel(nullptr, &r, Colors(), Now);
  EXPECT_EQ(panel.CountDownTile()->Text(), QStringLiteral("あと 12 秒"));
  EXPECT_EQ(panel.Detail(), QStringLiteral("(3報)  石川県能登地方 37.5N 137.2E　10km"));
  // The countdown and the estimate at the user are marked as estimates; what
  // the feed reports (magnitude, maximum intensity) and what is measured are not.
  EXPECT_EQ(panel.CountDownTile()->Note(), QStringLiteral("推定"));
  EXPECT_EQ(panel.EstimatedTile()->Note(), QStringLiteral("推定"));
  for (TEEWTile* t : {panel.MagnitudeTile(), panel.MaxShindoTile(), panel.CurrentTile()}) EXPECT_TRUE(t->Note().isEmpty());

  // The note is drawn: the tile's top-right corner under the caption bar holds dark text.
  const auto darkPixelsInCorner = [](TEEWTile* tile) {
    const QImage image = tile->grab().toImage();
    // Image pixels for each widget unit, so the corner is found on a scaled display too. The area
    // is 12 units wide at the right edge and runs from 16 to 26 units down.
    const double k = image.width() / double(tile->width());
    int dark = 0;
    for (int y = int(16 * k); y < int(26 * k); ++y)
      for (int x = int((tile->width() - 12) * k); x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) < 140) ++dark;
    return dark;
  };
  EXPECT_GT(darkPixelsInCorner(panel.EstimatedTile()), 3);
  // The tile without a note is the control: zero dark pixels there show that neither the frame nor
  // the caption is being counted.
  EXPECT_EQ(darkPixelsInCorner(panel.CurrentTile()), 0);

  // An arrival 3 s in the past reads as arrived, not as a negative count.
  r.ArrivalTime = IncSecond(Now, -3);
  panel.SetInfoPanel(nullptr, &r, Colors(), Now);
  EXPECT_EQ(panel.CountDownTile()->Text(), QStringLiteral("到達"));
}

TEST(KyoshinInfoPanelTest, AStoppedFeedShowsOnTheIndexLineUntilDataComesAgain) {
  TTempAppFolder folder;
  TKyoshinInfoPanel info;
  info.SetIndexText(QStringLiteral("地表リアルタイム震度"));
  info.SetFeedStopped(true, QStringLiteral("16:10:05"));
  EXPECT_EQ(info.ShownIndexText(), QStringLiteral("受信停止 16:10:05"));
  // Hidden while the feed is stopped, but remembered: once data comes again the line shows this
  // later name and not the one set first.
  info.SetIndexText(QStringLiteral("地表最大加速度"));  // the monitor keeps writing the index name
  EXPECT_EQ(info.ShownIndexText(), QStringLiteral("受信停止 16:10:05"));
  info.SetFeedStopped(false, QString());
  EXPECT_EQ(info.ShownIndexText(), QStringLiteral("地表最大加速度"));
}
