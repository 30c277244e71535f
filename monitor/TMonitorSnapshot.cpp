/*
 * Turns the program's options into one plain value that the monitor cycle and its drawing can read
 * without going back to the options object. FromOptions starts from a default-constructed snapshot
 * and overwrites it group by group, using the helpers above it for the values that need a
 * conversion or a regrouping.
 */
#include "TMonitorSnapshot.h"

#include "PushSettings.h"
#include "TOptions.h"

// Any choice other than 0 or 1, negative ones included, gives 16, which is also the default of
// TRenderSettings::SpotSize.
int TMonitorSnapshot::SpotSizePixels(int choice) {
  switch (choice) {
    case 0:
      return 4;
    case 1:
      return 8;
    default:
      return 16;
  }
}

namespace {

// The values fill TWaveCircleSettings by position, so their order must follow its fields; two
// swapped flags or opacities would still compile.
TWaveCircleSettings PWaveOf(const TOptionsEEW& eew) {
  return {eew.PWaveVisible(), eew.PWaveColor(), eew.PWaveFill(), eew.PWaveFillStart(), eew.PWaveFillEnd()};
}

TWaveCircleSettings SWaveOf(const TOptionsEEW& eew) {
  return {eew.SWaveVisible(), eew.SWaveColor(), eew.SWaveFill(), eew.SWaveFillStart(), eew.SWaveFillEnd()};
}

}  // namespace

TMonitorSnapshot TMonitorSnapshot::FromOptions(const TOptions& options) {
  TMonitorSnapshot s;
  const TOptionsKyoshinBasic& basic = options.KyoshinBasic();
  const TOptionsEEW& eew = options.EEW();
  // A reference into `s`, so what is set through `r` is already part of the returned snapshot.
  TRenderSettings& r = s.Render;
  r.SpotSize = SpotSizePixels(basic.SpotSize());
  r.NoBlueSpot = basic.NoBlueSpot();
  r.ShindoIcon = basic.ShindoIcon();
  r.ShindoIconMin = basic.ShindoIconMin();
  r.ShindoPanel = basic.ShindoPanel();
  r.ShindoPanelMin = basic.ShindoPanelMin();
  r.PWave = PWaveOf(eew);
  r.SWave = SWaveOf(eew);
  r.DrawOnMap = options.Location().DrawOnMap();
  r.MarkerType = options.Location().MarkerType();

  s.EstShindoEnabled = options.InfoPanel().EstShindoEnabled();
  s.CountDownEnabled = options.InfoPanel().CountDownEnabled();
  s.Screenshot = eew.Screenshot();
  s.AddToLog = eew.AddToLog();
  s.Timings.AfterEachReport = eew.AfterEachReport();
  s.Timings.AfterLastReport = eew.AfterLastReport();
  s.Timings.AfterSWaveReached = eew.AfterSWaveReached();
  s.Timings.AfterLastUpdate = eew.AfterLastUpdate();
  s.Timings.AcceptableReportDelay = eew.AcceptableReportDelay();
  s.SoundOverInt = eew.SoundOverInt();
  s.MoveAndZoomMap = eew.MoveAndZoomMap();
  s.Wakeup = eew.Wakeup();
  s.StayOnTop = eew.StayOnTop();
  s.DesktopNotification = eew.DesktopNotification();
  s.TrainingAlarm = eew.TrainingAlarm();
  s.RecordEpisodes = eew.RecordEpisodes();
  s.RecordsMaxMB = eew.RecordsMaxMB();

  s.Push = PushSettingsOf(options);
  const TOptionsNetAccess& net = options.NetAccess();

  s.IndexCategory = options.NonUI().LastKyoshinIndexCategory();
  s.IndexItem = options.NonUI().LastKyoshinIndexItem();

  s.HTTPThreadCount = net.HTTPThreadCount();
  s.Feed.YahooURL = net.YahooURL();
  // The right side reads Use and MaxBodyBytes from the default feed settings before the assignment
  // replaces them, so nothing may overwrite Feed.Net earlier.
  s.Feed.Net = net.FeedNet().For(s.Feed.Net.Use, s.Feed.Net.MaxBodyBytes);
  s.Feed.AccessDelayMs = basic.AccessDelay();
  return s;
}
