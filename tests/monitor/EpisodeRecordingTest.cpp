// Recorded EEW episodes: what the monitor keeps on disk, the size cap, damaged
// files, and playing a recording back through the monitor.

#include "KyoshinLayerFixture.h"
#include "TEpisodeRecorder.h"
#include "TEpisodeRecording.h"
#include "TEpisodeReplay.h"
#include "TFeedScenario.h"
#include "THostileRecordings.h"
#include "THttpTestServer.h"
#include "ParseHelpers.h"
#include "TRealTimeDecoder.h"
#include "TSiteListLoader.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <map>

namespace {

class EpisodeRecordingTest : public KyoshinLayerTest {
 protected:
  void SetUp() override {
    KyoshinLayerTest::SetUp();
    for (const TSiteRec& s : FLayer->Feed().Catalogue()->Sites) FSites.push_back(s.LatLon);
  }
  QString RecordsFolder() const { return FFolder.FilePath(QStringLiteral("Records")); }
  TScenarioQuake Quake() const {
    TScenarioQuake q;
    q.OriginTime = FOrigin;
    return q;
  }
  // One feed second as the fetch thread hands it over: decoded, with its text.
  void FeedSecond(const TFeedScenario& scenario, int second) {
    const TDateTime t = IncSecond(FOrigin, second);
    SetClock(t + 0.3 * OneSecond);
    auto response = std::make_unique<TResponseRec>();
    response->Body = scenario.Document(t);
    InitResponseRec(*response, FLayer->Feed().Decode(response->Body), FClock.Now(), 200);
    response->ReportTime = t;
    QueuePush(Responses(), std::move(response));
    FLayer->OnTimer();
  }
  // Plays seconds [from, to] and returns the seconds the monitor was in EEW mode.
  std::vector<int> Play(const TFeedScenario& scenario, int from, int to) {
    std::vector<int> eew;
    for (int s = from; s <= to; ++s) {
      FeedSecond(scenario, s);
      if (FLayer->EEWMode()) eew.push_back(s);
    }
    return eew;
  }
  std::vector<TPointF> FSites;
};

int SecondOf(TDateTime t, TDateTime origin) { return int(std::llround((t - origin) * SecsPerDay)); }

TEST_F(EpisodeRecordingTest, AnEpisodeIsKeptWholeFromAMinuteBeforeToTwoMinutesAfter) {
  const TFeedScenario scenario(Quake(), FSites, FLayer->Feed().Catalogue()->ConfigID);
  const std::vector<int> eew = Play(scenario, -300, 500);
  ASSERT_FALSE(eew.empty());
  ASSERT_GT(eew.front(), 0);

  const std::vector<TRecording> list = EpisodeRecording::List(RecordsFolder());
  ASSERT_EQ(list.size(), 1u);
  const TRecording& r = list.front();
  EXPECT_FALSE(r.Damaged) << r.Problem.toStdString();
  EXPECT_EQ(r.FileName, EpisodeRecording::FileNameFor(IncSecond(FOrigin, eew.front() - 60)));
  // Every second from a minute before the warning to two minutes after the episode, nothing else.
  const int first = eew.front() - TEpisodeRecorder::SecondsBefore, last = eew.back() + TEpisodeRecorder::SecondsAfter;
  ASSERT_EQ(int(r.Documents.size()), last - first + 1);
  for (size_t i = 0; i < r.Documents.size(); ++i) {
    const int second = first + int(i);
    ASSERT_EQ(SecondOf(r.Documents[i].Second, FOrigin), second);
    ASSERT_EQ(EpisodeRecording::Body(r, i), scenario.Document(IncSecond(FOrigin, second))) << second;
  }
  EXPECT_EQ(r.DurationSeconds(), last - first);
  EXPECT_FALSE(FLayer->Recorder().Recording());
}

TEST_F(EpisodeRecordingTest, NothingIsKeptOutsideARealEpisode) {
  struct TCase {
    const char* Name;
    bool Training;
    bool Enabled;
  };
  const TCase cases[] = {
      {"a drill", true, true},
      {"recording switched off", false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TScenarioQuake q = Quake();
    q.IsTraining = c.Training;
    const TFeedScenario scenario(q, FSites, FLayer->Feed().Catalogue()->ConfigID);
    Configure([&](TMonitorSnapshot& s) { s.RecordEpisodes = c.Enabled; });
    const std::vector<int> eew = Play(scenario, -100, 300);
    EXPECT_FALSE(eew.empty());  // the monitor did see the reports
    EXPECT_TRUE(QDir(RecordsFolder()).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(FLayer->Recorder().Recording());
    FOrigin = IncSecond(FOrigin, 1000);
  }
}

TEST_F(EpisodeRecordingTest, SwitchedOffMidEpisodeTheFileEndsThereAndStaysReadable) {
  const TFeedScenario scenario(Quake(), FSites, FLayer->Feed().Catalogue()->ConfigID);
  Play(scenario, -70, 15);
  ASSERT_TRUE(FLayer->Recorder().Recording());
  Configure([](TMonitorSnapshot& s) { s.RecordEpisodes = false; });
  Play(scenario, 16, 300);
  const std::vector<TRecording> list = EpisodeRecording::List(RecordsFolder());
  ASSERT_EQ(list.size(), 1u);
  EXPECT_FALSE(list.front().Damaged);
  EXPECT_EQ(SecondOf(list.front().End(), FOrigin), 15);
}

// A recording of `count` documents of about `bodyBytes` each that hardly compress.
std::vector<TRecordedDocument> Documents(TDateTime start, int count, int bodyBytes) {
  std::vector<TRecordedDocument> docs;
  for (int i = 0; i < count; ++i) {
    QByteArray body(bodyBytes, Qt::Uninitialized);
    for (char& c : body) c = char(QRandomGenerator::global()->bounded(256));
    docs.push_back({IncSecond(start, i), body});
  }
  return docs;
}

TEST(EpisodeRecorderTest, TheSizeCapDropsTheOldestRecordingsFirst) {
  const TTempAppFolder logs;
  QTemporaryDir dir;
  const TDateTime day = EncodeDateTime(2025, 3, 1, 0, 0, 0);
  // Three kept episodes of about 80 KB, the newest written first so file times do not order them.
  const QStringList kept = {EpisodeRecording::FileNameFor(IncSecond(day, 7200)),
                            EpisodeRecording::FileNameFor(IncSecond(day, 3600)), EpisodeRecording::FileNameFor(day)};
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(EpisodeRecording::Save(QDir(dir.path()).filePath(kept[i]),
                                       Documents(IncSecond(day, 3600 * (2 - i)), 8, 10000)));
  TEpisodeRecorder recorder(dir.path());
  recorder.SetOptions(true, 250 * 1000);  // room for two of them
  const TDateTime start = IncSecond(day, 86400);
  const std::vector<TRecordedDocument> live = Documents(start, 140, 500);
  for (size_t i = 0; i < live.size(); ++i) recorder.Add(live[i].Second, live[i].Body, i >= 5 && i < 15, TSiteListLoader::BuiltInSiteConfigID);
  EXPECT_FALSE(recorder.Recording());

  // The new one (about 70 KB) and the two newest kept fit; the oldest went.
  const QStringList left = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
  EXPECT_EQ(left, (QStringList{kept[2], kept[1], kept[0], EpisodeRecording::FileNameFor(start)}.mid(1)));
  qint64 total = 0;
  for (const QFileInfo& f : QDir(dir.path()).entryInfoList(QDir::Files)) total += f.size();
  EXPECT_LE(total, 250 * 1000);
}

TEST(EpisodeRecorderTest, TheFileBeingWrittenIsNeverDropped) {
  const TTempAppFolder logs;
  QTemporaryDir dir;
  const TDateTime day = EncodeDateTime(2025, 3, 1, 0, 0, 0);
  ASSERT_TRUE(EpisodeRecording::Save(QDir(dir.path()).filePath(EpisodeRecording::FileNameFor(day)),
                                     Documents(day, 5, 10000)));
  TEpisodeRecorder recorder(dir.path());
  recorder.SetOptions(true, 1000);  // smaller than any file
  const std::vector<TRecordedDocument> live = Documents(IncSecond(day, 86400), 20, 500);
  for (const auto& d : live) recorder.Add(d.Second, d.Body, true, TSiteListLoader::BuiltInSiteConfigID);
  ASSERT_TRUE(recorder.Recording());
  recorder.EnforceCap();
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
            QStringList{EpisodeRecording::FileNameFor(IncSecond(day, 86400))});
}

// Only the last minute before an episode goes into its file: a telegram buffered
// an hour before, or documents left from before a pause, do not.
TEST(EpisodeRecorderTest, AnEpisodeTakesOnlyTheLastMinuteOfWhatWaited) {
  const TTempAppFolder logs;
  QTemporaryDir dir;
  const TDateTime day = EncodeDateTime(2025, 3, 1, 0, 0, 0);
  const std::vector<TRecordedDocument> before = Documents(day, 3, 500);
  const TDateTime later = IncSecond(day, 3600);
  const std::vector<TRecordedDocument> live = Documents(later, 10, 500);
  {
    TEpisodeRecorder recorder(dir.path());
    for (const auto& d : before) recorder.Add(d.Second, d.Body, false, TSiteListLoader::BuiltInSiteConfigID);
    recorder.AddMessage(IncSecond(day, 5), "{\"code\":552}", false);  // a telegram outside any episode
    // An hour later a warning opens an episode; the feed goes on with it.
    recorder.AddMessage(IncSecond(later, -2), "{\"code\":556}", true);
    for (const auto& d : live) recorder.Add(d.Second, d.Body, true, TSiteListLoader::BuiltInSiteConfigID);
  }
  const std::vector<TRecording> list = EpisodeRecording::List(dir.path());
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].FileName, EpisodeRecording::FileNameFor(IncSecond(later, -2)));
  EXPECT_EQ(list[0].Documents.size(), live.size());
  ASSERT_EQ(list[0].Messages.size(), 1u);
  EXPECT_EQ(list[0].Messages[0].Text, QByteArray("{\"code\":556}"));
}

