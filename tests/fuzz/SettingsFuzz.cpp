// libFuzzer target for the settings file: any bytes load into a document, every
// kind of setting reads its value from it and writes it back, and the document
// saved and loaded again gives every key the same value. Only the document's and the items' public interface
// is used, so the target holds while their insides change.
#include "FuzzSupport.h"
#include "TIniDocument.h"
#include "TOptionsItem.h"

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzUseTempFolder();
  return 0;
}

namespace {

// One definition of every kind the catalogue uses, on keys the seed files carry.
const char* const Definitions[] = {
    "EEW,Caption,itHeader,, P波（初期微動）,,",
    "KyoshinBasic,TimeFontName,itString,Arial,時刻フォント,時刻のフォントを指定します,",
    "Notification,ServerKey,itPassword,,サーバーキー,サーバーキーを指定します,",
    "VolCam,VolCamFolder,itFolder,$(AppDir)/VolCam,VolCamフォルダ,VolCamフォルダを指定します,",
    "VolCam,LastFile,itFile,,ファイル,ファイルを指定します,",
    "EEW,PWaveFillStart,itInteger,96,塗りつぶし始点不透明度,塗りつぶし始点の不透明度を指定します（0..255）,0\\n255\\n10",
    "NetAccess,TimeOut,itInteger,20000,タイムアウト,タイムアウトを指定します,",
    "JapanMap,KenkyoBlend,itSingle,0.30,不透明度,県境描画時の不透明度を指定します（0-1.0）,0\\n1.0\\n0.05\\n2",
    "EEW,SoundOverInt,itSingle,0,サウンド通知を行なう最低震度,サウンド通知を行なう最低震度を指定します,0\\n7\\n0.5\\n1",
    "EEW,PWaveVisible,itBoolean,-1,到達円を表示,到達円を表示するかどうか指定します,",
    "KyoshinBasic,DataSource,itStrList,1,データソース,強震モニタのデータソースを指定します,防災科研\\nYahoo",
    "EEW,PWaveColor,itColor,$FF0000FF,到達円の色,到達円の色を指定します,",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  TIniDocument ini;
  ini.LoadFromBytes(bytes);
  for (const char* definition : Definitions) {
    // Reads its key on creation and writes its value back when it goes.
    TOptionsItem item(QString::fromUtf8(definition), &ini, nullptr, nullptr);
    (void)item.FileText();
    (void)item.CaptionColor();
  }
  // Whatever was read or written comes back the same from the saved file.
  TIniDocument again;
  again.LoadFromBytes(ini.SaveToBytes());
  const QString none = QStringLiteral("\x01absent");
  for (const QString& section : ini.Sections())
    for (const QString& key : ini.Keys(section))
      FUZZ_CHECK(again.ReadString(section, key, none) == ini.ReadString(section, key, none));
  // Without its damaged lines the document saves as a file that reads cleanly
  // and still gives every key the items wrote.
  ini.DropDamagedLines();
  TIniDocument clean;
  clean.LoadFromBytes(ini.SaveToBytes());
  FUZZ_CHECK(clean.LoadState() == TIniLoadState::Loaded || clean.LoadState() == TIniLoadState::Missing);
  for (const QString& section : ini.Sections())
    for (const QString& key : ini.Keys(section))
      FUZZ_CHECK(clean.ReadString(section, key, none) == ini.ReadString(section, key, none));
  return 0;
}
