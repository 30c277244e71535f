/*
 * Sends screen wake-ups and notifications as asynchronous D-Bus calls. Each request returns at
 * once without a connection; otherwise the pending call goes to a shared helper that logs a failed
 * reply.
 */
#include "TDesktopSession.h"

#include "TLog.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {

void LogWhenItFails(const QDBusPendingCall& call, const QString& what) {
  // The watcher has no parent and must outlive this function, so it frees itself once finished. It
  // uses deleteLater because it is still emitting its signal at that point.
  auto* watcher = new QDBusPendingCallWatcher(call);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [watcher, what] {
    if (watcher->isError()) AddLogText(ltInfo, what + QStringLiteral(": ") + watcher->error().message());
    watcher->deleteLater();
  });
}

}  // namespace

TFreedesktopSession::TFreedesktopSession(const QDBusConnection& bus) : FBus(bus) {}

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
  // The urgency hint has to travel as a byte, hence the uchar; a plain int would go out as a
  // different D-Bus type.
  hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(2)));  // critical: stays until seen
  hints.insert(QStringLiteral("category"), QStringLiteral("im.received"));
  // Order and integer widths must match the Notify signature: application, id to replace, icon,
  // summary, body, actions, hints, timeout. A timeout of -1 leaves the duration to the
  // notification server.
  m << QStringLiteral("Kelvor") << FLastNotification << QString() << title << body << QStringList() << hints
    << qint32(-1);
  LogWhenItFails(FBus.asyncCall(m), QStringLiteral("Desktop notification"));
}