TEST(EpisodeRecorderTest, EachFileNamesTheSiteListOfItsDocuments) {
  const TTempAppFolder logs;
  QTemporaryDir dir;
  const TDateTime day = EncodeDateTime(2025, 3, 1, 0, 0, 0);
  const std::vector<TRecordedDocument> live = Documents(day, 20, 500);
  {
    TEpisodeRecorder recorder(dir.path());
    // An episode on one list; from its 10th second on the feed's documents are decoded on a newer one.
    for (size_t i = 0; i < live.size(); ++i)
      recorder.Add(live[i].Second, live[i].Body, true, i < 10 ? 20240229000000 : 20260123000000);
  }
  const std::vector<TRecording> list = EpisodeRecording::List(dir.path());
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].SiteListID, 20240229000000);
  EXPECT_EQ(list[0].Documents.size(), 10u);
  EXPECT_EQ(list[1].SiteListID, 20260123000000);
  ASSERT_EQ(list[1].Documents.size(), 10u);
  EXPECT_EQ(EpisodeRecording::Body(list[1], 0), live[10].Body);
}

TEST(EpisodeRecordingFormatTest, TheSiteListLineIsReadAndOlderFilesHaveNone) {
  const TTempAppFolder logs;
  const QByteArray record = EpisodeRecording::Record(EncodeDateTime(2025, 3, 1, 0, 0, 0), "{}");
  const struct {
    const char* Name;
    QByteArray Bytes;
    int64_t Id;
    bool Damaged;
    size_t Documents;
  } cases[] = {
      {"written before recordings kept the list", EpisodeRecording::Header() + record, 0, false, 1},
      {"with the list", EpisodeRecording::Header(20260123000000) + record, 20260123000000, false, 1},
      {"a list line that is no id", "KELVOR-EPISODE 1\nSITELIST x\n" + record, 0, true, 0},
      {"a list line cut off", "KELVOR-EPISODE 1\nSITELIST 2026", 0, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TRecording r = EpisodeRecording::Parse(c.Bytes);
    EXPECT_EQ(r.SiteListID, c.Id);
    EXPECT_EQ(r.Damaged, c.Damaged);
    EXPECT_EQ(r.Documents.size(), c.Documents);
  }
}

// A sound three-document recording, its bytes and where each record starts.
struct TSample {
  QByteArray Bytes;
  std::vector<qsizetype> RecordStarts;
};
TSample Sample() {
  TSample s;
  s.Bytes = EpisodeRecording::Header();
  const TDateTime t = EncodeDateTime(2025, 3, 1, 12, 0, 0);
  for (int i = 0; i < 3; ++i) {
    s.RecordStarts.push_back(s.Bytes.size());
    s.Bytes += EpisodeRecording::Record(IncSecond(t, i), "{\"n\":" + QByteArray::number(i) + "}");
  }
  return s;
}

TEST(EpisodeRecordingFileTest, DamagedFilesKeepTheirIntactRecordsAndSayWhy) {
  const TSample sample = Sample();
  ASSERT_EQ(EpisodeRecording::Parse(sample.Bytes).Documents.size(), 3u);
  ASSERT_FALSE(EpisodeRecording::Parse(sample.Bytes).Damaged);
  const qsizetype third = sample.RecordStarts[2];
  const qsizetype thirdData = sample.Bytes.indexOf('\n', third) + 1;
  struct TCase {
    const char* Name;
    QByteArray Bytes;
    size_t Intact;
  };
  QByteArray flipped = sample.Bytes;
  flipped[thirdData + 6] = char(flipped[thirdData + 6] ^ 0x5A);
  QByteArray huge = sample.Bytes.left(thirdData);
  huge += QByteArray::fromHex("7fffffff") + sample.Bytes.mid(thirdData + 4);
  QByteArray badLength = sample.Bytes;
  badLength.replace(third + 15, 1, "x");
  const TCase cases[] = {
      {"empty", {}, 0},
      {"other header", "KELVOR-EPISODE 9\n" + sample.Bytes.mid(EpisodeRecording::Header().size()), 0},
      {"cut in a record's data", sample.Bytes.left(sample.Bytes.size() - 3), 2},
      {"cut in a record line", sample.Bytes.left(third + 8), 2},
      {"record line without end", sample.Bytes.left(third) + QByteArray(100, '1'), 2},
      {"corrupt compressed data", flipped, 2},
      {"absurd unpacked size", huge, 2},
      {"bad length", badLength, 2},
      {"bad second", sample.Bytes.left(third) + "20251399120002 5\nabcde", 2},
      {"second before 1900", sample.Bytes.left(third) + "10240101161021" + sample.Bytes.mid(third + 14), 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TRecording r = EpisodeRecording::Parse(c.Bytes);
    EXPECT_TRUE(r.Damaged);
    EXPECT_FALSE(r.Problem.isEmpty());
    ASSERT_EQ(r.Documents.size(), c.Intact);
    for (size_t i = 0; i < c.Intact; ++i) EXPECT_EQ(r.Documents[i].Body, "{\"n\":" + QByteArray::number(int(i)) + "}");
  }
}

TEST(EpisodeRecordingFileTest, TheListMarksDamagedFilesAndReadsTheOthers) {
  const TTempAppFolder logs;
  QTemporaryDir dir;
  const TSample sample = Sample();
  const auto write = [&](const QString& name, const QByteArray& bytes) {
    QFile f(QDir(dir.path()).filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  };
  write(QStringLiteral("20250301-120000.kvrec"), sample.Bytes);
  write(QStringLiteral("20250302-120000.kvrec"), sample.Bytes.left(sample.Bytes.size() - 1));
  write(QStringLiteral("20250303-120000.kvrec"), "garbage");
  write(QStringLiteral("notes.txt"), "not a recording");
  const std::vector<TRecording> list = EpisodeRecording::List(dir.path());
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].FileName, QStringLiteral("20250301-120000.kvrec"));
  EXPECT_FALSE(list[0].Damaged);
  EXPECT_EQ(list[0].DurationSeconds(), 2);
  EXPECT_TRUE(list[1].Damaged);
  EXPECT_EQ(list[1].Documents.size(), 2u);
  EXPECT_TRUE(list[2].Damaged);
  EXPECT_TRUE(list[2].Documents.empty());
}

// Replays push into their own queue here, so what they hand over can be looked at.
class EpisodeReplayTest : public ::testing::Test {
 protected:
  void SetUp() override { FQueue.Create(); }
  void TearDown() override { FQueue.Detach(); }
  std::vector<std::unique_ptr<TResponseRec>> Taken() {
    std::vector<std::unique_ptr<TResponseRec>> all;
    while (auto r = QueuePop(FQueue)) all.push_back(std::move(r));
    return all;
  }
  TQueueSlot<TResponseRec> FQueue;
  TTempAppFolder FLogs;
  // The built-in site list, as the recordings below were made on.
  QTemporaryDir FNoLists;
  const PSiteCatalogue FBuiltIn = TSiteListLoader::LoadCatalogue(FNoLists.path(), {139.6922f, 35.6896f}, {});
};

TRecording ScenarioRecording(TDateTime origin, int from, int to) {
  QTemporaryDir empty;  // no site-list files: the built-in list
  const PSiteCatalogue builtIn = TSiteListLoader::LoadCatalogue(empty.path(), {139.6922f, 35.6896f}, {});
  std::vector<TPointF> sites;
  for (const TSiteRec& s : builtIn->Sites) sites.push_back(s.LatLon);
  TScenarioQuake q;
  q.OriginTime = origin;
  const TFeedScenario scenario(q, sites, builtIn->ConfigID);
  TRecording r;
  r.FileName = QStringLiteral("test.kvrec");
  for (int s = from; s <= to; ++s) r.Documents.push_back({IncSecond(origin, s), scenario.Document(IncSecond(origin, s))});
  return r;
}

TEST_F(EpisodeReplayTest, DocumentsComeAtTheirTimeMovedToThePresentAndMarkedAsTraining) {
  const TDateTime origin = EncodeDateTime(2024, 1, 1, 16, 10, 0);
  TEpisodeReplay replay(FQueue, ScenarioRecording(origin, -5, 30), FBuiltIn);
  const TDateTime start = EncodeDateTime(2026, 6, 1, 9, 0, 0);
  replay.Start(start);
  struct TStep {
    double At;     // seconds after the start
    int Expected;  // the recorded second handed over (-99: nothing)
  };
  const TStep steps[] = {{0.0, -5}, {0.5, -99}, {1.0, -4}, {9.9, 4}, {10.0, 5}, {10.05, -99}, {12.0, 7}};
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.At);
    const TDateTime now = start + step.At * OneSecond;
    replay.Tick(now);
    auto taken = Taken();
    if (step.Expected == -99) {
      EXPECT_TRUE(taken.empty());
      continue;
    }
    ASSERT_EQ(taken.size(), 1u);
    const TKyoshinRec& doc = *taken[0]->KyoshinRec;
    EXPECT_NEAR((doc.KyoshinDateTime - TruncToSecond(now)) * SecsPerDay, 0.0, 1e-3);
    EXPECT_TRUE(taken[0]->Body.isEmpty());  // a replay is never recorded again
    for (const auto& report : doc.EEWList) {
      EXPECT_TRUE(report->IsTraining);
      // The origin keeps its distance to the document's second.
      EXPECT_NEAR((doc.KyoshinDateTime - report->OriginTime) * SecsPerDay, step.Expected, 1e-3);
    }
    EXPECT_EQ(!doc.EEWList.empty(), step.Expected >= 5);  // the first report comes 5 s after the origin
  }
}

