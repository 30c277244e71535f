#pragma once

#include "SharedRecords.h"

#include <QString>

// The per-report log files in "EEW_Log" of the application folder (`appFolder`): the EEW log
// (one entry per new report) and the debug EEW log (one line per report and
// processed second). A report id comes from the network, so file names are built
// only from its digits and ASCII letters and can never leave their folder.
class TEEWLogWriter {
 public:
  // The id with every character other than 0-9, A-Z and a-z replaced by "_".
  static QString SafeFileID(const QString& reportID);
  static QString FolderPath(const QString& appFolder);
  static QString EEWLogPath(const QString& appFolder, const QString& reportID);
  static QString DebugLogPath(const QString& appFolder, const QString& reportID);
  // The name part of a report's files: its safe id, with "Training_" in front
  // for a training report, so a drill can never be mistaken for a real warning.
  static QString FileID(const TEEWRec& report);
  static QString EEWLogPath(const QString& appFolder, const TEEWRec& report);
  static QString DebugLogPath(const QString& appFolder, const TEEWRec& report);

  // Appends "----", the report text and a line end. Only for a report with an id
  // and a number above 0; failures are logged, never thrown.
  static void AddToEEWLog(const QString& appFolder, const TEEWRec& report);
  // "IsNewReport:0,2024-01-01 16:10:22-,5,0,name,X-Y,PWR:..,SWR:..,PWRM:..,SWRM:.." + CR LF.
  static QString DebugLine(const TEEWRec& report);
  // Throws std::runtime_error when the file cannot be written, so the caller
  // reports it at its own step.
  static void AddToDebugLog(const QString& appFolder, const TEEWRec& report);
  // The name of a report's source as the log and the notification give it.
  static QString SourceName(TEEWSource source);
};
