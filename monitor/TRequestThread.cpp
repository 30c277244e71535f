#include "TRequestThread.h"

#include "DateTimeUtils.h"
#include "TClosing.h"
#include "TFeedConfig.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

namespace {

// The whole second at or below a time (rounded to the millisecond first, so a
// time that is a whole second in the calendar is not taken for the one before).
TDateTime WholeSecond(TDateTime t) {
  const double ms = std::round(t * MSecsPerDay);
  return std::floor(ms / 1000.0) * 1000.0 / MSecsPerDay;
}

}  // namespace

TRequestThread::TRequestThread(TFeedConfig& config, const TClock& clock, std::stop_token closing,
                               const TQueueSlot<TRequestRec>& requests, const std::atomic<bool>& monitoring)
    : FConfig(config), FClock(clock), FClosing(std::move(closing)), FRequests(requests), FMonitoring(monitoring) {}

TRequestThread::~TRequestThread() {
  FThread.request_stop();
  if (FThread.joinable()) FThread.join();
}

void TRequestThread::Start() {
  if (FThread.joinable()) return;
  FThread = std::jthread([this](std::stop_token stop) { Execute(stop); });
}

TDateTime TRequestThread::NextAccessTime(TDateTime now, int accessDelayMs) {
  return WholeSecond(now) + 1.0 / SecsPerDay + double(accessDelayMs % 1000) / MSecsPerDay;
}

TDateTime TRequestThread::RequestTimeStamp(TDateTime accessTime, int accessDelayMs, bool clockSynchronized) {
  const int lagSeconds = clockSynchronized ? accessDelayMs / 1000 : 4;
  return WholeSecond(accessTime) - double(lagSeconds) / SecsPerDay;
}

void TRequestThread::Wake() {
  {
    std::lock_guard lock(FWaitLock);
    FWoken = true;
  }
  FWait.notify_all();
}

void TRequestThread::Execute(std::stop_token stop) {
  // The sleep ends for the thread's own stop, the closing request and a clock
  // correction alike; nothing else wakes it before the next access.
  const TStopEither ending(stop, FClosing);
  const TClockWatch corrected(FClock, [this] { Wake(); });
  FNextAccessTime = NextAccessTime(FClock.Now(), FConfig.AccessDelayMs());
  while (!ending.Requested()) {
    const int delay = FConfig.AccessDelayMs();
    TDateTime now = FClock.Now();
    // The next access never lies further ahead than a fresh schedule would put it.
    // When it does, the clock was set back (a synchronisation found the machine
    // fast, or the machine's own clock moved): waiting for the old time would
    // leave the feed unrequested for as long as the clock moved.
    const TDateTime fresh = NextAccessTime(now, delay);
    if (fresh < FNextAccessTime - 0.5 / MSecsPerDay) {
      FNextAccessTime = fresh;
      FConfig.Timeline.RewindTo(RequestTimeStamp(fresh, delay, FClock.Synchronized()));
    }
    // Set forward by more than a second, the clock has passed accesses that were
    // never made: the one due is the latest that has passed, not the oldest.
    if (now - FNextAccessTime > 1.0 / SecsPerDay) {
      FNextAccessTime = fresh - 1.0 / SecsPerDay;
      if (FNextAccessTime > now) FNextAccessTime -= 1.0 / SecsPerDay;
    }
    if (now >= FNextAccessTime) {
      FImageTimeStamp = RequestTimeStamp(FNextAccessTime, delay, FClock.Synchronized());
      if (FImageTimeStamp > 0 && FMonitoring) Issue(FImageTimeStamp);
      now = FClock.Now();
      FNextAccessTime = NextAccessTime(now, delay);
    }
    // Sleeps until the next access (measured on the steady clock, so a machine
    // clock set back meanwhile is noticed when it is over, one access late at
    // most); a correction of the program's clock, a new access delay and a stop
    // end the sleep at once.
    const auto untilNext = std::chrono::milliseconds(std::llround((FNextAccessTime - now) * MSecsPerDay) + 1);
    std::unique_lock lock(FWaitLock);
    FWait.wait_for(lock, ending.Token(),
                   std::clamp(untilNext, std::chrono::milliseconds(1), std::chrono::milliseconds(2000)),
                   [this] { return std::exchange(FWoken, false); });
  }
}

void TRequestThread::Issue(TDateTime timeStamp) {
  const PLockedQueue<TRequestRec> queue = FRequests.Get();
  if (!queue) return;
  // So many waiting means every fetch thread hangs; the oldest go, as they
  // would be too old to show by the time a thread is free.
  while (queue->Count() >= kMaxQueuedRequests) queue->Pop();
  auto req = std::make_unique<TRequestRec>();
  req->ImageTimeStamp = timeStamp;
  req->SerialNo = ++FSerialNo;
  req->Epoch = FConfig.Timeline.Epoch();
  queue->Push(std::move(req));
}
