#include "TDBusTestSession.h"

uint TFakeNotifications::Notify(const QString& app, uint replaces, const QString& icon, const QString& summary,
                                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout) {
  Q_UNUSED(app) Q_UNUSED(replaces) Q_UNUSED(icon) Q_UNUSED(actions) Q_UNUSED(timeout)
  Summaries << summary;
  Bodies << body;
  LastHints = hints;
  return uint(Summaries.size());
}

TPrivateBus::TPrivateBus() {
  FDaemon.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
  if (FDaemon.waitForStarted(3000) && FDaemon.waitForReadyRead(3000))
    Address = QString::fromUtf8(FDaemon.readLine()).trimmed();
}

TPrivateBus::~TPrivateBus() {
  QDBusConnection::disconnectFromBus(QStringLiteral("kelvor-test-service"));
  QDBusConnection::disconnectFromBus(QStringLiteral("kelvor-test-client"));
  FDaemon.kill();
  FDaemon.waitForFinished(3000);
}

bool TPrivateBus::Offer(TFakeNotifications& notifications) {
  QDBusConnection service = Connect(QStringLiteral("kelvor-test-service"));
  return service.isConnected() && service.registerService(QStringLiteral("org.freedesktop.Notifications")) &&
         service.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &notifications,
                                QDBusConnection::ExportAllSlots);
}
