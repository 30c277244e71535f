#include "TestSupport.h"

#include "AppState.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

TTempAppFolder::TTempAppFolder() : FOldFolder(App.AppFolder) {
  App.AppFolder = FDir.path();
  App.IsClosing = false;
}

TTempAppFolder::~TTempAppFolder() {
  App.AppFolder = FOldFolder;
  App.IsClosing = false;
  App.ClockOffset = 0.0;
  App.ClockSynchronized = false;
}

QByteArray ReadFileBytes(const QString& path) {
  QFile f(path);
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
    if (timer.elapsed() > timeout.count()) return done();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(2);
  }
  return true;
}
