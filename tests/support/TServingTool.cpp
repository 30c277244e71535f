/*
 * Starts a tool as a child process on a free local port and kills it when the object goes.
 */
#include "TServingTool.h"

#include "TestSupport.h"

#include <QHostAddress>
#include <QTcpServer>

TServingTool::~TServingTool() {
  Process.kill();
  Process.waitForFinished(5000);
}

bool TServingTool::Start(const QStringList& args) {
  QTcpServer probe;
  if (!probe.listen(QHostAddress::LocalHost)) return false;
  Port = probe.serverPort();
  // With no port given, listen takes a free one; the probe must let go before the tool can bind
  // it.
  probe.close();
  Process.start(Program, QStringList{Serve, QString::number(Port)} + args);
  // It says where it serves once it listens.
  return Process.waitForStarted(10000) &&
         WaitUntil([&] { return Process.readAllStandardError().contains("serving"); }, std::chrono::seconds(30));
}
