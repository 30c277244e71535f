/*
 * Holds the definitions of the information panel's settings and turns them into items. Each string
 * is split at its commas and must give exactly seven fields, so a caption or hint cannot contain a
 * comma, and the trailing comma is needed for the empty last field. An entry with another count
 * yields an item without section or key, which its accessor cannot find.
 */
#include "TOptionsInfoPanel.h"

namespace {

// Section, key, kind, default, caption, hint, extra ("\n" between entries).
const char* const Definitions[] = {
    "InfoPanel,Caption,itHeader,,ヘッダ,,",
    "InfoPanel,BackColorNormal,itColor,$FFE0E0E0,通常時の背景色,通常時の背景色を指定します,",
    "InfoPanel,BackColorEEW,itColor,$FFFFA500,EEW時の背景色,緊急地震速報受信時の背景色を指定します,",
    "InfoPanel,BackColorAlert,itColor,$FFFF0000,警報時の背景色,緊急地震速報（警報）受信時の背景色を指定します,",
    "InfoPanel,Caption,itHeader,,マグニチュード,,",
    "InfoPanel,Magnitude0,itColor,$FFC3C3C3,マグニチュード 0,マグニチュード0の文字色を指定します,",
    "InfoPanel,Magnitude1,itColor,$FF525252,マグニチュード 1,マグニチュード1の文字色を指定します,",
    "InfoPanel,Magnitude2,itColor,$FF0000FF,マグニチュード 2,マグニチュード2の文字色を指定します,",
    "InfoPanel,Magnitude3,itColor,$FF008B3C,マグニチュード 3,マグニチュード3の文字色を指定します,",
    "InfoPanel,Magnitude4,itColor,$FFFFA500,マグニチュード 4,マグニチュード4の文字色を指定します,",
    "InfoPanel,Magnitude5,itColor,$FFF3670A,マグニチュード 5,マグニチュード5の文字色を指定します,",
    "InfoPanel,Magnitude6,itColor,$FFFF0000,マグニチュード 6,マグニチュード6の文字色を指定します,",
    "InfoPanel,Magnitude7,itColor,$FFBA00FF,マグニチュード 7,マグニチュード7の文字色を指定します,",
    "InfoPanel,Magnitude8,itColor,$FFBA00FF,マグニチュード 8,マグニチュード8の文字色を指定します,",
    "InfoPanel,Magnitude9,itColor,$FFBA00FF,マグニチュード 9,マグニチュード9の文字色を指定します,",
    "InfoPanel,Caption,itHeader,,猶予時間,,",
    "InfoPanel,YuyoLongerThan120,itColor,$FF000000,120秒以上の猶予時間,猶予時間が120秒以上のときの表示色を指定します,",
    "InfoPanel,YuyoLongerThan10,itColor,$FF006400,10秒以上の猶予時間,猶予時間が10秒以上のときの表示色を指定します,",
    "InfoPanel,YuyoShorterThan9,itColor,$FFFF0000,10秒未満の猶予時間,猶予時間が10秒未満のときの表示色を指定します,",
    "InfoPanel,YuyoReached,itColor,$FF0000FF,到達後の猶予時間,主要動の到達後の表示色を指定します,",
    "InfoPanel,Caption,itHeader,,詳細情報,,",
    "InfoPanel,CountDownEnabled,itBoolean,1,猶予時間の表示,猶予時間を表示するかどうか指定します,",
    "InfoPanel,EstShindoEnabled,itBoolean,0,予想震度の表示,現在地の予想震度を表示するかどうか指定します（試験的実装）,",
};

}  // namespace

// The last argument becomes the caption of the group's page. The base constructor stores its
// arguments and creates no items.
TOptionsInfoPanel::TOptionsInfoPanel(TIniDocument* ini, TOptionsEditorHost* parent,
                                     TOptionsChangeEvent onChange)
    : TOptionsItemList(ini, parent, std::move(onChange), QStringLiteral("情報パネル")) {
  // Each item reads its key while it is created, so the accessors work once this returns. The
  // repeated "Caption" keys do not clash, because key lookup skips headers.
  CreateItems(Definitions, QStringLiteral("TOptionsInfoPanel.Create"));
}
