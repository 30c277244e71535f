// kelvor-p2p, run as a user runs it on messages saved from P2PQuake.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct TRun {
  // Stays -1 when the tool does not start or finish within 60 s, which matches no exit code
  // expected below.
  int ExitCode = -1;
  QStringList Out;
  QString Err;
};

TRun Show(const QString& file) {
  QProcess p;
  p.start(QStringLiteral(KELVOR_P2P_EXE), {QStringLiteral("show"), file});
  TRun run;
  if (!p.waitForFinished(60000)) return run;
  run.ExitCode = p.exitCode();
  // Empty lines are dropped, so the newline at the end does not add to the line counts the tests
  // check.
  run.Out = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  run.Err = QString::fromUtf8(p.readAllStandardError());
  return run;
}

QString Write(const QTemporaryDir& dir, const char* name, const QByteArray& text) {
  const QString path = dir.filePath(QString::fromLatin1(name));
  QFile f(path);
  // Opening for writing empties an existing file, so one name can serve several cases in turn.
  if (f.open(QIODevice::WriteOnly)) f.write(text);
  return path;
}

}  // namespace

TEST(P2PToolTest, TheEEWWarningShowsItsAreasWithTheirCodes) {
  const TRun run = Show(QStringLiteral(KELVOR_P2P_DATA "/eew_noto_2024.json"));
  EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  // One line for the message and one for each of its two areas.
  ASSERT_EQ(run.Out.size(), 3) << run.Out.join(u'\n').toStdString();
  EXPECT_TRUE(run.Out[0].startsWith(QStringLiteral("556 65a650d1a7bd6a0007e1a1b1 2024/01/16 18:42:25 緊急地震速報（警報） 20240116184216 第1報")))
      << run.Out[0].toStdString();
  EXPECT_EQ(run.Out[1], QStringLiteral("  震度4～5弱 390 石川県能登 既に主要動到達と推測"));
  EXPECT_EQ(run.Out[2], QStringLiteral("  震度3～4 391 石川県加賀 到達 2024/01/16 18:42:31"));
}

TEST(P2PToolTest, TsunamiRegionsAreMatchedAndAnUnknownOneShowsADash) {
  QTemporaryDir dir;
  // The areas carry names but no codes, so the tool has to find the code by the name. The second
  // message is a cancellation without areas.
  const QString file = Write(dir, "t.json", R"([{"id":"a","code":552,"issue":{"time":"2023/10/09 06:40:17","type":"Focus"},
      "areas":[{"name":"愛媛県宇和海沿岸","grade":"Warning"},{"name":"火星沿岸","grade":"Watch"}]},
      {"id":"b","code":552,"issue":{},"cancelled":true,"areas":[]}])");
  const TRun run = Show(file);
  EXPECT_EQ(run.ExitCode, 0);
  // Three lines for the first message and its two areas, one for the cancellation.
  ASSERT_EQ(run.Out.size(), 4) << run.Out.join(u'\n').toStdString();
  EXPECT_EQ(run.Out[1], QStringLiteral("  津波警報 600 愛媛県宇和海沿岸"));
  // A region without a known code is still listed with its grade.
  EXPECT_EQ(run.Out[2], QStringLiteral("  津波注意報 - 火星沿岸"));
  EXPECT_TRUE(run.Out[3].endsWith(QStringLiteral("解除"))) << run.Out[3].toStdString();
}

TEST(P2PToolTest, BadFilesAreSaidOnStandardErrorWithTheExitCode) {
  QTemporaryDir dir;
  // A file with nothing to show gives 1. One bad message among others is named on standard error
  // and left out, and the exit code stays 0.
  const struct {
    const char* name;
    QByteArray text;
    int exitCode;
    const char* said;
  } cases[] = {{"not JSON", "<html>", 1, "not JSON"},
               {"one bad in a history", R"([{"id":"q","code":551},{"id":"t","code":552,"issue":{}}])", 0,
                "551 q: left out, issue is missing"},
               {"only peers", R"([{"id":"p","code":555}])", 1, "other codes"}};
  for (const auto& c : cases) {
    const TRun run = Show(Write(dir, "f.json", c.text));
    EXPECT_EQ(run.ExitCode, c.exitCode) << c.name;
    EXPECT_TRUE(run.Err.contains(QString::fromUtf8(c.said))) << c.name << ": " << run.Err.toStdString();
  }
  // This file was never written: one that cannot be opened gives 2, apart from the 1 for unusable
  // content.
  EXPECT_EQ(Show(dir.filePath(QStringLiteral("missing.json"))).ExitCode, 2);
}
