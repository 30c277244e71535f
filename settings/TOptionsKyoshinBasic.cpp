/*
 * Builds the monitor page from one ordered table in which header rows open the groups, so a row
 * moved past a header lands in another group. The extra field depends on the kind: list rows carry
 * their entry texts, number rows carry numbers that begin with the range. The source doubles the
 * backslash, so the string holds the two characters backslash and n, not a line break.
 */
#include "TOptionsKyoshinBasic.h"

namespace {

// Section, key, kind, default, caption, hint, extra ("\n" between entries).
const char* const Definitions[] = {
    "KyoshinBasic,Caption,itHeader,,データソース,,",
    "KyoshinBasic,DataSource,itStrList,1,データソース,強震モニタのデータソースを指定します,防災科研\\nYahoo",
    "KyoshinBasic,Caption,itHeader,,観測点描画,,",
    "KyoshinBasic,SpotSize,itStrList,2,観測点のサイズ,各観測点の描画サイズを大中小から指定します,小\\n中\\n大",
    "KyoshinBasic,NoBlueSpot,itInteger,7,描画しない観測点,指定したスケール値よりも低い値の観測点は描画しません,0\\n20\\n1",
    "KyoshinBasic,ShindoIcon,itBoolean,1,震度アイコン,地図上にエリアごとに震度アイコンを表示するか指定します,",
    "KyoshinBasic,ShindoIconMin,itInteger,1,震度アイコン最小震度,震度アイコンを表示する最小震度値を指定します(1～5),0\\n5\\n1",
    "KyoshinBasic,Caption,itHeader,,情報パネル（画面左上）,,",
    "KyoshinBasic,IndexFontName,itString,メイリオ,指標名フォント,指標名のフォントを指定します,",
    "KyoshinBasic,IndexFontSize,itSingle,15,指標名フォントサイズ,指標名のフォントサイズを指定します,8\\n32\\n0.5\\n1",
    "KyoshinBasic,IndexFontColor,itColor,$FFFFFFFF,指標名フォント色,指標名のフォント色を指定します,",
    "KyoshinBasic,IndexFontColorEEW,itColor,$FFFFA500,指標名フォント色,EEW時の指標名のフォント色を指定します,",
    "KyoshinBasic,IndexFontColorEEWInner,itColor,$FFFFFF00,指標名フォント色,訓練時の指標名のフォント色を指定します,",
    "KyoshinBasic,IndexFontColorKyoshin,itColor,$FF00FF00,指標名フォント色,強震モニタ反応時の指標名のフォント色を指定します,",
    "KyoshinBasic,IsIndexFontBold,itBoolean,1,指標名フォント太字,指標名のフォントを太字にするかどうか指定します,",
    "KyoshinBasic,TimeFontName,itString,Arial,時刻フォント,時刻のフォントを指定します,",
    "KyoshinBasic,TimeFontSize,itSingle,15.5,時刻フォントサイズ,時刻のフォントサイズを指定します,8\\n32\\n0.5\\n1",
    "KyoshinBasic,TimeFontColor,itColor,$FFFFFFFF,時刻フォント色,時刻のフォント色を指定します,",
    "KyoshinBasic,IsTimeFontBold,itBoolean,1,時刻フォント太字,時刻のフォントを太字にするかどうか指定します,",
    "KyoshinBasic,KMInfoPanelColor,itColor,$FF000000,情報パネル背景色,情報パネルの背景色を指定します,",
    "KyoshinBasic,KMInfoPanelOpacity,itSingle,0.5,情報パネル不透明度,情報パネルの不透明度を指定します,0\\n1\\n0.05\\n2",
    "KyoshinBasic,KMInfoPanelMargin,itInteger,4,情報パネルマージン,情報パネルのマージン（左と上）をピクセル単位で指定します,0\\n16\\n1",
    "KyoshinBasic,Caption,itHeader,,震度パネル,,",
    "KyoshinBasic,ShindoPanelEnabled,itBoolean,1,震度パネル,震度パネルにエリアごとの震度を表示するか指定します,",
    "KyoshinBasic,ShindoPanelMin,itInteger,1,最低表示震度,震度パネルに表示する最低震度を指定します,1\\n5\\n1",
    "KyoshinBasic,TitleBackColor,itColor,$40FFFFFF,タイトル背景色,タイトル背景色を指定します,",
    "KyoshinBasic,TitleTextColor,itColor,$FF0000FF,タイトルフォント色,タイトルフォント色を指定します,",
    "KyoshinBasic,ItemsBackColor,itColor,$80FFFFFF,項目背景色,項目背景色を指定します,",
    "KyoshinBasic,ItemsTextColor,itColor,$FF000000,項目フォント色,項目フォント色を指定します,",
    "KyoshinBasic,SubItemsTextColor,itColor,$FF404040,項目サブフォント色,項目サブフォント色を指定します,",
    "KyoshinBasic,Caption,itHeader,,アクセス,,",
    "KyoshinBasic,AccessDelay,itInteger,2000,アクセス遅延時間(msec),アクセス遅延時間をミリ秒単位で指定します,1500\\n4000\\n100",
    "KyoshinBasic,Caption,itHeader,,ウィンドウ,,",
    "KyoshinBasic,CloseToTray,itBoolean,0,閉じるとトレイへ,ウィンドウを閉じたとき終了せずにトレイに隠すか指定します（トレイのあるデスクトップのみ）,",
};

}  // namespace

// onChange is taken by value and moved into the base, so the constructor body must not use the
// parameter afterwards.
TOptionsKyoshinBasic::TOptionsKyoshinBasic(TIniDocument* ini, TOptionsEditorHost* parent,
                                           TOptionsChangeEvent onChange)
    : TOptionsItemList(ini, parent, std::move(onChange), QStringLiteral("モニタ基本")) {
  // A new setting needs a row in the table and accessors with the same key and a fitting kind,
  // such as itSingle with ValueFloat; this call stays as it is. In the IndexFontSize row, for
  // example, the default is 15 and the extra field gives 8 and 32 as its limits.
  CreateItems(Definitions, QStringLiteral("TOptionsKyoshinBasic.Create"));
}
