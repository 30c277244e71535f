#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <atomic>
#include <condition_variable>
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
  void Stop();

 private:
  void AcceptLoop();
  void Serve(int fd);
  bool WaitStopped(int ms);

  THandler FHandler;
  int FListenFd = -1;
  int FPort = 0;
  std::atomic<bool> FStopping{false};
  std::thread FAcceptThread;
  mutable std::mutex FLock;
  std::condition_variable FStopSignal;
  std::vector<std::thread> FWorkers;
  QList<TRequest> FRequests;
};

// gzip-compresses data (for serving compressed documents).
QByteArray GzipCompress(const QByteArray& data);
