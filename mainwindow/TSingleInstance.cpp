#include "TSingleInstance.h"

#include "TLog.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

#include <unistd.h>

namespace {

constexpr char RaiseMessage[] = "raise\n";

}  // namespace

QString TSingleInstance::KeyFor(const QString& dataFolder) {
  QString canonical = QFileInfo(dataFolder).canonicalFilePath();
  if (canonical.isEmpty()) canonical = QDir::cleanPath(QDir(dataFolder).absolutePath());
  const QByteArray hash = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  return QStringLiteral("kelvor-%1-%2").arg(::getuid()).arg(QString::fromLatin1(hash));
}

TSingleInstance::TSingleInstance(const QString& dataFolder, QObject* parent)
    : QObject(parent), FKey(KeyFor(dataFolder)) {}

TSingleInstance::~TSingleInstance() = default;

TSingleInstance::TClaim TSingleInstance::Claim(std::chrono::milliseconds wait) {
  // The lock decides who is first, so two starts at the same moment cannot both
  // take the socket. A lock left by a process that died is taken over.
  FLock = std::make_unique<QLockFile>(QDir(QDir::tempPath()).filePath(FKey + QStringLiteral(".lock")));
  FLock->setStaleLockTime(0);
  if (!FLock->tryLock(0)) {
    FLock.reset();
    return AskFirstToRaise(wait) ? scOtherRaised : scOtherSilent;
  }
  // A socket left behind by a process that died would make listen() fail.
  QLocalServer::removeServer(FKey);
  FServer = std::make_unique<QLocalServer>();
  FServer->setSocketOptions(QLocalServer::UserAccessOption);
  if (!FServer->listen(FKey)) {
    AddErrorLog(QStringLiteral("TSingleInstance.Claim"), FServer->errorString());
    return scFirst;
  }
  connect(FServer.get(), &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = FServer->nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        // Only the one known line counts; anything else on the socket is ignored.
        if (socket->canReadLine() && socket->readLine(64) == RaiseMessage) Q_EMIT raiseRequested();
        socket->disconnectFromServer();
      });
    }
  });
  return scFirst;
}

bool TSingleInstance::AskFirstToRaise(std::chrono::milliseconds wait) {
  // The first process may still be starting up and not listen yet.
  const QDeadlineTimer deadline(wait);
  while (true) {
    QLocalSocket socket;
    socket.connectToServer(FKey);
    if (socket.waitForConnected(500)) {
      socket.write(RaiseMessage);
      const bool sent = socket.waitForBytesWritten(1000);
      socket.disconnectFromServer();
      if (sent) return true;
    }
    if (deadline.hasExpired()) return false;
    QThread::msleep(100);
  }
}
