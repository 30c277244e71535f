#include "DateTimeUtils.h"
#include "FeedTestSupport.h"
#include "ParseHelpers.h"
#include "TFeedConfig.h"
#include "THTTPThread.h"
#include "THttpTestServer.h"
#include "TRequestThread.h"
#include "TFeedPipeline.h"
#include "TSiteListLoader.h"
#include "TNTPClient.h"
#include "TSntpTestServer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <cmath>

#include <mutex>
#include <set>

namespace {

TDateTime At(int h, int n, int s, int ms = 0) { return EncodeDateTime(2024, 1, 1, h, n, s, ms); }

void ExpectTime(TDateTime got, TDateTime expected) {
  EXPECT_EQ(FormatDateTime(QStringLiteral("hh:nn:ss.zzz"), got), FormatDateTime(QStringLiteral("hh:nn:ss.zzz"), expected));
}

}  // namespace

TEST(FeedSchedule, AccessTimesAndTimeStamps) {
  const struct {
    TDateTime now;
    int delay;
    bool synced;
    TDateTime access, stamp;
  } cases[] = {
      {At(12, 0, 0, 300), 2000, true, At(12, 0, 1), At(11, 59, 59)},
      {At(12, 0, 0, 300), 2000, false, At(12, 0, 1), At(11, 59, 57)},
      {At(12, 0, 0, 300), 2500, true, At(12, 0, 1, 500), At(11, 59, 59)},
      {At(12, 0, 0, 300), 3700, true, At(12, 0, 1, 700), At(11, 59, 58)},
      {At(12, 0, 0, 0), 1500, true, At(12, 0, 1, 500), At(12, 0, 0)},
      {At(23, 59, 59, 999), 2000, true, EncodeDateTime(2024, 1, 2), At(23, 59, 58)},
  };
  for (const auto& c : cases) {
    const TDateTime access = TRequestThread::NextAccessTime(c.now, c.delay);
    ExpectTime(access, c.access);
    ExpectTime(TRequestThread::RequestTimeStamp(access, c.delay, c.synced), c.stamp);
  }
}

TEST(FeedSchedule, AnAnswerAskedForBeforeTheClockWasSetBackClaimsNothing) {
  TFeedTimeline timeline;
  EXPECT_TRUE(timeline.Claim(At(12, 0, 10), timeline.Epoch()));
  const int64_t asked = timeline.Epoch();  // a fetch for 12:00:11 goes out
  timeline.RewindTo(At(11, 59, 11));       // the clock is set back a minute
  EXPECT_FALSE(timeline.Claim(At(12, 0, 11), asked)) << "the late answer of the old clock";
  EXPECT_TRUE(timeline.Claim(At(11, 59, 11), timeline.Epoch()));
  // In the steady state a late answer never replaces a newer second.
  EXPECT_FALSE(timeline.Claim(At(11, 59, 10), timeline.Epoch()));
  EXPECT_FALSE(timeline.Claim(At(11, 59, 11), timeline.Epoch()));
  EXPECT_TRUE(timeline.Claim(At(11, 59, 12), timeline.Epoch()));
}

TEST(FeedSchedule, UrlTemplate) {
  const TDateTime t = EncodeDateTime(2024, 1, 1, 16, 10, 9);
  const struct {
    const char* tmpl;
    const char* url;
  } cases[] = {
      {"https://h/RealTimeData/(date)/(datetime).json", "https://h/RealTimeData/20240101/20240101161009.json"},
      {"http://h/(DATE)/(DateTime).json?(date)", "http://h/20240101/20240101161009.json?20240101"},
      {"http://h/fixed.json", "http://h/fixed.json"},
  };
  for (const auto& c : cases) EXPECT_EQ(BuildFeedUrl(QString::fromLatin1(c.tmpl), t), QString::fromLatin1(c.url));
}

