// The warning's rules on the EEW session alone: no window, no timer, no clock.
// Every document is handed in with the time it is processed at.

#include "DateTimeUtils.h"
#include "SeismicCalc.h"
#include "TEEWSession.h"
#include "TLog.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr double OneSecond = 1.0 / 86400.0;
const TPointF Tokyo{139.6922f, 35.6896f};
const TPointF NotoEpicentre{137.2f, 37.5f};

using TKind = TEEWEffects::TAlarm::TKind;

// A session with the catalogue's settings, fed one document per second of a
// quake that happened at `Origin`.
class EEWSessionTest : public ::testing::Test {
 protected:
  TEEWRec Report(const QString& id, int no, float maxShindo = 5.2f) const {
    TEEWRec r;
    r.ReportID = id;
    r.ReportNo = no;
    r.OriginTime = Origin;
    r.ReportTime = Origin + (3 + no) * OneSecond;
    r.Magnitude = 7.4f;
    r.EpicenterName = QStringLiteral("能登半島沖");
    r.Epicenter = NotoEpicentre;
    r.Depth = QStringLiteral("10km");
    r.DepthInt = 10;
    r.MaxShindoSingle = maxShindo;
    return r;
  }

  // The document of second `t`, processed at t + 0.3 s.
  TEEWEffects Step(double t, const std::vector<TEEWRec>& reports, bool training = false, bool fromReplay = false) {
    TKyoshinRec doc;
    doc.KyoshinDateTime = Origin + std::floor(t) * OneSecond;
    for (const TEEWRec& r : reports) {
      doc.EEWList.push_back(std::make_unique<TEEWRec>(r));
      doc.EEWList.back()->IsTraining = training;  // as the monitor marks what the training page injects
    }
    const TDateTime now = Origin + (t + 0.3) * OneSecond;
    TEEWEffects effects = Session.Arrange(doc, fromReplay, training);
    const TDateTime radiusTime = training ? now : doc.KyoshinDateTime;
    effects.Add(Session.Take(doc, now, radiusTime, fromReplay, Here, Settings));
    effects.Add(Session.Lead(doc, now, radiusTime, Here, Settings));
    Shown.clear();
    for (const auto& r : doc.EEWList) Shown.push_back(*r);
    return effects;
  }

  // The seconds from the origin at which the S wave of `r` reaches the user.
  double ArrivalSeconds(const TEEWRec& r) const {
    const double km = GetHubenyDistance(r.Epicenter, Here.Point);
    return (Session.SArrivalTime(r, km, Origin) - Origin) / OneSecond;
  }

  static int Count(const TEEWEffects& e, TKind kind) {
    return int(std::count_if(e.Alarms.begin(), e.Alarms.end(), [&](const auto& a) { return a.Kind == kind; }));
  }
  static int Sounds(const TEEWEffects& e, TEEWSound sound) {
    return int(std::count_if(e.Alarms.begin(), e.Alarms.end(),
                             [&](const auto& a) { return a.Kind == TKind::Sound && a.Sound == sound; }));
  }

  TDateTime Origin = EncodeDateTime(2024, 1, 1, 16, 10, 0);
  TEEWSession Session;
  TMonitorSnapshot Settings;
  TEEWSession::TPlace Here{Tokyo, 1.0f};
  std::vector<TEEWRec> Shown;  // the reports of the last document, leader first
};

