#include "TDelayExecute.h"
#include "TestSupport.h"
#include "UiThread.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <stdexcept>

namespace {

class DelayExecuteTest : public ::testing::Test {
 protected:
  TTempAppFolder FFolder;  // a throw-away log folder, a fresh closing request; resets the clock afterwards
};

}  // namespace

TEST_F(DelayExecuteTest, JobDueNowRunsOnTheUserInterfaceThreadWithItsMessage) {
  TDelayExecute exec(FFolder.Clock(), FFolder.Closing().Token());
  exec.Start();
  QString received;
  bool onUiThread = false;
  exec.Queue(
      [&](const QString& msg) {
        received = msg;
        onUiThread = IsUIThread();
      },
      QStringLiteral("hello"), 0);
  ASSERT_TRUE(WaitUntil([&] { return !received.isEmpty(); }, std::chrono::milliseconds(2000)));
  EXPECT_EQ(received, QStringLiteral("hello"));
  EXPECT_TRUE(onUiThread);
}

TEST_F(DelayExecuteTest, AmongJobsDueTogetherTheLastQueuedRunsFirst) {
  TDelayExecute exec(FFolder.Clock(), FFolder.Closing().Token());
  QStringList order;
  for (const char* name : {"first", "second", "third"})
    exec.Queue([&](const QString& m) { order << m; }, QString::fromLatin1(name), 0);
  // A job is due once the clock has passed its time; let that happen for all three
  // before the first turn, so that they fall due together.
  QThread::msleep(5);
  exec.Start();
  ASSERT_TRUE(WaitUntil([&] { return order.size() == 3; }));
  EXPECT_EQ(order, (QStringList{QStringLiteral("third"), QStringLiteral("second"), QStringLiteral("first")}));
}

TEST_F(DelayExecuteTest, JobsWaitForTheirTime) {
  TDelayExecute exec(FFolder.Clock(), FFolder.Closing().Token());
  exec.Start();
  bool ran = false;
  exec.Queue([&](const QString&) { ran = true; }, QString(), 60000);
  EXPECT_FALSE(WaitUntil([&] { return ran; }, std::chrono::milliseconds(300)));
  FFolder.Clock().SetOffset(2.0 / 1440.0);  // two minutes later
  EXPECT_TRUE(WaitUntil([&] { return ran; }));
}

TEST_F(DelayExecuteTest, CancelledJobNeverRunsOthersDo) {
  TDelayExecute exec(FFolder.Clock(), FFolder.Closing().Token());
  exec.Start();
  bool cancelledRan = false, keptRan = false;
  exec.Queue([&](const QString&) { cancelledRan = true; }, QString(), 30000, 42);
  exec.Queue([&](const QString&) { keptRan = true; }, QString(), 30000, 7);
  WaitUntil([&] { return QueueCount(exec.Jobs()) == 0; });
  exec.DeleteIndex = 42;
  ASSERT_TRUE(WaitUntil([&] { return exec.DeleteIndex == 0; }));
  FFolder.Clock().SetOffset(1.0 / 1440.0);  // both would now be due
  EXPECT_TRUE(WaitUntil([&] { return keptRan; }));
  WaitUntil([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_FALSE(cancelledRan);
}

TEST_F(DelayExecuteTest, FailingJobDoesNotStopTheLoop) {
  TDelayExecute exec(FFolder.Clock(), FFolder.Closing().Token());
  exec.Start();
  bool ran = false;
  exec.Queue([](const QString&) { throw std::runtime_error("boom"); }, QString(), 0);
  ASSERT_TRUE(WaitUntil([&] { return QueueCount(exec.Jobs()) == 0; }));
  WaitUntil([] { return false; }, std::chrono::milliseconds(150));
  exec.Queue([&](const QString&) { ran = true; }, QString(), 0);
  EXPECT_TRUE(WaitUntil([&] { return ran; }));
}

TEST_F(DelayExecuteTest, JobQueuedAfterShutdownBeganIsNotRun) {
  TDelayExecute exec(FFolder.Clock(), FFolder.Closing().Token());
  exec.Start();
  FFolder.Closing().Request();
  bool ran = false;
  exec.Queue([&](const QString&) { ran = true; }, QString(), 0);
  EXPECT_FALSE(WaitUntil([&] { return ran; }, std::chrono::milliseconds(300)));
}

TEST_F(DelayExecuteTest, DestroyWhileAJobWaitsForTheBusyUserInterfaceThread) {
  bool ran = false;
  {
    TDelayExecute exec(FFolder.Clock(), FFolder.Closing().Token());
    exec.Queue([&](const QString&) { ran = true; }, QString(), 0);
    exec.Start();
    // The user-interface thread does not process events: the executor waits for it
    // until it is told to stop, and the destructor must not hang.
    QThread::msleep(200);
  }
  QCoreApplication::processEvents();
  WaitUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_FALSE(ran);
}
