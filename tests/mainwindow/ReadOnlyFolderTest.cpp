#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>

#include <unistd.h>

// The real program started from a folder it may not write, as an ordinary user
// who unpacked it somewhere read-only: it must still run, say why nothing is
// saved, and leave everything in the folder as it was.
TEST(ReadOnlyFolder, TheProgramRunsAndItsLogLinesGoToStandardError) {
  TTempAppFolder folder;
  const QString exe = folder.FilePath(QStringLiteral("kelvor"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(KELVOR_EXE), exe));
  const QByteArray settings = "[NetAccess]\r\nNTPServerURL=127.0.0.1\r\nNTPPort=9\r\n"
                              "YahooURL=http://127.0.0.1:9/RealTimeData/(date)/(datetime).json\r\n"
                              "[P2PQuake]\r\nEnabled=0\r\n";
  {
    QFile ini(folder.FilePath(QStringLiteral("Kelvor.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(settings);
  }
  const QStringList before = QDir(folder.Path()).entryList(QDir::Files);
  QFile::setPermissions(folder.Path(), QFileDevice::Permissions(0x5555));

  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  process.setProcessEnvironment(env);
  process.setWorkingDirectory(folder.Path());
  // Root may write anywhere: the program runs as an ordinary user instead.
  if (::geteuid() == 0) {
    process.setChildProcessModifier([] {
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
    });
  }
  process.start(exe, {});
  ASSERT_TRUE(process.waitForStarted(10000));
  QByteArray err;
  ASSERT_TRUE(WaitUntil(
      [&] {
        err += process.readAllStandardError();
        return err.contains("-Kelvor start");
      },
      std::chrono::seconds(20)))
      << err.constData();
  ::kill(pid_t(process.processId()), SIGTERM);
  ASSERT_TRUE(process.waitForFinished(20000));
  err += process.readAllStandardError();
  QFile::setPermissions(folder.Path(), QFileDevice::Permissions(0x7700));

  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 0);
  EXPECT_TRUE(err.contains("KelvorInfo.log ")) << err.constData();
  EXPECT_TRUE(err.contains("-Kelvor end")) << err.constData();
  EXPECT_TRUE(err.contains("Kelvor.ini not saved")) << err.constData();
  EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files), before);
  EXPECT_EQ(ReadFileBytes(folder.FilePath(QStringLiteral("Kelvor.ini"))), settings);
}
