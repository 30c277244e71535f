/*
 * A signal handler writes one byte into a process-wide socket pair, and a notifier on the other
 * end turns it into terminateRequested in the event loop.
 */
#include "TTerminateWatcher.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int gSignalPipe[2] = {-1, -1};

void OnSignal(int) {
  // Only async-signal-safe work here: wake the event loop through the pipe.
  const char c = 1;
  [[maybe_unused]] const ssize_t n = ::write(gSignalPipe[0], &c, 1);
}

}  // namespace

TTerminateWatcher::TTerminateWatcher(QObject* parent) : QObject(parent) {
  // The pair outlives a watcher, so a later one finds it open and reuses it. Without a pair no
  // handler is installed.
  if (gSignalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM, 0, gSignalPipe) != 0) return;
  FNotifier = new QSocketNotifier(gSignalPipe[1], QSocketNotifier::Read, this);
  connect(FNotifier, &QSocketNotifier::activated, this, &TTerminateWatcher::OnReadable);
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
}

TTerminateWatcher::~TTerminateWatcher() {
  struct sigaction sa {};
  sa.sa_handler = SIG_DFL;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
}

void TTerminateWatcher::OnReadable() {
  char buf[16];
  // One read takes up to 16 bytes, so three signals already queued give one terminateRequested.
  [[maybe_unused]] const ssize_t n = ::read(gSignalPipe[1], buf, sizeof buf);
  Q_EMIT terminateRequested();
}
