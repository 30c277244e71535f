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
  TNetSettings Net{.TimeOutMs = 8000};  // the feed's own, shorter time-out
  int AccessDelayMs = 2000;
};

// The feed settings as last applied on the user-interface thread. Fetch threads
// take a copy when their reconfigure flag is set; nobody else reads the settings.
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

 private:
  mutable std::mutex FLock;
  TFeedSettings FSettings;
  std::atomic<int> FAccessDelayMs;
};

// The URL of one feed second.
QString BuildFeedUrl(const QString& urlTemplate, TDateTime timeStamp);
