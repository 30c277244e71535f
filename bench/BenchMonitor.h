#pragma once

#include "P2PMessage.h"
#include "SeismicCalc.h"
#include "TClock.h"
#include "TClosing.h"
#include "TKyoshinLayer.h"
#include "TLog.h"
#include "TMapLayer.h"
#include "TNullMonitorHost.h"

#include <QByteArray>
#include <QSize>
#include <QTemporaryDir>

#include <atomic>
#include <memory>

// The main window's map box: 320 px wide, 1.1875 times as high. The monitor's
// 570 x 690 view is scaled smoothly into it every cycle.
inline constexpr QSize kBenchWindow(320, 380);

// The monitor as the window has it, on the real base map, without feed threads:
// its own temporary folder and log, the user in Tokyo, the default settings.
struct TBenchMonitor {
  QTemporaryDir Folder;
  TAppFolders Folders{Folder.path(), {}, {}, {}};
  TClock Clock;
  TClosing Closing;
  TLog Log{Folders.AppFolder, Clock, TLog::TMode::Direct};
  TCurrentLocation Here;
  TMapLayer Map{TMapSnapshot{}};
  TQueueSlot<TEEWRec> Injection;
  TSiteCatalogueSlot Catalogue;
  std::atomic<bool> Active{true}, Monitoring{false}, Debug{false};
  TNullMonitorHost Host{kBenchWindow};
  std::unique_ptr<TKyoshinLayer> Monitor;
  TBenchMonitor() {
    Here.PointF = {139.6922f, 35.6896f};
    Here.PointXY = LatLonToMapXY(Here.PointF);
    Monitor = std::make_unique<TKyoshinLayer>(
        Host, *Map.MapBitmap(), TMonitorContext{Clock, Closing, Folders, nullptr, Here, Injection, Monitoring},
        TFeedContext{Catalogue, Clock, Closing, Folders.AppFolder, Here, Active, Monitoring, Debug}, false);
  }
  // The monitor goes before the folders, clock and flags it was given.
  ~TBenchMonitor() { Monitor.reset(); }
  TBenchMonitor(const TBenchMonitor&) = delete;
  TBenchMonitor& operator=(const TBenchMonitor&) = delete;
  // A pushed text read and handed to the monitor as the P2P client hands it over.
  void Take(const QByteArray& text) {
    for (const TP2PMessage& m : ReadP2PMessages(text).Messages) Monitor->TakeP2P(m, Clock.Now(), false);
  }
  // A feed document decoded and queued as the fetch threads queue it; the decoded record.
  const TKyoshinRec* Queue(const QByteArray& document) {
    TFeedPipeline& feed = Monitor->Feed();
    auto response = std::make_unique<TResponseRec>();
    InitResponseRec(*response, feed.Decoder().DecodeRealTimeData(document, feed.Catalogue()), 0, 200);
    const TKyoshinRec* decoded = response->KyoshinRec.get();
    QueuePush(feed.Responses(), std::move(response));
    return decoded;
  }
};
