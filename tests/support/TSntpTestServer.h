#pragma once

#include <atomic>
#include <thread>

// A minimal SNTP server on 127.0.0.1 for tests: answers every request with a
// clock that runs `OffsetSeconds` ahead of this machine's.
class TSntpTestServer {
 public:
  explicit TSntpTestServer(double offsetSeconds);
  ~TSntpTestServer();
  TSntpTestServer(const TSntpTestServer&) = delete;
  TSntpTestServer& operator=(const TSntpTestServer&) = delete;

  int Port() const { return FPort; }
  int RequestCount() const { return FRequests; }
  void SetOffset(double seconds) { FOffset = seconds; }
  // While set, requests are read and left unanswered.
  void SetSilent(bool silent) { FSilent = silent; }

 private:
  void Loop();

  int FFd = -1;
  int FPort = 0;
  std::atomic<double> FOffset;
  std::atomic<bool> FSilent{false};
  std::atomic<bool> FStopping{false};
  std::atomic<int> FRequests{0};
  std::thread FThread;
};
