#pragma once

#include <QColor>
#include <QString>

// What the tray icon says at a glance: the monitor's state, read once a second.
struct TTrayInputs {
  bool Monitoring = false;
  bool FeedStopped = false;
  bool EEWMode = false;
  bool Drill = false;  // the warning in force is a training report
  bool Replay = false;  // a recording or a past warning is being replayed
};

enum TTrayState { tsIdle, tsMonitoring, tsFeedStopped, tsEEW, tsDrill };

class TTrayModel {
 public:
  // A warning outranks the feed's state: it is what the user must see. A
  // replay is a drill from its first second to its last, warning or not; only a
  // real warning outranks it.
  static TTrayState State(const TTrayInputs& in);
  static QString ToolTip(TTrayState state);
  // The colour of the state mark on the program's icon.
  static QColor MarkColor(TTrayState state);
};
