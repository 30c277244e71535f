#pragma once

#include "KelvorTypes.h"

#include <optional>

// The feed moved to a site list that could not be taken up (the operator's
// document was refused, could not be fetched or saved): the maker tries again
// after a wait that doubles with every failure, 10 s, 20 s, 40 s ... and then
// every 5 minutes, until a list is taken up. Times are the program's clock.
class TSiteListRetry {
 public:
  static constexpr int FirstWaitSeconds = 10;
  static constexpr int LongestWaitSeconds = 300;

  // A try failed at `now`; returns the wait before the next one, in seconds.
  int Failed(TDateTime now);
  // Whether the next try is due at `now`. Once it is taken it is not due again
  // before the next failure.
  bool Due(TDateTime now) const;
  void Taken() { FNextTry.reset(); }
  // A list was taken up: the next failure waits the shortest time again.
  void Reset();
  int Failures() const { return FFailures; }

 private:
  int FFailures = 0;
  std::optional<TDateTime> FNextTry;
};
