#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <stop_token>
#include <utility>

// A first-in-first-out queue of owned records guarded by one lock. A push moves
// the record into the queue; a pop hands it to the caller, who then owns it.
template <typename T>
class TLockedQueue {
 public:
  void Push(std::unique_ptr<T> item) {
    if (!item) return;
    {
      std::lock_guard lock(FLock);
      FItems.push_back(std::move(item));
    }
    FArrived.notify_one();
  }
  std::unique_ptr<T> Pop() {
    std::lock_guard lock(FLock);
    return FItems.empty() ? nullptr : TakeFront();
  }
  // Like Pop, but waits up to `timeout` for an item to arrive, so a consumer
  // need not poll an empty queue.
  std::unique_ptr<T> PopWait(std::chrono::milliseconds timeout) {
    std::unique_lock lock(FLock);
    if (!FArrived.wait_for(lock, timeout, [this] { return !FItems.empty(); })) return nullptr;
    return TakeFront();
  }
  // Like PopWait, but also ends at once when `stop` is requested, so a consumer
  // can wait long without delaying its own end.
  std::unique_ptr<T> PopWait(std::chrono::milliseconds timeout, std::stop_token stop) {
    std::unique_lock lock(FLock);
    if (!FArrived.wait_for(lock, stop, timeout, [this] { return !FItems.empty(); })) return nullptr;
    return TakeFront();
  }
  // Waits for an item with no time limit; null once `stop` is requested. A
  // consumer that has nothing else to do sleeps here without waking.
  std::unique_ptr<T> PopWait(std::stop_token stop) {
    std::unique_lock lock(FLock);
    if (!FArrived.wait(lock, stop, [this] { return !FItems.empty(); })) return nullptr;
    return TakeFront();
  }
  int Count() const {
    std::lock_guard lock(FLock);
    return static_cast<int>(FItems.size());
  }

 private:
  // The first item; the lock is held and the queue is not empty.
  std::unique_ptr<T> TakeFront() {
    std::unique_ptr<T> item = std::move(FItems.front());
    FItems.pop_front();
    return item;
  }

  mutable std::mutex FLock;
  std::condition_variable_any FArrived;
  std::deque<std::unique_ptr<T>> FItems;
};

template <typename T>
using PLockedQueue = std::shared_ptr<TLockedQueue<T>>;

// Where a process-wide queue lives. The owner creates and detaches it; every
// other thread takes a reference for the duration of one operation, so a queue
// that is detached while a producer is using it is freed only after that use.
// A detached (nil) slot behaves as an empty queue that drops what is pushed.
template <typename T>
class TQueueSlot {
 public:
  PLockedQueue<T> Get() const {
    std::lock_guard lock(FLock);
    return FQueue;
  }
  PLockedQueue<T> Create() {
    auto q = std::make_shared<TLockedQueue<T>>();
    std::lock_guard lock(FLock);
    FQueue = q;
    return q;
  }
  // Detaches the queue and returns it, so the caller can dispose what is left.
  PLockedQueue<T> Detach() {
    std::lock_guard lock(FLock);
    return std::exchange(FQueue, nullptr);
  }
  bool Exists() const { return Get() != nullptr; }

 private:
  mutable std::mutex FLock;
  PLockedQueue<T> FQueue;
};

// Nil-tolerant queue operations.
template <typename T>
void QueuePush(const PLockedQueue<T>& queue, std::unique_ptr<T> item) {
  if (queue && item) queue->Push(std::move(item));
}
template <typename T>
std::unique_ptr<T> QueuePop(const PLockedQueue<T>& queue) {
  return queue ? queue->Pop() : nullptr;
}
template <typename T>
int QueueCount(const PLockedQueue<T>& queue) {
  return queue ? queue->Count() : 0;
}

template <typename T>
void QueuePush(const TQueueSlot<T>& slot, std::unique_ptr<T> item) {
  QueuePush(slot.Get(), std::move(item));
}
template <typename T>
std::unique_ptr<T> QueuePop(const TQueueSlot<T>& slot) {
  return QueuePop(slot.Get());
}
template <typename T>
int QueueCount(const TQueueSlot<T>& slot) {
  return QueueCount(slot.Get());
}
