#pragma once

#include "SharedRecords.h"
#include "TClock.h"
#include "TFeedConfig.h"
#include "TLockedQueue.h"
#include "TRealTimeDecoder.h"
#include "TSiteCatalogue.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class THttpClient;

// What the fetch threads share with the pipeline that owns them.
struct TFetchLinks {
  TFeedConfig& Config;
  const TClock& Clock;
  std::stop_token Closing;                      // the program closes: every thread ends
  const TQueueSlot<TRequestRec>& Requests;
  const TQueueSlot<TResponseRec>& Responses;
  const TSiteCatalogueSlot& Sites;              // documents are decoded on the list in use
  TRealTimeDecoder& Decoder;
  const std::atomic<bool>& Active;              // false: the program is in the background, nothing is fetched
  const std::atomic<bool>& Debug;               // measure each transfer
  std::function<void(int64_t)> NewerSiteList;   // a document laid out for a newer site list came
  std::function<void()> Arrived;                // a document was queued for the monitor
};

// One of the feed's fetch threads: takes requests from the request queue,
// fetches and decodes the document and queues the result for the monitor.
// It takes the newest request waiting and hands over only seconds newer than
// any handed over before, so after a hang it goes straight to the present.
// Each thread keeps its own HTTP client (connections, cookies) for its life.
class THTTPThread {
 public:
  THTTPThread(int index, const TFetchLinks& links);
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

  TFetchLinks FLinks;
  TFeedConfig& FConfig;
  std::unique_ptr<THttpClient> FNetHTTPClient;
  QString FYahooURL;
  int FIndex;
  std::jthread FThread;
};
