#pragma once

#include "TOptionsItemList.h"

// Section "Notification", page "通知".
// Push messages: where and how the first report of an episode is sent. ServerKey
// is a secret: it is stored in the file (kept readable by its owner only) and
// never written to a log.
class TOptionsNotification : public TOptionsItemList {
 public:
  TOptionsNotification(TIniDocument* ini, TOptionsEditorHost* parent, TOptionsChangeEvent onChange);

  QString PackageName() const { return ValueText(0); }
  void SetPackageName(const QString& v) { SetValueText(0, v); }
  QString Topic() const { return ValueText(1); }
  void SetTopic(const QString& v) { SetValueText(1, v); }
  bool ReceiveEnabled() const { return ValueBool(3); }
  void SetReceiveEnabled(bool v) { SetValueBool(3, v); }
  QString DeviceToken() const { return ValueText(4); }
  void SetDeviceToken(const QString& v) { SetValueText(4, v); }
  bool SendEnabled() const { return ValueBool(6); }
  void SetSendEnabled(bool v) { SetValueBool(6, v); }
  bool ToTopic() const { return ValueBool(7); }
  void SetToTopic(bool v) { SetValueBool(7, v); }
  QString ToDeviceToken() const { return ValueText(8); }
  void SetToDeviceToken(const QString& v) { SetValueText(8, v); }
  QString SendUrl() const { return ValueText(9); }
  void SetSendUrl(const QString& v) { SetValueText(9, v); }
  QString ServerKey() const { return ValueText(10); }
  void SetServerKey(const QString& v) { SetValueText(10, v); }
  QString SenderID() const { return ValueText(11); }
  void SetSenderID(const QString& v) { SetValueText(11, v); }
  QString Title() const { return ValueText(12); }
  void SetTitle(const QString& v) { SetValueText(12, v); }
  QString Body() const { return ValueText(13); }
  void SetBody(const QString& v) { SetValueText(13, v); }
  int32_t Priority() const { return ValueInt(14); }
  void SetPriority(int32_t v) { SetValueInt(14, v); }
  int32_t TimeToLive() const { return ValueInt(15); }
  void SetTimeToLive(int32_t v) { SetValueInt(15, v); }
  int32_t Sound() const { return ValueInt(16); }
  void SetSound(int32_t v) { SetValueInt(16, v); }
  int32_t Badge() const { return ValueInt(17); }
  void SetBadge(int32_t v) { SetValueInt(17, v); }

  // The texts a push message carries for the list entries.
  QString PriorityStr() const;  // "normal", "high", or empty for any other index
  QString SoundFile() const;    // the entry's file name; "default" for an unknown index
  QString BadgeStr() const;     // the index in decimal
};