namespace {

// Serves the feed's documents for whatever second is asked; seconds for which
// `stall` holds hang until the server stops.
class FeedThreadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FSites.Set(SyntheticSiteList(10));
    FRequests.Create();
    FResponses.Create();
    FClock.SetSynchronized(true);
  }

  // The links of fetch threads that decode on the fixture's site list.
  TFetchLinks Links(TFeedConfig& config) {
    return {config,  FClock,  FClosing.Token(), FRequests, FResponses, FSites,
            FDecoder, FActive, FDebug,           [this](int64_t id) { FNewerSiteList = id; }, {}};
  }

  std::unique_ptr<THttpTestServer> StartServer(std::function<bool(const QString&)> stall) {
    return std::make_unique<THttpTestServer>([stall](const THttpTestServer::TRequest& req) {
      THttpTestServer::TResponse r;
      const auto m = QRegularExpression(QStringLiteral("^/(?:RealTimeData|v2)/(\\d{8})/(\\d{14})\\.json$"))
                         .match(QString::fromLatin1(req.Path));
      if (!m.hasMatch()) {
        r.Status = 404;
        return r;
      }
      const QString stamp = m.captured(2);
      if (stall(stamp)) r.DelayMs = 60000;
      const TDateTime t = ParseCompactDateTime(stamp);
      r.Body = FeedDocument(FormatDateTime(QStringLiteral("yyyy-mm-ddThh:nn:ss"), t), QStringLiteral("abcdefghij"));
      return r;
    });
  }

  TFeedSettings Settings(const THttpTestServer& server, const QString& path = QStringLiteral("RealTimeData")) const {
    TFeedSettings s;
    s.YahooURL = server.BaseUrl() + u'/' + path + QStringLiteral("/(date)/(datetime).json");
    s.Net.TimeOutMs = 1500;
    s.AccessDelayMs = 1000;
    return s;
  }

  // Drains the response queue into the seconds and URLs seen.
  void Collect() {
    while (auto resp = QueuePop(FResponses)) {
      EXPECT_EQ(resp->ResponseCode, 200);
      ASSERT_NE(resp->KyoshinRec, nullptr);
      EXPECT_EQ(resp->KyoshinRec->RealShindo.size(), 10u);
      EXPECT_DOUBLE_EQ(resp->KyoshinRec->DateTime, resp->ReportTime);
      // The text comes along exactly as served, for the episode recorder.
      EXPECT_EQ(resp->Body, FeedDocument(FormatDateTime(QStringLiteral("yyyy-mm-ddThh:nn:ss"), resp->ReportTime),
                                         QStringLiteral("abcdefghij")));
      FSeconds.insert(FormatDateTime(QStringLiteral("yyyymmddhhnnss"), resp->ReportTime));
      FOrder.push_back(resp->ReportTime);
      FUrls << resp->URL;
    }
  }
  // Collects responses until `done` holds.
  bool CollectUntil(const std::function<bool()>& done, std::chrono::seconds timeout = std::chrono::seconds(10)) {
    return WaitUntil(
        [&] {
          Collect();
          return done();
        },
        timeout);
  }

  std::set<QString> FSeconds;
  std::vector<TDateTime> FOrder;  // report times in the order they were handed over
  QStringList FUrls;

  TTempAppFolder FFolder;
  // The program's clock (the log's too): the time client below corrects it.
  TClock& FClock = FFolder.Clock();
  TClosing FClosing;
  TQueueSlot<TRequestRec> FRequests;
  TQueueSlot<TResponseRec> FResponses;
  TSiteCatalogueSlot FSites;
  TRealTimeDecoder FDecoder;
  std::atomic<bool> FActive{true}, FMonitoring{true}, FDebug{false};
  std::atomic<int64_t> FNewerSiteList{0};
};

}  // namespace

