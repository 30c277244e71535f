#include "TKelvorCore.h"

#include "AppState.h"

TKelvorCore::TKelvorCore(TAppFolders folders, QObject* parent) : QObject(parent), FFolders(std::move(folders)) {}

TKelvorCore::~TKelvorCore() { FClosing.Request(); }

void TKelvorCore::RequestClose() {
  App.IsClosing = true;  // TRANSITION: until every reader holds the closing token
  if (FClosing.Request()) Q_EMIT closing();
}
