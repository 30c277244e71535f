#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <QTest>

#include <csignal>
#include <map>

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

// tools/measure-startup.sh reads this line: asked through the environment, the
// program notes when main began and when the map first painted, once.
TEST_F(ProgramLifecycleTest, WritesStartUpTimesWhenAskedAtTheMapsFirstPaint) {
  const QString probe = FFolder.FilePath(QStringLiteral("probe.txt"));
  QProcessEnvironment env = FProcess.processEnvironment();
  env.insert(QStringLiteral("KELVOR_STARTUP_PROBE"), probe);
  FProcess.setProcessEnvironment(env);
  FProcess.start(FExe, {});
  ASSERT_TRUE(FProcess.waitForStarted(10000));
  ASSERT_TRUE(WaitUntil([&] { return !ReadLines(probe).isEmpty(); }, std::chrono::seconds(20)));
  // The window goes on painting (the clock, the panels); the line stays one.
  QTest::qWait(1500);
  const QStringList lines = ReadLines(probe);
  ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
  const QStringList fields = lines[0].split(u' ');
  ASSERT_EQ(fields.size(), 7);
  EXPECT_EQ(fields[0], QStringLiteral("kelvor-startup"));
  std::map<QString, double> value;
  for (const QString& field : fields.mid(1)) {
    const QStringList kv = field.split(u'=');
    ASSERT_EQ(kv.size(), 2) << field.toStdString();
    bool ok = false;
    value[kv[0]] = kv[1].toDouble(&ok);
    EXPECT_TRUE(ok) << field.toStdString();
  }
  // From the process's start the kernel counts in 10 ms steps: main may fall in its first step.
  EXPECT_GE(value[QStringLiteral("main_ms")], 0.0);
  EXPECT_LT(value[QStringLiteral("main_ms")], 10000.0);
  EXPECT_GT(value[QStringLiteral("map_ms")], value[QStringLiteral("main_ms")]);
  EXPECT_GT(value[QStringLiteral("map_mono_ns")], value[QStringLiteral("main_mono_ns")]);
  // Both clocks agree on the time from main to the paint, within the kernel's step.
  const double monoMs = (value[QStringLiteral("map_mono_ns")] - value[QStringLiteral("main_mono_ns")]) / 1e6;
  EXPECT_NEAR(value[QStringLiteral("map_ms")] - value[QStringLiteral("main_ms")], monoMs, 0.2);
  EXPECT_NEAR((value[QStringLiteral("map_real_us")] - value[QStringLiteral("main_real_us")]) / 1e3, monoMs, 1.0);
  // The real time is today's, in microseconds.
  EXPECT_NEAR(value[QStringLiteral("map_real_us")] / 1e6, double(QDateTime::currentSecsSinceEpoch()), 60.0);

  ::kill(pid_t(FProcess.processId()), SIGTERM);
  ASSERT_TRUE(FProcess.waitForFinished(20000));
  EXPECT_EQ(FProcess.exitCode(), 0);
}
