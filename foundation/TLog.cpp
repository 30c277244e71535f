#include "TLog.h"

#include "AppState.h"
#include "DateTimeUtils.h"

#include <QDir>
#include <QFile>

#include <chrono>
#include <cstdio>
#include <exception>
#include <mutex>

namespace {

// Appends from the writer and from direct writes are serialised so that two
// lines for the same file cannot collide and one of them get lost.
std::mutex& FileLock() {
  static std::mutex lock;
  return lock;
}

void AppendLine(TLogType type, const QString& text, TDateTime stamp) {
  if (text.isEmpty()) return;
  try {
    const QByteArray bytes = FormatLogLine(stamp, text).toUtf8();
    const QString path = App.Folders.AppFolder.isEmpty() ? LogFileName(type)
                                                 : App.Folders.AppFolder + QDir::separator() + LogFileName(type);
    std::lock_guard lock(FileLock());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append) && file.write(bytes) == bytes.size() && file.flush())
      return;
    // A read-only folder or a full disk: the line goes to the standard error
    // stream rather than nowhere, so that a failing program still says why.
    const QByteArray fallback = LogFileName(type).toUtf8() + ' ' + bytes;
    std::fwrite(fallback.constData(), 1, size_t(fallback.size()), stderr);
    std::fflush(stderr);
  } catch (...) {
    // Logging never raises into its caller.
  }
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
  AppendLine(type, text, ClockNow());
}

namespace {

void WriteRec(const TLogRec& rec) {
  AppendLine(rec.LogType, rec.Text, rec.DateTime != 0 ? rec.DateTime : ClockNow());
}

// Writes whatever is still queued, in order.
void Drain(const PLockedQueue<TLogRec>& queue) {
  while (auto rec = QueuePop(queue)) WriteRec(*rec);
}

}  // namespace

void AddLog(TLogType type, const QString& place, const QString& message) {
  const QString text = message.isEmpty() ? place : place + u':' + message;
  const PLockedQueue<TLogRec> queue = App.LogQueue.Get();
  if (App.IsClosing || !queue) {
    // Lines still waiting were logged earlier: they go first.
    if (queue) Drain(queue);
    WriteLogLine(type, text);
    return;
  }
  auto rec = std::make_unique<TLogRec>();
  rec->DateTime = ClockNow();
  rec->LogType = type;
  rec->Text = text;
  queue->Push(std::move(rec));
}

void AddErrorLog(const QString& place, const QString& message) { AddLog(ltError, place, message); }

void AddLogText(TLogType type, const QString& text) { AddLog(type, text, QString()); }

void AddDebugLog(const QString& text) { AddLog(ltDebug, text, QString()); }

QString ExceptionText(const std::exception& e) { return QString::fromUtf8(e.what()); }

void LogException(const QString& place, const std::exception& e) { AddErrorLog(place, ExceptionText(e)); }

TLog::TLog() { App.LogQueue.Create(); }

TLog::~TLog() {
  // Further lines are written directly from now on.
  const PLockedQueue<TLogRec> queue = App.LogQueue.Detach();
  FThread.request_stop();
  if (FThread.joinable()) FThread.join();
  try {
    // Lines that were queued but not yet written are flushed rather than lost.
    Drain(queue);
  } catch (const std::exception& e) {
    WriteLogLine(ltError, QStringLiteral("TLog.Destroy - ") + QString::fromUtf8(e.what()));
  }
}

void TLog::Start() {
  if (FThread.joinable()) return;
  FThread = std::jthread([this](std::stop_token stop) { Execute(stop); });
}

void TLog::Execute(std::stop_token stop) {
  try {
    while (!stop.stop_requested() && !App.IsClosing) {
      const PLockedQueue<TLogRec> queue = App.LogQueue.Get();
      if (!queue) break;
      // Wait for a line rather than poll; every line waiting then is written, in order.
      // The stop (at destruction) ends the wait at once, so it may be long.
      if (auto rec = queue->PopWait(std::chrono::milliseconds(1000), stop)) {
        WriteRec(*rec);
        Drain(queue);
      }
    }
    // Once closing, new lines go straight to the files; the backlog follows them here.
    if (App.IsClosing) Drain(App.LogQueue.Get());
  } catch (const std::exception& e) {
    WriteLogLine(ltError, QStringLiteral("TLog.Execute:") + QString::fromUtf8(e.what()));
  } catch (...) {
    WriteLogLine(ltError, QStringLiteral("TLog.Execute:unknown error"));
  }
}
