#include "TLog.h"

#include "DateTimeUtils.h"
#include "TClock.h"
#include "TClosing.h"

#include <QDir>
#include <QFile>

#include <chrono>
#include <cstdio>
#include <exception>
#include <mutex>
#include <utility>

// What the free functions need of one log. Threads that log hold it for the
// length of one line, so a log freed meanwhile leaves them a valid folder.
struct TLogCore {
  QString Folder;
  const TClock* Clock = nullptr;
  std::stop_token Closing;
  TQueueSlot<TLogRec> Queue;  // empty for a direct log
};

namespace {

// The installed log. Process-wide by nature: it is the entry point every thread
// logs through (see TLog.h).
std::mutex TheInstalledLock;
std::shared_ptr<TLogCore> TheInstalled;

std::shared_ptr<TLogCore> Installed() {
  std::lock_guard lock(TheInstalledLock);
  return TheInstalled;
}

TDateTime NowOf(const TLogCore* core) { return core && core->Clock ? core->Clock->Now() : SystemNow(); }

QString PathOf(const TLogCore* core, const QString& name) {
  return !core || core->Folder.isEmpty() ? name : core->Folder + QDir::separator() + name;
}

// Appends from the writer and from direct writes are serialised so that two
// lines for the same file cannot collide and one of them get lost. One lock for
// the process, as files do not belong to one log.
std::mutex& FileLock() {
  static std::mutex lock;
  return lock;
}

void AppendToFile(const TLogCore* core, const QString& name, const QString& text, TDateTime stamp) {
  if (text.isEmpty()) return;
  try {
    const QByteArray bytes = FormatLogLine(stamp, text).toUtf8();
    // Without a log (a tool or a test that made none) there is no folder of ours to
    // write into: the line goes to the standard error stream, not into whatever
    // folder the process was started in.
    if (core) {
      const QString path = PathOf(core, name);
      std::lock_guard lock(FileLock());
      QFile file(path);
      if (file.open(QIODevice::WriteOnly | QIODevice::Append) && file.write(bytes) == bytes.size() && file.flush())
        return;
    }
    // A read-only folder or a full disk: the line goes to the standard error
    // stream rather than nowhere, so that a failing program still says why.
    const QByteArray fallback = name.toUtf8() + ' ' + bytes;
    std::fwrite(fallback.constData(), 1, size_t(fallback.size()), stderr);
    std::fflush(stderr);
  } catch (...) {
    // Logging never raises into its caller.
  }
}

void WriteRec(const TLogCore* core, const TLogRec& rec) {
  AppendToFile(core, LogFileName(rec.LogType), rec.Text, rec.DateTime != 0 ? rec.DateTime : NowOf(core));
}

// Writes whatever is still queued, in order.
void Drain(const TLogCore* core, const PLockedQueue<TLogRec>& queue) {
  while (auto rec = QueuePop(queue)) WriteRec(core, *rec);
}

}  // namespace

QString LogFileName(TLogType type) {
  switch (type) {
    case ltError: return QStringLiteral("KelvorError.log");
    case ltInfo: return QStringLiteral("KelvorInfo.log");
    case ltEEW: return QStringLiteral("KelvorEEW.log");
    case ltNetError: return QStringLiteral("KelvorNetError.log");
    case ltAlert: return QStringLiteral("KelvorAlert.log");
    case ltDebug: return QStringLiteral("KelvorDebug.log");
    case ltMessage: return QStringLiteral("KelvorMessage.log");
  }
  return QStringLiteral("KelvorError.log");
}

QString FormatLogLine(TDateTime stamp, const QString& text) {
  return FormatDateTime(QStringLiteral("yyyy/mm/dd hh:nn:ss-"), stamp) + text + QStringLiteral("\r\n");
}

void WriteLogLine(TLogType type, const QString& text) {
  if (text.isEmpty()) return;
  const std::shared_ptr<TLogCore> core = Installed();
  AppendToFile(core.get(), LogFileName(type), text, NowOf(core.get()));
}

