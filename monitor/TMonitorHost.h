#pragma once

#include "P2PMessage.h"
#include "SharedRecords.h"
#include "TTsunamiPanelState.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <optional>

// The alert sounds of EEW mode.
enum class TEEWSound {
  NewWarning,     // a new event, or its maximum intensity rose to a higher class
  OverIntensity,  // the estimate at the user reached the configured intensity
  SWaveArrival,   // the S wave reaches the user now
};

// One row of the main window's intensity list panel.
struct TShindoPanelRow {
  bool Visible = false;
  int IconIndex = 0;  // entry of the 12 intensity icons
  QString Title;      // the area's name
  QString Text;       // the area's site names, blank-separated
  friend bool operator==(const TShindoPanelRow&, const TShindoPanelRow&) = default;
};

// What the monitor needs from the main window and the pages around it. The
// monitor runs on the user-interface thread and calls these directly; the main
// window implements them, the tests record them.
class TMonitorHost {
 public:
  // The sub-page under the monitor picture.
  enum TSubPanelItem { spNone, spEEW, spJmaList };
  // The one page the monitor opens by itself. Scoped here because the main
  // window keeps the full list of its pages; it maps this value onto its own.
  enum TPageItems { piMakeSiteList };

  virtual ~TMonitorHost() = default;

  // The sub-page below the monitor (the EEW panel, the JMA list or none).
  virtual void SetSubPanel(TSubPanelItem item) = 0;
  // Whether the JMA list belongs under the monitor when no EEW is in force.
  virtual bool JmaListOnHome() const = 0;
  virtual void GotoPageOf(TPageItems page) = 0;
  // The site-list maker is to try once more for the list the feed moved to,
  // without taking the user away from the page they are on.
  virtual void RetrySiteList() {}
  // Rebuilds the Japan base map after its colours or labels were applied.
  virtual void RedrawMap() = 0;
  // Moves the panels over the picture after the view window moved.
  virtual void SetPanelPos() = 0;
  // A picture of the whole window, or nothing when it cannot be taken.
  virtual std::optional<QImage> ScreenShotForm() = 0;

  // The bitmap the map paint box shows; null before the window has made it.
  virtual QImage* MainPaintBitmap() = 0;
  // Where the monitor information panel lies on that bitmap.
  virtual QRectF KyoshinInfoPanelRect() const = 0;
  virtual void RepaintMap() = 0;

  virtual void SetKyoshinDateTime(const QString& text) = 0;
  virtual void SetKyoshinIndexStr(const QString& text) = 0;
  // The intensity scale panel, drawn once when the monitor is created.
  virtual void SetScaleImage(const QImage& image) = 0;

  // The intensity list panel: four rows, a height and whether it shows.
  virtual void SetShindoPanelRow(int row, const TShindoPanelRow& content) = 0;
  virtual void SetShindoPanelHeight(int height) = 0;
  virtual void SetShindoPanelVisible(bool visible) = 0;

  // The EEW panel's report (null: none) for the user's site (null: no value).
  virtual void SetEEWInfoPanel(const TSiteRec* site, const TEEWRec* report) = 0;
  // The areas under JMA's warning for the event the EEW panel shows (empty: none).
  virtual void SetEEWWarningAreas(const std::vector<TP2PEEWArea>& /*areas*/) {}
  // The JMA list's line about the user's site.
  virtual void SetJmaListCurrentLocation(const TSiteRec* site) = 0;

  // Shows `report` in the EEW panel without adding it to the history: for the
  // picture of a report of an event other than the leading one, and then to
  // give the panel back to the leading report.
  virtual void ShowEEWReportForShot(const TSiteRec* /*site*/, const TEEWRec& /*report*/) {}
  // A new report of an event other than the leading one, for the EEW history.
  virtual void AddEEWHistory(const TEEWRec&) {}
  // No feed document for a while: the information panel says so and names the
  // last second received (hh:nn:ss); `stopped` false when documents come again.
  virtual void SetFeedStopped(bool /*stopped*/, const QString& /*lastSecond*/) {}
  // A live feed document of `second` (the feed's own time) that came in at `arrived`
  // on the program's clock, for the delay of the feed; replays say nothing.
  virtual void FeedDocumentArrived(TDateTime /*second*/, TDateTime /*arrived*/) {}

  // The alarms of EEW mode. The monitor decides when; the window only carries them out.
  virtual void PlaySound(TEEWSound) {}
  // Wakes the screen (blanking, screen saver) and raises and restores the window.
  virtual void Wakeup() {}
  // Keeps the window above others (true) or lets it go back (false).
  virtual void SetStayOnTop(bool) {}
  // A desktop notification.
  virtual void ShowDesktopNotification(const QString& /*title*/, const QString& /*body*/) {}
  // The tsunami warnings in force, for the home page's tsunami panel (not visible: none).
  virtual void SetTsunamiPanel(const TTsunamiPanelState& /*panel*/) {}
};
