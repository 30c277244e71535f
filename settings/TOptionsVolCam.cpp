/*
 * Turns the volcano camera settings, from addresses and folder to playback and GIF timing, into
 * option items through the base class. Reading and writing happen in the class's inline accessors,
 * which name the same keys as the rows here, so a key must be renamed in both places. The row of
 * kind itHeader only starts the GIF group and has no accessor.
 */
#include "TOptionsVolCam.h"

namespace {

// Section, key, kind, default, caption, hint, extra ("\n" between entries).
const char* const Definitions[] = {
    "VolCam,MainURL,itString,https://www.data.jma.go.jp/vois/data/tokyo/volcam/volcam.php,メインURL,メインURLを指定します,",
    "VolCam,ImageURL,itString,https://www.data.jma.go.jp/vois/data/,画像URL,画像URLを指定します,",
    "VolCam,VolCamFolder,itFolder,$(AppDir)/VolCam,VolCamフォルダ,VolCamフォルダを指定します,",
    "VolCam,MaxImages,itInteger,30,最大画像数,保持する最大画像数を指定します,10\\n60\\n10",
    "VolCam,AutoLevelMinRange,itInteger,32,補正最小範囲,自動レベル補正の最小範囲を指定します,16\\n64\\n8",
    "VolCam,PlayFrameTime,itInteger,500,フレーム時間,再生時の1フレーム当たりの表示時間を指定します,200\\n2000\\n100",
    "VolCam,VolInfoUrl,itString,https://www.data.jma.go.jp/vois/data/tokyo/STOCK/activity_info/,火山情報URL,火山情報リストURLを指定します,",
    "VolCam,Caption,itHeader,,Gifアニメ,,",
    "VolCam,GifNormalFrameTime,itInteger,300,通常フレーム時間,通常フレームの1フレーム当たりの表示時間を指定します,100\\n1000\\n100",
    "VolCam,GifLastFrameTime,itInteger,2000,最終フレーム時間,最終フレームの1フレーム当たりの表示時間を指定します,100\\n4000\\n100",
    "VolCam,Loop,itBoolean,1,Gifアニメループ,Gifアニメをループ再生させるするかどうかを指定します,",
    "VolCam,Comment,itString,by Kelvor,コメント,Gifアニメファイルに挿入するコメントを指定します,",
};

}  // namespace

TOptionsVolCam::TOptionsVolCam(TIniDocument* ini, TOptionsEditorHost* parent, TOptionsChangeEvent onChange)
    : TOptionsItemList(ini, parent, std::move(onChange), QStringLiteral("火山カメラ")) {
  // Runs in the constructor body, when the base class has already received the ini document, the
  // editor host and the change callback.
  CreateItems(Definitions, QStringLiteral("TOptionsVolCam.Create"));
}