TEST_F(EpisodeReplayTest, PauseHoldsSeekJumpsAndFasterSpeedsUp) {
  const TDateTime origin = EncodeDateTime(2024, 1, 1, 16, 10, 0);
  TEpisodeReplay replay(FQueue, ScenarioRecording(origin, 0, 60), FBuiltIn);
  const TDateTime t0 = EncodeDateTime(2026, 6, 1, 9, 0, 0);
  const auto at = [&](double s) { return t0 + s * OneSecond; };
  replay.Start(t0, 4.0);
  replay.Tick(at(2.0));
  EXPECT_NEAR(replay.Position(at(2.0)), 8.0, 1e-3);
  replay.Pause(at(2.0));
  Taken();
  EXPECT_FALSE(replay.Tick(at(30.0)));
  EXPECT_NEAR(replay.Position(at(30.0)), 8.0, 1e-3);
  replay.Resume(at(30.0));
  EXPECT_NEAR(replay.Position(at(31.0)), 12.0, 1e-3);
  replay.Seek(50.0, at(31.0));
  ASSERT_TRUE(replay.Tick(at(31.0)));
  replay.Seek(3.0, at(31.0));  // back again
  ASSERT_TRUE(replay.Tick(at(31.0)));
  const auto taken = Taken();
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_NEAR((taken[0]->KyoshinRec->KyoshinDateTime - at(31.0)) * SecsPerDay, 0.0, 1.0);
  replay.Tick(at(50.0));
  EXPECT_TRUE(replay.Finished());
  EXPECT_FALSE(replay.Tick(at(60.0)));
}

