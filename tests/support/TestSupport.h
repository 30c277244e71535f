#pragma once

#include "TAppFolders.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <thread>

// Points the application folder at a fresh temporary folder for one test and
// afterwards restores it and resets the closing flag and the clock offset.
class TTempAppFolder {
 public:
  TTempAppFolder();
  ~TTempAppFolder();
  QString Path() const { return FDir.path(); }
  QString FilePath(const QString& name) const { return FDir.filePath(name); }
  // The program's folders with this one as the data folder (settings and pictures in it).
  TAppFolders Folders() const { return TAppFolders{FDir.path(), {}, {}, {}}; }

 private:
  QTemporaryDir FDir;
  QString FOldFolder;
  QString FOldSettingsFile;
  QString FOldPicturesFolder;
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
