#pragma once

#include "KelvorTypes.h"
#include "NetSettings.h"
#include "SharedRecords.h"

#include <QString>

// Everything a push message needs from the settings: whether to send, to whom,
// the title and body templates and the sender's connection.
struct TPushSettings {
  bool SendEnabled = false;
  bool ToTopic = true;
  QString ToDeviceToken;
  QString Title = QStringLiteral("緊急地震速報 %Time%");
  QString Body = QStringLiteral("M%Magnitude% %Epicenter% %Depth%");
  TFcmSettings Fcm;  // carries the server key
  TNetSettings Net;  // the push sender's connection

  // The device token when one is chosen and given, else empty: the topic.
  QString Recipient() const { return !ToTopic && !ToDeviceToken.isEmpty() ? ToDeviceToken : QString(); }
};

// One push message as it leaves the machine.
struct TPushMessage {
  QString Title;
  QString Body;
  QString Data;  // the message's data part; the warning sends none
  friend bool operator==(const TPushMessage&, const TPushMessage&) = default;
};

// Fills the templates for a report at `now`: "%Time%" in the title becomes
// hh:nn:ss, "%Magnitude%", "%Epicenter%" and "%Depth%" in the body the
// report's magnitude text, epicentre name and depth as received. Each
// placeholder is matched in any letter case, its first occurrence only. The
// test send of the settings page uses this too, so it shows what a real one shows.
TPushMessage BuildPushMessage(const QString& titleTemplate, const QString& bodyTemplate, const TEEWRec& report,
                              TDateTime now);
