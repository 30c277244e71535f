/*
 * Decides which page the main window shows next and what the host must do around the change.
 * Requests arrive through DrawerClicked, GotoPageOf and BackToHomePage; a page change ends in
 * Show, which records the page before telling the host. While OptionsEditing is set, all three
 * return without touching the host.
 */
#include "TPageNavigator.h"

void TPageNavigator::Show(TPageItems page) {
  FCurrentPage = page;
  FHost.ShowPage(page);
}

void TPageNavigator::DrawerClicked(int tag) {
  // The range is checked before the cast: tags 0 to 12 pass, 13 is dropped. With Shift recorded,
  // even tag 0 opens the site-list maker instead of closing the window.
  if (tag < 0 || tag >= PageItemsCount || OptionsEditing) return;
  GotoPageOf(FShift ? piMakeSiteList : TPageItems(tag));
}

void TPageNavigator::GotoPageOf(TPageItems item) {
  if (OptionsEditing) return;
  switch (item) {
    case piClose:
      FHost.CloseWindow();
      break;
    case piHome:
    case piAdvancedOptions:
    case piBasicOptions:
    case piJmaDetails:
    case piMakeSiteList:
    case piDelays:
      Show(item);
      break;
    case piFileViewer:
      if (!FFileViewerInited) {
        // Set before the call, so the viewer is filled once however often its page is opened.
        FFileViewerInited = true;
        FHost.FillFileViewer();
      }
      FHost.SetFileViewerMouse(true);
      Show(item);
      break;
    case piTraining:
      Show(item);
      FHost.TrainingResetFreeTimer();
      break;
    case piJmaList:
      if (!JmaListOnHome) Show(item);
      break;
    case piVolCam:
      FHost.VolCamToListPage();
      Show(item);
      break;
    case piPushPC:
    case piPushMobile:
      break;
  }
  FHost.CloseDrawer();
}

void TPageNavigator::BackToHomePage(int tag) {
  if (OptionsEditing || tag < 1 || tag >= PageItemsCount) return;
  switch (tag) {
    case piBasicOptions:
      FHost.FreeBasicBrowser();
      Show(piHome);
      FHost.EnableCloseButton();
      break;
    case piFileViewer:
      FHost.SetFileViewerMouse(false);
      Show(piHome);
      break;
    case piTraining:
      // From a later screen a press only asks for the first one: CurrentPage stays piTraining and
      // the free timer is not set.
      if (!FHost.TrainingOnFirstPage()) {
        FHost.TrainingToFirstPage();
        return;
      }
      FHost.TrainingSetFreeTimer();
      Show(piHome);
      break;
    case piJmaDetails:
      // The list lives on the home page while an EEW is shown or by choice.
      Show(FHost.InEEWMode() || JmaListOnHome ? piHome : piJmaList);
      break;
    case piVolCam:
      if (!FHost.VolCamOnListPage()) {
        FHost.VolCamToListPage();
        return;
      }
      Show(piHome);
      FHost.VolCamClearAll();
      break;
    default:
      Show(piHome);
      break;
  }
}