TEST_F(FeedThreadsTest, OneStalledSecondDoesNotHoldUpTheOthers) {
  QString stalledSecond;
  std::mutex lock;
  auto server = StartServer([&](const QString& stamp) {
    std::lock_guard g(lock);
    if (stalledSecond.isEmpty()) stalledSecond = stamp;  // the first second asked for hangs
    return stamp == stalledSecond;
  });
  TFeedConfig config(Settings(*server));
  {
    std::vector<std::unique_ptr<THTTPThread>> fetchers;
    for (int i = 0; i < 4; ++i) fetchers.push_back(std::make_unique<THTTPThread>(i, Links(config)));
    for (auto& f : fetchers) f->Start();
    TRequestThread scheduler(config, FClock, FClosing.Token(), FRequests, FMonitoring);
    scheduler.Start();
    ASSERT_TRUE(CollectUntil([&] { return FSeconds.size() >= 3; }, std::chrono::seconds(15)));
    server->Stop();  // releases the stalled answer
  }
  std::lock_guard g(lock);
  EXPECT_EQ(FSeconds.count(stalledSecond), 0u);
  EXPECT_EQ(FUrls.value(0).left(server->BaseUrl().size() + 14), server->BaseUrl() + QStringLiteral("/RealTimeData/"));
}

TEST_F(FeedThreadsTest, NothingIsFetchedInTheBackgroundAndNoBacklogFollows) {
  auto server = StartServer([](const QString&) { return false; });
  TFeedConfig config(Settings(*server));
  FActive = false;
  THTTPThread fetcher(0, Links(config));
  fetcher.Start();
  TRequestThread scheduler(config, FClock, FClosing.Token(), FRequests, FMonitoring);
  scheduler.Start();
  WaitUntil([] { return false; }, std::chrono::milliseconds(2600));
  EXPECT_EQ(server->RequestCount(), 0);
  const TDateTime backAt = FClock.Now();
  FActive = true;
  ASSERT_TRUE(CollectUntil([&] { return FSeconds.size() >= 2; }));
  // Only seconds asked for after coming back are fetched (the delay is one second).
  for (const auto& r : server->Requests()) {
    const TDateTime t = ParseCompactDateTime(QString::fromLatin1(r.Path.mid(r.Path.lastIndexOf('/') + 1, 14)));
    EXPECT_GE(t, TruncToSecond(backAt) - 1.0 / SecsPerDay) << r.Path.toStdString();
  }
}

TEST_F(FeedThreadsTest, ReconfiguredThreadsUseTheNewTemplate) {
  auto server = StartServer([](const QString&) { return false; });
  TFeedConfig config(Settings(*server));
  THTTPThread fetcher(0, Links(config));
  fetcher.Start();
  TRequestThread scheduler(config, FClock, FClosing.Token(), FRequests, FMonitoring);
  scheduler.Start();
  ASSERT_TRUE(CollectUntil([&] { return !FUrls.isEmpty(); }));
  config.Set(Settings(*server, QStringLiteral("v2")));
  fetcher.Reconfigure = true;
  ASSERT_TRUE(CollectUntil([&] { return FUrls.last().contains(QStringLiteral("/v2/")); }));
  EXPECT_FALSE(fetcher.Reconfigure);
}

TEST_F(FeedThreadsTest, FaultySecondsAreDropped) {
  // 404, 500, garbage, a truncated body and an oversized one: none reaches the monitor.
  // Only the oversized one is logged, once, as a network error.
  int n = 0;
  std::mutex lock;
  THttpTestServer server([&](const THttpTestServer::TRequest&) {
    std::lock_guard g(lock);
    THttpTestServer::TResponse r;
    switch (n++ % 5) {
      case 0: r.Status = 404; break;
      case 1: r.Status = 500; break;
      case 2: r.Body = "\x01\x02garbage"; break;
      case 3: r.Raw = "HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n{\"realTimeData\":"; break;
      default: r.Body = "{\"realTimeData\":{\"intensity\":\"" + QByteArray(20 * 1024 * 1024, 'a'); break;
    }
    return r;
  });
  TFeedConfig config(Settings(server));
  THTTPThread fetcher(0, Links(config));
  fetcher.Start();
  TRequestThread scheduler(config, FClock, FClosing.Token(), FRequests, FMonitoring);
  scheduler.Start();
  // One fetcher asks one second at a time: the sixth request shows the fifth answer was
  // read (or refused) to the end, so stopping the server cannot cut it short.
  ASSERT_TRUE(WaitUntil([&] { return server.RequestCount() >= 6; }, std::chrono::seconds(15)));
  server.Stop();
  EXPECT_EQ(QueueCount(FResponses), 0);
  EXPECT_TRUE(ReadLines(FFolder.FilePath(QStringLiteral("KelvorError.log"))).isEmpty());
  const QStringList netErrors = ReadLines(FFolder.FilePath(QStringLiteral("KelvorNetError.log")));
  ASSERT_EQ(netErrors.size(), 1);
  EXPECT_TRUE(netErrors[0].contains(QStringLiteral("feed document larger than 1048576 bytes refused")))
      << netErrors[0].toStdString();
}