// One final report at second 4; afterwards the feed either keeps carrying it
// or drops it. The warning holds until the S wave has passed the user plus
// AfterSWaveReached, whatever shorter timings say; only after that do they count.
TEST_F(EEWSessionTest, AnEventStaysInForceUntilItsSWaveHasPassedTheUser) {
  struct TCase {
    const char* Name;
    TPointF User;
    int AfterSWaveReached;
    int AfterLastReport;
    bool FeedKeepsIt;
  };
  const TCase cases[] = {
      {"Tokyo, feed drops it", Tokyo, 30, 30, false},
      {"Tokyo, 10 s after the wave", Tokyo, 10, 30, false},
      {"Tokyo, feed keeps it, final + 10 s", Tokyo, 30, 10, true},
      {"Osaka, feed keeps it", {135.5f, 34.69f}, 20, 5, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Session = TEEWSession();
    Here.Point = c.User;
    Settings.Timings.AfterSWaveReached = c.AfterSWaveReached;
    Settings.Timings.AfterLastReport = c.AfterLastReport;
    TEEWRec r = Report(QStringLiteral("A"), 1);
    r.IsFinal = true;
    const double arrival = ArrivalSeconds(r);
    ASSERT_GT(arrival, 40.0);  // far beyond the final report's own 30 s
    int lastOn = -1;
    for (int t = 4; t < 400; ++t) {
      Step(t, t == 4 || c.FeedKeepsIt ? std::vector<TEEWRec>{r} : std::vector<TEEWRec>{});
      if (Session.EEWMode()) lastOn = t;
    }
    // Processed at t + 0.3: in force while t + 0.3 <= arrival + AfterSWaveReached.
    EXPECT_EQ(lastOn, int(std::floor(arrival + c.AfterSWaveReached - 0.3)));
  }
}

// Near the epicentre the wave has passed at once: the timings decide alone.
TEST_F(EEWSessionTest, WithTheWavePassedTheTimingsEndTheWarning) {
  struct TCase {
    const char* Name;
    bool Final;
    int Expected;  // the last second in force
  };
  Here.Point = {137.25f, 37.45f};
  Settings.Timings.AfterEachReport = 60;
  Settings.Timings.AfterLastReport = 15;
  Settings.Timings.AfterSWaveReached = 0;
  for (const TCase& c : {TCase{"final: AfterLastReport", true, 19}, TCase{"not final: AfterEachReport", false, 64}}) {
    SCOPED_TRACE(c.Name);
    Session = TEEWSession();
    TEEWRec r = Report(QStringLiteral("B"), 3);
    r.IsFinal = c.Final;
    int lastOn = -1;
    for (int t = 4; t < 200; ++t) {
      Step(t, {r});
      if (Session.EEWMode()) lastOn = t;
    }
    EXPECT_EQ(lastOn, c.Expected);
  }
}

TEST_F(EEWSessionTest, OnlyANewNumberIsANewReportAndEachNewReportAsksForOnePicture) {
  struct TCase {
    const char* Name;
    std::vector<int> Numbers;  // one document per second
    std::vector<bool> New;
  };
  const TCase cases[] = {
      {"repeated seconds", {1, 1, 2, 2, 2, 3}, {true, false, true, false, false, true}},
      {"a number skipped", {1, 4, 4, 5}, {true, true, false, true}},
      {"a number seen before stays old", {2, 3, 2}, {true, true, false}},
      {"an older number never seen is new", {3, 2}, {true, true}},
  };
  Settings.Screenshot = true;
  Settings.AddToLog = true;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Session = TEEWSession();
    for (size_t i = 0; i < c.Numbers.size(); ++i) {
      const TEEWEffects e = Step(double(5 + i), {Report(QStringLiteral("C"), c.Numbers[i])});
      ASSERT_EQ(Shown.size(), 1u);
      EXPECT_EQ(Shown[0].IsNewReport, c.New[i]) << i;
      ASSERT_EQ(e.Screenshots.size(), c.New[i] ? 1u : 0u) << i;
      if (c.New[i]) {
        EXPECT_EQ(e.Screenshots[0].Name, QStringLiteral("C_%1").arg(c.Numbers[i]));
      }
      ASSERT_EQ(e.Logs.size(), 1u);  // the debug log has a line for every second
      EXPECT_EQ(e.Logs[0].ToEEWLog, c.New[i]) << i;
    }
  }
}