QString LogFolderFile(const QString& name) {
  const std::shared_ptr<TLogCore> core = Installed();
  return core && !core->Folder.isEmpty() ? QDir(core->Folder).filePath(name) : QDir::current().filePath(name);
}

void AppendToLogFolderFile(const QString& name, const QString& text) {
  const std::shared_ptr<TLogCore> core = Installed();
  AppendToFile(core.get(), name, text, NowOf(core.get()));
}

void AddLog(TLogType type, const QString& place, const QString& message) {
  const QString text = message.isEmpty() ? place : place + u':' + message;
  const std::shared_ptr<TLogCore> core = Installed();
  const PLockedQueue<TLogRec> queue = core ? core->Queue.Get() : nullptr;
  if (!queue || core->Closing.stop_requested()) {
    // Lines still waiting were logged earlier: they go first.
    if (queue) Drain(core.get(), queue);
    if (!text.isEmpty()) AppendToFile(core.get(), LogFileName(type), text, NowOf(core.get()));
    return;
  }
  auto rec = std::make_unique<TLogRec>();
  rec->DateTime = NowOf(core.get());
  rec->LogType = type;
  rec->Text = text;
  queue->Push(std::move(rec));
}

void AddErrorLog(const QString& place, const QString& message) { AddLog(ltError, place, message); }

void AddLogText(TLogType type, const QString& text) { AddLog(type, text, QString()); }

void AddDebugLog(const QString& text) { AddLog(ltDebug, text, QString()); }

QString ExceptionText(const std::exception& e) { return QString::fromUtf8(e.what()); }

void LogException(const QString& place, const std::exception& e) { AddErrorLog(place, ExceptionText(e)); }

TLog::TLog(const QString& folder, const TClock& clock, TMode mode, std::stop_token closing)
    : FCore(std::make_shared<TLogCore>()) {
  FCore->Folder = folder;
  FCore->Clock = &clock;
  FCore->Closing = std::move(closing);
  if (mode == TMode::Queued) FCore->Queue.Create();
  std::lock_guard lock(TheInstalledLock);
  FPrevious = std::exchange(TheInstalled, FCore);
}

TLog::~TLog() {
  // Further lines are written directly from now on.
  const PLockedQueue<TLogRec> queue = FCore->Queue.Detach();
  FThread.request_stop();
  if (FThread.joinable()) FThread.join();
  try {
    // Lines that were queued but not yet written are flushed rather than lost.
    Drain(FCore.get(), queue);
  } catch (const std::exception& e) {
    WriteLogLine(ltError, QStringLiteral("TLog.Destroy - ") + ExceptionText(e));
  }
  std::lock_guard lock(TheInstalledLock);
  if (TheInstalled == FCore) TheInstalled = FPrevious;
}

const QString& TLog::Folder() const { return FCore->Folder; }

PLockedQueue<TLogRec> TLog::Queue() const { return FCore->Queue.Get(); }

void TLog::Start() {
  if (FThread.joinable() || !FCore->Queue.Exists()) return;
  FThread = std::jthread([this](std::stop_token stop) { Execute(stop); });
}

void TLog::Execute(std::stop_token stop) {
  TLogCore* core = FCore.get();
  try {
    const TStopEither ending(stop, core->Closing);
    while (!ending.Requested()) {
      const PLockedQueue<TLogRec> queue = core->Queue.Get();
      if (!queue) break;
      // Sleeps until a line comes, however long that is; every line waiting then
      // is written, in order. The stop (at destruction) and the closing request
      // end the wait at once.
      if (auto rec = queue->PopWait(ending.Token())) {
        WriteRec(core, *rec);
        Drain(core, queue);
      }
    }
    // Once closing, new lines go straight to the files; the backlog follows them here.
    if (core->Closing.stop_requested()) Drain(core, core->Queue.Get());
  } catch (const std::exception& e) {
    WriteLogLine(ltError, QStringLiteral("TLog.Execute:") + ExceptionText(e));
  } catch (...) {
    WriteLogLine(ltError, QStringLiteral("TLog.Execute:unknown error"));
  }
}
