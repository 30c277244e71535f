/*
 * Defines the settings of the EEW group as a table of text rows, which the constructor hands to
 * the base class to be turned into items. Rows of kind itHeader all use the key Caption, so that
 * key is not unique within the section. In the numeric rows the entries of the last field are
 * parted by a backslash and an n, two characters rather than a line break. For PWaveFillStart the
 * first two, 0 and 255, match the range in its hint, and the default 96 lies between them.
 */
#include "TOptionsEEW.h"

namespace {

// Section, key, kind, default, caption, hint, extra ("\n" between entries).
const char* const Definitions[] = {
    "EEW,Caption,itHeader,, P波（初期微動）,,",
    "EEW,PWaveVisible,itBoolean,-1,到達円を表示,到達円を表示するかどうか指定します,",
    "EEW,PWaveColor,itColor,$FF0000FF,到達円の色,到達円の色を指定します,",
    "EEW,PWaveFill,itBoolean,0,到達円内部を塗りつぶす,到達円内部を塗りつぶすかどうか指定します,",
    "EEW,PWaveFillStart,itInteger,96,塗りつぶし始点不透明度,塗りつぶし始点の不透明度を指定します（0..255）,0\\n255\\n10",
    "EEW,PWaveFillEnd,itInteger,0,塗りつぶし終点不透明度,塗りつぶし終点（中心）の不透明度を指定します（0..255）,0\\n255\\n10",
    "EEW,PWaveFillFocusOnOuter,itBoolean,0,P波をグラデーションで描画,P波をグラデーションで描画,",
    "EEW,Caption,itHeader,, S波（主要動）,,",
    "EEW,SWaveVisible,itBoolean,-1,到達円を表示,到達円を表示するかどうか指定します,",
    "EEW,SWaveColor,itColor,$FFFF0000,到達円の色,到達円の色を指定します,",
    "EEW,SWaveFill,itBoolean,0,到達円内部を塗りつぶす,到達円内部を塗りつぶすかどうか指定します,",
    "EEW,SWaveFillStart,itInteger,96,塗りつぶし始点不透明度,塗りつぶし始点の不透明度を指定します（0..255）,0\\n255\\n10",
    "EEW,SWaveFillEnd,itInteger,0,塗りつぶし終点不透明度,塗りつぶし終点（中心）の不透明度を指定します（0..255）,0\\n255\\n10",
    "EEW,SWaveFillFocusOnOuter,itBoolean,0,S波をグラデーションで描画,S波をグラデーションで描画,",
    "EEW,Caption,itHeader,, EEWモード,,",
    "EEW,AfterEachReport,itInteger,60,モード終了(各報受信後),各報受信後にEEWモードを終了する時間（秒数）を指定します。S波が現在地を通過するまで、また新しい報が届いている間は終了しません（この設定は警報を延ばすことはあっても短くすることはありません）,30\\n120\\n10",
    "EEW,AfterLastReport,itInteger,30,モード終了(最終報受信後),最終報受信後にEEWモードを終了する時間（秒数）を指定します。S波が現在地を通過するまで、また新しい報が届いている間は終了しません（この設定は警報を延ばすことはあっても短くすることはありません）,10\\n120\\n10",
    "EEW,AfterSWaveReached,itInteger,30,モード終了(S波到達後),S波到達後にEEWモードを終了する時間（秒数）を指定します。S波が現在地を通過するまで、また新しい報が届いている間は終了しません（この設定は警報を延ばすことはあっても短くすることはありません）,10\\n120\\n10",
    "EEW,AfterLastUpdate,itInteger,200,スレッド解放(直前報更新後),直前報更新後にEEWスレッドを解放する時間（秒数）を指定します。S波が現在地を通過するまで、また新しい報が届いている間は終了しません（この設定は警報を延ばすことはあっても短くすることはありません）,180\\n600\\n10",
    "EEW,AcceptableReportDelay,itInteger,30,許容できる報受信遅延,許容できる報受信の遅延時間（秒数）を指定します,5\\n60\\n5",
    "EEW,Caption,itHeader,, その他,,",
    "EEW,SoundOverInt,itSingle,0,サウンド通知を行なう最低震度,サウンド通知を行なう最低震度を指定します,0\\n7\\n0.5\\n1",
    "EEW,MoveAndZoomMap,itBoolean,-1,地図移動する,EEW受信時に地図を移動／ズームするか指定します,",
    "EEW,Wakeup,itBoolean,-1,スリープ解除,EEW受信時にスリープ解除するか指定します,",
    "EEW,StayOnTop,itBoolean,-1,最前面表示,EEW受信時に最前面に表示するか指定します,",
    "EEW,AddToLog,itBoolean,0,EEW log,緊急地震速報をログファイルに記録するか指定します,",
    "EEW,Screenshot,itBoolean,0,EEWスクリーンショット,緊急地震速報をスクリーンショットするか指定します,",
    "EEW,DesktopNotification,itBoolean,-1,デスクトップ通知,緊急地震速報と取消をデスクトップに通知するか指定します,",
    "EEW,TrainingAlarm,itBoolean,0,訓練でも音を鳴らす,訓練報でも音・スリープ解除・デスクトップ通知を行なうか指定します,",
    "EEW,RecordEpisodes,itBoolean,-1,EEWの記録,緊急地震速報の前後の受信データをRecordsフォルダに記録するか指定します,",
    "EEW,RecordsMaxMB,itInteger,200,記録の上限(MB),Recordsフォルダの上限サイズ（MB）を指定します。超えると古い記録から削除します,10\\n2000\\n10",
};

}  // namespace

// TOptions::AddGroup supplies the arguments: a null parent when no settings page is shown, and a
// callback that leads to TOptions::Change. The document stays owned by TOptions, which destroys
// its groups before it, because items write their values as they go.
TOptionsEEW::TOptionsEEW(TIniDocument* ini, TOptionsEditorHost* parent, TOptionsChangeEvent onChange)
    : TOptionsItemList(ini, parent, std::move(onChange), QStringLiteral("EEW")) {
  // Runs in the body, once the base class holds the document, parent and callback. The rows are
  // passed in table order, so each header stands directly before the settings it introduces.
  CreateItems(Definitions, QStringLiteral("TOptionsEEW.Create"));
}
