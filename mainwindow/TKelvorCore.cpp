/*
 * Starts the log on construction and requests closing on destruction, there without the signal
 * that RequestClose() can emit.
 */
#include "TKelvorCore.h"

TKelvorCore::TKelvorCore(TAppFolders folders, QObject* parent)
    : QObject(parent),
      FFolders(std::move(folders)),
      FLog(FFolders.AppFolder, FClock, TLog::TMode::Queued, FClosing.Token()) {
  FLog.Start();
}

TKelvorCore::~TKelvorCore() { FClosing.Request(); }

void TKelvorCore::RequestClose() {
  if (FClosing.Request()) Q_EMIT closing();
}
