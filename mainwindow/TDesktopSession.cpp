/*
 * Sends two D-Bus calls to the desktop: one that counts as user activity and one that shows a
 * notification. Both go out through FBus without blocking, and LogWhenItFails picks up the reply
 * later to log an error. The connection is either opened here under its own name and closed by the
 * destructor, or handed in and left open.
 */
#include "TDesktopSession.h"

#include "TLog.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {

// The watcher lives on the heap because the reply comes after the caller has returned. It frees
// itself through deleteLater, as it is still emitting its own signal at that point.
void LogWhenItFails(const QDBusPendingCall& call, const QString& what) {
  auto* watcher = new QDBusPendingCallWatcher(call);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [watcher, what] {
    if (watcher->isError()) AddLogText(ltInfo, what + QStringLiteral(": ") + watcher->error().message());
    watcher->deleteLater();
  });
}

// libdbus keeps the session bus's address it read first for the whole process:
// the environment's address is read here, and only without one is the
// library's own guess (the runtime folder's bus) taken.
QDBusConnection ConnectSessionBus(const QString& name) {
  const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
  return address.isEmpty() ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, name)
                           : QDBusConnection::connectToBus(address, name);
}

}  // namespace

// FOwnConnection is declared before FBus, so the name exists when ConnectSessionBus uses it.
TFreedesktopSession::TFreedesktopSession()
    // Named after the object: no two live sessions share a connection.
    : FOwnConnection(QStringLiteral("kelvor-session-%1").arg(quintptr(this), 0, 16)),
      FBus(ConnectSessionBus(FOwnConnection)) {}

TFreedesktopSession::TFreedesktopSession(const QDBusConnection& bus) : FBus(bus) {}

TFreedesktopSession::~TFreedesktopSession() {
  if (FOwnConnection.isEmpty()) return;
  // Lets go of this object's handle first: Qt keeps a named connection open as long as a
  // QDBusConnection still refers to it.
  FBus = QDBusConnection(QString());
  QDBusConnection::disconnectFromBus(FOwnConnection);
}

void TFreedesktopSession::WakeScreen() {
  if (!FBus.isConnected()) return;
  QDBusMessage m = QDBusMessage::createMethodCall(QString::fromLatin1(ScreenSaverService),
                                                  QString::fromLatin1(ScreenSaverPath),
                                                  QString::fromLatin1(ScreenSaverService),
                                                  QStringLiteral("SimulateUserActivity"));
  LogWhenItFails(FBus.asyncCall(m), QStringLiteral("Wakeup"));
}

void TFreedesktopSession::Notify(const QString& title, const QString& body) {
  if (!FBus.isConnected()) return;
  QDBusMessage m = QDBusMessage::createMethodCall(QString::fromLatin1(NotificationsService),
                                                  QString::fromLatin1(NotificationsPath),
                                                  QString::fromLatin1(NotificationsService), QStringLiteral("Notify"));
  QVariantMap hints;
  // The uchar makes this a D-Bus byte, the type the hint is defined with; a plain int would travel
  // as another type.
  hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(2)));  // critical: stays until seen
  hints.insert(QStringLiteral("category"), QStringLiteral("im.received"));
  // Order and types must match the Notify call: application name, id to replace, icon, title,
  // body, actions, hints, timeout. A timeout of -1 leaves the choice to the notification server.
  m << QStringLiteral("Kelvor") << FLastNotification << QString() << title << body << QStringList() << hints
    << qint32(-1);
  LogWhenItFails(FBus.asyncCall(m), QStringLiteral("Desktop notification"));
}
