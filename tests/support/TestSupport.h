#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "TAppFolders.h"
#include "TClock.h"
#include "TClosing.h"
#include "TLog.h"

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

// One test's own program folders in a fresh temporary folder, its own closing
// clock and closing request, and a direct log into that folder installed for
// the test's length.
class TTempAppFolder {
 public:
  TTempAppFolder();
  ~TTempAppFolder();
  TTempAppFolder(const TTempAppFolder&) = delete;
  TTempAppFolder& operator=(const TTempAppFolder&) = delete;
  QString Path() const { return FDir.path(); }
  QString FilePath(const QString& name) const { return FDir.filePath(name); }
  // AppFolder is the temporary folder; the settings file and the pictures
  // folder are the defaults inside it.
  const TAppFolders& Folders() const { return FFolders; }
  // The program's clock, for the parts under test to read and the test to set.
  TClock& Clock() const { return FClock; }
  // Fresh for each test: a stop source cannot be reset.
  TClosing& Closing() { return FClosing; }

 private:
  QTemporaryDir FDir;
  TAppFolders FFolders;
  mutable TClock FClock;
  TClosing FClosing;
  std::unique_ptr<TLog> FLog;
};

QByteArray ReadFileBytes(const QString& path);
// The file's text split into lines at CR LF (a final empty line dropped).
QStringList ReadLines(const QString& path);

// Processes Qt events until `done` holds or the time runs out; returns `done()`.
bool WaitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

// Plays an ordinary user for one scope: while the tests run as root, file
// permissions would not stop anything, so the effective user becomes "nobody"
// (65534) and goes back afterwards. Under an ordinary user it changes nothing.
class TAsOrdinaryUser {
 public:
  TAsOrdinaryUser();
  ~TAsOrdinaryUser();
  TAsOrdinaryUser(const TAsOrdinaryUser&) = delete;
  TAsOrdinaryUser& operator=(const TAsOrdinaryUser&) = delete;

 private:
  bool FSwitched = false;
};

// Limits the size of any file the process writes, for one scope, which makes
// writes fail as on a full disk (the signal it raises is ignored meanwhile).
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(long long bytes);
  ~TFileSizeLimit();
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

 private:
  long long FOldCur = 0;
  long long FOldMax = 0;
  void (*FOldHandler)(int) = nullptr;
};

// Collects what the process writes to its standard error stream for one scope.
// A pipe rather than a file, so a file-size limit does not cut it short.
class TStderrCapture {
 public:
  TStderrCapture();
  ~TStderrCapture();
  TStderrCapture(const TStderrCapture&) = delete;
  TStderrCapture& operator=(const TStderrCapture&) = delete;
  // Ends the capture (once) and returns everything written meanwhile.
  QByteArray Take();

 private:
  int FSavedFd = -1;
  int FReadFd = -1;
  QByteArray FText;
  std::thread FReader;
};
