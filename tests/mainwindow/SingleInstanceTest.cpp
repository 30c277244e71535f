#include "TSingleInstance.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>

#include <functional>

namespace {

// A lock file as this program leaves it when it ends without removing it: its
// process id, its program's file name, the host, machine and boot.
void WriteLeftLock(const QString& path, qint64 pid, const QDateTime& written) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(QByteArray::number(pid) + "\n" +
             QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + "\n" +
             QSysInfo::machineHostName().toUtf8() + "\n" + QSysInfo::machineUniqueId() + "\n" +
             QSysInfo::bootUniqueId() + "\n");
  file.close();
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
}

}  // namespace

// A lock that names a process which is not the program that wrote it (the id
// was reused, or the program is gone) is taken over at once; one whose program
// may still be there is not, and a running first copy is asked to come forward.
TEST(SingleInstanceTest, ALeftLockIsRecognisedByMoreThanItsProcessId) {
  TTempAppFolder folder;
  const QString lock = TSingleInstance::LockPathFor(folder.Path());
  QFile::remove(lock);
  QProcess sleeper;
  sleeper.start(QStringLiteral("sleep"), {QStringLiteral("30")});
  ASSERT_TRUE(sleeper.waitForStarted());
  const QDateTime now = QDateTime::currentDateTime();
  struct Case {
    const char* name;
    std::function<void()> leave;
    TSingleInstance::TClaim expected;
  } cases[] = {
      {"an unrelated live process", [&] { WriteLeftLock(lock, sleeper.processId(), now); }, TSingleInstance::scFirst},
      // A restart that got the id of the copy that crashed (as in a container).
      {"this program, started after the lock was written",
       [&] { WriteLeftLock(lock, QCoreApplication::applicationPid(), now.addYears(-5)); }, TSingleInstance::scFirst},
      {"a process that is gone", [&] { WriteLeftLock(lock, 0x3FFFFFF0, now); }, TSingleInstance::scFirst},
      {"no owner's line, long ago", [&] {
         WriteLeftLock(lock, 1, now.addSecs(-60));
         QFile file(lock);
         ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
         ASSERT_TRUE(file.setFileTime(now.addSecs(-60), QFileDevice::FileModificationTime));
       },
       TSingleInstance::scFirst},
      // The same program under the id that wrote the lock just now: perhaps a
      // first copy still starting up, so it is given its time to answer.
      {"this program, started before the lock was written",
       [&] { WriteLeftLock(lock, QCoreApplication::applicationPid(), now); }, TSingleInstance::scOtherSilent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.leave();
    TSingleInstance second(folder.Path());
    EXPECT_EQ(second.Claim(std::chrono::milliseconds(300)), c.expected);
    if (c.expected == TSingleInstance::scFirst) {
      // The lock is this start's now: a third start finds it running.
      TSingleInstance third(folder.Path());
      EXPECT_EQ(third.Claim(std::chrono::milliseconds(2000)), TSingleInstance::scOtherRaised);
    }
    QFile::remove(lock);
  }
  sleeper.kill();
  sleeper.waitForFinished();
}
