/*
 * Tests the HTTP client and the two helpers built on it, GetText and GetMeshInfo, against a small
 * server run inside each test. A handler shapes the answer, and the test then checks the result
 * and often the request that the server recorded. A transfer that fails, is refused for its size
 * or is given up is reported with status 0 and no usable body, while an HTTP error keeps its own
 * status. The later tests deal with limits: how large a body may grow, plain or inflated, and how
 * soon a transfer can be ended from another thread.
 */
#include "THttpClient.h"
#include "THttpTestServer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <zlib.h>

#include <atomic>
#include <thread>

namespace {

// The encoding text is sent as the request header exactly as given and also decides whether
// answers are decoded, so tests vary it to steer both.
TNetSettings Settings(int timeoutMs = 5000, const QString& encoding = QStringLiteral("gzip deflate")) {
  TNetSettings s;
  s.UserAgent = QStringLiteral("KelvorTest/1.0");
  s.AcceptEncoding = encoding;
  s.TimeOutMs = timeoutMs;
  return s;
}

}  // namespace

TEST(HttpClient, SendsTheBrowserLikeHeadersAsConfigured) {
  THttpTestServer server([](const auto&) { return THttpTestServer::TResponse{}; });
  THttpClient client(Settings());
  ASSERT_EQ(client.Get(server.BaseUrl() + QStringLiteral("/x")).Status, 200);
  const auto req = server.Requests().value(0);
  EXPECT_EQ(req.Header("accept"),
            "text/html,application/xhtml+xml,application/xml;q=0.9,image/webp,image/apng,*/*;q=0.8,"
            "application/signed-exchange;v=b3;q=0.9");
  EXPECT_EQ(req.Header("accept-language"), "ja,en-US;q=0.9,en;q=0.8");
  EXPECT_EQ(req.Header("user-agent"), "KelvorTest/1.0");
  EXPECT_EQ(req.Header("accept-encoding"), "gzip deflate");
}

TEST(HttpClient, GzipIsDecodedOnlyWhenTheSettingAsksForIt) {
  const QByteArray plain = "{\"realTimeData\":{}}";
  const QByteArray gz = GzipCompress(plain);
  // The handler compresses its answer whatever the client asked for, so the setting alone decides
  // between the plain text and the compressed bytes.
  THttpTestServer server([&](const auto&) {
    THttpTestServer::TResponse r;
    r.Body = gz;
    r.Headers = {{"Content-Encoding", "gzip"}};
    return r;
  });
  const struct {
    const char* setting;
    bool decoded;
  } cases[] = {{"gzip deflate", true}, {"gzip", true}, {"deflate", false}, {"identity", false}};
  for (const auto& c : cases) {
    THttpClient client(Settings(5000, QString::fromLatin1(c.setting)));
    const THttpResult r = client.Get(server.BaseUrl() + QStringLiteral("/doc.json"));
    ASSERT_EQ(r.Status, 200) << c.setting;
    EXPECT_EQ(r.Body, c.decoded ? plain : gz) << c.setting;
  }
  // The header goes out even when no decoding is wanted; the last case of the loop left "identity"
  // there.
  EXPECT_EQ(server.Requests().last().Header("accept-encoding"), "identity");
}

TEST(HttpClient, TruncatedGzipIsAFailureNotABody) {
  const QByteArray gz = GzipCompress(QByteArray(5000, 'a'));
  THttpTestServer server([&](const auto&) {
    THttpTestServer::TResponse r;
    // Written by hand because the answer must contradict itself: the length announces the whole
    // gzip stream, but half of it is sent before the connection closes.
    r.Raw = "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " + QByteArray::number(gz.size()) +
            "\r\nConnection: close\r\n\r\n" + gz.left(gz.size() / 2);
    return r;
  });
  THttpClient client(Settings());
  const THttpResult r = client.Get(server.BaseUrl() + QStringLiteral("/"));
  // The status line said 200, yet the caller must not see it, or the inflated first half would
  // pass for a complete document.
  EXPECT_NE(r.Status, 200);
  EXPECT_FALSE(r.Error.isEmpty());
}

