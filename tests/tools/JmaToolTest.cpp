// kelvor-jma, run as a developer runs it: its error log outlives the run and a
// failure names where it is; telegrams nested far too deep give a clear error and a
// plain exit, never a crash, and nothing written.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {
// The tool runs as a process of its own with its home and data folders inside the temporary one,
// so the log's full path is known beforehand and the developer's own folders stay untouched.
TEST(JmaToolTest, AFailureNamesAnErrorLogThatStaysAfterTheRun) {
  QTemporaryDir home;
  const QString list = home.filePath(QStringLiteral("list.json"));
  QFile file(list);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // A web page where JSON is expected, as a server in trouble might send.
  file.write("<html>Service Unavailable</html>");
  // Closed before the start, so that the tool finds the whole text on disk.
  file.close();

  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), home.path());
  env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
  p.setProcessEnvironment(env);
  p.setWorkingDirectory(home.path());
  p.start(QStringLiteral(KELVOR_JMA_EXE), {QStringLiteral("list"), list});
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 1);
  const QString err = QString::fromUtf8(p.readAllStandardError());
  const QString log = home.filePath(QStringLiteral("data/kelvor-jma/KelvorError.log"));
  EXPECT_TRUE(err.contains(QStringLiteral("(see ") + log + u')')) << err.toStdString();
  // Opened only after the process has ended, which shows that the log was kept.
  QFile written(log);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << "the log is gone after the run";
  EXPECT_TRUE(written.readAll().contains("TJmaEqInfoForm.GetEqList:the list is not a JSON document"));
}

TEST(JmaToolTest, DeeplyNestedTelegramsAreRefusedWithAClearError) {
  QTemporaryDir dir;
  for (const int levels : {20000, 1000000}) {
    SCOPED_TRACE(levels);
    const QString path = dir.filePath(QStringLiteral("deep-%1.xml").arg(levels));
    {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      QByteArray xml = "<Report><Body>";
      // Each level takes 7 bytes, "<a>" and "</a>", so a million levels make about 7 MB; the 64
      // covers the outer elements.
      xml.reserve(levels * 7 + 64);
      for (int i = 0; i < levels; ++i) xml += "<a>";
      for (int i = 0; i < levels; ++i) xml += "</a>";
      f.write(xml + "</Body></Report>");
    }
    const QString out = dir.filePath(QStringLiteral("out-%1").arg(levels));
    // Made beforehand, so that an empty folder afterwards means nothing was written.
    ASSERT_TRUE(QDir().mkpath(out));
    QProcess p;
    p.start(QStringLiteral(KELVOR_JMA_EXE), {QStringLiteral("convert"), path, out});
    ASSERT_TRUE(p.waitForFinished(60000));
    // A stack overflow would end the process by a signal and show as a crash; the exit code has a
    // meaning only after a normal exit.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 1);
    // Both streams are joined, so the message may come on either.
    const QString said = QString::fromUtf8(p.readAllStandardError() + p.readAllStandardOutput());
    EXPECT_TRUE(said.contains(QStringLiteral("elements nested deeper than 32 levels"))) << said.toStdString();
    EXPECT_TRUE(QDir(out).isEmpty());
  }
}

}  // namespace
