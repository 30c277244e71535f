#include "DateTimeUtils.h"
#include "ParseHelpers.h"
#include "TLog.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QRegularExpression>

#include <thread>
#include <vector>

namespace {

// Gives each test its own folder, clock and closing request. FFolder outlives the logs that the
// test bodies create as local variables, which is needed because they are built on its clock and
// closing token.
class LogTest : public ::testing::Test {
 protected:
  QStringList Lines(TLogType type) const { return ReadLines(FFolder.FilePath(LogFileName(type))); }
  // A queued log of the test's folder, clock and closing request.
  std::unique_ptr<TLog> QueuedLog() {
    // The caller must keep the returned log alive for as long as lines should be queued. The
    // writer does not run until Start, so a test can look at the backlog first.
    return std::make_unique<TLog>(FFolder.Path(), FFolder.Clock(), TLog::TMode::Queued, FFolder.Closing().Token());
  }
  TTempAppFolder FFolder;
};

// The text after the "yyyy/mm/dd hh:nn:ss-" stamp.
QString TextOf(const QString& line) { return line.mid(20); }
// The stamp is 10 characters of date, a space and 8 of time, 19 in all. The hyphen comes next, so
// the text begins at index 20.
TDateTime StampOf(const QString& line) { return ParseSlashDateTime(line.left(19)); }

}  // namespace

TEST_F(LogTest, ErrorLineHasStampPlaceColonAndMessage) {
  AddErrorLog(QStringLiteral("TKyoshinLayer.OnTimer"), QStringLiteral("Access violation"));
  const QByteArray bytes = ReadFileBytes(FFolder.FilePath(QStringLiteral("KelvorError.log")));
  // The pattern is anchored at both ends, so the file must hold exactly one line, ended by CR LF.
  EXPECT_TRUE(QRegularExpression(QStringLiteral(
                  "^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d-TKyoshinLayer\\.OnTimer:Access violation\r\n$"))
                  .match(QString::fromUtf8(bytes))
                  .hasMatch())
      << bytes.toStdString();
  // A TDateTime counts days, so the tolerance is two seconds. Some is needed because the stamp
  // holds whole seconds and the clock moves on between the two readings.
  EXPECT_NEAR(StampOf(QString::fromUtf8(bytes)), FFolder.Clock().Now(), 2.0 / SecsPerDay);
}

TEST_F(LogTest, PlaceAloneHasNoColonAndTextIsUtf8WithoutBom) {
  // With an empty message the place stands alone, without a colon after it.
  AddLog(ltInfo, QStringLiteral("Kelvor start"), QString());
  AddLogText(ltInfo, QStringLiteral("地震情報"));
  const QByteArray bytes = ReadFileBytes(FFolder.FilePath(QStringLiteral("KelvorInfo.log")));
  EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
  const QStringList lines = Lines(ltInfo);
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(TextOf(lines[0]), QStringLiteral("Kelvor start"));
  EXPECT_EQ(TextOf(lines[1]), QStringLiteral("地震情報"));
}

TEST_F(LogTest, EachTypeHasItsOwnFile) {
  const struct {
    TLogType type;
    const char* file;
  } cases[] = {{ltError, "KelvorError.log"}, {ltInfo, "KelvorInfo.log"},   {ltEEW, "KelvorEEW.log"},
               {ltNetError, "KelvorNetError.log"}, {ltAlert, "KelvorAlert.log"}, {ltDebug, "KelvorDebug.log"},
               {ltMessage, "KelvorMessage.log"}};
  // All types are written before any file is checked, so a line that strayed into another type's
  // file would show up as a wrong line count.
  for (const auto& c : cases) AddLogText(c.type, QString::fromLatin1(c.file));
  for (const auto& c : cases) {
    const QStringList lines = ReadLines(FFolder.FilePath(QString::fromLatin1(c.file)));
    ASSERT_EQ(lines.size(), 1) << c.file;
    EXPECT_EQ(TextOf(lines[0]), QString::fromLatin1(c.file));
  }
  AddDebugLog(QStringLiteral("dbg"));
  // The loop above already left a line in this file, so the new one is the last.
  EXPECT_EQ(TextOf(Lines(ltDebug).last()), QStringLiteral("dbg"));
}

TEST_F(LogTest, EmptyTextWritesNothing) {
  // Empty text must not even create the file, so its absence is checked rather than its size.
  WriteLogLine(ltError, QString());
  AddLog(ltError, QString(), QString());
  EXPECT_FALSE(QFile::exists(FFolder.FilePath(QStringLiteral("KelvorError.log"))));
}