TEST_F(FeedThreadsTest, StoppingGivesUpAHangingFetchAtOnce) {
  // The answer would take a minute and the time-out is longer than the test may run:
  // only giving the transfer up lets the threads end.
  auto server = StartServer([](const QString&) { return true; });
  TFeedSettings settings = Settings(*server);
  settings.Net.TimeOutMs = 600000;
  TFeedConfig config(settings);
  auto fetcher = std::make_unique<THTTPThread>(0, Links(config));
  fetcher->Start();
  TRequestThread scheduler(config, FClock, FClosing.Token(), FRequests, FMonitoring);
  scheduler.Start();
  ASSERT_TRUE(WaitUntil([&] { return server->RequestCount() == 1; }, std::chrono::seconds(10)));
  fetcher.reset();
  EXPECT_TRUE(WaitUntil([&] { return server->AbandonedStalls() == 1; }));
  EXPECT_EQ(QueueCount(FResponses), 0);
}

namespace {

// One request as the feed server saw it: the second asked for, and the program's
// clock and the machine's when it arrived.
struct TArrival {
  TDateTime Stamp;
  TDateTime Clock;
  TDateTime System;
};

double Seconds(TDateTime days) { return days * SecsPerDay; }

// A feed server that notes every request; while `stalling` holds its answers hang.
class TRecordingFeed {
 public:
  // `clock` is the program's clock, noted with every request.
  explicit TRecordingFeed(const TClock& clock)
      : FClock(clock), FServer([this](const THttpTestServer::TRequest& req) {
          THttpTestServer::TResponse r;
          const QString name = QString::fromLatin1(req.Path.mid(req.Path.lastIndexOf('/') + 1, 14));
          const TDateTime t = ParseCompactDateTime(name);
          {
            std::lock_guard g(FLock);
            FArrivals.push_back({t, FClock.Now(), SystemNow()});
          }
          r.DelayMs = AnswerDelayMs;
          if (Stalling) r.DelayMs = 60000;
          if (SlowSecond && SlowSecond(t)) r.DelayMs = 1500;
          r.Body = FeedDocument(FormatDateTime(QStringLiteral("yyyy-mm-ddThh:nn:ss"), t), QStringLiteral("abcdefghij"));
          return r;
        }) {}
  std::vector<TArrival> Arrivals() const {
    std::lock_guard g(FLock);
    return FArrivals;
  }
  THttpTestServer& Server() { return FServer; }
  // Whether a request came within the last `ms` (its answer, when slow, is still on its way).
  bool AskedWithin(int ms) const {
    std::lock_guard g(FLock);
    return !FArrivals.empty() && Seconds(SystemNow() - FArrivals.back().System) * 1000.0 < ms;
  }
  std::atomic<bool> Stalling{false};
  std::atomic<int> AnswerDelayMs{0};
  std::function<bool(TDateTime)> SlowSecond;

 private:
  const TClock& FClock;
  mutable std::mutex FLock;
  std::vector<TArrival> FArrivals;
  THttpTestServer FServer;
};

}  // namespace

