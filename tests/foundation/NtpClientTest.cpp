#include "DateTimeUtils.h"
#include "TLog.h"
#include "TNTPClient.h"
#include "TSntpClient.h"
#include "TSntpTestServer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <chrono>
#include <cmath>
#include <vector>

namespace {

class NtpTest : public ::testing::Test {
 protected:
  TNtpSettings Local(int port, bool utc = false) const {
    TNtpSettings s;
    s.Server = QStringLiteral("127.0.0.1");
    s.Port = port;
    s.UTCEnabled = utc;
    return s;
  }
  // A port with nobody behind it.
  static int ClosedPort() {
    TSntpTestServer probe(0);
    return probe.Port();
  }
  TTempAppFolder FFolder;
  TClock FClock;  // the clock the client sets
};

}  // namespace

TEST_F(NtpTest, ExchangeMeasuresTheServersOffset) {
  TSntpTestServer server(3.5);
  TSntpClient client;
  client.Host = QStringLiteral("127.0.0.1");
  client.Port = server.Port();
  client.ReceiveTimeoutMs = 2000;
  double offset = 0;
  QString error;
  ASSERT_TRUE(client.Exchange(offset, error)) << error.toStdString();
  EXPECT_NEAR(offset, 3.5, 0.05);
  server.SetOffset(-120.25);
  ASSERT_TRUE(client.Exchange(offset, error));
  EXPECT_NEAR(offset, -120.25, 0.05);
}

TEST_F(NtpTest, ExchangeFailures) {
  TSntpClient client;
  client.Host = QStringLiteral("127.0.0.1");
  client.ReceiveTimeoutMs = 300;
  double offset = 42;
  QString error;
  client.Port = ClosedPort();
  EXPECT_FALSE(client.Exchange(offset, error));
  EXPECT_FALSE(error.isEmpty());

  TSntpTestServer silent(0);
  silent.SetSilent(true);
  client.Port = silent.Port();
  error.clear();
  EXPECT_FALSE(client.Exchange(offset, error));
  EXPECT_TRUE(error.contains(QStringLiteral("no answer"))) << error.toStdString();

  client.Host = QStringLiteral("no-such-host.invalid");
  EXPECT_FALSE(client.Exchange(offset, error));
  EXPECT_EQ(offset, 42);
}

TEST_F(NtpTest, ScheduleThinsOut) {
  const int expected[] = {15, 30, 180, 600, 1800, 1800, 1800};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(TNTPClient::ScheduleWaitSeconds(i), expected[i]) << i;
}

TEST_F(NtpTest, OffsetTextForTheLog) {
  EXPECT_EQ(TNTPClient::FormatOffset(3.5 / SecsPerDay), QStringLiteral("3.500"));
  EXPECT_EQ(TNTPClient::FormatOffset(-0.25 / SecsPerDay), QStringLiteral("-0.250"));
  EXPECT_EQ(TNTPClient::FormatOffset(75.004 / SecsPerDay), QStringLiteral("75.004"));
}

TEST_F(NtpTest, SynchronisesSetsTheClockAndLogsTheLag) {
  TSntpTestServer server(3.5);
  TNTPClient ntp(Local(server.Port()), FClock, FFolder.Closing());
  ntp.SynchronizeNowForTest();
  ntp.Start();
  ASSERT_TRUE(WaitUntil([&] { return FClock.Synchronized(); }, std::chrono::seconds(10)));
  EXPECT_NEAR(FClock.Offset() * SecsPerDay, 3.5, 0.05);
  EXPECT_NEAR((FClock.Now() - SystemNow()) * SecsPerDay, 3.5, 0.1);
  ASSERT_TRUE(WaitUntil([&] { return !ReadLines(FFolder.FilePath(QStringLiteral("KelvorDebug.log"))).isEmpty(); }));
  const QString line = ReadLines(FFolder.FilePath(QStringLiteral("KelvorDebug.log"))).value(0);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("-Time Lag: 3\\.[45]\\d\\d sec$")).match(line).hasMatch())
      << line.toStdString();
}

