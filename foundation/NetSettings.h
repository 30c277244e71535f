#pragma once

#include <QString>

#include <cstdint>

// The largest body, after decompression, that each use of the HTTP client takes.
// Each is several times the largest document of its kind seen in service; a body
// beyond it is refused as a whole instead of being held in memory.
namespace TBodyCap {
inline constexpr int64_t FeedDocument = 1 << 20;  // one second of the feed: a few KB
inline constexpr int64_t JmaPage = 16 << 20;      // JMA's lists and detail documents
inline constexpr int64_t VolcanoPage = 4 << 20;   // the camera catalogue and camera pages
inline constexpr int64_t Image = 16 << 20;        // one camera image
inline constexpr int64_t SiteList = 8 << 20;      // the feed's site-list document
inline constexpr int64_t PushAnswer = 1 << 20;    // the push service's answer
inline constexpr int64_t Default = 16 << 20;
}  // namespace TBodyCap

// What an HTTP client needs from the settings, copied on the user-interface
// thread and handed to whichever thread does the request.
struct TNetSettings {
  QString UserAgent = QStringLiteral(
      "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 Safari/537.36");
  QString AcceptEncoding = QStringLiteral("gzip deflate");  // sent exactly as written
  int TimeOutMs = 20000;                                     // connection and whole-request limits
  int64_t MaxBodyBytes = TBodyCap::Default;                  // on the wire and after decompression
  QString Use = QStringLiteral("page");                      // what the body is for, named when it is refused

  // A copy for one use with its own body limit.
  TNetSettings For(const QString& use, int64_t maxBodyBytes) const {
    TNetSettings s = *this;
    s.Use = use;
    s.MaxBodyBytes = maxBodyBytes;
    return s;
  }
  bool operator==(const TNetSettings&) const = default;
};

// The push sender's settings.
struct TFcmSettings {
  QString SendUrl = QStringLiteral("https://fcm.googleapis.com/fcm/send");
  QString ServerKey;
  QString PackageName;
  int Priority = 1;    // 0 "normal", 1 "high"
  int TimeToLive = 0;  // seconds
  int Sound = 0;       // 0 "default", 1 "notification.mp3", 2 "notification2.mp3"
  int Badge = 0;
  // The topic a message without a recipient goes to; empty means "KelvorEEW".
  QString Topic = QStringLiteral("KelvorEEW");
};

// The time thread's settings.
struct TNtpSettings {
  QString Server = QStringLiteral("ntp.nict.jp");
  int Port = 123;
  bool UTCEnabled = false;
  friend bool operator==(const TNtpSettings&, const TNtpSettings&) = default;
};
