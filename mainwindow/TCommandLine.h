#pragma once

#include <QString>
#include <QStringList>

// What the command line asks of the program.
struct TCommandLine {
  enum TAction { caRun, caHelp, caVersion, caError };
  TAction Action = caRun;
  // --settings FILE: another settings file than the one beside the data.
  QString SettingsFile;
  // --replay FILE_OR_DIR: plays a recorded episode (or a folder of them, oldest
  // first) through the monitor as a drill, in place of the live feed.
  QString ReplayPath;
  // The text to print for caHelp, caVersion and caError.
  QString Message;

  // Exit code for the actions that end the program at once.
  int ExitCode() const { return Action == caError ? 2 : 0; }

  // Reads `arguments` (the program's name first). Qt takes its own options
  // (single dash: -platform, -style, ...) out of the arguments when the
  // application object is made, so before that (`beforeQt`) single-dash
  // options other than ours and bare words are passed over; afterwards they
  // are errors like unknown double-dash options.
  static TCommandLine Parse(const QStringList& arguments, bool beforeQt);
  static QString HelpText();
  static QString VersionText();
};
