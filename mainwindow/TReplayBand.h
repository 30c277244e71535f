#pragma once

#include "KelvorTypes.h"

#include <QLabel>

#include <optional>

// What a replay (a recorded episode, or a past warning of the catalogue) shows
// now: the recorded time of the document on the map and the replay's speed.
struct TReplayStatus {
  TDateTime RecordedTime = 0;
  double Speed = 1.0;
};

// The band across the foot of the map while a replay runs, so that replayed
// data is never taken for live: "再生中 2024/01/01 16:10:09 の記録 ×2".
class TReplayBand : public QLabel {
  Q_OBJECT

 public:
  explicit TReplayBand(QWidget* parent);

  static QString Text(const TReplayStatus& status);
  // Shows the band for a running replay, hides it without one.
  void Show(const std::optional<TReplayStatus>& status);
  // Lays the band across a map of `width`, its foot at `bottom`.
  void Place(int width, int bottom);
};
