/*
 * Helpers for reading files and waiting on events, and scope objects that change process-wide
 * state in the constructor and put it back in the destructor. The effective user, the file size
 * limit and the error stream belong to the whole process, so other threads feel the change too.
 */
#include "TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>
#include <unistd.h>

TTempAppFolder::TTempAppFolder() {
  FFolders.AppFolder = FDir.path();
  FLog = std::make_unique<TLog>(FFolders.AppFolder, FClock, TLog::TMode::Direct);
}

// The log goes before the clock and the folder it was built with.
TTempAppFolder::~TTempAppFolder() { FLog.reset(); }

QByteArray ReadFileBytes(const QString& path) {
  QFile f(path);
  // A file that cannot be opened reads the same as an empty one.
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

QStringList ReadLines(const QString& path) {
  QStringList lines = QString::fromUtf8(ReadFileBytes(path)).split(QStringLiteral("\r\n"));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    // Asks once more, as the condition may have come true since the last check.
    if (timer.elapsed() > timeout.count()) return done();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(2);
  }
  return true;
}

TAsOrdinaryUser::TAsOrdinaryUser() {
  if (::geteuid() != 0) return;
  const gid_t nobody = 65534;
  // The group goes first: without root's user ID the process could no longer change it. The way
  // back runs in the opposite order.
  if (::setegid(nobody) == 0 && ::seteuid(nobody) == 0) FSwitched = true;
}

TAsOrdinaryUser::~TAsOrdinaryUser() {
  if (!FSwitched) return;
  if (::seteuid(0) != 0 || ::setegid(0) != 0) std::abort();  // the rest of the run would be wrong
}

TFileSizeLimit::TFileSizeLimit(long long bytes) {
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  FOldCur = static_cast<long long>(old.rlim_cur);
  FOldMax = static_cast<long long>(old.rlim_max);
  // By default this signal ends the process; ignored, the write fails with an error instead.
  FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // Only the soft limit drops, so the destructor can raise it again without root.
  small.rlim_cur = static_cast<rlim_t>(bytes);
  ::setrlimit(RLIMIT_FSIZE, &small);
}

TFileSizeLimit::~TFileSizeLimit() {
  rlimit old{};
  old.rlim_cur = static_cast<rlim_t>(FOldCur);
  old.rlim_max = static_cast<rlim_t>(FOldMax);
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, FOldHandler);
}

TStderrCapture::TStderrCapture() {
  int fds[2];
  if (::pipe(fds) != 0) return;
  // Text buffered earlier still goes to the old stream.
  std::fflush(stderr);
  FSavedFd = ::dup(2);
  ::dup2(fds[1], 2);
  ::close(fds[1]);
  FReadFd = fds[0];
  // Reads all along, since a full pipe would block the writer.
  FReader = std::thread([this] {
    char buffer[4096];
    for (ssize_t n; (n = ::read(FReadFd, buffer, sizeof buffer)) > 0;) FText.append(buffer, qsizetype(n));
  });
}

TStderrCapture::~TStderrCapture() { Take(); }

QByteArray TStderrCapture::Take() {
  if (FSavedFd >= 0) {
    std::fflush(stderr);
    ::dup2(FSavedFd, 2);  // closes the pipe's last writer: the reader sees its end
    ::close(FSavedFd);
    FSavedFd = -1;
    // The reader fills FText, so it must have ended before the text is returned.
    if (FReader.joinable()) FReader.join();
    ::close(FReadFd);
  }
  return FText;
}
