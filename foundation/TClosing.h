#pragma once

#include <stop_token>

// The program is closing: requested once, first thing on close, never taken back.
// Threads and transfers that must end then hold its token (or ask Requested()).
class TClosing {
 public:
  // True the first time only.
  bool Request() { return FSource.request_stop(); }
  bool Requested() const { return FSource.stop_requested(); }
  std::stop_token Token() const { return FSource.get_token(); }

 private:
  std::stop_source FSource;
};
