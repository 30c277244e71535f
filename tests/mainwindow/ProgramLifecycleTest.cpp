#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>

// Runs the real program from a folder of its own, as a user would start it.
class ProgramLifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FExe = FFolder.FilePath(QStringLiteral("kelvor"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KELVOR_EXE), FExe));
    // The relay of JMA's telegrams stays off: nothing of it is tested here.
    QFile ini(FFolder.FilePath(QStringLiteral("Kelvor.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[P2PQuake]\r\nEnabled=0\r\n");
    ini.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    FProcess.setProcessEnvironment(env);
    FProcess.setWorkingDirectory(FFolder.Path());
  }
  void TearDown() override {
    if (FProcess.state() != QProcess::NotRunning) {
      FProcess.kill();
      FProcess.waitForFinished(5000);
    }
  }
  QStringList InfoLines() const { return ReadLines(FFolder.FilePath(QStringLiteral("KelvorInfo.log"))); }

  TTempAppFolder FFolder;
  QString FExe;
  QProcess FProcess;
};

TEST_F(ProgramLifecycleTest, LogsStartInItsOwnFolderAndEndOnTerminate) {
  FProcess.start(FExe, {});
  ASSERT_TRUE(FProcess.waitForStarted(10000));
  ASSERT_TRUE(WaitUntil([&] { return InfoLines().size() >= 1; }, std::chrono::seconds(20)));
  EXPECT_TRUE(InfoLines()[0].endsWith(QStringLiteral("-Kelvor start")));

  ::kill(pid_t(FProcess.processId()), SIGTERM);
  ASSERT_TRUE(FProcess.waitForFinished(20000));
  EXPECT_EQ(FProcess.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(FProcess.exitCode(), 0);
  // The monitor also reports the lists it loaded; a report still queued when
  // the closing starts is written after "Kelvor end", which is written at once.
  const QStringList lines = InfoLines();
  ASSERT_GE(lines.size(), 2);
  EXPECT_TRUE(lines.first().endsWith(QStringLiteral("-Kelvor start")));
  EXPECT_EQ(lines.filter(QStringLiteral("-Kelvor end")).size(), 1);
}