TEST_F(LogTest, LinesAreStampedWithTheCorrectedClockWhenLogged) {
  // The clock runs one day ahead of the machine while the line is logged, two
  // days ahead when the writer gets to it.
  FFolder.Clock().SetOffset(1.0);
  const auto log = QueuedLog();
  AddLogText(ltInfo, QStringLiteral("queued"));
  // This record goes into the queue without a time, past the add functions. The writer has to
  // stamp it, so it gets the later offset of two days, while the line above keeps the one day that
  // applied when it was logged.
  auto rec = std::make_unique<TLogRec>();
  rec->LogType = ltInfo;
  rec->Text = QStringLiteral("unstamped");
  QueuePush(log->Queue(), std::move(rec));
  FFolder.Clock().SetOffset(2.0);
  log->Start();
  // The writer works in the background, so the file is polled until both lines have arrived.
  ASSERT_TRUE(WaitUntil([&] { return Lines(ltInfo).size() == 2; }));
  const QStringList lines = Lines(ltInfo);
  EXPECT_EQ(TextOf(lines[0]), QStringLiteral("queued"));
  EXPECT_NEAR(StampOf(lines[0]), SystemNow() + 1.0, 5.0 / SecsPerDay);
  EXPECT_EQ(TextOf(lines[1]), QStringLiteral("unstamped"));
  EXPECT_NEAR(StampOf(lines[1]), FFolder.Clock().Now(), 5.0 / SecsPerDay);
}

TEST_F(LogTest, FourProducersKeepTheirOrderAndLoseNothing) {
  constexpr int kThreads = 4, kLines = 250;
  {
    const auto log = QueuedLog();
    log->Start();
    std::vector<std::jthread> producers;
    for (int t = 0; t < kThreads; ++t)
      producers.emplace_back([t] {
        for (int i = 0; i < kLines; ++i) AddLogText(ltEEW, QStringLiteral("t%1 n%2").arg(t).arg(i));
      });
    // Joins the producers, so that all 1000 lines have been handed over before the wait begins.
    producers.clear();
    ASSERT_TRUE(WaitUntil([&] { return Lines(ltEEW).size() == kThreads * kLines; }, std::chrono::seconds(20)));
  }
  const QStringList lines = Lines(ltEEW);
  ASSERT_EQ(lines.size(), kThreads * kLines);
  // Holds the number expected next from each thread. Lines of different threads may mix freely,
  // but those of one thread must run 0, 1, 2 up to 249.
  int next[kThreads] = {0, 0, 0, 0};
  const QRegularExpression re(QStringLiteral("^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d-t(\\d) n(\\d+)$"));
  for (const QString& line : lines) {
    const auto m = re.match(line);
    ASSERT_TRUE(m.hasMatch()) << line.toStdString();
    const int t = m.captured(1).toInt();
    EXPECT_EQ(m.captured(2).toInt(), next[t]) << line.toStdString();
    // Continues from the number actually found, so that one gap is reported once and not again for
    // each later line.
    next[t] = m.captured(2).toInt() + 1;
  }
}

TEST_F(LogTest, AfterClosingLinesAreWrittenAtOnce) {
  const auto log = QueuedLog();  // the writer is never started: anything queued would stay in the queue
  FFolder.Clock().SetOffset(1.0);
  // From here on the line bypasses the queue, although the log still exists. The offset set before
  // shows that the direct path uses the corrected clock as well.
  FFolder.Closing().Request();
  AddLogText(ltInfo, QStringLiteral("Kelvor end"));
  const QStringList lines = Lines(ltInfo);
  ASSERT_EQ(lines.size(), 1);
  EXPECT_EQ(TextOf(lines[0]), QStringLiteral("Kelvor end"));
  EXPECT_NEAR(StampOf(lines[0]), FFolder.Clock().Now(), 5.0 / SecsPerDay);
}

// The writer sleeps on its queue without waking, and still ends at the closing
// request itself, not a second later nor only when the log is freed.
TEST_F(LogTest, TheWriterEndsAtTheClosingRequestAndItsLastLineIsNotLost) {
  auto log = QueuedLog();
  log->Start();
  AddLogText(ltInfo, QStringLiteral("before"));
  ASSERT_TRUE(WaitUntil([&] { return Lines(ltInfo).size() == 1; }));
  FFolder.Closing().Request();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Put on the queue behind the closing request's back: a writer still running
  // would write it now.
  auto rec = std::make_unique<TLogRec>();
  rec->LogType = ltInfo;
  rec->Text = QStringLiteral("left in the queue");
  log->Queue()->Push(std::move(rec));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(Lines(ltInfo).size(), 1);
  EXPECT_EQ(QueueCount(log->Queue()), 1);
  log.reset();  // what was left is written, not dropped
  const QStringList lines = Lines(ltInfo);
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(TextOf(lines[1]), QStringLiteral("left in the queue"));
}