// Messages come at their time; moved on or back, every message up to the new
// position is due again in its order, each moved so that it keeps its distance
// to the replay's present.
TEST_F(EpisodeReplayTest, MessagesComeAtTheirTimeAndAfterAMoveAllUpToThereAgainInOrder) {
  const TDateTime origin = EncodeDateTime(2024, 1, 1, 16, 10, 0);
  TRecording recording = ScenarioRecording(origin, 0, 60);
  for (const double at : {5.0, 20.0, 40.0})
    recording.Messages.push_back({origin + at * OneSecond, QByteArray::number(int(at))});
  TEpisodeReplay replay(FQueue, std::move(recording), FBuiltIn);
  const TDateTime t0 = EncodeDateTime(2026, 6, 1, 9, 0, 0);
  const auto at = [&](double s) { return t0 + s * OneSecond; };
  // Each message's texts in order, and where it puts the message's arrival against the present, in seconds.
  const auto take = [&](double s) {
    std::vector<std::pair<QByteArray, double>> due;
    for (const TEpisodeReplay::TDueMessage& m : replay.TakeDueMessages(at(s))) {
      const double arrived = m.Text.toDouble();
      due.push_back({m.Text, std::round(((origin + arrived * OneSecond + m.Shift) - at(s)) * SecsPerDay * 10) / 10});
    }
    return due;
  };
  using TDue = std::vector<std::pair<QByteArray, double>>;
  replay.Start(t0);
  EXPECT_EQ(take(4.9), TDue{});
  EXPECT_EQ(take(5.5), (TDue{{"5", -0.5}}));  // half a second after it arrived
  EXPECT_EQ(take(6), TDue{});
  // On to 30 s: both messages up to there, 25 s and 10 s before the present.
  replay.Seek(30, at(6));
  EXPECT_EQ(take(6), (TDue{{"5", -25.0}, {"20", -10.0}}));
  EXPECT_EQ(take(17), (TDue{{"40", -1.0}}));
  // Back to 10 s: the one at 5 s again, and later the others when reached.
  replay.Seek(10, at(17));
  EXPECT_EQ(take(17), (TDue{{"5", -5.0}}));
  EXPECT_EQ(take(27), (TDue{{"20", 0.0}}));
  // Paused, nothing comes; resumed, what is due.
  replay.Pause(at(27));
  EXPECT_EQ(take(60), TDue{});
  replay.Resume(at(60));
  EXPECT_EQ(take(80), (TDue{{"40", 0.0}}));
}

