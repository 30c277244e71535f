#pragma once

// What every fuzz target shares: a throw-away folder that is both the application
// folder (log files) and the current directory (the settings error file), so a
// run leaves nothing in the tree; and a check that stops the run with a finding.


#include <QByteArray>
#include <QDir>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

// A scratch folder under $TMPDIR (which tools/fuzz.sh points at a folder of its
// own) becomes the current folder, where the log's lines go; returns it.
inline QString FuzzUseTempFolder() {
  QByteArray folder = QDir::tempPath().toLocal8Bit() + "/kelvor-fuzz-XXXXXX";
  if (!mkdtemp(folder.data())) return QDir::currentPath();
  QDir::setCurrent(QString::fromLocal8Bit(folder));
  return QString::fromLocal8Bit(folder);
}

// A broken promise of the code under test: libFuzzer saves the input and stops.
#define FUZZ_CHECK(condition)                                                         \
  do {                                                                                \
    if (!(condition)) {                                                               \
      std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
      std::abort();                                                                   \
    }                                                                                 \
  } while (false)
