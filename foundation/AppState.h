#pragma once

#include "SharedRecords.h"
#include "TAppFolders.h"
#include "TClock.h"
#include "TClosing.h"
#include "TSiteCatalogue.h"
#include "TLockedQueue.h"

#include <QPointer>
#include <QRect>
#include <QString>

#include <atomic>
#include <memory>
#include <vector>

#include <QWidget>

// State that lives for the whole process and is shared between subsystems.
// Flags are single values written by one side and polled by the others.
struct TAppState {
  TAppFolders Folders;
  TClock Clock;
  TClosing Closing;

  std::atomic<bool> IsClosing{false};  // set once when the program starts closing; never cleared
  std::atomic<bool> IsActive{true};
  std::atomic<bool> IsMonitoring{false};
  std::atomic<bool> IsDebug{false};
  std::atomic<bool> IsEEWMode{false};
  std::atomic<bool> SiteListOutdated{false};
  std::atomic<bool> SiteListMakerMode{false};

  std::atomic<int64_t> SiteConfigID{0};
  std::atomic<int32_t> UserSiteIndex{0};

  TQueueSlot<TLogRec> LogQueue;
  TQueueSlot<TRequestRec> RequestQueue;
  TQueueSlot<TResponseRec> ResponseQueue;
  TQueueSlot<TEEWRec> EEWInjectionQueue;
  TQueueSlot<TExecuteRec> DelayQueue;

  // Written while the monitor is created, before the fetch threads start; read-only afterwards.
  std::vector<std::unique_ptr<TSiteRec>> SiteList;
  std::vector<std::unique_ptr<TAreaCodeRec>> AreaList;
  TSiteCatalogueSlot Sites;

  TCurrentLocation CurrentLocation;  // user-interface thread

  int ViewIndex = 4;  // 0..8, user-interface thread
  QRect ViewRect;

  // The main window once it has been shown (screen metrics are taken from it).
  QPointer<QWidget> MainWindow;
};

extern TAppState App;

// The one "now" of the program: the machine's local time plus the measured clock offset.
TDateTime ClockNow();
