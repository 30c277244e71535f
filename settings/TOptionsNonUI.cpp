/*
 * Registers remembered program state as ordinary setting rows, so that it is read and written by
 * the same keyed calls as the user's choices. Captions and hints just repeat the key, and the
 * extra field is empty throughout, so the number rows here carry no range.
 */
#include "TOptionsNonUI.h"

namespace {

// Section, key, kind, default, caption, hint, extra ("\n" between entries).
const char* const Definitions[] = {
    "NonUI,MainFormLeft,itInteger,100,MainFormLeft,MainFormLeft,",
    "NonUI,MainFormTop,itInteger,100,MainFormTop,MainFormTop,",
    "NonUI,TrainingFormLeft,itInteger,200,TrainingFormLeft,TrainingFormLeft,",
    "NonUI,TrainingFormTop,itInteger,200,TrainingFormTop,TrainingFormTop,",
    "NonUI,UTCEnabled,itBoolean,0,UTCEnabled,UTCEnabled,",
    "NonUI,ScaleBlack,itColor,$FF303030,ScaleBlack,ScaleBlack,",
    "NonUI,ScaleWhite,itColor,$FFC0C0C0,ScaleWhite,ScaleWhite,",
    "NonUI,PopupBack,itColor,$FFF0F0F0,PopupBack,PopupBack,",
    "NonUI,IsDebug,itBoolean,0,IsDebug,IsDebug,",
    "NonUI,DebugInfo,itBoolean,0,DebugInfo,DebugInfo,",
    "NonUI,SubscribedToTopic,itBoolean,0,SubscribedToTopic,SubscribedToTopic,",
    "NonUI,CoarseLocationPermission,itBoolean,0,CoarseLocationPermission,CoarseLocationPermission,",
    "NonUI,FineLocationPermission,itBoolean,0,FineLocationPermission,FineLocationPermission,",
    "NonUI,ExternalStoragePermission,itBoolean,0,ExternalStoragePermission,ExternalStoragePermission,",
    "NonUI,PostNotificationsPermission,itBoolean,0,PostNotificationsPermission,PostNotificationsPermission,",
    "NonUI,LastKyoshinIndexCategory,itInteger,0,LastKyoshinIndexCategory,LastKyoshinIndexCategory,",
    "NonUI,LastKyoshinIndexItem,itInteger,0,LastKyoshinIndexItem,LastKyoshinIndexItem,",
};

}  // namespace

// The page name is an empty QString, where the other settings classes pass a title.
TOptionsNonUI::TOptionsNonUI(TIniDocument* ini, TOptionsEditorHost* parent, TOptionsChangeEvent onChange)
    : TOptionsItemList(ini, parent, std::move(onChange), QString()) {
  // The items are still created from the table although they have no page, because the accessors
  // look them up by key. A new stored value needs its row in Definitions first.
  CreateItems(Definitions, QStringLiteral("TOptionsNonUI.Create"));
}
