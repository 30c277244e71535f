/*
 * Turns the push-message settings into option items and hands the stored values on in the forms a
 * sender needs. The constructor passes the table to the base class, and the accessors then look
 * values up by key, so a key in the table and the string in its accessor must stay identical. List
 * settings are kept as an index into their entries. The text methods translate such an index,
 * while Fcm copies it as a number.
 */
#include "TOptionsNotification.h"

namespace {

// Section, key, kind, default, caption, hint, extra ("\n" between entries).
const char* const Definitions[] = {
    "Notification,PackageName,itString,jp.kelvor.monitor,パッケージ名,パッケージ名（PackageName）を指定します,",
    "Notification,Topic,itString,KelvorEEW,トピック,トピックを指定します,",
    "Notification,Caption,itHeader,,メッセージ受信（Androidのみ）,,",
    "Notification,ReceiveEnabled,itBoolean,1,受信,メッセージを受信するかを指定します（Androidのみ）,",
    "Notification,DeviceToken,itString,,DeviceToken,スマホのDeviceTokenを指定します,",
    "Notification,Caption,itHeader,,配信サーバ（デスクトップのみ）,,",
    "Notification,SendEnabled,itBoolean,0,配信,メッセージを配信するかを指定します,",
    "Notification,ToTopic,itBoolean,1,一斉配信,メッセージを一斉配信するかを指定します,",
    "Notification,ToDeviceToken,itString,,送信先のデバイストークン,特定スマホに送信する場合、スマホのデバイストークンを指定します,",
    "Notification,SendUrl,itString,https://fcm.googleapis.com/fcm/send,メッセージ送信URL,メッセージ送信URLを指定します,",
    "Notification,ServerKey,itString,,ServerKey,ServerKeyを指定します,",
    "Notification,SenderID,itString,,SenderID,SenderIDを指定します,",
    "Notification,Title,itString,緊急地震速報 %Time%,タイトル,メッセージに付けるタイトルを指定します,",
    "Notification,Body,itString,M%Magnitude% %Epicenter% %Depth%,本文,メッセージ本文を指定します,",
    "Notification,Priority,itStrList,1,優先度,配信優先度を指定します,normal\\nhigh",
    "Notification,TimeToLive,itInteger,0,最大生存期間,メッセージ最大生存期間（time_to_live）を指定します,",
    "Notification,Sound,itStrList,0,通知音,通知音（Sound）を指定します,default\\nnotification.mp3\\nnotification2.mp3",
    "Notification,Badge,itStrList,0,通知バッジ,通知バッジ（Badge）を指定します,なし\\n小\\n大",
};

}  // namespace

TOptionsNotification::TOptionsNotification(TIniDocument* ini, TOptionsEditorHost* parent,
                                           TOptionsChangeEvent onChange)
    : TOptionsItemList(ini, parent, std::move(onChange), QStringLiteral("通知")) {
  CreateItems(Definitions, QStringLiteral("TOptionsNotification.Create"));
}

QString TOptionsNotification::PriorityStr() const {
  // The cases are positions in the Priority row's list, so reordering that row means changing them
  // too. The default, 1, gives "high".
  switch (Priority()) {
    case 0: return QStringLiteral("normal");
    case 1: return QStringLiteral("high");
    default: return QString();
  }
}

QString TOptionsNotification::SoundFile() const {
  // Index 0 needs no case because the list's first entry is "default" itself. An added sound needs
  // a list entry and a case here, or it is reported as "default".
  switch (Sound()) {
    case 1: return QStringLiteral("notification.mp3");
    case 2: return QStringLiteral("notification2.mp3");
    default: return QStringLiteral("default");
  }
}

QString TOptionsNotification::BadgeStr() const { return QString::number(Badge()); }

TFcmSettings TOptionsNotification::Fcm() const {
  // Priority, Sound and Badge go out as indices: the default priority is copied as 1, not as
  // "high".
  TFcmSettings s;
  s.SendUrl = SendUrl();
  s.ServerKey = ServerKey();
  s.PackageName = PackageName();
  s.Priority = Priority();
  s.TimeToLive = TimeToLive();
  s.Sound = Sound();
  s.Badge = Badge();
  s.Topic = Topic();
  return s;
}
