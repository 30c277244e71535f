#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// org.freedesktop.Notifications as a desktop session offers it: it keeps what it was asked to show.
class TFakeNotifications : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  QStringList Summaries, Bodies;
  QVariantMap LastHints;

 public Q_SLOTS:
  uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary, const QString& body,
              const QStringList& actions, const QVariantMap& hints, int timeout);
};

// org.freedesktop.ScreenSaver: it counts the wake-ups.
class TFakeScreenSaver : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

 public:
  int Activity = 0;

 public Q_SLOTS:
  void SimulateUserActivity() { ++Activity; }
};

// A private dbus-daemon for one test; `Address` is empty when none could start.
class TPrivateBus {
 public:
  TPrivateBus();
  ~TPrivateBus();
  TPrivateBus(const TPrivateBus&) = delete;
  TPrivateBus& operator=(const TPrivateBus&) = delete;
  QDBusConnection Connect(const QString& name) const { return QDBusConnection::connectToBus(Address, name); }
  // Offers the notification service on this bus (under the connection name "kelvor-test-service").
  bool Offer(TFakeNotifications& notifications);
  QString Address;

 private:
  QProcess FDaemon;
};