TEST_F(FeedThreadsTest, AClockCorrectionMovesTheScheduleAtOnce) {
  // The machine runs fast (a synchronisation sets the clock back) or slow (forward).
  // With a slow feed the correction comes while a fetch is on its way: the SNTP
  // server answers only then. Whatever is in flight, the corrected seconds are
  // asked for at once and the feed is never silent for long.
  const struct {
    double offset;
    int answerMs;  // how long the feed takes to answer
    int fetchers;
  } cases[] = {
      {-60.0, 0, 1}, {60.0, 0, 1}, {-60.0, 600, 4}, {-5.0, 600, 4}, {60.0, 600, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.offset << " s, answers after " << c.answerMs << " ms");
    FClock.SetOffset(0);
    while (QueuePop(FResponses)) {
    }  // what the case before left behind
    FOrder.clear();
    TRecordingFeed feed(FClock);
    feed.AnswerDelayMs = c.answerMs;
    TFeedSettings settings = Settings(feed.Server());
    settings.Net.TimeOutMs = 4000;
    TFeedConfig config(settings);
    std::vector<std::unique_ptr<THTTPThread>> fetchers;
    for (int i = 0; i < c.fetchers; ++i) fetchers.push_back(std::make_unique<THTTPThread>(i, Links(config)));
    for (auto& f : fetchers) f->Start();
    TRequestThread scheduler(config, FClock, FClosing.Token(), FRequests, FMonitoring);
    scheduler.Start();
    ASSERT_TRUE(CollectUntil([&] { return FOrder.size() >= 2; }));
    const TDateTime before = FOrder.back();

    TSntpTestServer ntpServer(c.offset);
    std::atomic<TDateTime> correctedAt{0};
    ntpServer.SetAnswerGate([&] {
      // A slow answer arrives 600 ms after its request: asked within the last 300 ms, it is in flight.
      if (c.answerMs > 0 && !feed.AskedWithin(300)) return false;
      correctedAt = SystemNow();
      return true;
    });
    TNtpSettings ntpSettings;
    ntpSettings.Server = QStringLiteral("127.0.0.1");
    ntpSettings.Port = ntpServer.Port();
    TNTPClient ntp(ntpSettings, FClock, FClosing);
    ntp.SynchronizeNowForTest();
    ntp.Start();
    ASSERT_TRUE(WaitUntil([&] { return std::fabs(Seconds(FClock.Offset()) - c.offset) < 1.0; }, std::chrono::seconds(10)));

    // The corrected clock's seconds are shown, even where a "later" second was shown before.
    ASSERT_TRUE(CollectUntil([&] { return std::fabs(Seconds(FOrder.back() - before) - c.offset) < 10.0; }));
    // Some more seconds: a feed held up by the fetch that was in flight would stay silent here.
    WaitUntil([&] { return Seconds(SystemNow() - correctedAt) > 6.0; }, std::chrono::seconds(10));
    const TDateTime observedUntil = SystemNow();

    // (A request on its way while the offset changed may still carry the old clock.)
    bool seen = false;
    TDateTime previous = 0;
    double longestGap = 0;
    for (const TArrival& a : feed.Arrivals()) {
      if (previous > 0) longestGap = std::max(longestGap, Seconds(a.System - previous));
      previous = a.System;
      const double after = Seconds(a.System - correctedAt);
      const bool followsNewClock = std::fabs(Seconds(a.Clock - a.Stamp) - 1.5) <= 1.0;
      if (after < 0.0 || (after < 0.2 && !followsNewClock)) continue;
      EXPECT_TRUE(followsNewClock) << "the request follows the new clock";
      if (!seen) {
        EXPECT_LT(after, 2.0) << "the first comes within about a second";
      }
      seen = true;
    }
    longestGap = std::max(longestGap, Seconds(observedUntil - previous));
    EXPECT_TRUE(seen);
    EXPECT_LE(longestGap, 2.5) << "longest time without a feed request";
  }
}