TEST(HttpClient, CookiesAreKeptPerClient) {
  THttpTestServer server([](const THttpTestServer::TRequest& req) {
    THttpTestServer::TResponse r;
    if (req.Path == "/login") r.Headers = {{"Set-Cookie", "session=abc; Path=/"}};
    return r;
  });
  THttpClient client(Settings());
  // The order matters: the first request receives the cookie and the second must return it. A
  // separate client then asks for the same page and must have none.
  client.Get(server.BaseUrl() + QStringLiteral("/login"));
  client.Get(server.BaseUrl() + QStringLiteral("/page"));
  THttpClient other(Settings());
  other.Get(server.BaseUrl() + QStringLiteral("/page"));
  const auto reqs = server.Requests();
  // Stops when a request is missing, since the indexes below would run past the list.
  ASSERT_EQ(reqs.size(), 3);
  EXPECT_EQ(reqs[1].Header("cookie"), "session=abc");
  EXPECT_TRUE(reqs[2].Header("cookie").isEmpty());
}

TEST(HttpClient, FollowsTenRedirectsButNotEleven) {
  // /r/N redirects to /r/N-1; /r/0 answers.
  THttpTestServer server([](const THttpTestServer::TRequest& req) {
    THttpTestServer::TResponse r;
    // Dropping the three characters "/r/" leaves the number of redirects still to come: /r/10
    // passes through /r/9 down to /r/0, which makes ten, and /r/11 needs one more than the client
    // follows.
    const int n = req.Path.mid(3).toInt();
    if (n > 0) {
      r.Status = 302;
      r.Headers = {{"Location", "/r/" + QByteArray::number(n - 1)}};
    } else {
      r.Body = "done";
    }
    return r;
  });
  THttpClient client(Settings());
  const THttpResult ten = client.Get(server.BaseUrl() + QStringLiteral("/r/10"));
  EXPECT_EQ(ten.Status, 200);
  EXPECT_EQ(ten.Body, "done");
  const THttpResult eleven = client.Get(server.BaseUrl() + QStringLiteral("/r/11"));
  EXPECT_NE(eleven.Status, 200);
}

TEST(HttpClient, AStalledAnswerEndsAtTheTimeOut) {
  THttpTestServer server([](const auto&) {
    THttpTestServer::TResponse r;
    // The delay is a hundred times the 300 ms allowed, so only the time-out can end this request
    // in good time.
    r.DelayMs = 30000;
    return r;
  });
  THttpClient client(Settings(300));
  const THttpResult r = client.Get(server.BaseUrl() + QStringLiteral("/slow"));
  // Status 0 means that no answer was received, which sets a time-out apart from an error sent by
  // the server.
  EXPECT_EQ(r.Status, 0);
  EXPECT_FALSE(r.Error.isEmpty());
}

TEST(HttpClient, PostSendsBodyContentTypeAndExtraHeaders) {
  THttpTestServer server([](const auto&) { return THttpTestServer::TResponse{}; });
  THttpClient client(Settings());
  const QByteArray body = QString::fromUtf8("{\"title\":\"地震\"}").toUtf8();
  ASSERT_EQ(client.Post(server.BaseUrl() + QStringLiteral("/send"), body, "application/json", {{"Authorization", "key=K"}})
                .Status,
            200);
  const auto req = server.Requests().value(0);
  EXPECT_EQ(req.Method, "POST");
  EXPECT_EQ(req.Body, body);
  EXPECT_EQ(req.Header("content-type"), "application/json");
  EXPECT_EQ(req.Header("authorization"), "key=K");
}

