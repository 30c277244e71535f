/*
 * Wires the live feed together: one request thread fills a queue, up to eight fetch threads empty
 * it, decode what they get and fill a second queue, from which TakeNewest hands the monitor the
 * latest document. The fetch threads work through references to this object's queues, decoder and
 * settings, so they must end before those members do. A newer site-list id met while decoding is
 * kept in one atomic until LoadSiteList stores a list.
 */
#include "TFeedPipeline.h"

#include "THTTPThread.h"
#include "TLog.h"
#include "TRequestThread.h"
#include "TSiteListLoader.h"

#include <algorithm>

namespace {

// Clamped before the cast, since a negative int would become a huge size_t: -1 gives 1, 20 gives
// 8.
size_t ThreadCount(int wanted) { return size_t(std::clamp(wanted, 1, 8)); }

}  // namespace

TFeedPipeline::TFeedPipeline(const TFeedContext& context, const TFeedSettings& settings)
    : FContext(context), FConfig(settings), FAreas(TSiteListLoader::LoadAreaCodeList()) {
  FRequests.Create();
  FResponses.Create();
  LoadSiteList();
}

TFeedPipeline::~TFeedPipeline() {
  // Must happen here: FOnArrival is declared last and so destroyed first, and a fetch thread still
  // running could call it.
  FHTTPThreads.clear();  // each waits for its thread
  FRequestThread.reset();
}

void TFeedPipeline::AddHTTPThread() {
  const TFetchLinks links{FConfig,     FContext.Clock, FContext.Closing.Token(), FRequests, FResponses, FContext.Sites,
                          FDecoder,    FContext.Active, FContext.Debug,
                          [this](int64_t id) { NewerSiteList(id); },
                          [this] {
                            if (FOnArrival) FOnArrival();
                          }};
  FHTTPThreads.push_back(std::make_unique<THTTPThread>(int(FHTTPThreads.size()), links));
  FHTTPThreads.back()->Start();
}

void TFeedPipeline::Start(int threadCount) {
  if (Running()) return;
  while (FHTTPThreads.size() < ThreadCount(threadCount)) AddHTTPThread();
  FRequestThread = std::make_unique<TRequestThread>(FConfig, FContext.Clock, FContext.Closing.Token(), FRequests,
                                                    FContext.Monitoring);
  FRequestThread->Start();
}

void TFeedPipeline::Reconfigure(const TFeedSettings& settings, int threadCount) {
  FConfig.Set(settings);
  // Raised only after FConfig.Set: a thread that cleared the flag earlier would read the old
  // settings and keep them.
  for (auto& thread : FHTTPThreads) thread->Reconfigure = true;
  if (!Running()) return;
  FRequestThread->Wake();  // the access delay may be new
  const size_t count = ThreadCount(threadCount);
  while (FHTTPThreads.size() > count) FHTTPThreads.pop_back();
  while (FHTTPThreads.size() < count) AddHTTPThread();
}

std::unique_ptr<TResponseRec> TFeedPipeline::TakeNewest() {
  while (QueueCount(FResponses) > 1) {
    std::unique_ptr<TResponseRec> old = QueuePop(FResponses);
    if (old) FreeResponseRec(*old);
  }
  return QueuePop(FResponses);
}

bool TFeedPipeline::LoadSiteList() {
  PSiteCatalogue catalogue = TSiteListLoader::LoadCatalogue(FContext.AppFolder, FContext.Location.PointF, FAreas);
  // Returning here also skips the reset below, so SiteListOutdated stays true.
  if (catalogue->Sites.empty() && !Catalogue()->Sites.empty()) return false;
  FContext.Sites.Set(std::move(catalogue));
  // The feed's next document laid out for a newer list says so again.
  FNewerFeedSiteList = 0;
  return !Catalogue()->Sites.empty();
}

PSiteCatalogue TFeedPipeline::CatalogueOfID(int64_t id) const {
  PSiteCatalogue inUse = Catalogue();
  if (inUse && inUse->ConfigID == id && !inUse->Sites.empty()) return inUse;
  return TSiteListLoader::LoadCatalogueOfID(id, FContext.AppFolder, FContext.Location.PointF, FAreas);
}

std::unique_ptr<TKyoshinRec> TFeedPipeline::Decode(const QByteArray& document) {
  int64_t newer = 0;
  std::unique_ptr<TKyoshinRec> decoded = FDecoder.DecodeRealTimeData(document, Catalogue(), &newer);
  if (newer > 0) NewerSiteList(newer);
  return decoded;
}

bool TFeedPipeline::SiteListOutdated() const {
  const PSiteCatalogue inUse = Catalogue();
  return FNewerFeedSiteList > (inUse ? inUse->ConfigID : 0);
}

void TFeedPipeline::NewerSiteList(int64_t id) {
  // One line for each new id, not one for every second the feed sends it.
  int64_t seen = FNewerFeedSiteList;
  // A failed exchange reloads seen. If two threads bring 5 over 0, one stores and logs it; the
  // other then sees 5 and leaves.
  while (id > seen)
    if (FNewerFeedSiteList.compare_exchange_weak(seen, id)) {
      AddLogText(ltInfo, QStringLiteral("SiteConfigIdError-new id:") + QString::number(id));
      return;
    }
}
