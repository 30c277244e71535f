#pragma once

#include <QColor>
#include <QString>

// What the tray icon says at a glance: the monitor's state, read once a second.
struct TTrayInputs {
  bool Monitoring = false;
  bool FeedStopped = false;
  bool EEWMode = false;
  bool Drill = false;  // the warning in force is a training report
};

enum TTrayState { tsIdle, tsMonitoring, tsFeedStopped, tsEEW, tsDrill };

class TTrayModel {
 public:
  // A warning outranks the feed's state: it is what the user must see.
  static TTrayState State(const TTrayInputs& in);
  static QString ToolTip(TTrayState state);
  // The colour of the state mark on the program's icon.
  static QColor MarkColor(TTrayState state);
};