TEST(HttpClient, GetTextJoinsLinesWithCrLfAndIsEmptyOnFailure) {
  THttpTestServer server([](const THttpTestServer::TRequest& req) {
    THttpTestServer::TResponse r;
    r.ContentType = "text/plain";
    // The error answers carry the same text as the good one, so an empty result comes from the
    // status and not from an empty body.
    if (req.Path == "/missing") r.Status = 404;
    if (req.Path == "/error") r.Status = 500;
    r.Body = QString::fromUtf8("一行目\n二行目\r\n三行目").toUtf8();
    return r;
  });
  // The first line ends in LF and the second in CR LF; both come out as CR LF, and none is added
  // after the last line.
  EXPECT_EQ(GetText(server.BaseUrl() + QStringLiteral("/ok"), Settings()), QString::fromUtf8("一行目\r\n二行目\r\n三行目"));
  EXPECT_TRUE(GetText(server.BaseUrl() + QStringLiteral("/missing"), Settings()).isEmpty());
  EXPECT_TRUE(GetText(server.BaseUrl() + QStringLiteral("/error"), Settings()).isEmpty());
  // The port is read while the server still runs; after Stop the address leads nowhere and GetText
  // must return empty text.
  const int port = server.Port();
  server.Stop();
  EXPECT_TRUE(GetText(QStringLiteral("http://127.0.0.1:%1/gone").arg(port), Settings()).isEmpty());
}

TEST(MeshInfo, RequestsThePathAndQueryOfThePoint) {
  THttpTestServer server([](const auto&) {
    THttpTestServer::TResponse r;
    r.ContentType = "application/xml";
    // There are two values, and the first one is taken.
    r.Body = "<gml><jshis:ARV>1.73</jshis:ARV><jshis:ARV>9</jshis:ARV></gml>";
    return r;
  });
  EXPECT_EQ(GetMeshInfo(3, 35.6895f, 139.6917f, Settings(), server.BaseUrl()), QStringLiteral("1.73"));
  const auto req = server.Requests().value(0);
  EXPECT_EQ(req.Path, "/map/api/sstrct/V3/meshinfo.gml");
  // Longitude comes first in the query although the function takes latitude first. The floats are
  // written in their short form, without the extra digits that widening them to double would show.
  EXPECT_EQ(req.Query, "position=139.6917,35.6895&epsg=4326");
}

TEST(MeshInfo, NeutralAnswers) {
  THttpTestServer server([](const THttpTestServer::TRequest& req) {
    THttpTestServer::TResponse r;
    // The last case is recognised by its latitude, 36.5, and gets a 404; the others get a document
    // without the value.
    if (req.Query.contains("36.5")) r.Status = 404;
    r.Body = "<gml>no value</gml>";
    return r;
  });
  // Points outside Japan and unknown versions give the neutral "1" without a request. A failed or
  // empty answer gives the same text, so the result alone cannot tell these cases apart and the
  // request count has to.
  const struct {
    int version;
    float lat, lon;
    bool requested;
  } cases[] = {
      {3, 19.9f, 139.0f, false},  // south of Japan
      {3, 46.1f, 139.0f, false},
      {3, 35.0f, 121.9f, false},
      {4, 35.0f, 139.0f, false},  // no such interface version
      {0, 35.0f, 139.0f, false},
      {3, 35.0f, 139.0f, true},   // answered without a value
      {1, 36.5f, 139.0f, true},   // 404
  };
  int expectedRequests = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(GetMeshInfo(c.version, c.lat, c.lon, Settings(), server.BaseUrl()), QStringLiteral("1"));
    if (c.requested) ++expectedRequests;
    // The running total shows whether this case contacted the server: it stays the same for a
    // refused input and rises by one otherwise.
    EXPECT_EQ(server.RequestCount(), expectedRequests) << c.lat << "," << c.lon << " v" << c.version;
  }
}

