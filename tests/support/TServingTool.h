#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <utility>

// One of this program's tools serving on a free local port, ended with the test:
// started as `program serve PORT args...` (with the tool's own word for serve).
struct TServingTool {
  TServingTool(QString program, QString serve) : Program(std::move(program)), Serve(std::move(serve)) {}
  ~TServingTool();
  TServingTool(const TServingTool&) = delete;
  TServingTool& operator=(const TServingTool&) = delete;
  // True once the tool has started and said that it serves.
  bool Start(const QStringList& args);

  const QString Program;
  const QString Serve;
  QProcess Process;
  int Port = 0;
};
