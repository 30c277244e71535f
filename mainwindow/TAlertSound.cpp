/*
 * Plays one of three alert sounds through Qt Multimedia. The first Play creates and loads the
 * whole set, and later calls reuse it.
 */
#include "TAlertSound.h"

#include "TLog.h"

#include <QSoundEffect>
#include <QUrl>

#include <exception>

QString TAlertPlayer::ResourceName(TEEWSound sound) {
  switch (sound) {
    case TEEWSound::NewWarning:
      return QStringLiteral("EEWNew");
    case TEEWSound::OverIntensity:
      return QStringLiteral("EEWOverInt");
    case TEEWSound::SWaveArrival:
      return QStringLiteral("EEWArrival");
  }
  return {};
}

TSoundEffectPlayer::TSoundEffectPlayer() = default;

// Defined here because destroying the unique_ptr elements needs the full QSoundEffect type, which
// the header only declares.
TSoundEffectPlayer::~TSoundEffectPlayer() = default;

void TSoundEffectPlayer::Play(TEEWSound sound) {
  try {
    if (!FEffects[0]) {
      for (const TEEWSound each : {TEEWSound::NewWarning, TEEWSound::OverIntensity, TEEWSound::SWaveArrival}) {
        auto effect = std::make_unique<QSoundEffect>();
        effect->setSource(QUrl(QStringLiteral("qrc:/kelvor/") + ResourceName(each)));
        effect->setVolume(1.0f);
        FEffects[size_t(each)] = std::move(effect);
      }
    }
    // The requested effect is stopped too if it is playing, so a repeated alert restarts from its
    // beginning.
    for (const auto& effect : FEffects)
      if (effect->isPlaying()) effect->stop();
    QSoundEffect* effect = FEffects[size_t(sound)].get();
    // Only Error is turned away; an effect still loading goes on to play().
    if (effect->status() == QSoundEffect::Error) {
      AddLogText(ltInfo, QStringLiteral("Sound: cannot play ") + ResourceName(sound));
      return;
    }
    effect->play();
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TSoundEffectPlayer.Play"), e);
  }
}
