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

// A stop token requested as soon as either of two tokens is, so one wait can
// end for a thread's own stop and for the closing request alike. Lives on the
// waiting thread's stack for as long as the waits that use its token.
class TStopEither {
 public:
  TStopEither(const std::stop_token& a, const std::stop_token& b)
      : FFirst(a, TRequest{&FSource}), FSecond(b, TRequest{&FSource}) {}
  TStopEither(const TStopEither&) = delete;
  TStopEither& operator=(const TStopEither&) = delete;
  std::stop_token Token() const { return FSource.get_token(); }
  bool Requested() const { return FSource.stop_requested(); }

 private:
  struct TRequest {
    std::stop_source* Source;
    void operator()() const noexcept { Source->request_stop(); }
  };
  std::stop_source FSource;
  std::stop_callback<TRequest> FFirst;
  std::stop_callback<TRequest> FSecond;
};
