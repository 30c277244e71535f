#pragma once

// The screens of the main window. The numbers are also the tags of the drawer
// entries and of the pages' back buttons, so they must not be reordered.
enum TPageItems {
  piClose,
  piHome,
  piAdvancedOptions,
  piBasicOptions,
  piFileViewer,
  piPushPC,
  piPushMobile,
  piTraining,
  piJmaList,
  piJmaDetails,
  piMakeSiteList,
  piVolCam
};

constexpr int PageItemsCount = piVolCam + 1;

// The pages of the home sub-panel under the map.
enum TSubPanelItem { spNone, spEEW, spJmaList };
