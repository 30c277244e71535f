#pragma once

#include "TPageHost.h"

// The rules of moving between the pages of the main window: the drawer entries,
// GotoPageOf, the back buttons and the guard of unapplied basic settings. It
// knows no widgets; the main window is its host.
class TPageNavigator {
 public:
  explicit TPageNavigator(TPageHost& host) : FHost(host) {}

  // A press of the mouse on the drawer entry "ファイル" records whether Shift
  // was held; while it was, every drawer entry opens the site-list maker.
  void FileEntryPressed(bool shift) { FShift = shift; }
  // A screenshot popup entry forgets the recorded keys.
  void ClearShift() { FShift = false; }
  bool ShiftHeld() const { return FShift; }

  // A click on the drawer entry with `tag`.
  void DrawerClicked(int tag);
  void GotoPageOf(TPageItems item);
  // The back button of the page whose tag is `tag`.
  void BackToHomePage(int tag);

  // Set by the basic settings page while it has changes neither applied nor
  // cancelled; no page changes meanwhile.
  bool OptionsEditing = false;
  // The JMA list sits in the home sub-panel rather than on its own page.
  bool JmaListOnHome = false;

  bool FileViewerInited() const { return FFileViewerInited; }
  TPageItems CurrentPage() const { return FCurrentPage; }

 private:
  void Show(TPageItems page);

  TPageHost& FHost;
  bool FShift = false;
  bool FFileViewerInited = false;
  TPageItems FCurrentPage = piHome;
};