TEST_F(NtpTest, UnreachableServerKeepsTheOffsetAndLogsEachAttempt) {
  FClock.SetOffset(1.0 / SecsPerDay);  // a previous good measurement
  TNTPClient ntp(Local(ClosedPort()), FClock, FFolder.Closing());
  QStringList labels;
  bool lastBold = false;
  ntp.SetClockLabelProc([&](const QString& text, bool bold) {
    labels << text;
    lastBold = bold;
  });
  ntp.SynchronizeNowForTest();
  ntp.Start();
  const QString errors = FFolder.FilePath(QStringLiteral("KelvorNetError.log"));
  // The log is written about once a second, so on a busy machine two attempts
  // may land in one write: count at least, never exactly.
  ASSERT_TRUE(WaitUntil([&] { return ReadLines(errors).size() >= 1; }, std::chrono::seconds(10)));
  const qsizetype first = ReadLines(errors).size();
  ntp.SynchronizeNowForTest();
  ASSERT_TRUE(WaitUntil([&] { return ReadLines(errors).size() > first; }, std::chrono::seconds(10)));
  for (const QString& line : ReadLines(errors))
    EXPECT_TRUE(line.mid(20).startsWith(QStringLiteral("TNTPClient.DoNow:"))) << line.toStdString();
  EXPECT_DOUBLE_EQ(FClock.Offset(), 1.0 / SecsPerDay);
  EXPECT_FALSE(FClock.Synchronized());
  ASSERT_TRUE(WaitUntil([&] { return lastBold; }, std::chrono::seconds(3)));
}

TEST_F(NtpTest, ClockLabelChangesAtMostOncePerSecond) {
  TNTPClient ntp(Local(ClosedPort()), FClock, FFolder.Closing());
  QStringList labels;
  ntp.SetClockLabelProc([&](const QString& text, bool) { labels << text; });
  ntp.Start();
  WaitUntil([&] { return false; }, std::chrono::milliseconds(2600));
  // The loop turns ten times in that while; the label follows the seconds only.
  ASSERT_GE(labels.size(), 2);
  EXPECT_LE(labels.size(), 4);
  EXPECT_EQ(labels.removeDuplicates(), 0);
  for (const QString& t : labels) EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$")).match(t).hasMatch());
}

TEST_F(NtpTest, UtcOptionShowsJapanTimeOnAMachineElsewhere) {
  TSntpTestServer server(2.0);
  const struct {
    TDateTime bias;
    bool utc;
    double expectedHours;
  } cases[] = {
      {0.0, true, 9.0},      // machine on UTC, option on: nine hours ahead
      {-0.375, true, 0.0},   // machine on Japan time: no correction
      {0.0, false, 0.0},     // option off
  };
  for (const auto& c : cases) {
    FClock.SetSynchronized(false);
    TNTPClient ntp(Local(server.Port(), c.utc), FClock, FFolder.Closing());
    ntp.SetBiasForTest(c.bias);
    ntp.SynchronizeNowForTest();
    ntp.Start();
    ASSERT_TRUE(WaitUntil([&] { return FClock.Synchronized(); }, std::chrono::seconds(10)));
    EXPECT_NEAR(FClock.Offset() * SecsPerDay, c.expectedHours * 3600.0 + 2.0, 0.1) << c.bias << " " << c.utc;
  }
}

TEST_F(NtpTest, AnExchangeAwaitingAnAnswerIsGivenUpWhenAsked) {
  TSntpTestServer silent(0);
  silent.SetSilent(true);
  TSntpClient client;
  client.Host = QStringLiteral("127.0.0.1");
  client.Port = silent.Port();
  client.ReceiveTimeoutMs = 600000;  // longer than the test may run: only the check can end it
  client.Abort = [&] { return silent.RequestCount() > 0; };
  double offset = 0;
  QString error;
  EXPECT_FALSE(client.Exchange(offset, error));
  EXPECT_TRUE(error.startsWith(QStringLiteral("given up"))) << error.toStdString();
}

