#pragma once

#include "SharedRecords.h"
#include "TFeedConfig.h"
#include "TMonitorHost.h"
#include "TMonitorRenderer.h"
#include "TMonitorSnapshot.h"

#include <QImage>
#include <QString>

#include <memory>
#include <vector>

class QTimer;
class THTTPThread;
class TRequestThread;

// The real-time monitor: owns the feed threads, the site and area lists and the
// monitor picture, and runs the program's main loop, a 100 ms timer on the
// user-interface thread that takes the newest decoded feed document, redraws the
// picture and keeps the EEW state (EEW mode, new reports, the leading report,
// the estimate and the countdown at the user's location, logs, push message and
// screenshot). Training reports come in through the EEW injection queue.
class TKyoshinLayer {
 public:
  // `baseMap` is the Japan base map; it is read at every document, so it must
  // outlive the monitor (the map layer rebuilds it in place). The current
  // location must already be filled. Without `startFeed` no fetch threads or
  // scheduler are made: documents then come only through the response queue.
  TKyoshinLayer(TMonitorHost& host, const QImage& baseMap, bool startFeed = true);
  virtual ~TKyoshinLayer();
  TKyoshinLayer(const TKyoshinLayer&) = delete;
  TKyoshinLayer& operator=(const TKyoshinLayer&) = delete;

  void Start();
  void OnTimer();
  // Takes up the newest site-list file (one just saved by the site-list maker)
  // without a restart; false when it could not be loaded.
  bool UseNewSiteList();
  // Chooses the view index and window for an epicentre (see TMonitorRenderer).
  void RecalcMapRect(TPointF epicenter);

  // The view index changed; the main window must move its panels.
  bool MapPositionChanged = false;

  // The settings the monitor works with. Taken from the settings object for every
  // processed document and applied group while there is one; without one (tests,
  // tools) they stay as set.
  const TMonitorSnapshot& Settings() const { return FSettings; }
  void SetSettings(const TMonitorSnapshot& settings);

  const QImage& Bitmap() const { return FBitmap; }
  const QImage& FrameBitmap() const { return FFrameBitmap; }
  const QImage& ScaleBitmap() const { return FScaleBitmap; }
  float DistanceBetween() const { return FDistanceBetween; }
  float EstShindo() const { return FEstShindo; }
  int ReportListCount() const { return int(FReportList.size()); }
  int HTTPThreadCount() const { return int(FHTTPThreads.size()); }
  bool TimerEnabled() const;

  // The index label shown above the monitor's time.
  static QString IndexLabel(int category, int item);

 private:
  void ResponseReceiver(TResponseRec& response);
  void ReactToAppliedGroup();
  void EnterOrLeaveEEWMode(const TKyoshinRec& document, bool& firstOfEpisode);
  void LeadingReport(TEEWRec& report, bool firstOfEpisode, TDateTime radiusTime);
  bool CheckIsNewReport(TEEWRec& report);
  void UpdateMainForm(TResponseRec& response, int i);
  void DoNotification(const QString& epicenterName, const QString& magnitude, const QString& depth);
  void SaveEEWScreenshot();
  void PruneReportList();
  void StartFeedThreads();

  // The base map in the picture's own pixel format, converted again only when
  // the map layer has rebuilt it (its cache key then changes).
  const QImage& PictureBase();

  TMonitorHost& FHost;
  const QImage& FBaseMap;
  QImage FBaseCopy;
  qint64 FBaseCopyKey = 0;
  std::unique_ptr<QTimer> FTimer;
  QImage FBitmap;
  TSpotBitmaps FSpotBitmaps;
  QImage FScaleBitmap;
  QImage FFrameBitmap;
  TMonitorIcons FIcons;
  std::vector<TIDRec> FReportList;
  TMonitorSnapshot FSettings;
  TFeedConfig FFeedConfig;
  std::vector<std::unique_ptr<THTTPThread>> FHTTPThreads;
  std::unique_ptr<TRequestThread> FRequestThread;
  float FDistanceBetween = 0.0f;
  float FEstShindo = 0.0f;
  QString FScreenshotEEW;
};
