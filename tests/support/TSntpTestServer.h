#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A minimal SNTP server on 127.0.0.1 for tests: answers every request with a
// clock that runs `OffsetSeconds` ahead of this machine's, or, while a script
// is queued, with the next scripted answer, which may be malformed on purpose.
class TSntpTestServer {
 public:
  struct TAnswer {
    double OffsetSeconds = 0;
    int Mode = 4;  // 4 is a server's reply
    int Stratum = 1;
    int Leap = 0;  // 3 is the alarm: the server's clock is not synchronised
    bool ZeroReceive = false;
    bool StaleOrigin = false;  // echoes a stamp other than the client's own
    bool ReceiveAfterTransmit = false;
  };

  explicit TSntpTestServer(double offsetSeconds);
  ~TSntpTestServer();
  TSntpTestServer(const TSntpTestServer&) = delete;
  TSntpTestServer& operator=(const TSntpTestServer&) = delete;

  int Port() const { return FPort; }
  int RequestCount() const { return FRequests; }
  void SetOffset(double seconds) { FOffset = seconds; }
  // While set, requests are read and left unanswered.
  void SetSilent(bool silent) { FSilent = silent; }
  // The next requests get these answers, one each; afterwards answers are plain again.
  void Script(const std::vector<TAnswer>& answers);
  // An answer is held back (at most 5 s) until `gate` holds; its receive time
  // is still the moment the request came, so the offset it gives stays true.
  void SetAnswerGate(std::function<bool()> gate);

 private:
  void Loop();

  int FFd = -1;
  int FPort = 0;
  std::atomic<double> FOffset;
  std::atomic<bool> FSilent{false};
  std::atomic<bool> FStopping{false};
  std::atomic<int> FRequests{0};
  std::mutex FLock;
  std::deque<TAnswer> FScript;
  std::function<bool()> FGate;
  std::thread FThread;
};
