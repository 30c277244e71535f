#include "AppState.h"
#include "DateTimeUtils.h"
#include "FeedTestSupport.h"
#include "ParseHelpers.h"
#include "TFeedConfig.h"
#include "THTTPThread.h"
#include "THttpTestServer.h"
#include "TRequestThread.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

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
    LoadSyntheticSiteList(10);
    App.RequestQueue.Create();
    App.ResponseQueue.Create();
    App.ClockSynchronized = true;
    App.IsMonitoring = true;
    App.IsActive = true;
  }
  void TearDown() override {
    App.IsMonitoring = false;
    App.IsActive = true;
    App.RequestQueue.Detach();
    App.ResponseQueue.Detach();
    ClearSiteList();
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
    while (auto resp = QueuePop(App.ResponseQueue)) {
      EXPECT_EQ(resp->ResponseCode, 200);
      ASSERT_NE(resp->KyoshinRec, nullptr);
      EXPECT_EQ(resp->KyoshinRec->RealShindo.size(), 10u);
      EXPECT_DOUBLE_EQ(resp->KyoshinRec->DateTime, resp->ReportTime);
      FSeconds.insert(FormatDateTime(QStringLiteral("yyyymmddhhnnss"), resp->ReportTime));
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
  QStringList FUrls;

  TTempAppFolder FFolder;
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
    for (int i = 0; i < 4; ++i) fetchers.push_back(std::make_unique<THTTPThread>(i, config));
    for (auto& f : fetchers) f->Start();
    TRequestThread scheduler(config);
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
  App.IsActive = false;
  THTTPThread fetcher(0, config);
  fetcher.Start();
  TRequestThread scheduler(config);
  scheduler.Start();
  WaitUntil([] { return false; }, std::chrono::milliseconds(2600));
  EXPECT_EQ(server->RequestCount(), 0);
  const TDateTime backAt = ClockNow();
  App.IsActive = true;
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
  THTTPThread fetcher(0, config);
  fetcher.Start();
  TRequestThread scheduler(config);
  scheduler.Start();
  ASSERT_TRUE(CollectUntil([&] { return !FUrls.isEmpty(); }));
  config.Set(Settings(*server, QStringLiteral("v2")));
  fetcher.Reconfigure = true;
  ASSERT_TRUE(CollectUntil([&] { return FUrls.last().contains(QStringLiteral("/v2/")); }));
  EXPECT_FALSE(fetcher.Reconfigure);
}

TEST_F(FeedThreadsTest, FaultySecondsAreDroppedSilently) {
  // 404, 500, garbage, a truncated body and an oversized one: none reaches the monitor,
  // nothing is logged.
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
  THTTPThread fetcher(0, config);
  fetcher.Start();
  TRequestThread scheduler(config);
  scheduler.Start();
  ASSERT_TRUE(WaitUntil([&] { return server.RequestCount() >= 5; }, std::chrono::seconds(15)));
  server.Stop();
  EXPECT_EQ(QueueCount(App.ResponseQueue), 0);
  EXPECT_TRUE(ReadLines(FFolder.FilePath(QStringLiteral("KelvorError.log"))).isEmpty());
  EXPECT_TRUE(ReadLines(FFolder.FilePath(QStringLiteral("KelvorNetError.log"))).isEmpty());
}
