#include "TRequestThread.h"

#include "AppState.h"
#include "DateTimeUtils.h"
#include "TFeedConfig.h"

#include <chrono>
#include <cmath>

namespace {

// The whole second at or below a time (rounded to the millisecond first, so a
// time that is a whole second in the calendar is not taken for the one before).
TDateTime WholeSecond(TDateTime t) {
  const double ms = std::round(t * MSecsPerDay);
  return std::floor(ms / 1000.0) * 1000.0 / MSecsPerDay;
}

}  // namespace

TRequestThread::TRequestThread(const TFeedConfig& config) : FConfig(config) {}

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

void TRequestThread::Execute(std::stop_token stop) {
  FNextAccessTime = NextAccessTime(ClockNow(), FConfig.AccessDelayMs());
  while (!stop.stop_requested() && !App.IsClosing) {
    if (ClockNow() >= FNextAccessTime) {
      const int delay = FConfig.AccessDelayMs();
      FImageTimeStamp = RequestTimeStamp(FNextAccessTime, delay, App.ClockSynchronized);
      if (FImageTimeStamp > 0 && App.IsMonitoring) {
        auto req = std::make_unique<TRequestRec>();
        req->ImageTimeStamp = FImageTimeStamp;
        req->SerialNo = ++FSerialNo;
        QueuePush(App.RequestQueue, std::move(req));
      }
      FNextAccessTime = NextAccessTime(ClockNow(), delay);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}
