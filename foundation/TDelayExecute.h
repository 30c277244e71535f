#pragma once

#include "SharedRecords.h"
#include "TClock.h"
#include "TLockedQueue.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

// Runs queued jobs once, on the user-interface thread, when they fall due by
// `clock`. Jobs arrive through its queue (Queue) from any thread; once it is
// gone, or `closing` is requested, nothing more runs.
class TDelayExecute {
 public:
  // Creates the queue; the thread starts with Start(). `clock` outlives it.
  explicit TDelayExecute(const TClock& clock, std::stop_token closing = {});
  ~TDelayExecute();
  TDelayExecute(const TDelayExecute&) = delete;
  TDelayExecute& operator=(const TDelayExecute&) = delete;

  void Start();

  // Queues `proc(message)` to run on the user-interface thread after `delayMs`.
  // `index` is a cancellation key (0 = not cancellable). Any thread.
  void Queue(TExecuteProc proc, const QString& message, int delayMs, int32_t index = 0);
  // The jobs queued and not yet taken up by the thread.
  PLockedQueue<TExecuteRec> Jobs() const { return FQueue.Get(); }

  // Cancellation request, written by the user-interface thread; 0 = none.
  std::atomic<int32_t> DeleteIndex{0};

 private:
  void Execute(std::stop_token stop);
  void Turn(std::stop_token stop);
  void DeleteItem(int32_t index);

  const TClock& FClock;
  std::stop_token FClosing;
  TQueueSlot<TExecuteRec> FQueue;
  std::vector<std::unique_ptr<TExecuteRec>> FInnerList;  // executor thread only
  std::jthread FThread;
};