TEST_F(LogTest, LinesQueuedBeforeClosingComeBeforeTheFirstDirectLine) {
  const auto log = QueuedLog();  // not started: the two lines stay queued
  AddLogText(ltInfo, QStringLiteral("SiteList loaded (1550)"));
  AddLogText(ltInfo, QStringLiteral("FormShown"));
  FFolder.Closing().Request();
  // The first direct line has to bring out the backlog before itself, or "Kelvor end" would stand
  // above lines logged earlier.
  AddLogText(ltInfo, QStringLiteral("Kelvor end"));
  const QStringList lines = Lines(ltInfo);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(TextOf(lines[0]), QStringLiteral("SiteList loaded (1550)"));
  EXPECT_EQ(TextOf(lines[1]), QStringLiteral("FormShown"));
  EXPECT_EQ(TextOf(lines[2]), QStringLiteral("Kelvor end"));
}

TEST_F(LogTest, ReleasingTheWriterFlushesItsBacklogAndLaterLinesGoDirect) {
  PLockedQueue<TLogRec> queue;
  {
    const auto log = QueuedLog();  // not started
    // This handle keeps the queue alive after the log is gone, so that it can be seen to be empty
    // afterwards.
    queue = log->Queue();
    AddLogText(ltAlert, QStringLiteral("first"));
    AddLogText(ltAlert, QStringLiteral("second"));
    EXPECT_TRUE(Lines(ltAlert).isEmpty());
    EXPECT_EQ(QueueCount(queue), 2);
  }
  // Nothing was ever started, so it is the release of the log that wrote the two lines.
  EXPECT_EQ(QueueCount(queue), 0);
  AddLogText(ltAlert, QStringLiteral("third"));
  const QStringList lines = Lines(ltAlert);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(TextOf(lines[0]), QStringLiteral("first"));
  EXPECT_EQ(TextOf(lines[1]), QStringLiteral("second"));
  EXPECT_EQ(TextOf(lines[2]), QStringLiteral("third"));
}

// A log that cannot be written (no folder, a full disk) must not swallow the
// line: it goes to the standard error stream, and the caller never sees an error.
TEST_F(LogTest, ALineThatCannotBeWrittenGoesToStandardError) {
  // Each case breaks writing in one way only. The missing folder gets a limit of 2^40 bytes, far
  // more than is written here, and the full disk is imitated in an existing folder by a limit of
  // 0.
  struct Case {
    const char* name;
    QString folder;
    long long sizeLimit;
  } cases[] = {
      {"missing folder", FFolder.FilePath(QStringLiteral("missing/folder")), 1LL << 40},
      {"full disk", FFolder.Path(), 0},
  };
  for (const Case& c : cases) {
    // Direct mode makes the attempt during the call itself, while the size limit and the capture
    // are both in force.
    const TLog log(c.folder, FFolder.Clock(), TLog::TMode::Direct);
    TStderrCapture capture;
    {
      // The inner block ends the limit before the captured text is read and checked.
      TFileSizeLimit limit(c.sizeLimit);
      EXPECT_NO_THROW(AddErrorLog(QStringLiteral("TOptions.Destroy(FIni)"), QStringLiteral("disk full")));
      EXPECT_NO_THROW(AddLogText(ltInfo, QStringLiteral("Kelvor end")));
    }
    const QString err = QString::fromUtf8(capture.Take());
    // On the error stream the line is preceded by the name of its log file, since lines of
    // different types would otherwise look alike there.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("KelvorError\\.log \\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d-"
                                                  "TOptions\\.Destroy\\(FIni\\):disk full\r\n"))
                    .match(err)
                    .hasMatch())
        << c.name << ": " << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("KelvorInfo.log ")) && err.contains(QStringLiteral("-Kelvor end")))
        << c.name;
  }
  // Where the file can be written, nothing goes to the standard error stream.
  TStderrCapture capture;
  AddLogText(ltInfo, QStringLiteral("fine"));
  EXPECT_EQ(capture.Take(), QByteArray());
}

// A tool or a test that made no log has no folder of ours: its lines go to the
// standard error stream, and no log file turns up in the folder it was started in.
TEST(NoLogTest, ALineLoggedWithoutALogGoesToStandardErrorNotIntoTheCurrentFolder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  TStderrCapture capture;
  AddLogText(ltInfo, QStringLiteral("AreaCodeList loaded (188)"));
  AddErrorLog(QStringLiteral("TSiteListLoader.Load"), QStringLiteral("no such file"));
  const QString err = QString::fromUtf8(capture.Take());
  ASSERT_TRUE(QDir::setCurrent(before));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
  EXPECT_TRUE(err.contains(QStringLiteral("KelvorInfo.log ")) && err.contains(QStringLiteral("-AreaCodeList loaded (188)")))
      << err.toStdString();
  EXPECT_TRUE(err.contains(QStringLiteral("KelvorError.log ")) && err.contains(QStringLiteral("-TSiteListLoader.Load:no such file")))
      << err.toStdString();
}
