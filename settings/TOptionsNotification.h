#pragma once

#include "NetSettings.h"
#include "TOptionsItemList.h"

// Section "Notification", page "通知".
// Push messages: where and how the first report of an episode is sent. ServerKey
// is a secret: it is stored in the file (kept readable by its owner only) and
// never written to a log.
class TOptionsNotification : public TOptionsItemList {
 public:
  TOptionsNotification(TIniDocument* ini, TOptionsEditorHost* parent, TOptionsChangeEvent onChange);

  QString PackageName() const { return ValueText("PackageName"); }
  void SetPackageName(const QString& v) { SetValueText("PackageName", v); }
  QString Topic() const { return ValueText("Topic"); }
  void SetTopic(const QString& v) { SetValueText("Topic", v); }
  bool ReceiveEnabled() const { return ValueBool("ReceiveEnabled"); }
  void SetReceiveEnabled(bool v) { SetValueBool("ReceiveEnabled", v); }
  QString DeviceToken() const { return ValueText("DeviceToken"); }
  void SetDeviceToken(const QString& v) { SetValueText("DeviceToken", v); }
  bool SendEnabled() const { return ValueBool("SendEnabled"); }
  void SetSendEnabled(bool v) { SetValueBool("SendEnabled", v); }
  bool ToTopic() const { return ValueBool("ToTopic"); }
  void SetToTopic(bool v) { SetValueBool("ToTopic", v); }
  QString ToDeviceToken() const { return ValueText("ToDeviceToken"); }
  void SetToDeviceToken(const QString& v) { SetValueText("ToDeviceToken", v); }
  QString SendUrl() const { return ValueText("SendUrl"); }
  void SetSendUrl(const QString& v) { SetValueText("SendUrl", v); }
  QString ServerKey() const { return ValueText("ServerKey"); }
  void SetServerKey(const QString& v) { SetValueText("ServerKey", v); }
  QString SenderID() const { return ValueText("SenderID"); }
  void SetSenderID(const QString& v) { SetValueText("SenderID", v); }
  QString Title() const { return ValueText("Title"); }
  void SetTitle(const QString& v) { SetValueText("Title", v); }
  QString Body() const { return ValueText("Body"); }
  void SetBody(const QString& v) { SetValueText("Body", v); }
  int32_t Priority() const { return ValueInt("Priority"); }
  void SetPriority(int32_t v) { SetValueInt("Priority", v); }
  int32_t TimeToLive() const { return ValueInt("TimeToLive"); }
  void SetTimeToLive(int32_t v) { SetValueInt("TimeToLive", v); }
  int32_t Sound() const { return ValueInt("Sound"); }
  void SetSound(int32_t v) { SetValueInt("Sound", v); }
  int32_t Badge() const { return ValueInt("Badge"); }
  void SetBadge(int32_t v) { SetValueInt("Badge", v); }

  // The texts a push message carries for the list entries.
  QString PriorityStr() const;  // "normal", "high", or empty for any other index
  QString SoundFile() const;    // the entry's file name; "default" for an unknown index
  QString BadgeStr() const;     // the index in decimal

  // What the push sender needs, copied for its thread.
  TFcmSettings Fcm() const;
};
