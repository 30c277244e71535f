/*
 * Posts a call to the thread of the Qt application object and blocks the caller until it has run,
 * both sides meeting in one mutex-guarded state.
 */
#include "UiThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

bool IsUIThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

bool RunOnUIThreadAndWait(const std::function<void()>& fn, std::stop_token stop) {
  auto safeRun = [&fn] {
    try {
      fn();
    } catch (...) {
    }
  };
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() == app->thread()) {
    safeRun();
    return true;
  }

  struct Shared {
    std::mutex Lock;
    std::condition_variable Done;
    bool Started = false;
    bool Finished = false;
    bool Abandoned = false;
    std::function<void()> Fn;
  };
  // Held by both the waiter and the queued call: after an abandoned wait the caller's frame is
  // gone, yet the queued call still has to read Abandoned.
  auto shared = std::make_shared<Shared>();
  shared->Fn = fn;
  QMetaObject::invokeMethod(
      app,
      [shared] {
        {
          std::lock_guard lock(shared->Lock);
          if (shared->Abandoned) return;
          shared->Started = true;
        }
        try {
          shared->Fn();
        } catch (...) {
        }
        {
          std::lock_guard lock(shared->Lock);
          shared->Finished = true;
        }
        shared->Done.notify_all();
      },
      Qt::QueuedConnection);

  std::unique_lock lock(shared->Lock);
  while (!shared->Finished) {
    // Once Started is set the wait goes on despite a stop, since fn may use the caller's locals. A
    // stop request does not signal Done, hence the 10 ms polling.
    if (stop.stop_requested() && !shared->Started) {
      shared->Abandoned = true;
      return false;
    }
    shared->Done.wait_for(lock, std::chrono::milliseconds(10));
  }
  return true;
}
