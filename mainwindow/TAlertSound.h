#pragma once

#include "TMonitorHost.h"

#include <QString>

#include <array>
#include <memory>

class QSoundEffect;

// Plays the alert sounds of EEW mode. The monitor decides which sound and when
// (TKyoshinLayer with TEEWEventTracker); a player only makes it heard.
class TAlertPlayer {
 public:
  virtual ~TAlertPlayer() = default;
  virtual void Play(TEEWSound sound) = 0;

  // The built-in resource of each sound (written by kelvor_datagen sounds).
  static QString ResourceName(TEEWSound sound);
};

// The player of the desktop: Qt Multimedia's low-latency sound effects, loaded
// once, at the first sound: most runs never warn, and the audio back-end is not
// made for nothing. A sound asked for while they load plays once it is loaded.
// A sound that starts cuts off the one still playing, so the most recent alert
// is always the one heard. Without an audio device it stays silent.
class TSoundEffectPlayer : public TAlertPlayer {
 public:
  TSoundEffectPlayer();
  ~TSoundEffectPlayer() override;
  void Play(TEEWSound sound) override;
  // The effect of a sound, for checks that it loaded; null before the first sound.
  QSoundEffect* Effect(TEEWSound sound) const { return FEffects[size_t(sound)].get(); }

 private:
  std::array<std::unique_ptr<QSoundEffect>, 3> FEffects;
};
