// kelvor-jma convert on telegrams nested far too deep: a clear error and a plain
// exit, never a crash, and nothing written.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

TEST(JmaToolTest, DeeplyNestedTelegramsAreRefusedWithAClearError) {
  QTemporaryDir dir;
  for (const int levels : {20000, 1000000}) {
    SCOPED_TRACE(levels);
    const QString path = dir.filePath(QStringLiteral("deep-%1.xml").arg(levels));
    {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      QByteArray xml = "<Report><Body>";
      xml.reserve(levels * 7 + 64);
      for (int i = 0; i < levels; ++i) xml += "<a>";
      for (int i = 0; i < levels; ++i) xml += "</a>";
      f.write(xml + "</Body></Report>");
    }
    const QString out = dir.filePath(QStringLiteral("out-%1").arg(levels));
    ASSERT_TRUE(QDir().mkpath(out));
    QProcess p;
    p.start(QStringLiteral(KELVOR_JMA_EXE), {QStringLiteral("convert"), path, out});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 1);
    const QString said = QString::fromUtf8(p.readAllStandardError() + p.readAllStandardOutput());
    EXPECT_TRUE(said.contains(QStringLiteral("elements nested deeper than 32 levels"))) << said.toStdString();
    EXPECT_TRUE(QDir(out).isEmpty());
  }
}

}  // namespace