TEST_F(EEWSessionTest, AReportThatArrivesLateIsShownButRaisesNothing) {
  Settings.Screenshot = true;
  TEEWRec r = Report(QStringLiteral("D"), 1);
  r.ReportTime = Origin;
  Settings.Timings.AcceptableReportDelay = 30;
  const TEEWEffects e = Step(45, {r});
  EXPECT_TRUE(Session.EEWMode());
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_FALSE(Shown[0].IsNewReport);
  EXPECT_TRUE(e.Screenshots.empty());
  EXPECT_EQ(Sounds(e, TEEWSound::NewWarning), 0);
}

// An event that is over comes back only with a higher number, and then as a
// new episode: EEW mode again, a push message again.
TEST_F(EEWSessionTest, AnEndedEventComesBackOnlyWithAHigherNumber) {
  Here.Point = {137.25f, 37.45f};  // the wave passed at once
  Settings.Timings.AfterLastReport = 5;
  Settings.Timings.AfterSWaveReached = 0;
  Settings.Push.SendEnabled = true;
  Settings.Push.Fcm.ServerKey = QStringLiteral("key");
  TEEWRec r = Report(QStringLiteral("E"), 7);
  r.IsFinal = true;
  int t = 5;
  EXPECT_EQ(Count(Step(t, {r}), TKind::Push), 1);
  while (Session.EEWMode() && t < 100) Step(++t, {r});
  ASSERT_LT(t, 100);
  for (int i = 0; i < 3; ++i) {
    Step(++t, {r});
    EXPECT_FALSE(Session.EEWMode()) << "the same number keeps it ended";
  }
  r.ReportNo = 8;
  const TEEWEffects back = Step(++t, {r});
  EXPECT_TRUE(Session.EEWMode());
  EXPECT_TRUE(back.Entered);
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_TRUE(Shown[0].IsNewReport);
  EXPECT_EQ(Count(back, TKind::Push), 1);
}

