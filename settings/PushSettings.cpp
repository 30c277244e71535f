/*
 * Gathers the notification options and the network settings into one TPushSettings, read at the
 * moment of the call.
 */
#include "PushSettings.h"

#include "TOptions.h"

TPushSettings PushSettingsOf(const TOptions& options) {
  const TOptionsNotification& n = options.Notification();
  TPushSettings s;
  s.SendEnabled = n.SendEnabled();
  s.ToTopic = n.ToTopic();
  s.ToDeviceToken = n.ToDeviceToken();
  s.Title = n.Title();
  s.Body = n.Body();
  s.Fcm = n.Fcm();
  s.Net = options.NetAccess().Net();
  return s;
}
