#pragma once

#include "SharedRecords.h"
#include "TFeedConfig.h"

#include <atomic>
#include <memory>
#include <thread>

class THttpClient;

// One of the feed's fetch threads: takes requests from the request queue,
// fetches and decodes the document and queues the result for the monitor.
// It takes the newest request waiting and hands over only seconds newer than
// any handed over before, so after a hang it goes straight to the present.
// Each thread keeps its own HTTP client (connections, cookies) for its life.
class THTTPThread {
 public:
  THTTPThread(int index, TFeedConfig& config);
  ~THTTPThread();
  THTTPThread(const THTTPThread&) = delete;
  THTTPThread& operator=(const THTTPThread&) = delete;

  void Start();
  // Set on the user-interface thread when the network settings were applied;
  // the thread clears it and takes the new settings.
  std::atomic<bool> Reconfigure{false};
  int Index() const { return FIndex; }

 private:
  void Execute(std::stop_token stop);
  void ApplySettings();
  void Fetch(const TRequestRec& request, const std::stop_token& stop);

  bool IsCurrent(const TRequestRec& request) const;

  TFeedConfig& FConfig;
  std::unique_ptr<THttpClient> FNetHTTPClient;
  QString FYahooURL;
  int FIndex;
  std::jthread FThread;
};