TEST_F(EEWSessionTest, TheLeaderIsTheStrongestWarningInForceThenTheNewestThenTheLargest) {
  struct TCase {
    const char* Name;
    TEEWRec A, B;
    const char* Leader;
  };
  auto with = [&](const char* id, float shindo, double originSecond, float magnitude, bool cancel) {
    TEEWRec r = Report(QString::fromLatin1(id), 1, shindo);
    r.OriginTime = Origin + originSecond * OneSecond;
    r.Magnitude = magnitude;
    r.IsCancel = cancel;
    return r;
  };
  const TCase cases[] = {
      {"stronger", with("a", 4.2f, 0, 7.0f, false), with("b", 6.1f, 0, 5.0f, false), "b"},
      {"a cancel never leads", with("a", 6.1f, 0, 7.0f, true), with("b", 3.2f, 0, 5.0f, false), "b"},
      {"same intensity: newer", with("a", 5.1f, 2, 6.0f, false), with("b", 5.1f, 0, 7.0f, false), "a"},
      {"same intensity and time: larger", with("a", 5.1f, 0, 6.0f, false), with("b", 5.1f, 0, 6.5f, false), "b"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Session = TEEWSession();
    Step(5, {c.A, c.B});
    ASSERT_TRUE(Session.Leader().has_value());
    EXPECT_EQ(Session.Leader()->ReportID, QString::fromLatin1(c.Leader));
    EXPECT_EQ(Shown.front().ReportID, QString::fromLatin1(c.Leader));
  }
}

TEST_F(EEWSessionTest, ACancelIsNotifiedOnceNeverPushedOrSoundedAndEndsAsTheSettingsSay) {
  Settings.Push.SendEnabled = true;
  Settings.Push.Fcm.ServerKey = QStringLiteral("key");
  Settings.Timings.AfterLastReport = 10;
  TEEWRec r = Report(QStringLiteral("F"), 1);
  EXPECT_EQ(Count(Step(5, {r}), TKind::Notification), 1);
  r.ReportNo = 2;
  r.IsCancel = true;
  const TEEWEffects cancel = Step(6, {r});
  ASSERT_EQ(Count(cancel, TKind::Notification), 1);
  const auto notice = std::find_if(cancel.Alarms.begin(), cancel.Alarms.end(),
                                   [](const auto& a) { return a.Kind == TKind::Notification; });
  EXPECT_EQ(notice->Title, QStringLiteral("緊急地震速報（取消）"));
  EXPECT_EQ(notice->Body, QStringLiteral("能登半島沖の緊急地震速報は取り消されました（強震モニタ）"));
  EXPECT_EQ(Count(cancel, TKind::Sound), 0);
  EXPECT_EQ(Shown.front().ArrivalTime, -1.0);
  int lastOn = 6;
  for (int t = 7; t < 60; ++t) {
    const TEEWEffects e = Step(t, {r});
    EXPECT_EQ(Count(e, TKind::Notification), 0) << t;
    if (Session.EEWMode()) lastOn = t;
  }
  // Tokyo's S wave is still 70 s away, but a cancel takes the warning back.
  EXPECT_EQ(lastOn, 16);
}

TEST_F(EEWSessionTest, TheWarningSoundPlaysOnlyWhenTheIntensityClassRises) {
  Settings.Wakeup = true;
  Settings.EstShindoEnabled = false;  // only the warning sound
  const std::vector<float> maxima = {4.2f, 4.4f, 5.2f, 5.4f, 5.1f, 6.7f};
  const std::vector<int> expected = {1, 0, 1, 0, 0, 1};
  for (size_t i = 0; i < maxima.size(); ++i) {
    const TEEWEffects e = Step(double(5 + i), {Report(QStringLiteral("G"), int(i) + 1, maxima[i])});
    EXPECT_EQ(Sounds(e, TEEWSound::NewWarning), expected[i]) << i;
    EXPECT_EQ(Count(e, TKind::Wakeup), expected[i]) << i;
    // The same second again raises nothing.
    EXPECT_EQ(Count(Step(double(5 + i) + 0.5, {Report(QStringLiteral("G"), int(i) + 1, maxima[i])}), TKind::Sound), 0);
  }
}

TEST_F(EEWSessionTest, APushMessageGoesOnlyAtTheStartOfARealEpisode) {
  struct TCase {
    const char* Name;
    bool Training;
    bool Cancel;
    bool Enabled;
    QString Key;
    std::vector<int> Pushes;  // per document, numbers 1..3
  };
  const TCase cases[] = {
      {"real", false, false, true, QStringLiteral("key"), {1, 0, 0}},
      {"a drill", true, false, true, QStringLiteral("key"), {0, 0, 0}},
      {"a cancel", false, true, true, QStringLiteral("key"), {0, 0, 0}},
      {"sending off", false, false, false, QStringLiteral("key"), {0, 0, 0}},
      {"no server key", false, false, true, QString(), {0, 0, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Session = TEEWSession();
    Settings.Push.SendEnabled = c.Enabled;
    Settings.Push.Fcm.ServerKey = c.Key;
    Settings.Push.Title = QStringLiteral("EEW %Time%");
    Settings.Push.Body = QStringLiteral("M%Magnitude% %Epicenter% %Depth%");
    for (int no = 1; no <= 3; ++no) {
      TEEWRec r = Report(QStringLiteral("H"), no);
      r.IsCancel = c.Cancel;
      const TEEWEffects e = Step(4 + no, {r}, c.Training);
      ASSERT_EQ(Count(e, TKind::Push), c.Pushes[size_t(no - 1)]) << no;
      if (Count(e, TKind::Push) == 0) continue;
      const auto push = std::find_if(e.Alarms.begin(), e.Alarms.end(), [](const auto& a) { return a.Kind == TKind::Push; });
      EXPECT_EQ(push->Push.Title, QStringLiteral("EEW 16:10:05"));  // the second it was processed in
      EXPECT_EQ(push->Push.Body, QStringLiteral("M7.4 能登半島沖 10km"));
      EXPECT_TRUE(push->Recipient.isEmpty());  // the topic
      // The push leaves before the alarms of the same document.
      EXPECT_EQ(e.Alarms.front().Kind, TKind::Push);
    }
  }
}

TEST_F(EEWSessionTest, EveryNewReportOfEveryEventGetsItsPictureWithItsOwnEventShown) {
  Settings.Screenshot = true;
  const TEEWEffects e = Step(5, {Report(QStringLiteral("weak"), 2, 3.1f), Report(QStringLiteral("strong"), 4, 6.2f)});
  ASSERT_EQ(e.Screenshots.size(), 2u);
  EXPECT_EQ(e.Screenshots[0].Name, QStringLiteral("strong_4"));
  EXPECT_FALSE(e.Screenshots[0].Report.has_value());  // the leader: the panel shows it already
  EXPECT_EQ(e.Screenshots[1].Name, QStringLiteral("weak_2"));
  ASSERT_TRUE(e.Screenshots[1].Report.has_value());
  EXPECT_EQ(e.Screenshots[1].Report->ReportID, QStringLiteral("weak"));
  // The other event's new report goes into the history.
  ASSERT_EQ(e.History.size(), 1u);
  EXPECT_EQ(e.History[0].ReportID, QStringLiteral("weak"));
  // A drill's pictures say so in their names.
  Session = TEEWSession();
  const TEEWEffects drill = Step(5, {Report(QStringLiteral("T"), 1)}, true);
  ASSERT_EQ(drill.Screenshots.size(), 1u);
  EXPECT_EQ(drill.Screenshots[0].Name, QStringLiteral("Training_T_1"));
}

TEST_F(EEWSessionTest, EnteringAndLeavingAskForTheWindowOnTopOnceEach) {
  Settings.StayOnTop = true;
  Here.Point = {137.25f, 37.45f};
  Settings.Timings.AfterLastReport = 3;
  Settings.Timings.AfterSWaveReached = 0;
  TEEWRec r = Report(QStringLiteral("I"), 1);
  r.IsFinal = true;
  const TEEWEffects first = Step(5, {r});
  EXPECT_TRUE(first.Entered);
  EXPECT_EQ(first.StayOnTop, std::optional<bool>(true));
  EXPECT_TRUE(first.MoveMapTo.has_value());
  const TEEWEffects second = Step(6, {r});
  EXPECT_FALSE(second.Entered);
  EXPECT_FALSE(second.StayOnTop.has_value());
  EXPECT_FALSE(second.MoveMapTo.has_value()) << "the same leader keeps its window";
  TEEWEffects last;
  for (int t = 7; t < 30 && Session.EEWMode(); ++t) last = Step(t, {r});
  ASSERT_FALSE(Session.EEWMode());
  EXPECT_TRUE(last.Left);
  EXPECT_EQ(last.StayOnTop, std::optional<bool>(false));
}

// A replay runs on an event memory of its own: the live one waits and comes
// back untouched, so neither world mistakes the other's events.
TEST_F(EEWSessionTest, AReplaySetsTheLiveMemoryAsideAndGivesItBack) {
  Step(5, {Report(QStringLiteral("L"), 9)});
  ASSERT_TRUE(Session.EEWMode());
  const TEEWEffects aside = Session.SetLiveMemoryAside(true);
  EXPECT_TRUE(aside.Left);
  EXPECT_FALSE(Session.EEWMode());
  EXPECT_TRUE(Session.LiveMemoryAside());
  EXPECT_EQ(Session.Events().Event(QStringLiteral("L")), nullptr);
  // The recording carries the same event: new again, in its own world.
  Step(6, {Report(QStringLiteral("L"), 3)}, false, true);
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_TRUE(Shown[0].IsNewReport);
  EXPECT_EQ(Session.Events().Event(QStringLiteral("L"))->LastNo, 3);
  // The first live document ends the replay's world.
  Step(7, {}, false, false);
  EXPECT_FALSE(Session.LiveMemoryAside());
  ASSERT_NE(Session.Events().Event(QStringLiteral("L")), nullptr);
  EXPECT_EQ(Session.Events().Event(QStringLiteral("L"))->LastNo, 9);
}

TEST_F(EEWSessionTest, ADrillNeverHidesALiveWarningAndARealOneEndsTheDrill) {
  // A live warning in force: the drill's report is dropped.
  Step(5, {Report(QStringLiteral("live"), 1)});
  bool training = true;
  TKyoshinRec doc;
  doc.EEWList.push_back(std::make_unique<TEEWRec>(Report(QStringLiteral("drill"), 1)));
  Session.Arrange(doc, false, training);
  EXPECT_FALSE(training);
  EXPECT_TRUE(doc.EEWList.empty());
  EXPECT_FALSE(Session.LiveMemoryAside());

  // No live warning: the drill gets a memory of its own, until a real report comes.
  Session = TEEWSession();
  Step(5, {Report(QStringLiteral("drill"), 1)}, true);
  EXPECT_TRUE(Session.LiveMemoryAside());
  EXPECT_TRUE(Session.EEWMode());
  EXPECT_TRUE(Session.LeaderIsTraining());
  Step(6, {Report(QStringLiteral("real"), 1)});
  EXPECT_FALSE(Session.LiveMemoryAside());
  EXPECT_FALSE(Session.LeaderIsTraining());
  EXPECT_EQ(Session.Events().Event(QStringLiteral("drill")), nullptr);
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_TRUE(Shown[0].IsNewReport);
}

TEST_F(EEWSessionTest, ImplausibleReportsAreDroppedAndLoggedOncePerNumber) {
  TTempAppFolder folder;
  struct TCase {
    const char* Name;
    void (*Spoil)(TEEWRec&);
  };
  const TCase cases[] = {
      {"magnitude", [](TEEWRec& r) { r.Magnitude = 42.0f; }},
      {"epicentre", [](TEEWRec& r) { r.Epicenter.X = NAN; }},
      {"radius", [](TEEWRec& r) { r.SWaveRadius = -5.0f; }},
      {"origin a day old", [](TEEWRec& r) { r.OriginTime -= 1.0; }},
      {"no id", [](TEEWRec& r) { r.ReportID.clear(); }},
  };
  int i = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Session = TEEWSession();
    TEEWRec r = Report(QStringLiteral("bad%1").arg(i++), 1);
    c.Spoil(r);
    for (int t = 5; t < 8; ++t) {
      const TEEWEffects e = Step(t, {r});
      EXPECT_TRUE(Shown.empty());
      EXPECT_TRUE(e.Alarms.empty());
      EXPECT_FALSE(Session.EEWMode());
    }
  }
  const QStringList errors = ReadLines(folder.FilePath(LogFileName(ltError)));
  EXPECT_EQ(errors.filter(QStringLiteral("TKyoshinLayer.CheckReport")).size(), qsizetype(std::size(cases)));
}

TEST_F(EEWSessionTest, SilenceEndsTheWarningOnlyOnceNoSWaveIsOnItsWay) {
  Settings.Timings.AfterLastUpdate = 20;
  const TEEWRec r = Report(QStringLiteral("S"), 1);
  Step(5, {r});
  const double arrival = ArrivalSeconds(r);
  TEEWEffects effects;
  const auto at = [&](double second) { return Origin + second * OneSecond; };
  EXPECT_FALSE(Session.EndsBySilence(25, at(30), Settings, effects)) << "the S wave is still to come";
  EXPECT_FALSE(Session.EndsBySilence(10, at(arrival + 60), Settings, effects)) << "silent for less than the setting";
  EXPECT_FALSE(effects.Left);
  EXPECT_TRUE(Session.EEWMode());
  EXPECT_TRUE(Session.EndsBySilence(25, at(arrival + Settings.Timings.AfterSWaveReached + 1), Settings, effects));
  EXPECT_TRUE(effects.Left);
  EXPECT_FALSE(Session.EEWMode());
}

}  // namespace
