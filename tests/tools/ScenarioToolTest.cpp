// kelvor-scenario --out: a generated episode as a folder of documents and as a
// recording in the monitor's own format hold the same documents.

#include "DateTimeUtils.h"
#include "TEpisodeRecording.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>

namespace {

// An exit code means nothing after a crash, so a crash gives -1, as does a run that did not start
// or took over 60 s.
int RunScenario(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral(KELVOR_SCENARIO_EXE), args);
  if (!p.waitForFinished(60000)) return -1;
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

TEST(ScenarioToolTest, ARecordingHoldsTheSameDocumentsAsTheFolderAndLeavesOutTheStoppedFeed) {
  struct TCase {
    const char* Episode;
    int Documents;  // seconds -10..40
  };
  // One document a second with both ends counted: 10 + 1 + 40 = 51. Without those from 20 s on,
  // -10..19 is left, which is 30.
  const TCase cases[] = {{"plain", 51}, {"stop", 30}};  // "stop": no documents from 20 s on
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Episode);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("episode.kvrec"));
    const QStringList common = {QStringLiteral("--origin"), QStringLiteral("2025-03-01 12:00:00"),
                                QStringLiteral("--from"),   QStringLiteral("-10"),
                                QStringLiteral("--to"),     QStringLiteral("40"),
                                QStringLiteral("--episode"), QString::fromLatin1(c.Episode)};
    // Both runs get the same fixed origin, so their documents can be matched by time and compared
    // byte for byte.
    ASSERT_EQ(RunScenario(QStringList{QStringLiteral("--out"), file} + common), 0);
    ASSERT_EQ(RunScenario(QStringList{QStringLiteral("--out"), dir.filePath(QStringLiteral("docs"))} + common), 0);
    const TRecording r = EpisodeRecording::Load(file);
    EXPECT_FALSE(r.Damaged) << r.Problem.toStdString();
    ASSERT_EQ(int(r.Documents.size()), c.Documents);
    const TDateTime origin = EncodeDateTime(2025, 3, 1, 12, 0, 0);
    // Times count in days, so the difference is scaled to seconds and rounded; -10 s is only about
    // -0.000116 days.
    EXPECT_EQ(std::llround((r.Start() - origin) * SecsPerDay), -10);
    for (size_t i = 0; i < r.Documents.size(); ++i) {
      // The folder has one file a second under its day: the first, 10 s before the origin, is
      // docs/20250301/20250301115950.json.
      QFile f(QDir(dir.filePath(QStringLiteral("docs/20250301")))
                  .filePath(FormatDateTime(QStringLiteral("yyyymmddhhnnss"), r.Documents[i].Second) +
                            QStringLiteral(".json")));
      ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
      EXPECT_EQ(f.readAll(), EpisodeRecording::Body(r, i));
    }
  }
}

// The parent folder does not exist, so the recording cannot be created and the tool has to report
// it in its exit code.
TEST(ScenarioToolTest, AnUnwritableRecordingFails) {
  EXPECT_NE(RunScenario({QStringLiteral("--out"), QStringLiteral("/nonexistent-folder/x.kvrec"), QStringLiteral("--origin"),
                 QStringLiteral("2025-03-01 12:00:00")}),
            0);
}

}  // namespace
