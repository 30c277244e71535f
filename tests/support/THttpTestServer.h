#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A small HTTP/1.1 server on 127.0.0.1 for tests. Each connection is served on
// its own thread, so a stalled answer does not hold up the others. Every
// connection is closed after one answer.
class THttpTestServer {
 public:
  struct TRequest {
    QByteArray Method;
    QByteArray Target;  // path and query as sent
    QByteArray Path;
    QByteArray Query;
    QMap<QByteArray, QByteArray> Headers;  // names in lower case
    QByteArray Body;
    QByteArray Header(const QByteArray& name) const { return Headers.value(name.toLower()); }
  };
  struct TResponse {
    int Status = 200;
    QByteArray ContentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> Headers;
    QByteArray Body;
    int DelayMs = 0;        // wait before answering (a stall); cut short when the server stops
    bool CloseWithoutAnswer = false;
    QByteArray Raw;         // when set, sent instead of a built answer
    // Large bodies without holding them: Body is sent this many times over.
    int64_t BodyRepeat = 1;
    // The body's end is the end of the connection instead of a Content-Length.
    bool NoContentLength = false;
  };
  using THandler = std::function<TResponse(const TRequest&)>;

  explicit THttpTestServer(THandler handler);
  ~THttpTestServer();
  THttpTestServer(const THttpTestServer&) = delete;
  THttpTestServer& operator=(const THttpTestServer&) = delete;

  int Port() const { return FPort; }
  QString BaseUrl() const;  // "http://127.0.0.1:<port>"
  QList<TRequest> Requests() const;
  int RequestCount() const;
  // Body bytes of all answers that reached the connection before it ended.
  int64_t BodyBytesSent() const { return FBodyBytesSent; }
  // Connections whose client went away while their answer was held back.
  int AbandonedStalls() const { return FAbandonedStalls; }
  void Stop();

 private:
  void AcceptLoop();
  void Serve(int fd);
  bool WaitStopped(int ms);
  // Waits out a stall; false when the server stops or the client hangs up first.
  bool Stall(int fd, int ms);

  THandler FHandler;
  int FListenFd = -1;
  int FPort = 0;
  std::atomic<bool> FStopping{false};
  std::atomic<int64_t> FBodyBytesSent{0};
  std::atomic<int> FAbandonedStalls{0};
  std::thread FAcceptThread;
  mutable std::mutex FLock;
  std::condition_variable FStopSignal;
  std::vector<std::thread> FWorkers;
  QList<TRequest> FRequests;
};

// gzip-compresses data (for serving compressed documents).
QByteArray GzipCompress(const QByteArray& data);
// A small compressed stream of `size` zero bytes (a "zip bomb"), gzip or zlib framed.
QByteArray CompressedZeros(int64_t size, bool gzip);
