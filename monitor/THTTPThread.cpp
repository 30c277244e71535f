#include "THTTPThread.h"

#include "DateTimeUtils.h"
#include "TClosing.h"
#include "THttpClient.h"
#include "TRealTimeDecoder.h"
#include "TRequestThread.h"

#include <QElapsedTimer>

#include <chrono>

THTTPThread::THTTPThread(int index, const TFetchLinks& links) : FLinks(links), FConfig(links.Config), FIndex(index) {
  ApplySettings();
}

THTTPThread::~THTTPThread() {
  FThread.request_stop();
  if (FThread.joinable()) FThread.join();
}

void THTTPThread::Start() {
  if (FThread.joinable()) return;
  FThread = std::jthread([this](std::stop_token stop) { Execute(stop); });
}

void THTTPThread::ApplySettings() {
  const TFeedSettings s = FConfig.Get();
  FYahooURL = s.YahooURL;
  if (FNetHTTPClient)
    FNetHTTPClient->Apply(s.Net);
  else
    FNetHTTPClient = NewHTTPClient(s.Net);
}

void THTTPThread::Execute(std::stop_token stop) {
  // A transfer in progress is given up as soon as the thread is asked to stop.
  const std::stop_token closing = FLinks.Closing;
  FNetHTTPClient->SetAbortCheck([stop, closing] { return stop.stop_requested() || closing.stop_requested(); });
  const TStopEither ending(stop, closing);
  while (!ending.Requested()) {
    try {
      if (Reconfigure.exchange(false)) ApplySettings();
      // Sleeps until the next request comes, however long that is: the thread's
      // stop and the closing request end the wait at once, and a reconfiguration
      // is taken before the next fetch.
      const PLockedQueue<TRequestRec> queue = FLinks.Requests.Get();
      std::unique_ptr<TRequestRec> request;
      if (queue) {
        request = queue->PopWait(ending.Token());
        // Requests wait only while every thread hangs; the newest is fetched
        // first and the older ones are not worth it any more.
        while (request)
          if (std::unique_ptr<TRequestRec> newer = queue->Pop())
            request = std::move(newer);
          else
            break;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      if (request && Reconfigure.exchange(false)) ApplySettings();
      // In the background nothing is fetched, and what was asked meanwhile is dropped.
      if (request && FLinks.Active && IsCurrent(*request)) Fetch(*request, stop);
    } catch (...) {
      // A failed second is dropped silently; the next one is fetched as usual.
    }
  }
}

bool THTTPThread::IsCurrent(const TRequestRec& request) const {
  // Asked for on a clock since set back: the second may lie in the future.
  if (request.Epoch != FConfig.Timeline.Epoch()) return false;
  if (!FConfig.Timeline.IsNew(request.ImageTimeStamp)) return false;
  const TDateTime askedNow =
      TRequestThread::RequestTimeStamp(FLinks.Clock.Now(), FConfig.AccessDelayMs(), FLinks.Clock.Synchronized());
  return askedNow - request.ImageTimeStamp <= double(kMaxRequestLagSeconds) / SecsPerDay + 0.5 / MSecsPerDay;
}

void THTTPThread::Fetch(const TRequestRec& request, const std::stop_token& stop) {
  const QString url = BuildFeedUrl(FYahooURL, request.ImageTimeStamp);
  const TDateTime accessTime = FLinks.Clock.Now();
  const bool measure = FLinks.Debug;
  QElapsedTimer watch;
  if (measure) watch.start();
  const THttpResult result = FNetHTTPClient->Get(url);
  const TDateTime arrivedAt = FLinks.Clock.Now();
  if (stop.stop_requested() || FLinks.Closing.stop_requested()) return;
  if (result.Status != 200) return;
  int64_t newerSiteList = 0;
  std::unique_ptr<TKyoshinRec> kyoshin = FLinks.Decoder.DecodeRealTimeData(result.Body, FLinks.Sites.Get(), &newerSiteList);
  if (newerSiteList > 0 && FLinks.NewerSiteList) FLinks.NewerSiteList(newerSiteList);
  if (!kyoshin || stop.stop_requested()) return;
  // Another thread may have handed over a newer second while this one waited,
  // or the clock may have been set back: the second asked for then belongs to
  // the old clock and must not hold back the seconds of the corrected one.
  if (!FConfig.Timeline.Claim(request.ImageTimeStamp, request.Epoch)) return;
  auto response = std::make_unique<TResponseRec>();
  InitResponseRec(*response, std::move(kyoshin), accessTime, 200);
  response->ReportTime = request.ImageTimeStamp;
  response->ResponseTime = measure ? watch.elapsed() : 0;
  response->URL = url;
  response->Body = result.Body;
  response->ArrivedAt = arrivedAt;
  QueuePush(FLinks.Responses, std::move(response));
  if (FLinks.Arrived) FLinks.Arrived();
}
