#pragma once

#include <QString>

// What an HTTP client needs from the settings, copied on the user-interface
// thread and handed to whichever thread does the request.
struct TNetSettings {
  QString UserAgent = QStringLiteral(
      "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 Safari/537.36");
  QString AcceptEncoding = QStringLiteral("gzip deflate");  // sent exactly as written
  int TimeOutMs = 20000;                                     // connection and whole-request limits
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
};

// The time thread's settings.
struct TNtpSettings {
  QString Server = QStringLiteral("ntp.nict.jp");
  int Port = 123;
  bool UTCEnabled = false;
};
