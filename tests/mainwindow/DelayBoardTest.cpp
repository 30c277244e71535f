#include "TDelayBoard.h"
#include "TDelayView.h"
#include "TQuakeNotices.h"

#include "DateTimeUtils.h"
#include "P2PMessage.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

// The delays of the sources and the quake-report notices, without a window.

namespace {

// Made when first asked for: the date helpers' epoch constant is set only with their file's statics.
TDateTime At(double seconds) { return EncodeDateTime(2026, 3, 1, 12, 0, 0) + seconds / SecsPerDay; }

TEST(DelayBoardTest, TheFeedsLastAndMedianDelayAndItsStaleFlagDecide) {
  TDelayBoard board(At(0));
  EXPECT_EQ(board.Rows(At(0), false)[0].State, QStringLiteral("未受信"));
  EXPECT_FALSE(board.Rows(At(0), false)[0].Live);
  // Seconds 0, 1, 2, 3 arriving 1.2, 1.6, 1.1, 1.3 s after their time.
  const double late[] = {1.2, 1.6, 1.1, 1.3};
  for (int i = 0; i < 4; ++i) board.FeedDocument(At(i), At(i + late[i]));
  const TDelayRow feed = board.Rows(At(4.5), false)[0];
  EXPECT_EQ(feed.Name, QStringLiteral("強震モニタ"));
  EXPECT_NEAR(*feed.LastSec, 1.3, 1e-6);
  EXPECT_NEAR(*feed.MedianSec, 1.25, 1e-6);
  EXPECT_TRUE(feed.Live);
  EXPECT_EQ(feed.State, QStringLiteral("受信中"));
  // The monitor's stale flag says stopped: so does the row, naming the last arrival.
  const TDelayRow stopped = board.Rows(At(9), true)[0];
  EXPECT_FALSE(stopped.Live);
  EXPECT_EQ(stopped.State, QStringLiteral("受信停止 12:00:04"));
  EXPECT_NEAR(*stopped.LastSec, 1.3, 1e-6);
}

TEST(DelayBoardTest, TheRelayCountsPushedMessagesOnlyAndFallsSilentAfterItsDeadTime) {
  TDelayBoard board(At(0));
  board.P2PHeard(At(1));
  // From the history: heard, but its age is the outage's, not a delay.
  board.P2PMessage(At(-3600), At(2), true);
  EXPECT_FALSE(board.Delay(TDelaySource::P2P).LastSec().has_value());
  board.P2PMessage(At(10), At(12.5), false);
  board.P2PMessage(At(20), At(21.0), false);
  TDelayRow row = board.Rows(At(30), false)[1];
  EXPECT_EQ(row.Name, QStringLiteral("P2P地震情報"));
  EXPECT_NEAR(*row.LastSec, 1.0, 1e-6);
  EXPECT_NEAR(*row.MedianSec, 1.75, 1e-6);
  EXPECT_TRUE(row.Live);
  // The connection ends: silent at once, since the last thing heard.
  board.SetP2PConnected(false);
  row = board.Rows(At(30), false)[1];
  EXPECT_FALSE(row.Live);
  EXPECT_EQ(row.State, QStringLiteral("受信停止 12:00:21"));
  board.SetP2PConnected(true);
  EXPECT_TRUE(board.Rows(At(30), false)[1].Live);
  // Pings answered until 21 s; nothing heard for longer than the client's dead time.
  row = board.Rows(At(21 + TDelayBoard::P2PSilentAfterSec + 1), false)[1];
  EXPECT_FALSE(row.Live);
  EXPECT_EQ(row.State, QStringLiteral("受信停止 12:00:21"));
  // Switched off by the user: not a silent source.
  board.SetP2PUsed(false);
  row = board.Rows(At(200), false)[1];
  EXPECT_FALSE(row.Used);
  EXPECT_EQ(row.State, QStringLiteral("使用しない"));
}

TEST(DelayBoardTest, JmaListCountsOnlyReportsNewSinceTheStartAndIsSilentAfterTwoMissedRefreshes) {
  TDelayBoard board(At(0));
  board.SetJmaListInterval(180);
  // The first refresh brings the last days: the newest is from before the start.
  board.JmaListRefreshed(At(-7200), At(3));
  EXPECT_FALSE(board.Delay(TDelaySource::JmaList).LastSec().has_value());
  EXPECT_TRUE(board.Rows(At(4), false)[2].Live);
  // A report issued at 100 s first shown by the refresh at 183 s.
  board.JmaListRefreshed(At(100), At(183));
  // The same newest again, and a refresh with nothing new: no delay added.
  board.JmaListRefreshed(At(100), At(363));
  board.JmaListRefreshed(0, At(543));
  EXPECT_NEAR(*board.Delay(TDelaySource::JmaList).LastSec(), 83.0, 1e-6);
  EXPECT_NEAR(*board.Delay(TDelaySource::JmaList).MedianSec(), 83.0, 1e-6);
  EXPECT_TRUE(board.Rows(At(543 + 2 * 180 + 59), false)[2].Live);
  const TDelayRow silent = board.Rows(At(543 + 2 * 180 + 62), false)[2];
  EXPECT_FALSE(silent.Live);
  EXPECT_EQ(silent.State, QStringLiteral("受信停止 12:09:03"));
  // Refreshed by hand only: read once, never silent.
  board.SetJmaListInterval(0);
  EXPECT_TRUE(board.Rows(At(86000), false)[2].Live);
}

TEST(DelayViewTest, ShowsTheRowsAndPaintsASilentSourceInTheFlagColour) {
  TDelayBoard board(At(0));
  board.FeedDocument(At(0), At(1.25));
  board.P2PHeard(At(1));
  TDateTime now = At(2);
  bool feedStopped = false;
  TDelayView view([&] { return board.Rows(now, feedStopped); });
  view.resize(320, 400);
  view.show();
  ASSERT_TRUE(WaitUntil([&] { return view.isVisible(); }));
  EXPECT_EQ(view.DelayText(0), QStringLiteral("遅れ 1.3秒（中央値 1.3秒）"));
  EXPECT_EQ(view.DelayText(1), QStringLiteral("遅れ —（中央値 —）"));
  EXPECT_EQ(view.StateText(1), QStringLiteral("受信中"));
  auto flagPixels = [&] {
    const QImage image = view.grab().toImage();
    const QColor flag(QString::fromLatin1(TDelayView::FlagColor));
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (std::abs(c.red() - flag.red()) < 24 && c.green() < 48 && c.blue() < 64 && c.red() > 120) ++n;
      }
    return n;
  };
  // The never-read JMA list is the one flagged source so far.
  const int before = flagPixels();
  EXPECT_GT(before, 0);
  // The feed stops: its state line turns to the flag colour at the next refresh.
  now = At(20);
  feedStopped = true;
  view.Refresh();
  EXPECT_TRUE(view.Flagged(0));
  EXPECT_EQ(view.StateText(0), QStringLiteral("受信停止 12:00:01"));
  EXPECT_GT(flagPixels(), before);
}