TEST_F(EpisodeReplayTest, ADamagedRecordingPlaysItsIntactPartAndBadDocumentsAreSkipped) {
  const TDateTime t = EncodeDateTime(2025, 3, 1, 12, 0, 0);
  QByteArray bytes = EpisodeRecording::Header() + EpisodeRecording::Record(t, "not json") +
                     EpisodeRecording::Record(IncSecond(t, 1), MonitorDocument(*FBuiltIn, IncSecond(t, 1), {}));
  bytes += EpisodeRecording::Record(IncSecond(t, 2), "{}").left(10);
  TRecording r = EpisodeRecording::Parse(bytes);
  ASSERT_TRUE(r.Damaged);
  TEpisodeReplay replay(FQueue, std::move(r), FBuiltIn);
  const TDateTime start = EncodeDateTime(2026, 6, 1, 9, 0, 0);
  replay.Start(start);
  EXPECT_FALSE(replay.Tick(start));  // the first does not decode: nothing queued
  EXPECT_TRUE(Taken().empty());
  EXPECT_TRUE(replay.Tick(start + 5 * OneSecond));  // the intact second document
  EXPECT_TRUE(replay.Finished());
  const auto taken = Taken();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_NEAR((taken[0]->KyoshinRec->KyoshinDateTime - start) * SecsPerDay, 5.0, 1e-3);

  TEpisodeReplay empty(FQueue, EpisodeRecording::Parse("garbage"), FBuiltIn);
  empty.Start(start);
  EXPECT_FALSE(empty.Tick(start + OneSecond));
  EXPECT_TRUE(empty.Finished());
}

