#pragma once

#include "KelvorTypes.h"
#include "NetSettings.h"

#include <QString>

#include <atomic>
#include <mutex>

// What the feed threads need from the settings.
struct TFeedSettings {
  // "(date)" becomes yyyymmdd and "(datetime)" yyyymmddhhnnss of the second asked for.
  QString YahooURL =
      QStringLiteral("https://weather-kyoshin.west.edge.storage-yahoo.jp/RealTimeData/(date)/(datetime).json");
  // The feed's own, shorter time-out and its small documents.
  TNetSettings Net{.TimeOutMs = 8000, .MaxBodyBytes = TBodyCap::FeedDocument, .Use = QStringLiteral("feed document")};
  int AccessDelayMs = 2000;
};

// The newest feed second handed to the monitor. The fetch threads share it so
// that an answer arriving late never replaces a newer second on the screen.
// A clock set back starts a new epoch: what was asked before it belongs to the
// old clock, and its answers, however late, can no longer claim a second.
class TFeedTimeline {
 public:
  // Whether `second` is newer than every second handed over so far.
  bool IsNew(TDateTime second) const;
  // Takes `second`, asked for in `epoch`, as handed over; false (and nothing
  // changes) when it is not new or was asked for before the clock was set back.
  bool Claim(TDateTime second, int64_t epoch);
  // After the clock was set back the seconds from `second` on count as new
  // again, and a new epoch begins.
  void RewindTo(TDateTime second);
  int64_t Epoch() const;

 private:
  mutable std::mutex FLock;
  int64_t FNewestMs = 0;
  int64_t FEpoch = 0;
};

// What the feed's scheduler and fetch threads share: the feed settings as last
// applied on the user-interface thread (fetch threads take a copy when their
// reconfigure flag is set; nobody else reads the settings) and the timeline.
class TFeedConfig {
 public:
  explicit TFeedConfig(const TFeedSettings& settings = {}) : FSettings(settings), FAccessDelayMs(settings.AccessDelayMs) {}

  void Set(const TFeedSettings& settings) {
    std::lock_guard lock(FLock);
    FSettings = settings;
    FAccessDelayMs = settings.AccessDelayMs;
  }
  TFeedSettings Get() const {
    std::lock_guard lock(FLock);
    return FSettings;
  }
  int AccessDelayMs() const { return FAccessDelayMs; }

  TFeedTimeline Timeline;

 private:
  mutable std::mutex FLock;
  TFeedSettings FSettings;
  std::atomic<int> FAccessDelayMs;
};

// A request that many seconds behind the one the scheduler would ask for now is
// not worth fetching; so many requests waiting mean every fetch thread hangs.
inline constexpr int kMaxRequestLagSeconds = 3;
inline constexpr int kMaxQueuedRequests = 4;

// The URL of one feed second.
QString BuildFeedUrl(const QString& urlTemplate, TDateTime timeStamp);