TP2PMessage Report(const char* id, const char* type, TDateTime issued, int maxScale, TDateTime relayed = 0) {
  TP2PMessage m;
  m.Id = QString::fromLatin1(id);
  m.Code = 551;
  m.Time = relayed > 0 ? relayed : issued;
  TP2PQuake q;
  q.Type = QString::fromLatin1(type);
  q.IssueTime = issued;
  q.Time = At(-120);
  q.MaxScale = maxScale;
  q.HypocenterName = QStringLiteral("石川県能登地方");
  q.Latitude = 37.5;
  q.Longitude = 137.2;
  q.Depth = 10;
  q.Magnitude = 5.9;
  m.Body = q;
  return m;
}

TEST(QuakeNoticesTest, FromTheThresholdOnOncePerEventAndReportAndNotForOldHistory) {
  struct TCase {
    const char* What;
    TP2PMessage Message;
    bool FromHistory;
    const char* Title;  // nullptr: no notice
  };
  const TCase cases[] = {
      {"below the threshold", Report("a", "ScalePrompt", At(10), 40), false, nullptr},
      {"at the threshold", Report("b", "ScaleAndDestination", At(20), 45), false, "地震情報（震度5弱）"},
      {"the relay's other conversion of that report", Report("c", "DetailScale", At(20), 45), false, nullptr},
      {"the same report again from the history", Report("d", "ScaleAndDestination", At(20), 45), true, nullptr},
      {"a new report of the same event", Report("e", "DetailScale", At(60), 50), false, "地震情報（震度5強）"},
      {"no intensity (震源に関する情報)", Report("f", "Destination", At(70), -1), false, nullptr},
      {"from the history, relayed before the start", Report("g", "ScalePrompt", At(-30), 60, At(-29)), true, nullptr},
      {"from the history, relayed after the start", Report("h", "ScalePrompt", At(80), 60, At(81)), true, "地震情報（震度6強）"},
      {"a kind the list does not show", Report("i", "Other", At(90), 70), false, nullptr},
  };
  TQuakeNotices notices(At(0));
  notices.SetThreshold(45);
  for (const TCase& c : cases) {
    const std::optional<TQuakeNotice> notice = notices.Take(c.Message, c.FromHistory);
    if (!c.Title) {
      EXPECT_FALSE(notice.has_value()) << c.What;
      continue;
    }
    ASSERT_TRUE(notice.has_value()) << c.What;
    EXPECT_EQ(notice->Title, QString::fromUtf8(c.Title)) << c.What;
  }
}

TEST(QuakeNoticesTest, TheBodyNamesTheReportTheHypocentreAndTheSource) {
  const TQuakeNotice notice = TQuakeNotices::NoticeOf(std::get<TP2PQuake>(Report("a", "DetailScale", At(10), 55).Body));
  EXPECT_EQ(notice.Title, QStringLiteral("地震情報（震度6弱）"));
  EXPECT_EQ(notice.Body, QStringLiteral("震源・震度情報 2026/03/01 11:58頃\n震源 石川県能登地方 M5.9 深さ10km\n"
                                        "出典：気象庁（P2P地震情報経由）"));
}

}  // namespace