// The scheduler sleeps until its next access; a correction of the clock wakes
// it, so it re-plans there and then rather than at the next access (or, as it
// once did, at its next look at the clock up to 200 ms later). Set forward, the
// access that has just passed is made at once; set back, the feed's timeline
// starts a new epoch at once. Each case is tried a few times, so that a sleep
// that only happens to end soon cannot pass for a wake-up.
TEST_F(FeedThreadsTest, TheSchedulerReplansTheMomentTheClockIsCorrected) {
  const struct {
    double seconds;  // added to the clock just after an access
    bool back;
  } cases[] = {{2.5, false}, {-60.0, true}, {-0.3, true}};
  TFeedSettings settings;
  settings.AccessDelayMs = 1000;
  const PLockedQueue<TRequestRec> requests = FRequests.Get();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "clock moved by " << c.seconds << " s");
    FClock.SetOffset(0);
    while (requests->Pop()) {
    }
    TFeedConfig config(settings);
    TRequestThread scheduler(config, FClock, FClosing.Token(), FRequests, FMonitoring);
    scheduler.Start();
    for (int attempt = 0; attempt < 4; ++attempt) {
      const std::unique_ptr<TRequestRec> last = requests->PopWait(std::chrono::seconds(3));
      ASSERT_NE(last, nullptr);
      const int64_t epoch = config.Timeline.Epoch();
      const auto movedAt = std::chrono::steady_clock::now();
      FClock.SetOffset(FClock.Offset() + c.seconds / SecsPerDay);
      if (c.back) {
        ASSERT_TRUE(WaitUntil([&] { return config.Timeline.Epoch() != epoch; }, std::chrono::seconds(3)));
      } else {
        const std::unique_ptr<TRequestRec> next = requests->PopWait(std::chrono::seconds(3));
        ASSERT_NE(next, nullptr);
        // The access that fell due two seconds on: the second two on from the last.
        EXPECT_NEAR(Seconds(next->ImageTimeStamp - last->ImageTimeStamp), 2.0, 0.001);
      }
      const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - movedAt);
      // Without being woken the scheduler would sleep out the second to its next
      // access (about 1000 ms from here); the bound leaves room for a loaded machine.
      EXPECT_LT(took.count(), 400) << "attempt " << attempt;
      // What the set-back clock asks for next belongs to the new epoch.
      if (c.back) {
        std::unique_ptr<TRequestRec> next = requests->PopWait(std::chrono::seconds(3));
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->Epoch, config.Timeline.Epoch());
        requests->Push(std::move(next));  // the next attempt starts from it
      }
    }
  }
}

TEST_F(FeedThreadsTest, AfterAStallEveryRequestIsForTheCurrentSecond) {
  // One fetch thread with a 4 s time-out, and a server that hangs for 12 s.
  TRecordingFeed feed(FClock);
  TFeedSettings settings = Settings(feed.Server());
  settings.Net.TimeOutMs = 4000;
  TFeedConfig config(settings);
  THTTPThread fetcher(0, Links(config));
  fetcher.Start();
  TRequestThread scheduler(config, FClock, FClosing.Token(), FRequests, FMonitoring);
  scheduler.Start();
  ASSERT_TRUE(CollectUntil([&] { return FOrder.size() >= 2; }));

  feed.Stalling = true;
  int mostWaiting = 0;
  WaitUntil(
      [&] {
        mostWaiting = std::max(mostWaiting, QueueCount(FRequests));
        return false;
      },
      std::chrono::seconds(12));
  feed.Stalling = false;
  const TDateTime recoveredAt = FClock.Now();
  const size_t shownBefore = FOrder.size();
  ASSERT_TRUE(CollectUntil([&] { return FOrder.size() >= shownBefore + 4; }));

  EXPECT_LE(mostWaiting, kMaxQueuedRequests);
  int afterRecovery = 0;
  for (const TArrival& a : feed.Arrivals()) {
    if (a.Clock < recoveredAt) continue;
    ++afterRecovery;
    // Asked at the whole second for the one before (delay 1 s): at most 2 s behind its arrival.
    EXPECT_LE(Seconds(a.Clock - a.Stamp), 2.2) << FormatDateTime(QStringLiteral("hh:nn:ss"), a.Stamp).toStdString();
  }
  // No burst of stale seconds: about one request per second since the recovery.
  EXPECT_LE(afterRecovery, int(Seconds(FClock.Now() - recoveredAt)) + 2);
  for (size_t i = 1; i < FOrder.size(); ++i) EXPECT_GT(FOrder[i], FOrder[i - 1]);
}