// Files that unpack to gigabytes, and a file of many documents at the largest size
// a record may have: listed and played within a small, fixed amount of memory; a
// record that cannot be what it states is marked at once, one that unpacks past
// its statement is skipped when played.
TEST_F(EpisodeReplayTest, HostileAndLargeRecordingsAreListedAndPlayedInBoundedMemory) {
  using namespace HostileRecordings;
  QTemporaryDir dir;
  const TDateTime t = EncodeDateTime(2025, 3, 1, 12, 0, 0);
  const auto second = [&](int s) { return FormatDateTime(QStringLiteral("yyyymmddhhnnss"), IncSecond(t, s)); };
  const QByteArray gigabyte = ZerosStream(1024);
  ASSERT_LT(gigabyte.size(), 1200 * 1024);
  const QByteArray small = qCompress(MonitorDocument(*FBuiltIn, t, {}));
  // A legal document as large as a record may be: a monitor document padded with spaces.
  QByteArray large = MonitorDocument(*FBuiltIn, t, {});
  large += QByteArray(EpisodeRecording::MaxBodyBytes - large.size(), ' ');
  const QByteArray largePacked = qCompress(large);
  QByteArray hundred = Header();
  for (int i = 0; i < 100; ++i) hundred += Record(second(i), largePacked);
  struct TCase {
    const char* Name;
    QByteArray Bytes;
    size_t Listed;  // records found from their lines and stated sizes
    bool Damaged;
    size_t Played;  // documents that unpack and are handed over
  };
  const TCase cases[] = {
      // 1 MB of packed data that says 1,000 bytes and unpacks to 1 GB.
      {"one gigabyte said to be 1000 bytes", Header() + Record(second(0), Packed(1000, gigabyte)), 0, true, 0},
      {"three gigabyte records after a sound one",
       Header() + Record(second(0), small) + Record(second(1), Packed(1000, gigabyte)) +
           Record(second(2), Packed(uint32_t(EpisodeRecording::MaxBodyBytes), gigabyte)) +
           Record(second(3), Packed(0xFFFFFFFFu, gigabyte)),
       1, true, 1},
      // Small enough for what it states, yet it unpacks to 1 MB: found only while unpacking, when played.
      {"a megabyte said to be 2000 bytes, then a sound record",
       Header() + Record(second(0), Packed(2000, ZerosStream(1))) + Record(second(1), small), 2, false, 1},
      {"a hundred documents at the size cap", hundred, 100, false, 100},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    ASSERT_TRUE(WriteFile(QDir(dir.path()).filePath(EpisodeRecording::FileNameFor(IncSecond(t, int(i)))), cases[i].Bytes));

  const TMemoryPeak peak;
  ASSERT_TRUE(peak.Reset());
  const std::vector<TRecording> list = EpisodeRecording::List(dir.path());
  ASSERT_EQ(list.size(), std::size(cases));
  const TDateTime start = EncodeDateTime(2026, 6, 1, 9, 0, 0);
  for (size_t i = 0; i < list.size(); ++i) {
    const TCase& c = cases[i];
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(list[i].Documents.size(), c.Listed);
    EXPECT_EQ(list[i].Damaged, c.Damaged) << list[i].Problem.toStdString();
    // Played through: every intact document decodes and is handed over, one at a time.
    TEpisodeReplay replay(FQueue, list[i], FBuiltIn);
    replay.Start(start);
    size_t handed = 0;
    for (int s = 0; s <= 120 && !replay.Finished(); ++s) {
      replay.Tick(start + s * OneSecond);
      handed += Taken().size();
    }
    EXPECT_EQ(handed, c.Played);
  }
  EXPECT_LT(peak.GrowthKB(), 50 * 1024);
}

// A recorded episode played back through the monitor shows as a drill and is never pushed.
class EpisodeReplayMonitorTest : public EpisodeRecordingTest {};

TEST_F(EpisodeReplayMonitorTest, AReplayedEpisodeShowsSitesAndReportsAsADrillAndSendsNothing) {
  const std::unique_ptr<THttpTestServer> push = StartPushServer();
  // Record a real episode first.
  const TFeedScenario scenario(Quake(), FSites, FLayer->Feed().Catalogue()->ConfigID);
  Play(scenario, -70, 400);
  ASSERT_FALSE(FLayer->EEWMode());
  std::vector<TRecording> list = EpisodeRecording::List(RecordsFolder());
  ASSERT_EQ(list.size(), 1u);
  WaitUntil([&] { return push->RequestCount() >= 1; }, std::chrono::milliseconds(3000));
  const int pushedLive = push->RequestCount();
  EXPECT_GE(pushedLive, 1);  // the live episode was pushed: the server works
  FHost.EEWPanel.clear();

  // Replay it a day later.
  const TDateTime later = IncSecond(FOrigin, 86400);
  ASSERT_EQ(list.front().SiteListID, FLayer->Feed().Catalogue()->ConfigID);  // the list it was recorded on
  TEpisodeReplay replay(Responses(), std::move(list.front()), FLayer->Feed().Catalogue());
  replay.Start(later);
  bool sawReport = false;
  for (int s = 0; s <= 140; ++s) {
    SetClock(later + s * OneSecond);
    replay.Tick(FClock.Now());
    FLayer->OnTimer();
    sawReport = sawReport || !FHost.EEWPanel.empty();
  }
  ASSERT_TRUE(sawReport);
  const TEEWRec shown = LastPanelReport();
  EXPECT_TRUE(shown.IsTraining);
  EXPECT_EQ(shown.EpicenterName, QStringLiteral("石川県能登地方"));
  EXPECT_GT(shown.SWaveRadius, 0.0f);
  WaitUntil([] { return false; }, std::chrono::milliseconds(300));
  EXPECT_EQ(push->RequestCount(), pushedLive);
  // The replay itself is not recorded again.
  EXPECT_EQ(EpisodeRecording::List(RecordsFolder()).size(), 1u);
  push->Stop();
}

}  // namespace