TEST_F(NtpTest, AppliedServerAndUtcOptionTakeEffectAtOnce) {
  TSntpTestServer first(3.5);
  TSntpTestServer second(-20.0);
  TNTPClient ntp(Local(first.Port()), FClock, FFolder.Closing());
  ntp.SetBiasForTest(0.0);  // a machine on UTC
  ntp.SynchronizeNowForTest();
  ntp.Start();
  ASSERT_TRUE(WaitUntil([&] { return std::fabs(FClock.Offset() * SecsPerDay - 3.5) < 0.05; }, std::chrono::seconds(10)));

  // The next synchronisation is 15 s away: only the applied server explains a new offset.
  ntp.SetSettings(Local(second.Port()));
  ASSERT_TRUE(WaitUntil([&] { return std::fabs(FClock.Offset() * SecsPerDay + 20.0) < 0.05; }, std::chrono::seconds(3)));
  EXPECT_EQ(second.RequestCount(), 1);

  // The UTC option corrects the measured offset without asking again.
  ntp.SetSettings(Local(second.Port(), true));
  ASSERT_TRUE(WaitUntil([&] { return std::fabs(FClock.Offset() * SecsPerDay - (9 * 3600.0 - 20.0)) < 0.05; },
                        std::chrono::seconds(3)));
  ntp.SetSettings(Local(second.Port(), false));
  ASSERT_TRUE(WaitUntil([&] { return std::fabs(FClock.Offset() * SecsPerDay + 20.0) < 0.05; }, std::chrono::seconds(3)));
  EXPECT_EQ(second.RequestCount(), 1);
  EXPECT_EQ(first.RequestCount(), 1);
}

TEST_F(NtpTest, ANewServerIsNotKeptWaitingByTheOldOne) {
  TSntpTestServer silent(0);
  silent.SetSilent(true);
  TSntpTestServer good(7.0);
  FClock.SetSynchronized(false);
  TNTPClient ntp(Local(silent.Port()), FClock, FFolder.Closing());
  ntp.SynchronizeNowForTest();
  ntp.Start();
  ASSERT_TRUE(WaitUntil([&] { return silent.RequestCount() == 1; }));
  // The exchange with the silent server would wait 8 s for its answer.
  ntp.SetSettings(Local(good.Port()));
  ASSERT_TRUE(WaitUntil([&] { return FClock.Synchronized(); }, std::chrono::seconds(3)));
  EXPECT_NEAR(FClock.Offset() * SecsPerDay, 7.0, 0.05);
  EXPECT_TRUE(ReadLines(FFolder.FilePath(QStringLiteral("KelvorNetError.log"))).isEmpty());
}