TEST_F(FeedThreadsTest, ALateAnswerNeverReplacesANewerSecond) {
  // Every even second answers 1.5 s late, after the odd one that follows it.
  TRecordingFeed feed(FClock);
  feed.SlowSecond = [](TDateTime t) { return std::llround(Seconds(t)) % 2 == 0; };
  TFeedSettings settings = Settings(feed.Server());
  settings.Net.TimeOutMs = 4000;
  TFeedConfig config(settings);
  std::vector<std::unique_ptr<THTTPThread>> fetchers;
  for (int i = 0; i < 2; ++i) fetchers.push_back(std::make_unique<THTTPThread>(i, Links(config)));
  for (auto& f : fetchers) f->Start();
  TRequestThread scheduler(config, FClock, FClosing.Token(), FRequests, FMonitoring);
  scheduler.Start();
  ASSERT_TRUE(WaitUntil([&] { return feed.Arrivals().size() >= 6; }, std::chrono::seconds(15)));
  ASSERT_TRUE(CollectUntil([&] { return FOrder.size() >= 3; }));
  for (size_t i = 1; i < FOrder.size(); ++i)
    EXPECT_GT(FOrder[i], FOrder[i - 1]) << "a second older than one already handed over";
  // The late even seconds were all dropped; the odd ones all arrived.
  for (TDateTime t : FOrder) EXPECT_EQ(std::llround(Seconds(t)) % 2, 1);
}

TEST_F(FeedThreadsTest, ANewSiteListIsTakenUpWhileTheFetchThreadsRun) {
  // Every answer takes 1.5 s: a fetch is on its way when the new list is taken up.
  std::mutex lock;
  QStringList asked;
  THttpTestServer server([&](const THttpTestServer::TRequest& req) {
    THttpTestServer::TResponse r;
    const QString stamp = QString::fromLatin1(req.Path).section(u'/', -1).section(u'.', 0, 0);
    {
      std::lock_guard guard(lock);
      asked << stamp;
    }
    r.DelayMs = 1500;
    r.Body = FeedDocument(FormatDateTime(QStringLiteral("yyyy-mm-ddThh:nn:ss"), ParseCompactDateTime(stamp)),
                          QStringLiteral("abcdefghij"));
    return r;
  });
  const TCurrentLocation here;
  TFeedSettings settings = Settings(server);
  settings.Net.TimeOutMs = 4000;
  TFeedPipeline feed({FSites, FClock, FClosing, FFolder.Path(), here, FActive, FMonitoring, FDebug}, settings);
  ASSERT_EQ(FSites.Get()->ConfigID, TSiteListLoader::BuiltInSiteConfigID);
  feed.Start(1);
  ASSERT_TRUE(WaitUntil([&] { return server.RequestCount() >= 1; }));
  QString inFlight;
  {
    std::lock_guard guard(lock);
    inFlight = asked.front();
  }

  // The maker saves a newer list, and it is put in use.
  QFile file(FFolder.FilePath(QStringLiteral("SiteList_20990101000000.csv")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("SiteConfigId,20990101000000\r\nIndex,LatLon.X,LatLon.Y,MapXY.X,MapXY.Y,CityName,AreaCode,AreaIndex,Prefecture\r\n");
  for (int i = 0; i < 10; ++i) file.write(QStringLiteral("%1,139.7,35.7,600,480,new%1,350,72,東京都\r\n").arg(i).toUtf8());
  file.close();
  ASSERT_TRUE(feed.LoadSiteList());
  EXPECT_EQ(FSites.Get()->ConfigID, 20990101000000);
  EXPECT_EQ(feed.HTTPThreadCount(), 1);

  // The fetch that was on its way is not given up: its second arrives, and the
  // seconds after it are decoded on the new list.
  std::vector<std::unique_ptr<TResponseRec>> arrived;
  ASSERT_TRUE(WaitUntil(
      [&] {
        while (auto r = QueuePop(feed.Responses())) arrived.push_back(std::move(r));
        return arrived.size() >= 2;
      },
      std::chrono::seconds(10)))
      << arrived.size();
  EXPECT_EQ(FormatDateTime(QStringLiteral("yyyymmddhhnnss"), arrived[0]->ReportTime), inFlight);
  ASSERT_NE(arrived[1]->KyoshinRec, nullptr);
  EXPECT_EQ(arrived[1]->KyoshinRec->Catalogue, FSites.Get());
  EXPECT_EQ(arrived[1]->KyoshinRec->RealShindo.front().CityName, QStringLiteral("new0"));
}
