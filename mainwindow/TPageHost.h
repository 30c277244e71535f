#pragma once

#include "TPageItems.h"

// What page navigation does to the window and to the pages that later arrive
// in it. The main window implements it; the tests record the calls. Pages that
// are not built yet keep the defaults (a training or camera page that is always
// on its first screen, nothing to release).
class TPageHost {
 public:
  virtual ~TPageHost() = default;

  virtual void ShowPage(TPageItems page) = 0;
  // The program ends: the window asks the core to close, then closes.
  virtual void CloseWindow() = 0;
  // An EEW is shown on the home page.
  virtual bool InEEWMode() const { return false; }
  virtual void CloseDrawer() = 0;

  // The file viewer: the first filling, and whether its list and text take the mouse.
  virtual void FillFileViewer() = 0;
  virtual void SetFileViewerMouse(bool enabled) = 0;

  // The basic settings page: release its web view; the title bar's close button.
  virtual void FreeBasicBrowser() {}
  virtual void EnableCloseButton() {}

  // The training page.
  virtual bool TrainingOnFirstPage() const { return true; }
  virtual void TrainingToFirstPage() {}
  virtual void TrainingResetFreeTimer() {}
  virtual void TrainingSetFreeTimer() {}

  // The volcano camera page.
  virtual bool VolCamOnListPage() const { return true; }
  virtual void VolCamToListPage() {}
  virtual void VolCamClearAll() {}
};