namespace {

// Seconds from now to 2100-01-01 00:00 UTC.
double SecondsTo2100() {
  return 4102444800.0 - std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

TEST_F(NtpTest, OnlyWellFormedPlausibleAnswersMoveTheClock) {
  using TAnswer = TSntpTestServer::TAnswer;
  constexpr double inUse = 3.0;  // the offset a first, good answer set
  const struct {
    const char* name;
    std::vector<TAnswer> answers;  // what the server says next, one answer per exchange
    int exchanges;                 // how many exchanges the client makes for them
    QStringList refusals;          // one log line each, containing these
    double offset;                 // the offset in use afterwards
  } cases[] = {
      {"zero receive time", {{.OffsetSeconds = inUse, .ZeroReceive = true}}, 1, {"no receive time"}, inUse},
      {"dated 2100", {{.OffsetSeconds = SecondsTo2100()}}, 1, {"is not plausible"}, inUse},
      {"a client's mode", {{.OffsetSeconds = inUse, .Mode = 3}}, 1, {"mode 3"}, inUse},
      {"broadcast mode", {{.OffsetSeconds = inUse, .Mode = 5}}, 1, {"mode 5"}, inUse},
      {"stratum 0", {{.OffsetSeconds = inUse, .Stratum = 0}}, 1, {"kiss code LOCL"}, inUse},
      {"stratum 16", {{.OffsetSeconds = inUse, .Stratum = 16}}, 1, {"stratum 16"}, inUse},
      {"alarm leap indicator", {{.OffsetSeconds = inUse, .Leap = 3}}, 1, {"leap indicator 3"}, inUse},
      {"stale originate time", {{.OffsetSeconds = inUse, .StaleOrigin = true}}, 1, {"originate time"}, inUse},
      {"receive after transmit", {{.OffsetSeconds = inUse, .ReceiveAfterTransmit = true}}, 1, {"out of order"}, inUse},
      {"small correction", {{.OffsetSeconds = 250.0}}, 1, {}, 250.0},
      // A one-off day ahead among good answers: held, and the next answer, a good one, is used.
      {"one-off +1 day", {{.OffsetSeconds = inUse + 86400.0}, {.OffsetSeconds = inUse + 0.1}}, 2, {"answer held"},
       inUse + 0.1},
      // A genuine large correction: the second answer agrees and the clock moves.
      {"large correction confirmed", {{.OffsetSeconds = -3600.0}, {.OffsetSeconds = -3599.6}}, 2, {"answer held"},
       -3599.6},
      // Two large answers that disagree: the second is held in turn, and a third agreeing one moves the clock.
      {"large corrections disagreeing",
       {{.OffsetSeconds = 3600.0}, {.OffsetSeconds = 7200.0}, {.OffsetSeconds = 7200.3}},
       3,
       {"answer held: a correction of 359", "answer held: a correction of 719"},
       7200.3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FClock.SetOffset(0);
    FClock.SetSynchronized(false);
    QFile::remove(FFolder.FilePath(QStringLiteral("KelvorNetError.log")));
    TSntpTestServer server(inUse);
    TNTPClient ntp(Local(server.Port()), FClock, FFolder.Closing());
    ntp.SynchronizeNowForTest();
    ntp.Start();
    ASSERT_TRUE(WaitUntil([&] { return std::fabs(FClock.Offset() * SecsPerDay - inUse) < 0.05; }, std::chrono::seconds(10)));

    server.Script(c.answers);
    const double before = FClock.Offset();
    ntp.SynchronizeNowForTest();
    const QString errors = FFolder.FilePath(QStringLiteral("KelvorNetError.log"));
    bool strayOffset = false;  // an offset neither the one before nor the one expected, ever
    ASSERT_TRUE(WaitUntil(
        [&] {
          const double now = FClock.Offset() * SecsPerDay;
          if (std::fabs(now - inUse) > 0.05 && std::fabs(now - c.offset) > 0.05) strayOffset = true;
          return server.RequestCount() >= 1 + c.exchanges && ReadLines(errors).size() >= c.refusals.size() &&
                 std::fabs(FClock.Offset() * SecsPerDay - c.offset) < 0.05;
        },
        std::chrono::seconds(15)))
        << "offset " << FClock.Offset() * SecsPerDay << ", " << ReadLines(errors).join('\n').toStdString();
    EXPECT_FALSE(strayOffset);
    if (c.offset == inUse) {
      EXPECT_EQ(FClock.Offset(), before) << "the offset in use stays exactly";
    }
    EXPECT_EQ(server.RequestCount(), 1 + c.exchanges);
    const QStringList lines = ReadLines(errors);
    ASSERT_EQ(lines.size(), c.refusals.size()) << lines.join('\n').toStdString();
    for (qsizetype i = 0; i < lines.size(); ++i) {
      EXPECT_TRUE(lines[i].mid(20).startsWith(QStringLiteral("TNTPClient.DoNow:"))) << lines[i].toStdString();
      EXPECT_TRUE(lines[i].contains(c.refusals[i])) << lines[i].toStdString();
    }
  }
}
