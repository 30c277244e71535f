#pragma once

#include "KelvorTypes.h"
#include "SharedRecords.h"
#include "TClock.h"
#include "TLockedQueue.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class TFeedConfig;

// Once per second queues a request for the feed second that lies the access
// delay behind the clock (a fixed 4 s before the clock has been synchronised).
// A clock set back moves the schedule with it; the queue holds a few requests at most.
class TRequestThread {
 public:
  // `monitoring`: requests are queued only while it is set; `closing` ends the thread.
  TRequestThread(TFeedConfig& config, const TClock& clock, std::stop_token closing,
                 const TQueueSlot<TRequestRec>& requests, const std::atomic<bool>& monitoring);
  ~TRequestThread();
  TRequestThread(const TRequestThread&) = delete;
  TRequestThread& operator=(const TRequestThread&) = delete;

  void Start();
  // Plans again at once, without waiting for the next access: the access delay
  // has changed. (A clock correction wakes the thread by itself.)
  void Wake();

  // The clock time of the next request: the next whole second plus (delay mod 1000) ms.
  static TDateTime NextAccessTime(TDateTime now, int accessDelayMs);
  // The feed second to ask for at that time.
  static TDateTime RequestTimeStamp(TDateTime accessTime, int accessDelayMs, bool clockSynchronized);

 private:
  void Execute(std::stop_token stop);
  void Issue(TDateTime timeStamp);

  TFeedConfig& FConfig;
  const TClock& FClock;
  std::stop_token FClosing;
  const TQueueSlot<TRequestRec>& FRequests;
  const std::atomic<bool>& FMonitoring;
  TDateTime FNextAccessTime = 0;
  TDateTime FImageTimeStamp = 0;
  int FSerialNo = 0;
  std::mutex FWaitLock;
  std::condition_variable_any FWait;  // the sleep until the next access
  bool FWoken = false;                // under FWaitLock: plan again now
  std::jthread FThread;
};
