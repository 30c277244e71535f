#pragma once

#include "SharedRecords.h"
#include "TClock.h"
#include "TClosing.h"
#include "TFeedConfig.h"
#include "TLockedQueue.h"
#include "TRealTimeDecoder.h"
#include "TSiteCatalogue.h"

#include <QString>

#include <atomic>
#include <functional>
#include <cstdint>
#include <memory>
#include <vector>

class THTTPThread;
class TRequestThread;

// What the feed is handed by its owner.
struct TFeedContext {
  TSiteCatalogueSlot& Sites;          // the site list in use; the feed stores a new one here
  const TClock& Clock;
  const TClosing& Closing;
  QString AppFolder;                  // where the site-list maker keeps its lists
  const TCurrentLocation& Location;   // the user's site is the site nearest to it
  const std::atomic<bool>& Active;    // false while the program is in the background: nothing is fetched
  const std::atomic<bool>& Monitoring;  // requests are made only while set
  const std::atomic<bool>& Debug;     // each transfer is timed
};

// The live feed: the scheduler and the fetch threads, the request and response
// queues between them and the monitor, the decoder, and the site list they decode
// with. Built and driven on the user-interface thread; the threads only read the
// catalogue slot, so a new site list is taken up between two monitor cycles
// without stopping them: what was decoded on the old list keeps it and is drawn on it.
class TFeedPipeline {
 public:
  TFeedPipeline(const TFeedContext& context, const TFeedSettings& settings);
  ~TFeedPipeline();
  TFeedPipeline(const TFeedPipeline&) = delete;
  TFeedPipeline& operator=(const TFeedPipeline&) = delete;

  // Starts the scheduler and `threadCount` fetch threads (1..8).
  void Start(int threadCount);
  // Called on a fetch thread after each document it queued, so the monitor need
  // not ask for documents more often than it draws. Set before Start.
  void SetOnArrival(std::function<void()> arrived) { FOnArrival = std::move(arrived); }
  bool Running() const { return FRequestThread != nullptr; }
  // New network settings: every fetch thread takes them before its next fetch. A
  // running feed takes the new number of fetch threads at once: surplus ones stop
  // (each waits for its thread), missing ones start on the new settings.
  void Reconfigure(const TFeedSettings& settings, int threadCount);
  int HTTPThreadCount() const { return int(FHTTPThreads.size()); }

  // The newest document waiting; older ones are dropped. Null when none waits.
  std::unique_ptr<TResponseRec> TakeNewest();
  const TQueueSlot<TResponseRec>& Responses() const { return FResponses; }
  const TQueueSlot<TRequestRec>& Requests() const { return FRequests; }

  // The site list in use.
  PSiteCatalogue Catalogue() const { return FContext.Sites.Get(); }
  // Reads the newest site list of the application folder and puts it in use; the
  // fetch threads decode their next document on it. False, with the list in use
  // left as it was, when it has no sites.
  bool LoadSiteList();
  // The list of a recorded site-list id: the one in use when it is that id, else
  // the built-in one or one the maker kept. Null when it is not here.
  PSiteCatalogue CatalogueOfID(int64_t id) const;

  // The newest siteConfigId the feed has sent for a list newer than the one in use
  // when it came; 0 when none came.
  int64_t NewerFeedSiteList() const { return FNewerFeedSiteList; }
  // The feed has moved on to a site list newer than the one in use.
  bool SiteListOutdated() const;

  // Decodes a feed document on the list in use as a fetch thread does, noting a
  // newer site list it was laid out for.
  std::unique_ptr<TKyoshinRec> Decode(const QByteArray& document);

  const TFeedContext& Context() const { return FContext; }
  TRealTimeDecoder& Decoder() { return FDecoder; }

 private:
  void AddHTTPThread();
  void NewerSiteList(int64_t id);

  TFeedContext FContext;
  TFeedConfig FConfig;
  TQueueSlot<TRequestRec> FRequests;
  TQueueSlot<TResponseRec> FResponses;
  TRealTimeDecoder FDecoder;
  std::vector<TAreaCodeRec> FAreas;  // the built-in forecast areas, read once
  std::atomic<int64_t> FNewerFeedSiteList{0};
  std::vector<std::unique_ptr<THTTPThread>> FHTTPThreads;
  std::unique_ptr<TRequestThread> FRequestThread;
  std::function<void()> FOnArrival;
};