namespace {

// Documents [from, to] (seconds after its origin) of a quake, as a recording.
TRecording RecordingOf(const TFeedScenario& scenario, TDateTime origin, int from, int to, const QString& name) {
  TRecording r;
  r.FileName = name;
  for (int s = from; s <= to; ++s) r.Documents.push_back({IncSecond(origin, s), scenario.Document(IncSecond(origin, s))});
  return r;
}

TEST_F(EpisodeReplayMonitorTest, RecordingsPlayOneAfterAnotherInPlaceOfTheLiveFeedWhichThenComesBack) {
  const TScenarioQuake first = Quake();
  const TScenarioQuake second = TFeedScenario::OverlappingQuake(first);  // 福島県沖
  const TFeedScenario a(first, FSites, FLayer->Feed().Catalogue()->ConfigID), b(second, FSites, FLayer->Feed().Catalogue()->ConfigID);
  TRecording nothing;  // a damaged file without one intact document is passed over
  nothing.Damaged = true;
  const TDateTime later = IncSecond(FOrigin, 86400);
  FLayer->PlayRecordings({RecordingOf(a, first.OriginTime, 10, 12, QStringLiteral("a")), nothing,
                          RecordingOf(b, second.OriginTime, 10, 12, QStringLiteral("b"))});
  QStringList shown;
  for (int s = 0; s <= 7; ++s) {
    SetClock(later + (s + 0.3) * OneSecond);
    // The live feed keeps coming, without any report: were it shown, EEW mode would end.
    QueueDocument(MonitorDocument(TruncToSecond(FClock.Now()), {}));
    FLayer->OnTimer();
    shown << (FLayer->EEWMode() ? LastPanelReport().EpicenterName : QStringLiteral("live"));
  }
  EXPECT_EQ(shown, (QStringList{QStringLiteral("石川県能登地方"), QStringLiteral("石川県能登地方"),
                                QStringLiteral("石川県能登地方"), QStringLiteral("福島県沖"), QStringLiteral("福島県沖"),
                                QStringLiteral("福島県沖"), QStringLiteral("福島県沖"), QStringLiteral("live")}));
  EXPECT_EQ(FLayer->Replay(), nullptr);
  EXPECT_TRUE(LastPanelReport().IsTraining);
}

// Moved back to before the quake, the warning ends at once; reached again, it
// shows again from its first report, as it did the first time.
TEST_F(EpisodeReplayMonitorTest, MovedBackBeforeTheQuakeTheWarningEndsAndComesAgainWhenReached) {
  const TFeedScenario a(Quake(), FSites, FLayer->Feed().Catalogue()->ConfigID);
  const TDateTime later = IncSecond(FOrigin, 86400);
  FLayer->PlayRecordings({RecordingOf(a, FOrigin, -10, 60, QStringLiteral("a"))});
  double clock = 0;
  const auto playTo = [&](double until) {
    for (; clock <= until; clock += 0.5) {
      SetClock(later + clock * OneSecond);
      FLayer->OnTimer();
    }
  };
  playTo(30);  // 20 s after the origin
  ASSERT_TRUE(FLayer->EEWMode());
  const int reached = LastPanelReport().ReportNo;
  ASSERT_GT(reached, 3);

  FLayer->SeekReplay(2);  // 8 s before the origin
  playTo(clock);
  EXPECT_FALSE(FLayer->EEWMode());
  const double moved = clock;
  while (!FLayer->EEWMode() && clock < moved + 30) playTo(clock);
  ASSERT_TRUE(FLayer->EEWMode());
  EXPECT_NEAR(clock - moved, 8 + 5, 1.5);  // the first report comes 5 s after the origin
  EXPECT_TRUE(LastPanelReport().IsTraining);
  EXPECT_TRUE(LastPanelReport().IsNewReport);
  EXPECT_LT(LastPanelReport().ReportNo, reached);
}

TEST_F(EpisodeReplayMonitorTest, AStoppedReplayGivesTheMonitorBackToTheLiveFeedAtOnce) {
  const TFeedScenario a(Quake(), FSites, FLayer->Feed().Catalogue()->ConfigID);
  const TDateTime later = IncSecond(FOrigin, 86400);
  FLayer->PlayRecordings({RecordingOf(a, FOrigin, 10, 60, QStringLiteral("a"))});
  SetClock(later);
  FLayer->OnTimer();
  ASSERT_TRUE(FLayer->EEWMode());
  FLayer->PauseReplay(true);
  for (int s = 1; s <= 90; ++s) {  // longer than any silence that ends EEW mode
    SetClock(later + s * OneSecond);
    FLayer->OnTimer();
  }
  EXPECT_TRUE(FLayer->EEWMode());
  EXPECT_FALSE(FLayer->FeedStopped());  // a pause is not a silent feed
  SetClock(later + 100 * OneSecond);
  QueueDocument(MonitorDocument(TruncToSecond(FClock.Now()), {}));
  FLayer->OnTimer();
  EXPECT_TRUE(FLayer->EEWMode());  // paused, the live document is still set aside
  FLayer->PlayRecordings({});
  SetClock(later + 101 * OneSecond);
  QueueDocument(MonitorDocument(TruncToSecond(FClock.Now()), {}));
  FLayer->OnTimer();
  EXPECT_FALSE(FLayer->EEWMode());
  EXPECT_EQ(FLayer->Replay(), nullptr);
}

}  // namespace

namespace {

TEST_F(EpisodeReplayMonitorTest, ARecordingPlayedRightAfterItsLiveEpisodeShowsTheWarning) {
  const TFeedScenario scenario(Quake(), FSites, FLayer->Feed().Catalogue()->ConfigID);
  ASSERT_FALSE(Play(scenario, -70, 400).empty());
  ASSERT_FALSE(FLayer->EEWMode());
  std::vector<TRecording> list = EpisodeRecording::List(RecordsFolder());
  ASSERT_EQ(list.size(), 1u);
  FHost.EEWPanel.clear();
  // At once, while the monitor still remembers the live event.
  FLayer->PlayRecordings(std::move(list));
  EXPECT_TRUE(FLayer->LiveMemoryAside());
  const TDateTime start = IncSecond(FOrigin, 401);
  int warnedAt = -1;
  for (int s = 0; s <= 120 && warnedAt < 0; ++s) {
    SetClock(start + (s + 0.3) * OneSecond);
    QueueDocument(MonitorDocument(TruncToSecond(FClock.Now()), {}));  // the live feed goes on meanwhile
    FLayer->OnTimer();
    if (FLayer->EEWMode() && !FHost.EEWPanel.empty() && FHost.EEWPanel.back()) warnedAt = s;
  }
  ASSERT_GE(warnedAt, 0);
  const TEEWRec shown = LastPanelReport();
  EXPECT_TRUE(shown.IsTraining);
  EXPECT_EQ(shown.EpicenterName, QStringLiteral("石川県能登地方"));
  EXPECT_TRUE(shown.IsNewReport);
  // Stopped, the live memory comes back with the next live document.
  FLayer->PlayRecordings({});
  EXPECT_FALSE(FLayer->LiveMemoryAside());
  SetClock(start + 130.3 * OneSecond);
  QueueDocument(MonitorDocument(TruncToSecond(FClock.Now()), {}));
  FLayer->OnTimer();
  EXPECT_FALSE(FLayer->EEWMode());
  ASSERT_NE(FLayer->Events().Event(shown.ReportID), nullptr);
  EXPECT_EQ(FLayer->Events().Event(shown.ReportID)->LastNo, Quake().ReportCount);  // the live event, as it was
}

}  // namespace

