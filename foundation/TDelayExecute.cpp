#include "TDelayExecute.h"

#include "DateTimeUtils.h"
#include "TLog.h"
#include "UiThread.h"

#include <chrono>
#include <exception>

TDelayExecute::TDelayExecute(const TClock& clock, std::stop_token closing)
    : FClock(clock), FClosing(std::move(closing)) {
  FQueue.Create();
}

void TDelayExecute::Queue(TExecuteProc proc, const QString& message, int delayMs, int32_t index) {
  auto rec = std::make_unique<TExecuteRec>();
  rec->FExecuteDateTime = IncMilliSecond(FClock.Now(), delayMs);
  rec->ExecuteProc = std::move(proc);
  rec->AMessage = message;
  rec->Index = index;
  QueuePush(FQueue, std::move(rec));
}

TDelayExecute::~TDelayExecute() {
  FThread.request_stop();
  if (FThread.joinable()) FThread.join();
  // Later pushes are dropped; whatever is still waiting is disposed with the queue.
  FQueue.Detach();
  FInnerList.clear();
}

void TDelayExecute::Start() {
  if (FThread.joinable()) return;
  FThread = std::jthread([this](std::stop_token stop) { Execute(stop); });
}

void TDelayExecute::Execute(std::stop_token stop) {
  while (!stop.stop_requested() && !FClosing.stop_requested()) {
    try {
      Turn(stop);
    } catch (const std::exception& e) {
      LogException(QStringLiteral("TDelayExecute.Execute"), e);
    } catch (...) {
      AddErrorLog(QStringLiteral("TDelayExecute.Execute"), QStringLiteral("unknown error"));
    }
    // With nothing waiting to fall due, the next job is awaited on the queue
    // instead of turning every 50 ms (a stop ends the wait at once); the usual
    // pause then still gathers the jobs queued together with it.
    if (const PLockedQueue<TExecuteRec> queue = FQueue.Get(); queue && FInnerList.empty()) {
      std::unique_ptr<TExecuteRec> rec = queue->PopWait(std::chrono::milliseconds(1000), stop);
      if (!rec) continue;
      FInnerList.push_back(std::move(rec));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

void TDelayExecute::Turn(std::stop_token stop) {
  const PLockedQueue<TExecuteRec> queue = FQueue.Get();
  while (auto rec = QueuePop(queue)) FInnerList.push_back(std::move(rec));

  // From the newest to the oldest, so that among jobs due together the last added runs first.
  for (auto i = static_cast<std::ptrdiff_t>(FInnerList.size()) - 1; i >= 0; --i) {
    if (stop.stop_requested() || FClosing.stop_requested()) return;
    TExecuteRec& job = *FInnerList[size_t(i)];
    if (!job.ExecuteProc || !(job.FExecuteDateTime < FClock.Now())) continue;
    const TExecuteProc proc = job.ExecuteProc;
    const QString message = job.AMessage;
    if (!RunOnUIThreadAndWait([&proc, &message] { proc(message); }, stop)) return;
    FInnerList.erase(FInnerList.begin() + i);
  }

  if (const int32_t index = DeleteIndex.load(); index > 0) {
    DeleteItem(index);
    // A newer request written meanwhile stays for the next turn.
    int32_t expected = index;
    DeleteIndex.compare_exchange_strong(expected, 0);
  }
}

void TDelayExecute::DeleteItem(int32_t index) {
  for (auto i = static_cast<std::ptrdiff_t>(FInnerList.size()) - 1; i >= 0; --i) {
    if (FInnerList[size_t(i)]->Index == index) {
      FInnerList.erase(FInnerList.begin() + i);
      return;
    }
  }
}
