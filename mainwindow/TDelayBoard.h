#pragma once

#include "KelvorTypes.h"
#include "TSourceDelay.h"

#include <QString>

#include <optional>
#include <vector>

// The sources whose delays are shown.
enum class TDelaySource { Feed, P2P, JmaList };

// One source as the status view shows it.
struct TDelayRow {
  TDelaySource Source = TDelaySource::Feed;
  QString Name;
  std::optional<double> LastSec;
  std::optional<double> MedianSec;
  bool Used = true;   // the user takes this source at all
  bool Live = false;  // heard from within its allowed silence
  // "受信中", "受信停止 hh:nn:ss" (silent since then), "未受信" (never heard) or "使用しない".
  QString State;
  friend bool operator==(const TDelayRow&, const TDelayRow&) = default;
};

// How late each source's items reach the program: the strong-motion feed (each
// document's second against its arrival), P2P地震情報 (each pushed message's issue
// time against its arrival) and JMA's list (the newest report a refresh shows for the
// first time against that moment). A source that falls silent is flagged as the
// stale feed is: "受信停止" and the time it was last heard. No window, no clock: the
// caller says what arrived when and asks for the rows at a time of its choosing.
class TDelayBoard {
 public:
  // `startedAt`: a report JMA's list shows that was issued before this says nothing
  // about its delay (the first refresh brings days of old reports).
  explicit TDelayBoard(TDateTime startedAt);

  void FeedDocument(TDateTime second, TDateTime arrived);
  // A message of the relay. One from its history was not pushed as issued: it counts
  // as hearing from the relay, not as a delay.
  void P2PMessage(TDateTime issued, TDateTime arrived, bool fromHistory);
  void P2PHeard(TDateTime at);
  // Whether the relay's WebSocket is open: a lost connection is silence at once.
  void SetP2PConnected(bool connected) { FP2PConnected = connected; }
  void SetP2PUsed(bool used) { FP2PUsed = used; }
  // A refresh of JMA's list read it at `at`; `newestShown` the report time of the
  // newest report it showed for the first time (0: none).
  void JmaListRefreshed(TDateTime newestShown, TDateTime at);
  // The list's refresh interval in seconds: silent after two missed refreshes. 0: it is
  // refreshed only by hand, and never counts as silent once read.
  // How often JMA's list refreshes by itself (0: only by hand, then never counted silent).
  void SetJmaListInterval(int seconds);

  // The three rows at `now`; `feedStopped` is the monitor's own stale flag, which
  // decides for the feed.
  std::vector<TDelayRow> Rows(TDateTime now, bool feedStopped) const;
  const TSourceDelay& Delay(TDelaySource source) const;

  // The relay is pinged every 15 s and taken for dead after 45 s without an answer.
  static constexpr double P2PSilentAfterSec = 45.0;

 private:
  TDelayRow Row(TDelaySource source, const TSourceDelay& delay, bool used, bool live) const;

  TDateTime FStartedAt;
  TSourceDelay FFeed;
  TSourceDelay FP2P;
  TSourceDelay FJma;
  bool FP2PUsed = true;
  bool FP2PConnected = true;
  static constexpr int DefaultJmaIntervalSec = 180;
  TDateTime FJmaNewest = 0;
};
