#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <functional>

// Points the application folder at a fresh temporary folder for one test and
// afterwards restores it and resets the closing flag and the clock offset.
class TTempAppFolder {
 public:
  TTempAppFolder();
  ~TTempAppFolder();
  QString Path() const { return FDir.path(); }
  QString FilePath(const QString& name) const { return FDir.filePath(name); }

 private:
  QTemporaryDir FDir;
  QString FOldFolder;
};

QByteArray ReadFileBytes(const QString& path);
// The file's text split into lines at CR LF (a final empty line dropped).
QStringList ReadLines(const QString& path);

// Processes Qt events until `done` holds or the time runs out; returns `done()`.
bool WaitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
