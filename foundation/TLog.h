#pragma once

#include "SharedRecords.h"

#include <QString>

#include <exception>
#include <thread>

// Logging. Any thread may log; lines are queued to the writer thread so that no
// caller waits for the disk. Without a writer (before it starts, after it has
// been freed, or once the program is closing) lines are written at once.
// Every line of every log file is stamped with the program's corrected clock
// (ClockNow), taken when the line is logged (a queued record without a time
// takes it when written), so that log times, the clock on screen, the feed's
// seconds and the EEW logs all read one clock. A clock correction therefore
// shows in the files as a step in the times.

// text = place, or place + ":" + message when the message is not empty.
void AddLog(TLogType type, const QString& place, const QString& message);
void AddErrorLog(const QString& place, const QString& message);
void AddLogText(TLogType type, const QString& text);
void AddDebugLog(const QString& text);
// An error line for an exception caught at `place`: "place:what" (what() read as UTF-8).
void LogException(const QString& place, const std::exception& e);
// The text of an exception's what() (UTF-8), for callers that put it in a message of their own.
QString ExceptionText(const std::exception& e);
// Appends one line to the type's file now, on the calling thread, stamped with ClockNow.
void WriteLogLine(TLogType type, const QString& text);

// File name of a log type inside the application folder.
QString LogFileName(TLogType type);
// "yyyy/mm/dd hh:nn:ss-" + text + CR LF.
QString FormatLogLine(TDateTime stamp, const QString& text);

class TLog {
 public:
  TLog();  // creates the log queue; the thread starts with Start()
  ~TLog();
  TLog(const TLog&) = delete;
  TLog& operator=(const TLog&) = delete;

  void Start();

 private:
  void Execute(std::stop_token stop);

  std::jthread FThread;
};
