#pragma once

#include "SharedRecords.h"
#include "TLockedQueue.h"

#include <QString>

#include <exception>
#include <memory>
#include <stop_token>
#include <thread>

class TClock;
struct TLogCore;

// Logging. Any thread may log; lines are queued to the writer thread so that no
// caller waits for the disk. Without a writer (before it starts, after it has
// been freed, or once the program is closing) lines are written at once.
// Every line of every log file is stamped with the log's clock (the program's
// corrected clock), taken when the line is logged (a queued record without a
// time takes it when written), so that log times, the clock on screen, the
// feed's seconds and the EEW logs all read one clock. A clock correction
// therefore shows in the files as a step in the times.
//
// The free functions below are the one process-wide entry point into the log:
// any thread and any layer may log (parsers, network threads, the settings'
// editors, the drawing code), and handing a log to each of them would add a
// parameter to nearly every function of the program for no gain. They write
// into the TLog installed last (see TLog); without one, lines go at once to the
// current directory, stamped with the machine's clock.

// text = place, or place + ":" + message when the message is not empty.
void AddLog(TLogType type, const QString& place, const QString& message);
void AddErrorLog(const QString& place, const QString& message);
void AddLogText(TLogType type, const QString& text);
void AddDebugLog(const QString& text);
// An error line for an exception caught at `place`: "place:what" (what() read as UTF-8).
void LogException(const QString& place, const std::exception& e);
// The text of an exception's what() (UTF-8), for callers that put it in a message of their own.
QString ExceptionText(const std::exception& e);
// Appends one line to the type's file now, on the calling thread, stamped with the log's clock.
void WriteLogLine(TLogType type, const QString& text);
// A file of the log's folder beside the log files (the settings' own error file).
QString LogFolderFile(const QString& name);
// Appends FormatLogLine(now, text) to that file at once, on the calling thread;
// a line that cannot be written goes to the standard error stream after the
// file's name.
void AppendToLogFolderFile(const QString& name, const QString& text);

// File name of a log type inside the log's folder.
QString LogFileName(TLogType type);
// "yyyy/mm/dd hh:nn:ss-" + text + CR LF.
QString FormatLogLine(TDateTime stamp, const QString& text);

// One log: its folder, its clock and (queued) its queue and writer thread.
// Constructing it installs it as the log the free functions write into;
// destroying it flushes what is queued and puts back the log installed before
// it. Its owner builds it after the clock and frees it before the clock.
class TLog {
 public:
  enum class TMode {
    Queued,  // lines wait in the queue for the writer thread (Start)
    Direct,  // every line is written at once on the logging thread (tools, tests)
  };
  // Files go into `folder` (the current directory when empty). Once `closing`
  // is requested, lines are written at once and the writer writes its backlog.
  TLog(const QString& folder, const TClock& clock, TMode mode = TMode::Queued, std::stop_token closing = {});
  ~TLog();
  TLog(const TLog&) = delete;
  TLog& operator=(const TLog&) = delete;

  void Start();
  const QString& Folder() const;
  // The queue the writer empties; null for a direct log and once freed.
  PLockedQueue<TLogRec> Queue() const;

 private:
  void Execute(std::stop_token stop);

  std::shared_ptr<TLogCore> FCore;
  std::shared_ptr<TLogCore> FPrevious;
  std::jthread FThread;
};
