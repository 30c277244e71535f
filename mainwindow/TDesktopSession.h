#pragma once

#include <QDBusConnection>
#include <QString>

// What EEW mode asks of the desktop session beyond the window: wake the screen
// and show a notification.
class TDesktopSession {
 public:
  virtual ~TDesktopSession() = default;
  // Ends screen blanking and the screen saver, as user activity would.
  virtual void WakeScreen() = 0;
  virtual void Notify(const QString& title, const QString& body) = 0;
};

// The freedesktop.org interfaces on the session bus: org.freedesktop.ScreenSaver
// (SimulateUserActivity) and org.freedesktop.Notifications (Notify). Calls do
// not wait for an answer, so a missing service never holds up the monitor; a
// failure is logged once per kind.
class TFreedesktopSession : public TDesktopSession {
 public:
  // The session bus the environment names now, on a connection of its own
  // (Qt's shared one stays with whatever bus the process first asked for).
  TFreedesktopSession();
  explicit TFreedesktopSession(const QDBusConnection& bus);
  ~TFreedesktopSession() override;
  TFreedesktopSession(const TFreedesktopSession&) = delete;
  TFreedesktopSession& operator=(const TFreedesktopSession&) = delete;
  void WakeScreen() override;
  void Notify(const QString& title, const QString& body) override;

  static constexpr const char* NotificationsService = "org.freedesktop.Notifications";
  static constexpr const char* NotificationsPath = "/org/freedesktop/Notifications";
  static constexpr const char* ScreenSaverService = "org.freedesktop.ScreenSaver";
  static constexpr const char* ScreenSaverPath = "/org/freedesktop/ScreenSaver";

 private:
  QString FOwnConnection;  // the name of the connection it made; empty when given one
  QDBusConnection FBus;
  quint32 FLastNotification = 0;
};