namespace {

// A site list as the maker saves it: the sites of `base` in another order (site i
// of the new list is site i + shift of `base`), so that every character of a feed
// document belongs to another place than on `base`.
void SaveRotatedSiteList(const QString& folder, int64_t id, const TSiteCatalogue& base, size_t shift) {
  QFile file(QDir(folder).filePath(QStringLiteral("SiteList_%1.csv").arg(id)));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  QByteArray bytes = "SiteConfigId," + QByteArray::number(qlonglong(id)) +
                     "\r\nIndex,LatLon.X,LatLon.Y,MapXY.X,MapXY.Y,CityName,AreaCode,AreaIndex,Prefecture\r\n";
  for (size_t i = 0; i < base.Sites.size(); ++i) {
    const TSiteRec& s = base.Sites[(i + shift) % base.Sites.size()];
    bytes += QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8,%9\r\n")
                 .arg(i)
                 .arg(double(s.LatLon.X), 0, 'f', 4)
                 .arg(double(s.LatLon.Y), 0, 'f', 4)
                 .arg(s.MapXY.X)
                 .arg(s.MapXY.Y)
                 .arg(s.CityName)
                 .arg(s.AreaCode)
                 .arg(s.AreaIndex)
                 .arg(s.AreaName)
                 .toUtf8();
  }
  ASSERT_EQ(file.write(bytes), bytes.size());
}

TEST_F(EpisodeReplayMonitorTest, ARecordingIsDrawnOnTheSiteListItWasRecordedWith) {
  Configure([](TMonitorSnapshot& s) {
    s.Render.ShindoIcon = false;  // only the site marks
    s.Render.DrawOnMap = false;
  });
  const PSiteCatalogue builtIn = FLayer->Feed().Catalogue();
  // Lists B and C begin with sites far from the built-in list's first one and from each other.
  const auto apart = [](TPoint a, TPoint b) { return std::abs(a.X - b.X) + std::abs(a.Y - b.Y) > 100; };
  const auto farFrom = [&](std::vector<TPoint> others) {
    size_t i = 1;
    while (!std::all_of(others.begin(), others.end(), [&](TPoint p) { return apart(p, builtIn->Sites[i].MapXY); })) ++i;
    return i;
  };
  const size_t shiftB = farFrom({builtIn->Sites[0].MapXY});
  const size_t shiftC = farFrom({builtIn->Sites[0].MapXY, builtIn->Sites[shiftB].MapXY});
  constexpr int64_t ListB = 20990101000000, ListC = 20990201000000, Missing = 20550101000000;
  SaveRotatedSiteList(FFolder.Path(), ListB, *builtIn, shiftB);
  ASSERT_TRUE(FLayer->UseNewSiteList());
  ASSERT_EQ(FLayer->Feed().Catalogue()->ConfigID, ListB);
  const PSiteCatalogue listB = FLayer->Feed().Catalogue();
  SaveRotatedSiteList(FFolder.Path(), ListC, *builtIn, shiftC);

  // One second in which only the first site of the document's list shakes hard.
  QString intensity(qsizetype(builtIn->Sites.size()), u'c');
  intensity[0] = u'u';
  const auto recordingOn = [&](int64_t id) {
    QByteArray document = MonitorDocument(FOrigin, {}, intensity);
    // Laid out for the list in use; the record says it was laid out for `id`.
    document.replace(QByteArray::number(qlonglong(FLayer->Feed().Catalogue()->ConfigID)),
                     QByteArray::number(qlonglong(id)));
    TRecording r = EpisodeRecording::Parse(EpisodeRecording::Header(id) + EpisodeRecording::Record(FOrigin, document));
    r.FileName = QStringLiteral("%1.kvrec").arg(id);
    return r;
  };
  const auto marked = [&](TPoint xy) {
    return FLayer->Bitmap().pixel(xy.X - 8, xy.Y - 8) == TMonitorRenderer::SpotColor(20);
  };
  const TPoint a0 = builtIn->Sites[0].MapXY, b0 = builtIn->Sites[shiftB].MapXY, c0 = builtIn->Sites[shiftC].MapXY;

  const struct {
    int64_t recordedOn;
    int64_t inUse;  // taken up before it is played
    TPoint drawnAt;
    std::vector<TPoint> notAt;
  } cases[] = {
      {builtIn->ConfigID, ListB, a0, {b0, c0}},  // the built-in list while a kept one is in use
      {ListB, ListC, b0, {a0, c0}},              // an older kept list while a newer one is in use
  };
  TDateTime later = IncSecond(FOrigin, 86400);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.recordedOn);
    if (FLayer->Feed().Catalogue()->ConfigID != c.inUse) {
      ASSERT_TRUE(FLayer->UseNewSiteList());
    }
    ASSERT_EQ(FLayer->Feed().Catalogue()->ConfigID, c.inUse);
    EXPECT_TRUE(FLayer->PlayRecordings({recordingOn(c.recordedOn)}).isEmpty());
    later = IncSecond(later, 10);
    SetClock(later);
    FLayer->OnTimer();
    EXPECT_TRUE(marked(c.drawnAt));
    for (const TPoint& xy : c.notAt) EXPECT_FALSE(marked(xy)) << xy.X << "," << xy.Y;
    EXPECT_FALSE(FLayer->Feed().SiteListOutdated());
  }

  // A recording on a list that is not here is not played, and the user is told which list it needs.
  FLayer->PlayRecordings({});
  const QString refused = FLayer->PlayRecordings({recordingOn(Missing)});
  EXPECT_TRUE(refused.contains(QString::number(Missing))) << refused.toStdString();
  EXPECT_EQ(FLayer->ReplayRefused(), refused);
  EXPECT_FALSE(FLayer->ReplayInfo().has_value());
  SetClock(IncSecond(later, 10));
  FLayer->OnTimer();
  EXPECT_EQ(FLayer->Replay(), nullptr);
  EXPECT_EQ(LogLines(ltInfo).filter(QStringLiteral("TKyoshinLayer.Replay:%1.kvrec: needs site list %1").arg(Missing)).size(), 1);
  // A replay never asks for a new site list.
  EXPECT_FALSE(FLayer->Feed().SiteListOutdated());
  EXPECT_TRUE(FHost.Pages.empty());
}

}  // namespace
