#pragma once

#include "KelvorTypes.h"

#include <atomic>

// The one "now" of the program: the machine's local time plus the offset the time
// client measured. The time thread writes the offset; every other thread reads it.
class TClock {
 public:
  TDateTime Now() const;
  // Days added to the machine's time.
  double Offset() const { return FOffset.load(std::memory_order_relaxed); }
  void SetOffset(double days) { FOffset.store(days, std::memory_order_relaxed); }
  // A time server has answered at least once.
  bool Synchronized() const { return FSynchronized.load(); }
  void SetSynchronized(bool synchronized) { FSynchronized = synchronized; }

 private:
  std::atomic<double> FOffset{0.0};
  std::atomic<bool> FSynchronized{false};
};
