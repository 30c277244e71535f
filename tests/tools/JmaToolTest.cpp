// kelvor-jma, run as a developer runs it: its error log outlives the run, and a
// failure names where it is.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

TEST(JmaToolTest, AFailureNamesAnErrorLogThatStaysAfterTheRun) {
  QTemporaryDir home;
  const QString list = home.filePath(QStringLiteral("list.json"));
  QFile file(list);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("<html>Service Unavailable</html>");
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
  QFile written(log);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << "the log is gone after the run";
  EXPECT_TRUE(written.readAll().contains("TJmaEqInfoForm.GetEqList:the list is not a JSON document"));
}
