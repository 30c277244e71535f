/*
 * Keeps one delay record each for the feed, the relay and JMA's list, and turns them into display
 * rows on request. The event methods record either a delay (Arrived) or a mere sign of life
 * (Heard). Rows then combines these records with the connection and use flags at the time the
 * caller gives, so no timer is needed here.
 */
#include "TDelayBoard.h"

#include "DateTimeUtils.h"
#include "TKyoshinLayer.h"

#include <algorithm>
#include <limits>

TDelayBoard::TDelayBoard(TDateTime startedAt)
    : FStartedAt(startedAt),
      FFeed(QStringLiteral("強震モニタ"), TKyoshinLayer::FeedStoppedAfterSeconds),
      FP2P(QStringLiteral("P2P地震情報"), P2PSilentAfterSec),
      FJma(QStringLiteral("気象庁の地震情報"), std::numeric_limits<double>::infinity()) {
  SetJmaListInterval(DefaultJmaIntervalSec);
}

// With the default 180 s the limit is 2 * 180 + 60 = 420 s; an interval of 5 s is raised to 10 and
// gives 80 s.
void TDelayBoard::SetJmaListInterval(int seconds) {
  // Silent once two refreshes in a row brought nothing.
  FJma.SetSilentAfter(seconds > 0 ? 2.0 * std::max(seconds, 10) + 60.0 : std::numeric_limits<double>::infinity());
}

void TDelayBoard::FeedDocument(TDateTime second, TDateTime arrived) { FFeed.Arrived(second, arrived); }

void TDelayBoard::P2PMessage(TDateTime issued, TDateTime arrived, bool fromHistory) {
  if (fromHistory) FP2P.Heard(arrived);
  else FP2P.Arrived(issued, arrived);
}

void TDelayBoard::P2PHeard(TDateTime at) { FP2P.Heard(at); }

void TDelayBoard::JmaListRefreshed(TDateTime newestShown, TDateTime at) {
  if (newestShown > FJmaNewest && newestShown >= FStartedAt) FJma.Arrived(newestShown, at);
  else FJma.Heard(at);
  // Moved on even when the report only counted as heard, so a report from before the start is not
  // measured by a later refresh.
  FJmaNewest = std::max(FJmaNewest, newestShown);
}

const TSourceDelay& TDelayBoard::Delay(TDelaySource source) const {
  switch (source) {
    case TDelaySource::P2P:
      return FP2P;
    case TDelaySource::JmaList:
      return FJma;
    case TDelaySource::Feed:
      break;
  }
  return FFeed;
}

TDelayRow TDelayBoard::Row(TDelaySource source, const TSourceDelay& delay, bool used, bool live) const {
  TDelayRow row;
  row.Source = source;
  row.Name = delay.Name();
  row.LastSec = delay.LastSec();
  row.MedianSec = delay.MedianSec();
  row.Used = used;
  row.Live = used && live;
  // The order matters: a source that is off says so even if it was never heard, and the
  // never-heard test keeps a zero time from being printed as a stop time.
  if (!used) row.State = QStringLiteral("使用しない");
  else if (delay.LastHeard() <= 0) row.State = QStringLiteral("未受信");
  else if (!live) row.State = QStringLiteral("受信停止 ") + FormatDateTime(QStringLiteral("hh:nn:ss"), delay.LastHeard());
  else row.State = QStringLiteral("受信中");
  return row;
}

std::vector<TDelayRow> TDelayBoard::Rows(TDateTime now, bool feedStopped) const {
  return {Row(TDelaySource::Feed, FFeed, true, !feedStopped && FFeed.Live(now)),
          Row(TDelaySource::P2P, FP2P, FP2PUsed, FP2PConnected && FP2P.Live(now)),
          Row(TDelaySource::JmaList, FJma, true, FJma.Live(now))};
}
