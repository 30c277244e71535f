#pragma once

#include "SharedRecords.h"
#include "TAppFolders.h"
#include "TClock.h"
#include "TClosing.h"
#include "TLockedQueue.h"

#include <atomic>

class TOptions;

// What the monitor works with besides its host and the base map, handed in by
// its owner: all references to objects that outlive the monitor.
struct TMonitorContext {
  const TClock& Clock;
  const TClosing& Closing;
  const TAppFolders& Folders;
  // The settings object the monitor copies its settings from and whose applied
  // groups it takes up; none in tests and tools (the settings then stay as set).
  TOptions* Options = nullptr;
  // The user's location, kept up to date by its owner on the user-interface thread.
  const TCurrentLocation& Location;
  // Training reports from the training page, one per second at most.
  const TQueueSlot<TEEWRec>& Injection;
  // The monitoring switch: on when the monitor starts, off and on again from the
  // drawer; nothing is fetched or drawn while it is off.
  std::atomic<bool>& Monitoring;
};
