#pragma once

#include "SharedRecords.h"
#include "TAppFolders.h"
#include "TClock.h"
#include "TClosing.h"
#include "TLockedQueue.h"
#include "TLog.h"
#include "TSiteCatalogue.h"

#include <QObject>

#include <atomic>

// The program's one core, built in main before any window and freed after the
// last one: the folders, the clock, the closing request, the log, the site
// catalogue in use, the training reports' way into the monitor and the user's place. Every
// page, panel and worker gets from here exactly what it uses, through its
// constructor; nothing reaches it any other way.
class TKelvorCore : public QObject {
  Q_OBJECT

 public:
  explicit TKelvorCore(TAppFolders folders, QObject* parent = nullptr);
  ~TKelvorCore() override;
  TKelvorCore(const TKelvorCore&) = delete;
  TKelvorCore& operator=(const TKelvorCore&) = delete;

  const TAppFolders& Folders() const { return FFolders; }
  TClock& Clock() { return FClock; }
  const TClosing& Closing() const { return FClosing; }
  // The program starts closing: the request is set (threads and transfers see
  // it through their tokens) and closing() is signalled, both once.
  void RequestClose();
  TSiteCatalogueSlot& Sites() { return FSites; }
  // Training reports on their way into the monitor (the training page pushes,
  // the monitor pops).
  TQueueSlot<TEEWRec>& EEWInjection() { return FEEWInjection; }
  // The user's place, as the settings give it; written on the user-interface thread.
  TCurrentLocation& Location() { return FLocation; }
  const TCurrentLocation& Location() const { return FLocation; }
  // The monitoring switch (the drawer's): nothing is fetched or drawn while it is off.
  std::atomic<bool> Monitoring{false};
  // The window is in the foreground: the feed is fetched only then.
  std::atomic<bool> Active{true};
  // Debug logging: from the command line or the settings.
  std::atomic<bool> Debug{false};

 Q_SIGNALS:
  void closing();

 private:
  TAppFolders FFolders;
  TClock FClock;
  TClosing FClosing;
  TLog FLog;  // installed for the core's life; everything logs through the free functions
  TSiteCatalogueSlot FSites;
  TQueueSlot<TEEWRec> FEEWInjection;
  TCurrentLocation FLocation;
};