namespace {

// The process's peak resident memory in KB, reset first where the system allows
// it (so the peak of this test alone is measured).
int64_t PeakRssKb() {
  // This file exists on Linux. Elsewhere the function returns 0 both before and after, and the
  // memory check passes without measuring anything.
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
  return 0;
}
void ResetPeakRss() {
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  // Writing 5 resets the peak to the current use. Where that is not permitted, the old peak stays
  // and only growth beyond it is seen.
  if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

// 1 MiB, the 1048576 bytes that the log line names.
constexpr int64_t kCap = 1 << 20;

// The time-out is long so that the cap ends these transfers, not the clock. The text given to For
// names the document in the log line about a refusal.
TNetSettings Capped(const QString& encoding = QStringLiteral("gzip deflate")) {
  return Settings(20000, encoding).For(QStringLiteral("test document"), kCap);
}

}  // namespace

TEST(HttpClient, BodiesPastTheCapAreRefusedWithoutBeingRead) {
  // 50 MB plain bodies (announced and not), and 1 GB of zeros compressed to about 1 MB.
  static const QByteArray gzipBomb = CompressedZeros(int64_t(1) << 30, true);
  static const QByteArray zlibBomb = CompressedZeros(int64_t(1) << 30, false);
  // 64 KiB sent 800 times makes 50 MiB without the test itself holding a body of that size.
  const QByteArray block(64 * 1024, 'x');
  const struct {
    const char* name;
    QByteArray body;
    int64_t repeat;
    // With a length announced, the size is known before the body; without one, the client has to
    // count what arrives.
    bool noLength;
    QByteArray encoding;
  } cases[] = {
      {"50 MB announced", block, 800, false, {}},
      {"50 MB unannounced", block, 800, true, {}},
      {"gzip bomb", gzipBomb, 1, false, "gzip"},
      {"gzip bomb unannounced", gzipBomb, 1, true, "gzip"},
      {"deflate bomb", zlibBomb, 1, true, "deflate"},
  };
  TTempAppFolder folder;
  // The clients of one owner share their memory of refusals logged.
  const auto refusals = std::make_shared<THttpRefusals>();
  for (const auto& c : cases) {
    THttpTestServer server([&](const auto&) {
      THttpTestServer::TResponse r;
      r.Body = c.body;
      r.BodyRepeat = c.repeat;
      r.NoContentLength = c.noLength;
      if (!c.encoding.isEmpty()) r.Headers = {{"Content-Encoding", c.encoding}};
      return r;
    });
    // Done after the test bodies exist, so that their memory is not charged to the client. The
    // growth allowed below is 3072 + 16384 = 19456 KB, far less than the 51200 KB of a plain body
    // or the 1048576 KB of an inflated one.
    ResetPeakRss();
    const int64_t peakBefore = PeakRssKb();
    THttpClient client(Capped());
    client.SetRefusals(refusals);
    THttpResult r = client.Get(server.BaseUrl() + QStringLiteral("/big"));
    EXPECT_TRUE(r.TooLarge) << c.name;
    // The server answered 200, but a refused body leaves no status that a caller could take for
    // success.
    EXPECT_EQ(r.Status, 0) << c.name;
    EXPECT_TRUE(r.Body.isEmpty()) << c.name;
    // An empty array can still hold its buffer; a capacity of 0 shows that the memory was given
    // back.
    EXPECT_EQ(r.Body.capacity(), 0) << c.name;
    // Reading stops at the cap: at most one buffer of curl's beyond it came in.
    EXPECT_LE(r.ReceivedBytes, kCap + 64 * 1024) << c.name;
    // Neither the compressed nor the inflated body was held beyond the cap.
    EXPECT_LE(PeakRssKb() - peakBefore, 3 * kCap / 1024 + 16 * 1024) << c.name;
    // The client still works for the next, reasonable answer.
    server.Stop();
    // A new server with a small answer, asked by the same client, shows that breaking off a
    // transfer leaves the client usable.
    THttpTestServer small([](const auto&) {
      THttpTestServer::TResponse r;
      r.Body = "{}";
      return r;
    });
    r = client.Get(small.BaseUrl() + QStringLiteral("/small"));
    EXPECT_EQ(r.Status, 200) << c.name;
    EXPECT_EQ(r.Body, "{}") << c.name;
  }
  // One line for the use, however many answers were refused.
  ASSERT_TRUE(WaitUntil([&] { return !ReadLines(folder.FilePath(QStringLiteral("KelvorNetError.log"))).isEmpty(); }));
  // The first line may be followed by others; this pause lets them arrive before the lines are
  // counted.
  WaitUntil([] { return false; }, std::chrono::milliseconds(100));
  const QStringList lines = ReadLines(folder.FilePath(QStringLiteral("KelvorNetError.log")));
  ASSERT_EQ(lines.size(), 1);
  EXPECT_TRUE(lines[0].mid(20).startsWith(QStringLiteral("THttpClient.Perform:test document larger than 1048576 bytes")))
      << lines[0].toStdString();
}

TEST(HttpClient, BodiesUpToTheCapAreTakenWhole) {
  // Exactly at the cap, plain and inflated, and a deflate stream without zlib framing.
  const QByteArray full(int(kCap), 'y');
  QByteArray raw;
  {
    z_stream zs{};
    // A negative window size makes zlib write a bare deflate stream with no header or checksum.
    // Some servers send this as "deflate", so the client must accept it besides the zlib form.
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the largest possible output, so the single deflate call with Z_FINISH has
    // room to complete. The array is cut to the bytes really written afterwards.
    raw.resize(qsizetype(deflateBound(&zs, uLong(full.size()))));
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(full.constData()));
    zs.avail_in = uInt(full.size());
    zs.next_out = reinterpret_cast<Bytef*>(raw.data());
    zs.avail_out = uInt(raw.size());
    deflate(&zs, Z_FINISH);
    raw.resize(qsizetype(zs.total_out));
    deflateEnd(&zs);
  }
  const struct {
    const char* name;
    QByteArray body;
    QByteArray encoding;
    // The last byte after decoding. It shows that the end of the body arrived, which the size
    // alone would not.
    char last;
  } cases[] = {
      {"plain", full, {}, 'y'},
      {"gzip", GzipCompress(full), "gzip", 'y'},
      {"zlib deflate", CompressedZeros(kCap, false), "deflate", '\0'},
      {"raw deflate", raw, "deflate", 'y'},
  };
  for (const auto& c : cases) {
    THttpTestServer server([&](const auto&) {
      THttpTestServer::TResponse r;
      r.Body = c.body;
      // Without a length the client has to count, and a count that reaches the cap exactly must
      // still be accepted.
      r.NoContentLength = true;
      if (!c.encoding.isEmpty()) r.Headers = {{"Content-Encoding", c.encoding}};
      return r;
    });
    THttpClient client(Capped());
    const THttpResult r = client.Get(server.BaseUrl() + QStringLiteral("/doc"));
    EXPECT_EQ(r.Status, 200) << c.name << " " << r.Error.toStdString();
    EXPECT_FALSE(r.TooLarge) << c.name;
    // Stops on a wrong size, because back() must not be called on an empty body.
    ASSERT_EQ(r.Body.size(), kCap) << c.name;
    EXPECT_EQ(r.Body.back(), c.last) << c.name;
  }
}

TEST(HttpClient, AnAbortedTransferEndsAtOnceNotAtTheTimeOut) {
  THttpTestServer server([](const auto&) {
    THttpTestServer::TResponse r;
    r.DelayMs = 60000;  // longer than the client's time-out
    return r;
  });
  THttpClient client(Settings(20000));
  // Atomic because the closer thread sets it while the transfer reads it through the check.
  std::atomic<bool> abort{false};
  client.SetAbortCheck([&] { return abort.load(); });
  // The flag is raised only after the request has reached the server, so the check interrupts a
  // transfer that is waiting for its answer and not one that has yet to begin.
  std::thread closer([&] {
    while (server.RequestCount() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    abort = true;
  });
  const THttpResult r = client.Get(server.BaseUrl() + QStringLiteral("/hang"));
  // The thread uses local variables by reference and must have ended before they go out of scope.
  closer.join();
  EXPECT_EQ(r.Status, 0);
  // Given up by the check, not by curl's time-out; the server sees the client leave.
  EXPECT_TRUE(r.Error.startsWith(QStringLiteral("given up"))) << r.Error.toStdString();
  EXPECT_TRUE(WaitUntil([&] { return server.AbandonedStalls() == 1; }));
}
