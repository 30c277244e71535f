/*
 * Checks a queue that passes owned items between threads, through free functions on a shared
 * handle or a slot and through the queue's own waiting pop. Tests that watch memory read the live
 * count of TCounted at their start and compare it at the end, so a dropped or leftover item has to
 * be freed, not just forgotten. Plain results written by threads are read after a join, which
 * comes from a block end, from clearing the thread list or from a direct call.
 */
#include "TLockedQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace {

// Counts live instances so that leaks and double frees show up.
struct TCounted {
  // Atomic because several threads create and free items at the same time.
  static inline std::atomic<int> Alive{0};
  int Value;
  explicit TCounted(int v) : Value(v) { ++Alive; }
  ~TCounted() { --Alive; }
};

}  // namespace

TEST(LockedQueue, NilQueueIsEmptyAndDropsPushes) {
  PLockedQueue<TCounted> nil;
  EXPECT_EQ(QueuePop(nil), nullptr);
  EXPECT_EQ(QueueCount(nil), 0);
  const int before = TCounted::Alive;
  QueuePush(nil, std::make_unique<TCounted>(1));
  EXPECT_EQ(TCounted::Alive, before);  // the dropped item was freed, not leaked

  TQueueSlot<TCounted> slot;
  EXPECT_FALSE(slot.Exists());
  QueuePush(slot, std::make_unique<TCounted>(2));
  EXPECT_EQ(QueuePop(slot), nullptr);
  EXPECT_EQ(TCounted::Alive, before);
}

TEST(LockedQueue, PushOfNilDoesNothingAndOrderIsFifo) {
  TQueueSlot<TCounted> slot;
  slot.Create();
  // An empty pop also returns null, so a stored null would look like an empty queue to a consumer.
  QueuePush(slot, std::unique_ptr<TCounted>());
  EXPECT_EQ(QueueCount(slot), 0);
  for (int i = 1; i <= 3; ++i) QueuePush(slot, std::make_unique<TCounted>(i));
  EXPECT_EQ(QueueCount(slot), 3);
  for (int i = 1; i <= 3; ++i) {
    auto item = QueuePop(slot);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Value, i);
  }
  EXPECT_EQ(QueuePop(slot), nullptr);
}

TEST(LockedQueue, DetachingHandsOverWhatIsLeft) {
  const int before = TCounted::Alive;
  {
    TQueueSlot<TCounted> slot;
    slot.Create();
    QueuePush(slot, std::make_unique<TCounted>(1));
    QueuePush(slot, std::make_unique<TCounted>(2));
    PLockedQueue<TCounted> detached = slot.Detach();
    EXPECT_FALSE(slot.Exists());
    EXPECT_EQ(QueueCount(detached), 2);
    QueuePush(slot, std::make_unique<TCounted>(3));  // dropped
    EXPECT_EQ(QueueCount(detached), 2);
  }
  // Leaving the block released the detached queue with items 1 and 2 still in it; they must be
  // freed with it.
  EXPECT_EQ(TCounted::Alive, before);
}

