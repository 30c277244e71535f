/*
 * Checks the two ways an alert gets out of the program: by sound, and over the session bus. The
 * sound test reads the built-in WAV files byte by byte and then has Qt Multimedia load them
 * through TSoundEffectPlayer. The bus tests start a private D-Bus daemon, put fake desktop
 * services on it and let TFreedesktopSession call them, so the user's real desktop is not
 * involved; they are skipped where no daemon can be started. A fake must be on the bus before the
 * session calls it, and results are waited for because they arrive through the event loop.
 */
#include "TAlertSound.h"
#include "TDBusTestSession.h"
#include "TDesktopSession.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QObject>
#include <QProcess>
#include <QSoundEffect>
#include <QVariantMap>
#include <QtEndian>

#include <cmath>

namespace {

TEST(AlertSoundTest, TheGeneratedSoundsAreBuiltInAndDecode) {
  for (const TEEWSound sound : {TEEWSound::NewWarning, TEEWSound::OverIntensity, TEEWSound::SWaveArrival}) {
    const QString name = TAlertPlayer::ResourceName(sound);
    QFile file(QStringLiteral(":/kelvor/") + name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    const QByteArray wav = file.readAll();
    // 16-bit mono PCM, short, and not silent.
    ASSERT_GT(wav.size(), 44);
    EXPECT_EQ(wav.left(4), QByteArray("RIFF"));
    EXPECT_EQ(wav.mid(8, 8), QByteArray("WAVEfmt "));
    // Offsets of the usual 44-byte WAV header: the format code at 20, where 1 means PCM, the
    // sample rate at 24 and the bits per sample at 34. All are little-endian, whatever the machine
    // is.
    EXPECT_EQ(qFromLittleEndian<quint16>(wav.constData() + 20), 1);
    EXPECT_EQ(qFromLittleEndian<quint16>(wav.constData() + 34), 16);
    const quint32 rate = qFromLittleEndian<quint32>(wav.constData() + 24);
    // Two bytes per sample and one channel: at 44,100 Hz, for example, 88,200 bytes of data last
    // one second. A stereo file would come out at twice its real length.
    const double seconds = double(wav.size() - 44) / 2.0 / rate;
    EXPECT_GT(seconds, 0.3) << name.toStdString();
    EXPECT_LT(seconds, 2.0) << name.toStdString();
    int peak = 0;
    // The condition i + 1 keeps the two-byte read inside the data if the length is odd. Widening
    // to int first lets abs handle -32768.
    for (qsizetype i = 44; i + 1 < wav.size(); i += 2)
      peak = std::max(peak, std::abs(int(qFromLittleEndian<qint16>(wav.constData() + i))));
    // About 30 percent of the full scale of 32767, so a file that is nearly silent fails as well.
    EXPECT_GT(peak, 10000) << name.toStdString();
  }
  // And Qt Multimedia reads them, from the first sound asked for on; nothing of it is made before.
  TSoundEffectPlayer player;
  for (const TEEWSound sound : {TEEWSound::NewWarning, TEEWSound::OverIntensity, TEEWSound::SWaveArrival})
    EXPECT_EQ(player.Effect(sound), nullptr);
  // Playing one sound makes the effects for all three, as the loop below expects.
  player.Play(TEEWSound::OverIntensity);
  for (const TEEWSound sound : {TEEWSound::NewWarning, TEEWSound::OverIntensity, TEEWSound::SWaveArrival}) {
    QSoundEffect* effect = player.Effect(sound);
    ASSERT_NE(effect, nullptr);
    // Loading runs in the background. The wait also ends on an error, which the next check then
    // reports.
    EXPECT_TRUE(WaitUntil([&] { return effect->status() != QSoundEffect::Loading && effect->status() != QSoundEffect::Null; }));
    EXPECT_EQ(effect->status(), QSoundEffect::Ready) << TAlertPlayer::ResourceName(sound).toStdString();
  }
}

TEST(DesktopSessionTest, NotificationsAndWakeUpsReachTheSessionBus) {
  TPrivateBus bus;
  if (bus.Address.isEmpty()) GTEST_SKIP() << "no dbus-daemon";
  // The fakes and the session use separate connections, so the calls really pass through the bus.
  QDBusConnection service = bus.Connect(QStringLiteral("kelvor-test-service"));
  ASSERT_TRUE(service.isConnected());
  TFakeNotifications notifications;
  TFakeScreenSaver screenSaver;
  ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.Notifications")));
  ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
  // Path and service name have to be the ones the desktop standards give, as the session looks for
  // them there. ExportAllSlots makes the fakes' slots callable.
  ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &notifications,
                                     QDBusConnection::ExportAllSlots));
  ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &screenSaver,
                                     QDBusConnection::ExportAllSlots));

  TFreedesktopSession session(bus.Connect(QStringLiteral("kelvor-test-client")));
  session.Notify(QStringLiteral("緊急地震速報（予報）"), QStringLiteral("石川県能登地方 M7.0 最大震度5弱"));
  session.WakeScreen();
  EXPECT_TRUE(WaitUntil([&] { return notifications.Summaries.size() == 1 && screenSaver.Activity == 1; }));
  EXPECT_EQ(notifications.Summaries.value(0), QStringLiteral("緊急地震速報（予報）"));
  EXPECT_EQ(notifications.Bodies.value(0), QStringLiteral("石川県能登地方 M7.0 最大震度5弱"));
  // Urgency 2 is "critical" in the desktop notification standard.
  EXPECT_EQ(notifications.LastHints.value(QStringLiteral("urgency")).toInt(), 2);
}

// A session made later reaches the bus the environment names by then, though
// an earlier one of the same process was made for another.
TEST(DesktopSessionTest, EachSessionReachesTheBusTheEnvironmentNamesWhenItIsMade) {
  const QByteArray before = qgetenv("DBUS_SESSION_BUS_ADDRESS");
  for (int round = 0; round < 2; ++round) {
    // The bus lives for one round only, so a session that kept using the first round's connection
    // could not reach the second fake.
    TPrivateBus bus;
    if (bus.Address.isEmpty()) GTEST_SKIP() << "no dbus-daemon";
    TFakeNotifications notifications;
    ASSERT_TRUE(bus.Offer(notifications));
    // Has to be set before the session is made, as that is when the address counts.
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.Address.toUtf8());
    TFreedesktopSession session;
    session.Notify(QStringLiteral("緊急地震速報（警報）"), QString::number(round));
    // The body carries the round number, and the list must hold exactly that one entry.
    EXPECT_TRUE(WaitUntil([&] { return notifications.Bodies == QStringList{QString::number(round)}; }))
        << "round " << round;
  }
  qputenv("DBUS_SESSION_BUS_ADDRESS", before);
}

}  // namespace

