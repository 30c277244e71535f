#pragma once

#include "KelvorTypes.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

class TClockWatch;

// The one "now" of the program: the machine's local time plus the offset the time
// client measured. The time thread writes the offset; every other thread reads it.
// A thread that plans by this clock may sleep until its next moment: a
// TClockWatch tells it at once when the offset is set.
class TClock {
 public:
  TClock() = default;
  TClock(const TClock&) = delete;
  TClock& operator=(const TClock&) = delete;

  TDateTime Now() const;
  // Days added to the machine's time.
  double Offset() const { return FOffset.load(std::memory_order_relaxed); }
  // Sets the offset, then tells every watch.
  void SetOffset(double days);
  // A time server has answered at least once.
  bool Synchronized() const { return FSynchronized.load(); }
  void SetSynchronized(bool synchronized) { FSynchronized = synchronized; }

 private:
  friend class TClockWatch;
  struct TWatcher {
    uint64_t Id;
    std::function<void()> Changed;
  };

  std::atomic<double> FOffset{0.0};
  std::atomic<bool> FSynchronized{false};
  mutable std::mutex FWatchLock;
  mutable std::vector<TWatcher> FWatchers;
  mutable uint64_t FLastWatchId = 0;
};

// Calls `changed` each time the clock's offset is set, on the thread that sets
// it, from its construction until its destruction (which waits for a call in
// progress). `changed` must be quick and must not set the clock itself: waking
// a waiting thread is what it is for. The clock must outlive the watch.
class TClockWatch {
 public:
  TClockWatch(const TClock& clock, std::function<void()> changed);
  ~TClockWatch();
  TClockWatch(const TClockWatch&) = delete;
  TClockWatch& operator=(const TClockWatch&) = delete;

 private:
  const TClock& FClock;
  uint64_t FId;
};
