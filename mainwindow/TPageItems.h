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
  piVolCam,
  piDelays
};

constexpr int PageItemsCount = piDelays + 1;

// The pages of the home sub-panel under the map.
enum TSubPanelItem { spNone, spEEW, spJmaList };

// One line per screen: its caption in the drawer and the tray menu, the title of
// its page header, and where it is offered. The one place these texts are kept.
struct TPageEntry {
  TPageItems Page;
  const char16_t* MenuCaption;    // drawer and tray; nullptr when neither offers it
  const char16_t* HeaderCaption;  // the header of its host page; nullptr without one
  bool InDrawer;
  bool InTray;
};

// In menu order; the host pages are made in this order too.
inline constexpr TPageEntry PageTable[] = {
    {piHome, u"ホーム", nullptr, false, true},
    {piAdvancedOptions, u"詳細設定", u"詳細設定", true, true},
    {piBasicOptions, u"基本設定", u"基本設定", true, true},
    {piVolCam, u"火山カメラ", u"気象庁火山カメラ", true, true},
    {piTraining, u"訓練", u"訓練", true, true},
    {piDelays, u"データの遅れ", u"データの遅れ", true, false},
    {piFileViewer, u"ファイル", nullptr, true, true},
    {piJmaList, nullptr, u"地震情報 - 一覧", false, false},
    {piJmaDetails, nullptr, u"地震情報 - 詳細", false, false},
    {piMakeSiteList, nullptr, u"SiteList作成", false, false},
    {piClose, u"終了", nullptr, true, false},
};

inline constexpr const TPageEntry& PageEntryOf(TPageItems page) {
  for (const TPageEntry& entry : PageTable)
    if (entry.Page == page) return entry;
  return PageTable[0];
}
