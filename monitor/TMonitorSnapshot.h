#pragma once

#include "NetSettings.h"
#include "PushMessage.h"
#include "TFeedConfig.h"

#include <QString>

#include <cstdint>

class TOptions;

// One of the two wave-front circles.
struct TWaveCircleSettings {
  bool Visible = true;
  uint32_t Color = 0xFF0000FFu;  // AARRGGBB
  bool Fill = false;
  int FillStart = 96;  // opacity byte at the circle
  int FillEnd = 0;     // opacity byte at the centre
  friend bool operator==(const TWaveCircleSettings&, const TWaveCircleSettings&) = default;
};

// What the monitor's drawing reads from the settings. A default-constructed
// value is the catalogue's defaults.
struct TRenderSettings {
  int SpotSize = 16;      // site-mark size in pixels (4, 8 or 16)
  int NoBlueSpot = 7;     // sites below this intensity code are not drawn
  bool ShindoIcon = true;
  int ShindoIconMin = 1;
  bool ShindoPanel = true;
  int ShindoPanelMin = 1;
  TWaveCircleSettings PWave{};
  TWaveCircleSettings SWave{.Color = 0xFFFF0000u};
  bool DrawOnMap = true;  // the user's marker
  int MarkerType = 1;     // 0 "TypeA" pin, 1 "TypeB" house
  friend bool operator==(const TRenderSettings&, const TRenderSettings&) = default;
};

// How long EEW mode lasts and how late a report may come, in seconds.
struct TEEWTimings {
  int AfterEachReport = 60;        // after an event's latest new report
  int AfterLastReport = 30;        // after its final (or cancelling) report
  int AfterSWaveReached = 30;      // after its S wave reached the user
  int AfterLastUpdate = 200;       // without any feed document
  int AcceptableReportDelay = 30;  // a report older than this on arrival is not new
  friend bool operator==(const TEEWTimings&, const TEEWTimings&) = default;
};

// Everything the monitor cycle reads from the settings, copied on the
// user-interface thread. A default-constructed value is the catalogue's
// defaults (the feed and push network settings keep their own defaults).
struct TMonitorSnapshot {
  TRenderSettings Render;

  bool EstShindoEnabled = false;
  bool CountDownEnabled = true;
  bool Screenshot = false;
  bool AddToLog = false;

  TEEWTimings Timings;
  float SoundOverInt = 0.0f;  // estimate at the user from which the intensity sound plays
  bool MoveAndZoomMap = true;
  bool Wakeup = true;
  bool StayOnTop = true;
  bool DesktopNotification = true;
  bool TrainingAlarm = false;  // sounds, wake-up and notifications for training too
  bool RecordEpisodes = true;  // keep each real episode's documents in the Records folder
  int RecordsMaxMB = 200;      // that folder's size cap

  TPushSettings Push;

  int IndexCategory = 0;  // 0..2
  int IndexItem = 0;      // 0..7

  int HTTPThreadCount = 4;
  TFeedSettings Feed;

  static TMonitorSnapshot FromOptions(const TOptions& options);
  // Site-mark size in pixels of a "SpotSize" choice (小, 中, 大).
  static int SpotSizePixels(int choice);
};
