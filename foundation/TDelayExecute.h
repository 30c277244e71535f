#pragma once

#include "SharedRecords.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

// Runs queued jobs once, on the user-interface thread, when they fall due.
// Jobs arrive through the delayed-execution queue from any thread.
class TDelayExecute {
 public:
  TDelayExecute();  // creates the queue; the thread starts with Start()
  ~TDelayExecute();
  TDelayExecute(const TDelayExecute&) = delete;
  TDelayExecute& operator=(const TDelayExecute&) = delete;

  void Start();

  // Cancellation request, written by the user-interface thread; 0 = none.
  std::atomic<int32_t> DeleteIndex{0};

 private:
  void Execute(std::stop_token stop);
  void Turn(std::stop_token stop);
  void DeleteItem(int32_t index);

  std::vector<std::unique_ptr<TExecuteRec>> FInnerList;  // executor thread only
  std::jthread FThread;
};

// Queues `proc(message)` to run on the user-interface thread after `delayMs`.
// `index` is a cancellation key (0 = not cancellable).
void QueueDelayedExecute(TExecuteProc proc, const QString& message, int delayMs, int32_t index = 0);
