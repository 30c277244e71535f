#include "TSingleInstance.h"

#include "TLog.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr char RaiseMessage[] = "raise\n";

// What a lock file says about its owner: the lines QLockFile writes (process id,
// program, host name, then machine and boot ids).
struct TLockOwner {
  qint64 Pid = 0;
  QByteArray BootId;
};

std::optional<TLockOwner> LockOwnerOf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QList<QByteArray> lines = file.read(4096).split('\n');
  bool ok = false;
  TLockOwner owner;
  owner.Pid = lines.value(0).trimmed().toLongLong(&ok);
  if (!ok || owner.Pid <= 0) return std::nullopt;
  owner.BootId = lines.value(4).trimmed();
  return owner;
}

// When a process started, in milliseconds since the epoch, never later than it
// did (the boot time is known to the second, rounded down); none when unknown.
std::optional<qint64> ProcessStartMs(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  QFile system(QStringLiteral("/proc/stat"));
  if (!stat.open(QIODevice::ReadOnly) || !system.open(QIODevice::ReadOnly)) return std::nullopt;
  // The fields after the program name, which may hold blanks and parentheses.
  const QByteArray line = stat.readAll();
  const qsizetype close = line.lastIndexOf(')');
  if (close < 0) return std::nullopt;
  const QList<QByteArray> fields = line.mid(close + 2).split(' ');
  bool ok = false;
  const qint64 ticks = fields.value(19).toLongLong(&ok);  // field 22 of the whole line
  if (!ok) return std::nullopt;
  qint64 bootSeconds = -1;
  for (const QByteArray& l : system.readAll().split('\n'))
    if (l.startsWith("btime ")) bootSeconds = l.mid(6).trimmed().toLongLong();
  const long perSecond = ::sysconf(_SC_CLK_TCK);
  if (bootSeconds < 0 || perSecond <= 0) return std::nullopt;
  return bootSeconds * 1000 + ticks * 1000 / perSecond;
}

QByteArray ProgramOf(qint64 pid) {
  return QFile::encodeName(QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget());
}

// Whether the process a lock file names is still the one that wrote it. A
// process id alone says little: after a crash the id is soon someone else's.
bool OwnerStillThere(const QString& path, const TLockOwner& owner) {
  if (!owner.BootId.isEmpty() && owner.BootId != QSysInfo::bootUniqueId()) return false;  // an earlier boot
  if (::kill(pid_t(owner.Pid), 0) != 0 && errno != EPERM) return false;                 // gone
  // Another program under that id, or one we may not look at (another user's).
  const QByteArray program = ProgramOf(owner.Pid);
  if (program.isEmpty() || program != ProgramOf(::getpid())) return false;
  // Started after the lock was written: the id was reused.
  const std::optional<qint64> started = ProcessStartMs(owner.Pid);
  const qint64 written = QFileInfo(path).lastModified().toMSecsSinceEpoch();
  return !(started && *started > written);
}

}  // namespace

QString TSingleInstance::KeyFor(const QString& dataFolder) {
  QString canonical = QFileInfo(dataFolder).canonicalFilePath();
  if (canonical.isEmpty()) canonical = QDir::cleanPath(QDir(dataFolder).absolutePath());
  const QByteArray hash = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  return QStringLiteral("kelvor-%1-%2").arg(::getuid()).arg(QString::fromLatin1(hash));
}

QString TSingleInstance::LockPathFor(const QString& dataFolder) {
  return QDir(QDir::tempPath()).filePath(KeyFor(dataFolder) + QStringLiteral(".lock"));
}

TSingleInstance::TSingleInstance(const QString& dataFolder, QObject* parent)
    : QObject(parent), FKey(KeyFor(dataFolder)) {}

TSingleInstance::~TSingleInstance() = default;

TSingleInstance::TClaim TSingleInstance::Claim(std::chrono::milliseconds wait) {
  // The lock decides who is first, so two starts at the same moment cannot both
  // take the socket. A lock left by a process that died is taken over.
  FLock = std::make_unique<QLockFile>(QDir(QDir::tempPath()).filePath(FKey + QStringLiteral(".lock")));
  FLock->setStaleLockTime(0);
  if (!FLock->tryLock(0) && !(TakeOverAbandonedLock() && FLock->tryLock(0))) {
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

// A running program keeps its lock file open under a lock of the system's for as
// long as it runs. A file nobody holds so, whose process is gone or is not the
// one that wrote it, is left from a program that ended without removing it; it
// is removed at once instead of waiting for an answer that cannot come.
bool TSingleInstance::TakeOverAbandonedLock() {
  const QString path = QDir(QDir::tempPath()).filePath(FKey + QStringLiteral(".lock"));
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT;  // gone meanwhile: try again
  bool removed = false;
  // Holding the system's lock while removing keeps a third start from doing the same.
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    const std::optional<TLockOwner> owner = LockOwnerOf(path);
    // A file without an owner's line may be one that its owner is still writing.
    const bool fresh = QFileInfo(path).lastModified().msecsTo(QDateTime::currentDateTime()) < 2000;
    const bool abandoned = owner ? !OwnerStillThere(path, *owner) : !fresh;
    if (abandoned && ::unlink(QFile::encodeName(path).constData()) == 0) {
      removed = true;
      AddLogText(ltInfo, QStringLiteral("TSingleInstance.Claim:a lock left by process %1 taken over")
                             .arg(owner ? owner->Pid : 0));
    }
  }
  ::close(fd);
  return removed;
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
