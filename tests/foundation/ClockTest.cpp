/*
 * Checks how clock watches and combined stop tokens behave across threads. A watch registers a
 * callback with the clock for as long as it lives, and SetOffset runs it on the calling thread, so
 * no call may follow the watch's end, when the captured data can go. The last test blocks PopWait
 * on a token joined from two sources and expects a request on either to release it with null.
 */
#include "DateTimeUtils.h"
#include "TClock.h"
#include "TClosing.h"
#include "TLockedQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

TEST(Clock, EverySettingOfTheOffsetIsToldToEachWatchOnTheSettingThread) {
  TClock clock;
  std::atomic<int> first{0}, second{0};
  std::thread::id calledOn;
  {
    const TClockWatch a(clock, [&] {
      ++first;
      calledOn = std::this_thread::get_id();
    });
    clock.SetOffset(1.0 / SecsPerDay);
    {
      const TClockWatch b(clock, [&] { ++second; });
      std::jthread setter([&] { clock.SetOffset(-60.0 / SecsPerDay); });
      // Read before the join, since a joined thread reports an empty id. The join also orders the
      // callback's write to calledOn before the read below, so no atomic is needed.
      const std::thread::id setterId = setter.get_id();
      setter.join();
      EXPECT_EQ(calledOn, setterId);
      // The same offset again is still a setting: the time client has measured again.
      clock.SetOffset(-60.0 / SecsPerDay);
    }
    clock.SetOffset(0);
  }
  clock.SetOffset(2.0 / SecsPerDay);  // no watch left
  // The first watch sees 1, -60, -60 and 0 seconds, the second only the two settings of -60.
  EXPECT_EQ(first, 4);
  EXPECT_EQ(second, 2);
  EXPECT_DOUBLE_EQ(clock.Offset(), 2.0 / SecsPerDay);
}

TEST(Clock, AWatchGoneIsNeverCalledAgainWhileAnotherThreadSetsTheClock) {
  TClock clock;
  std::atomic<bool> done{false};
  std::jthread setter([&] {
    for (int i = 0; !done; ++i) clock.SetOffset(double(i % 7) / SecsPerDay);
  });
  for (int round = 0; round < 200; ++round) {
    auto alive = std::make_unique<std::atomic<int>>(0);
    std::atomic<int>* counter = alive.get();
    {
      const TClockWatch watch(clock, [counter] { ++*counter; });
      while (*counter == 0) std::this_thread::yield();
    }
    // Freed right after the watch: a call after its end would write freed memory
    // (the sanitiser build says so) or leave the count moving.
    const int seen = *counter;
    std::this_thread::sleep_for(std::chrono::microseconds(50));
    EXPECT_EQ(*counter, seen);
  }
  // The setter's loop tests only this flag, not the jthread's stop token, so without it the join
  // in its destructor would never return.
  done = true;
}

TEST(StopEither, AWaitEndsForEitherTokenAndForNothingElse) {
  const struct {
    bool first;
  } cases[] = {{true}, {false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first ? "the first token" : "the second token");
    std::stop_source own, closing;
    TLockedQueue<int> queue;
    std::atomic<bool> ended{false};
    std::jthread waiter([&] {
      const TStopEither either(own.get_token(), closing.get_token());
      EXPECT_EQ(queue.PopWait(either.Token()), nullptr);
      EXPECT_TRUE(either.Requested());
      ended = true;
    });
    // Gives the waiter time to block, so that a wait ending without a request would show.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(ended);
    (c.first ? own : closing).request_stop();
    waiter.join();
    EXPECT_TRUE(ended);
  }
  // A token already requested ends the wait before it begins.
  std::stop_source stopped;
  const TStopEither either(std::stop_token{}, stopped.get_token());
  EXPECT_FALSE(either.Requested());
  stopped.request_stop();
  EXPECT_TRUE(either.Requested());
  const TStopEither already(stopped.get_token(), std::stop_token{});
  TLockedQueue<int> queue;
  EXPECT_EQ(queue.PopWait(already.Token()), nullptr);
}