TEST(LockedQueue, EveryItemReachesExactlyOneConsumerAcrossThreads) {
  const int before = TCounted::Alive;
  // Values are p * 5000 + i, so the 20000 items all differ and a division gives back the producer:
  // 12345 is item 2345 of producer 2.
  constexpr int kProducers = 4, kPerProducer = 5000, kConsumers = 3;
  TQueueSlot<TCounted> slot;
  slot.Create();
  std::atomic<int> producersDone{0};
  std::vector<std::vector<int>> seen(kConsumers);
  {
    std::vector<std::jthread> threads;
    for (int p = 0; p < kProducers; ++p)
      threads.emplace_back([&, p] {
        for (int i = 0; i < kPerProducer; ++i) QueuePush(slot, std::make_unique<TCounted>(p * kPerProducer + i));
        ++producersDone;
      });
    for (int c = 0; c < kConsumers; ++c)
      threads.emplace_back([&, c] {
        int lastPerProducer[kProducers];
        std::fill(std::begin(lastPerProducer), std::end(lastPerProducer), -1);
        for (;;) {
          auto item = QueuePop(slot);
          if (!item) {
            // An empty pop may be a passing gap. The finished producers are checked first: after
            // that no push can follow, so a count of 0 is final. The other way round, a last push
            // between the two checks could leave an item behind.
            if (producersDone == kProducers && QueueCount(slot) == 0) break;
            std::this_thread::yield();
            continue;
          }
          // Items of one producer leave in the order they were pushed.
          const int producer = item->Value / kPerProducer;
          // Greater, not one more: other consumers take some of the items in between.
          EXPECT_GT(item->Value, lastPerProducer[producer]);
          lastPerProducer[producer] = item->Value;
          seen[size_t(c)].push_back(item->Value);
        }
      });
  }
  std::set<int> all;
  size_t total = 0;
  for (const auto& v : seen) {
    total += v.size();
    all.insert(v.begin(), v.end());
  }
  // Both numbers are needed: one item lost and another delivered twice still gives a total of
  // 20000, but only 19999 different values.
  EXPECT_EQ(total, size_t(kProducers * kPerProducer));
  EXPECT_EQ(all.size(), size_t(kProducers * kPerProducer));
  EXPECT_EQ(TCounted::Alive, before);
}

TEST(LockedQueue, DetachWhileProducersPushLosesNoMemory) {
  const int before = TCounted::Alive;
  TQueueSlot<TCounted> slot;
  slot.Create();
  std::atomic<bool> go{true};
  {
    std::vector<std::jthread> producers;
    for (int p = 0; p < 4; ++p)
      producers.emplace_back([&] {
        int i = 0;
        while (go) QueuePush(slot, std::make_unique<TCounted>(i++));
      });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    PLockedQueue<TCounted> detached = slot.Detach();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Must come before clear(), which joins the producers and would otherwise wait for loops that
    // never end.
    go = false;
    producers.clear();
    EXPECT_GT(QueueCount(detached), 0);
  }
  EXPECT_EQ(TCounted::Alive, before);
}

TEST(LockedQueue, PopWaitTakesAnItemAsItArrivesOrGivesUp) {
  TLockedQueue<TCounted> queue;
  EXPECT_EQ(queue.PopWait(std::chrono::milliseconds(20)), nullptr);
  std::unique_ptr<TCounted> got;
  std::jthread consumer([&] { got = queue.PopWait(std::chrono::seconds(20)); });
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  queue.Push(std::make_unique<TCounted>(7));
  consumer.join();
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->Value, 7);
  EXPECT_EQ(queue.Count(), 0);
}

TEST(LockedQueue, AWaitEndsWhenItsConsumerIsStopped) {
  TLockedQueue<TCounted> queue;
  // Waits far longer than the test may run: only the stop can end it.
  std::jthread consumer([&](std::stop_token stop) { EXPECT_EQ(queue.PopWait(std::chrono::minutes(10), stop), nullptr); });
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  consumer.request_stop();
  consumer.join();
  // The item is there before the wait starts, so a token without a stop request must not hold it
  // up for the ten minutes.
  queue.Push(std::make_unique<TCounted>(3));
  std::stop_source source;
  const std::unique_ptr<TCounted> got = queue.PopWait(std::chrono::minutes(10), source.get_token());
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->Value, 3);
}

TEST(LockedQueue, AWaitWithoutTimeLimitEndsForAnItemOrTheStop) {
  TLockedQueue<TCounted> queue;
  std::stop_source source;
  std::atomic<int> got{0};
  std::jthread consumer([&] {
    while (std::unique_ptr<TCounted> item = queue.PopWait(source.get_token())) got += item->Value;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(got, 0);
  queue.Push(std::make_unique<TCounted>(5));
  queue.Push(std::make_unique<TCounted>(6));
  while (got != 11) std::this_thread::yield();
  // The consumer's loop waits on this source, not on the jthread's own token, so without this call
  // the join would not return.
  source.request_stop();
  consumer.join();
  EXPECT_EQ(queue.Count(), 0);
  // Once stopped, an empty queue does not hold its consumer at all.
  EXPECT_EQ(queue.PopWait(source.get_token()), nullptr);
}
