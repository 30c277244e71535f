/*
 * Checks a hand-written table of settings against a live TOptions object, in three passes. The
 * first compares the set of section and key pairs in both directions. The second looks up each
 * row's item and compares its kind, default, range and caption. The third writes through a row's
 * accessor and expects the value to come back through the accessor, through the item found by key,
 * and as INI text. Rows meet the program through GroupOf and ItemByKey, while Changed, SameValue
 * and CatalogueDefault produce and compare values by kind, so a new kind has to be considered in
 * those three helpers.
 */
#include "TOptions.h"

#include "IniValueParse.h"
#include "SettingsTestSupport.h"
#include "TIniDocument.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cmath>
#include <functional>
#include <set>

// Every named setting, as the catalogue lists it, beside the group accessor that
// should read and write it. The accessors name their keys; these rows pair each
// accessor with the key it must reach, so a definition inserted in the wrong
// place, or an accessor pointing at its neighbour, shows here.

namespace {

// A getter and a setter with one signature for every kind of setting, so that the tests can loop
// over rows whose real accessors take and return different types. The conversion to and from
// TOptionsValue happens inside the lambdas that the macros below build.
struct TAccessor {
  // Takes the options as const, so a read accessor that is not const does not compile in the
  // table.
  std::function<TOptionsValue(const TOptions&)> Get;
  // Order matters here: the macros fill this struct by position, getter first and setter second.
  std::function<void(TOptions&, const TOptionsValue&)> Set;
};

// G is the group function on TOptions and P the accessor name, from which ##P also forms the
// setter. ACC_INT(NetAccess, NTPPort) calls o.NetAccess().NTPPort() to read and
// o.NetAccess().SetNTPPort(v.AsInt()) to write. A group or accessor that does not exist therefore
// stops the build instead of failing a test. It serves the itInteger rows and the itStrList rows,
// whose value is an index into the list.
#define ACC_INT(G, P)                                                                                  \
  TAccessor {                                                                                          \
    [](const TOptions& o) { return TOptionsValue(int32_t(o.G().P())); },                               \
        [](TOptions& o, const TOptionsValue& v) { o.G().Set##P(v.AsInt()); }                           \
  }
// The cast to bool selects the value's boolean form, so that Changed and SameValue can work on it
// through AsBool.
#define ACC_BOOL(G, P)                                                                                 \
  TAccessor {                                                                                          \
    [](const TOptions& o) { return TOptionsValue(bool(o.G().P())); },                                  \
        [](TOptions& o, const TOptionsValue& v) { o.G().Set##P(v.AsBool()); }                          \
  }
// The cast settles on single precision whatever arithmetic type the accessor returns, the same
// precision in which SameValue compares.
#define ACC_FLOAT(G, P)                                                                                \
  TAccessor {                                                                                          \
    [](const TOptions& o) { return TOptionsValue(float(o.G().P())); },                                 \
        [](TOptions& o, const TOptionsValue& v) { o.G().Set##P(v.AsFloat()); }                         \
  }
// Reading stores the colour as a signed 32-bit number, because SameValue compares colours with
// plain equality and the other side is built as a signed number too. With the top byte at FF the
// number is negative: $FF303030 is held as -13619152. Writing goes through AsColor instead of
// AsInt, to hand the setter a colour.
#define ACC_COLOR(G, P)                                                                                \
  TAccessor {                                                                                          \
    [](const TOptions& o) { return TOptionsValue(int32_t(o.G().P())); },                               \
        [](TOptions& o, const TOptionsValue& v) { o.G().Set##P(v.AsColor()); }                         \
  }
// Serves the itString rows and the one itFolder row. The explicit QString gives the value a text
// form even if the accessor returns something merely convertible to QString.
#define ACC_TEXT(G, P)                                                                                 \
  TAccessor {                                                                                          \
    [](const TOptions& o) { return TOptionsValue(QString(o.G().P())); },                               \
        [](TOptions& o, const TOptionsValue& v) { o.G().Set##P(v.AsText()); }                          \
  }

// Limits as the catalogue states them, filled by position. Which fields count depends on the row's
// kind: Min, Max and Step are compared for itInteger and itSingle, and Entries for itStrList
// alone. An empty {} is still a statement for a number: it demands that the item's Min, Max and
// Step are all 0, as for Notification.TimeToLive.
struct TRange {
  float Min = 0, Max = 0, Step = 0;
  int Digits = -1;  // -1: the catalogue names none
  // The choices joined by commas without spaces, compared as one string, so their order and
  // spelling count. A stored index of 1 in "小,中,大" means the second entry.
  const char* Entries = "";
};

// One expected setting. Section and Key together identify it, since a key alone can recur: Enabled
// stands under P2PQuake and under the three label sections. The texts are narrow UTF-8 literals,
// which is why the tests pass the Japanese ones through QString::fromUtf8.
struct TCatalogueRow {
  const char* Section;
  const char* Key;
  TItemType Kind;
  // Written as it would stand in the settings file, not as a parsed value: "-1" or "1" for true,
  // "$FF0000FF" for a colour, "$(AppDir)\VolCam" for a folder. CatalogueDefault turns it into a
  // value before it is compared.
  const char* Default;  // null where the catalogue leaves it to the program
  TRange Range;
  const char* Caption;  // null where the setting has no page
  TAccessor Acc;
};

// The order of the rows is free, since the tests look items up by section and key. Key and
// accessor name may differ, and the row is where the two are tied together: the key
// ForeignGrad2Color belongs to ForeignGradColor2, ShindoPanelEnabled to ShindoPanel,
// GifLastFrameTime to LastFrameTime, and the section UserLocation to the group function Location.
// A setting added to the program needs a row here and a higher total in the first test.
const TCatalogueRow Catalogue[] = {
    {"NonUI", "MainFormLeft", itInteger, "100", {}, nullptr, ACC_INT(NonUI, MainFormLeft)},
    {"NonUI", "MainFormTop", itInteger, "100", {}, nullptr, ACC_INT(NonUI, MainFormTop)},
    {"NonUI", "TrainingFormLeft", itInteger, "200", {}, nullptr, ACC_INT(NonUI, TrainingFormLeft)},
    {"NonUI", "TrainingFormTop", itInteger, "200", {}, nullptr, ACC_INT(NonUI, TrainingFormTop)},
    {"NonUI", "UTCEnabled", itBoolean, "0", {}, nullptr, ACC_BOOL(NonUI, UTCEnabled)},
    {"NonUI", "ScaleBlack", itColor, "$FF303030", {}, nullptr, ACC_COLOR(NonUI, ScaleBlack)},
    {"NonUI", "ScaleWhite", itColor, "$FFC0C0C0", {}, nullptr, ACC_COLOR(NonUI, ScaleWhite)},
    {"NonUI", "PopupBack", itColor, "$FFF0F0F0", {}, nullptr, ACC_COLOR(NonUI, PopupBack)},
    {"NonUI", "IsDebug", itBoolean, "0", {}, nullptr, ACC_BOOL(NonUI, IsDebug)},
    {"NonUI", "DebugInfo", itBoolean, "0", {}, nullptr, ACC_BOOL(NonUI, DebugInfo)},
    {"NonUI", "SubscribedToTopic", itBoolean, "0", {}, nullptr, ACC_BOOL(NonUI, SubscribedToTopic)},
    {"NonUI", "CoarseLocationPermission", itBoolean, "0", {}, nullptr, ACC_BOOL(NonUI, CoarseLocationPermission)},
    {"NonUI", "FineLocationPermission", itBoolean, "0", {}, nullptr, ACC_BOOL(NonUI, FineLocationPermission)},
    {"NonUI", "ExternalStoragePermission", itBoolean, "0", {}, nullptr, ACC_BOOL(NonUI, ExternalStoragePermission)},
    {"NonUI", "PostNotificationsPermission", itBoolean, "0", {}, nullptr, ACC_BOOL(NonUI, PostNotificationsPermission)},
    {"NonUI", "LastKyoshinIndexCategory", itInteger, "0", {}, nullptr, ACC_INT(NonUI, LastKyoshinIndexCategory)},
    {"NonUI", "LastKyoshinIndexItem", itInteger, "0", {}, nullptr, ACC_INT(NonUI, LastKyoshinIndexItem)},
    {"UserLocation", "Longitude", itSingle, "139.6922", {110, 150, 0.01, 4, ""}, "経度", ACC_FLOAT(Location, Longitude)},
    {"UserLocation", "Latitude", itSingle, "35.6896", {20, 50, 0.01, 4, ""}, "緯度", ACC_FLOAT(Location, Latitude)},
    {"UserLocation", "AreaName", itString, "東京都２３区", {}, "エリア名", ACC_TEXT(Location, AreaName)},
    {"UserLocation", "AreaCode", itInteger, "350", {0, 999, 1, -1, ""}, "エリアコード", ACC_INT(Location, AreaCode)},
    {"UserLocation", "Prefecture", itString, "東京都", {}, "都道府県", ACC_TEXT(Location, Prefecture)},
    {"UserLocation", "City", itString, "新宿区", {}, "市区町村", ACC_TEXT(Location, City)},
    {"UserLocation", "CityCode", itString, "13104", {}, "市区町村コード", ACC_TEXT(Location, CityCode)},
    {"UserLocation", "AmpFactor", itSingle, "1.44", {0, 3, 0.1, 2, ""}, "地盤増幅率", ACC_FLOAT(Location, AmpFactor)},
    {"UserLocation", "DrawOnMap", itBoolean, "1", {}, "地図上に表示", ACC_BOOL(Location, DrawOnMap)},
    {"UserLocation", "MarkerType", itStrList, "1", {0, 0, 0, -1, "TypeA,TypeB"}, "マーカのタイプ", ACC_INT(Location, MarkerType)},
    {"UserLocation", "DrawOpacity", itSingle, "0.7", {0, 1, 0.05, 2, ""}, "マーカ不透明度", ACC_FLOAT(Location, DrawOpacity)},
    {"UserLocation", "DeviceLocationEnabled", itBoolean, "0", {}, "位置情報の利用", ACC_BOOL(Location, DeviceLocationEnabled)},
    {"NetAccess", "TimeOut", itInteger, "20000", {2000, 30000, 500, -1, ""}, "タイムアウト(msec)", ACC_INT(NetAccess, TimeOut)},
    {"NetAccess", "KyoshinTimeOut", itInteger, "8000", {2000, 30000, 500, -1, ""}, "タイムアウト(msec)", ACC_INT(NetAccess, KyoshinTimeOut)},
    {"NetAccess", "UserAgent", itString, "Windows: Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:109.0) Gecko/20100101 Firefox/109.0", {}, "ユーザエージェント", ACC_TEXT(NetAccess, UserAgent)},
    {"NetAccess", "AcceptEncoding", itString, "gzip deflate", {}, "AcceptEncoding", ACC_TEXT(NetAccess, AcceptEncoding)},
    {"NetAccess", "NTPServerURL", itString, nullptr, {}, "NTPサーバ", ACC_TEXT(NetAccess, NTPServerURL)},
    {"NetAccess", "NTPPort", itInteger, "123", {0, 65535, 1, -1, ""}, "NTPポート", ACC_INT(NetAccess, NTPPort)},
    {"NetAccess", "YahooURL", itString, nullptr, {}, "Yahoo 強震モニタURL", ACC_TEXT(NetAccess, YahooURL)},
    {"NetAccess", "HTTPThreadCount", itInteger, "4", {1, 8, 1, -1, ""}, "HTTPスレッド数", ACC_INT(NetAccess, HTTPThreadCount)},
    {"NetAccess", "JshisURL", itString, "https://www.j-shis.bosai.go.jp", {}, "J-SHIS URL", ACC_TEXT(NetAccess, JshisURL)},
    {"EEW", "PWaveVisible", itBoolean, "-1", {}, "到達円を表示", ACC_BOOL(EEW, PWaveVisible)},
    {"EEW", "PWaveColor", itColor, "$FF0000FF", {}, "到達円の色", ACC_COLOR(EEW, PWaveColor)},
    {"EEW", "PWaveFill", itBoolean, "0", {}, "到達円内部を塗りつぶす", ACC_BOOL(EEW, PWaveFill)},
    {"EEW", "PWaveFillStart", itInteger, "96", {0, 255, 10, -1, ""}, "塗りつぶし始点不透明度", ACC_INT(EEW, PWaveFillStart)},
    {"EEW", "PWaveFillEnd", itInteger, "0", {0, 255, 10, -1, ""}, "塗りつぶし終点不透明度", ACC_INT(EEW, PWaveFillEnd)},
    {"EEW", "PWaveFillFocusOnOuter", itBoolean, "0", {}, "P波をグラデーションで描画", ACC_BOOL(EEW, PWaveFillFocusOnOuter)},
    {"EEW", "SWaveVisible", itBoolean, "-1", {}, "到達円を表示", ACC_BOOL(EEW, SWaveVisible)},
    {"EEW", "SWaveColor", itColor, "$FFFF0000", {}, "到達円の色", ACC_COLOR(EEW, SWaveColor)},
    {"EEW", "SWaveFill", itBoolean, "0", {}, "到達円内部を塗りつぶす", ACC_BOOL(EEW, SWaveFill)},
    {"EEW", "SWaveFillStart", itInteger, "96", {0, 255, 10, -1, ""}, "塗りつぶし始点不透明度", ACC_INT(EEW, SWaveFillStart)},
    {"EEW", "SWaveFillEnd", itInteger, "0", {0, 255, 10, -1, ""}, "塗りつぶし終点不透明度", ACC_INT(EEW, SWaveFillEnd)},
    {"EEW", "SWaveFillFocusOnOuter", itBoolean, "0", {}, "S波をグラデーションで描画", ACC_BOOL(EEW, SWaveFillFocusOnOuter)},
    {"EEW", "AfterEachReport", itInteger, "60", {30, 120, 10, -1, ""}, "モード終了(各報受信後)", ACC_INT(EEW, AfterEachReport)},
    {"EEW", "AfterLastReport", itInteger, "30", {10, 120, 10, -1, ""}, "モード終了(最終報受信後)", ACC_INT(EEW, AfterLastReport)},
    {"EEW", "AfterSWaveReached", itInteger, "30", {10, 120, 10, -1, ""}, "モード終了(S波到達後)", ACC_INT(EEW, AfterSWaveReached)},
    {"EEW", "AfterLastUpdate", itInteger, "200", {180, 600, 10, -1, ""}, "スレッド解放(直前報更新後)", ACC_INT(EEW, AfterLastUpdate)},
    {"EEW", "AcceptableReportDelay", itInteger, "30", {5, 60, 5, -1, ""}, "許容できる報受信遅延", ACC_INT(EEW, AcceptableReportDelay)},
    {"EEW", "SoundOverInt", itSingle, "0", {0, 7, 0.5, 1, ""}, "サウンド通知を行なう最低震度", ACC_FLOAT(EEW, SoundOverInt)},
    {"EEW", "MoveAndZoomMap", itBoolean, "-1", {}, "地図移動する", ACC_BOOL(EEW, MoveAndZoomMap)},
    {"EEW", "Wakeup", itBoolean, "-1", {}, "スリープ解除", ACC_BOOL(EEW, Wakeup)},
    {"EEW", "StayOnTop", itBoolean, "-1", {}, "最前面表示", ACC_BOOL(EEW, StayOnTop)},
    {"EEW", "AddToLog", itBoolean, "0", {}, "EEW log", ACC_BOOL(EEW, AddToLog)},
    {"EEW", "Screenshot", itBoolean, "0", {}, "EEWスクリーンショット", ACC_BOOL(EEW, Screenshot)},
    {"JapanMap", "IsSeaMono", itBoolean, "0", {}, "単色で描画する", ACC_BOOL(JapanMap, IsSeaMono)},
    {"JapanMap", "SeaMonoColor", itColor, "$FF3070FF", {}, "単色の場合の色", ACC_COLOR(JapanMap, SeaMonoColor)},
    {"JapanMap", "SeaGradColor1", itColor, "$FF50A0FF", {}, "非単色の場合の始点色", ACC_COLOR(JapanMap, SeaGradColor1)},
    {"JapanMap", "SeaGradColor2", itColor, "$FF1A54FF", {}, "非単色の場合の終点色", ACC_COLOR(JapanMap, SeaGradColor2)},
    {"JapanMap", "IsJapanMono", itBoolean, "0", {}, "単色で描画する", ACC_BOOL(JapanMap, IsJapanMono)},
    {"JapanMap", "JapanMonoColor", itColor, "$FF008000", {}, "単色の場合の色", ACC_COLOR(JapanMap, JapanMonoColor)},
    {"JapanMap", "JapanGradColor1", itColor, "$FF26733E", {}, "非単色の場合の始点色", ACC_COLOR(JapanMap, JapanGradColor1)},
    {"JapanMap", "JapanGradColor2", itColor, "$FF000000", {}, "非単色の場合の終点色", ACC_COLOR(JapanMap, JapanGradColor2)},
    {"JapanMap", "IsForeignDraw", itBoolean, "-1", {}, "描画する", ACC_BOOL(JapanMap, IsForeignDraw)},
    {"JapanMap", "IsForeignMono", itBoolean, "-1", {}, "単色で描画する", ACC_BOOL(JapanMap, IsForeignMono)},
    {"JapanMap", "ForeignMonoColor", itColor, "$FF2B56FF", {}, "単色の場合の色", ACC_COLOR(JapanMap, ForeignMonoColor)},
    {"JapanMap", "ForeignGradColor1", itColor, "$FF778899", {}, "非単色の場合の始点色", ACC_COLOR(JapanMap, ForeignGradColor1)},
    {"JapanMap", "ForeignGrad2Color", itColor, "$FF404040", {}, "非単色の場合の終点色", ACC_COLOR(JapanMap, ForeignGradColor2)},
    {"JapanMap", "IsKenkyoDraw", itBoolean, "-1", {}, "描画する", ACC_BOOL(JapanMap, IsKenkyoDraw)},
    {"JapanMap", "KenkyoBlend", itSingle, "0.30", {0, 1.0, 0.05, 2, ""}, "不透明度", ACC_FLOAT(JapanMap, KenkyoBlend)},
    {"LabelOnWorldMap", "Enabled", itBoolean, "1", {}, "世界都市ラベルを表示（要再起動）", ACC_BOOL(LabelOnWorldMap, Enabled)},
    {"LabelOnWorldMap", "FontColor", itColor, "$80FFFFFF", {}, "世界都市ラベルのフォント色", ACC_COLOR(LabelOnWorldMap, FontColor)},
    {"LabelOnWorldMap", "FontSize", itSingle, "12", {8, 20, 0.5, 1, ""}, "世界都市ラベルのフォントサイズ", ACC_FLOAT(LabelOnWorldMap, FontSize)},
    {"KyoshinBasic", "DataSource", itStrList, "1", {0, 0, 0, -1, "防災科研,Yahoo"}, "データソース", ACC_INT(KyoshinBasic, DataSource)},
    {"KyoshinBasic", "SpotSize", itStrList, "2", {0, 0, 0, -1, "小,中,大"}, "観測点のサイズ", ACC_INT(KyoshinBasic, SpotSize)},
    {"KyoshinBasic", "NoBlueSpot", itInteger, "7", {0, 20, 1, -1, ""}, "描画しない観測点", ACC_INT(KyoshinBasic, NoBlueSpot)},
    {"KyoshinBasic", "ShindoIcon", itBoolean, "1", {}, "震度アイコン", ACC_BOOL(KyoshinBasic, ShindoIcon)},
    {"KyoshinBasic", "ShindoIconMin", itInteger, "1", {0, 5, 1, -1, ""}, "震度アイコン最小震度", ACC_INT(KyoshinBasic, ShindoIconMin)},
    {"KyoshinBasic", "IndexFontName", itString, "メイリオ", {}, "指標名フォント", ACC_TEXT(KyoshinBasic, IndexFontName)},
    {"KyoshinBasic", "IndexFontSize", itSingle, "15", {8, 32, 0.5, 1, ""}, "指標名フォントサイズ", ACC_FLOAT(KyoshinBasic, IndexFontSize)},
    {"KyoshinBasic", "IndexFontColor", itColor, "$FFFFFFFF", {}, "指標名フォント色", ACC_COLOR(KyoshinBasic, IndexFontColor)},
    {"KyoshinBasic", "IndexFontColorEEW", itColor, "$FFFFA500", {}, "指標名フォント色", ACC_COLOR(KyoshinBasic, IndexFontColorEEW)},
    {"KyoshinBasic", "IndexFontColorEEWInner", itColor, "$FFFFFF00", {}, "指標名フォント色", ACC_COLOR(KyoshinBasic, IndexFontColorEEWInner)},
    {"KyoshinBasic", "IndexFontColorKyoshin", itColor, "$FF00FF00", {}, "指標名フォント色", ACC_COLOR(KyoshinBasic, IndexFontColorKyoshin)},
    {"KyoshinBasic", "IsIndexFontBold", itBoolean, "1", {}, "指標名フォント太字", ACC_BOOL(KyoshinBasic, IsIndexFontBold)},
    {"KyoshinBasic", "TimeFontName", itString, "Arial", {}, "時刻フォント", ACC_TEXT(KyoshinBasic, TimeFontName)},
    {"KyoshinBasic", "TimeFontSize", itSingle, "15.5", {8, 32, 0.5, 1, ""}, "時刻フォントサイズ", ACC_FLOAT(KyoshinBasic, TimeFontSize)},
    {"KyoshinBasic", "TimeFontColor", itColor, "$FFFFFFFF", {}, "時刻フォント色", ACC_COLOR(KyoshinBasic, TimeFontColor)},
    {"KyoshinBasic", "IsTimeFontBold", itBoolean, "1", {}, "時刻フォント太字", ACC_BOOL(KyoshinBasic, IsTimeFontBold)},
    {"KyoshinBasic", "KMInfoPanelColor", itColor, "$FF000000", {}, "情報パネル背景色", ACC_COLOR(KyoshinBasic, KMInfoPanelColor)},
    {"KyoshinBasic", "KMInfoPanelOpacity", itSingle, "0.5", {0, 1, 0.05, 2, ""}, "情報パネル不透明度", ACC_FLOAT(KyoshinBasic, KMInfoPanelOpacity)},
    {"KyoshinBasic", "KMInfoPanelMargin", itInteger, "4", {0, 16, 1, -1, ""}, "情報パネルマージン", ACC_INT(KyoshinBasic, KMInfoPanelMargin)},
    {"KyoshinBasic", "ShindoPanelEnabled", itBoolean, "1", {}, "震度パネル", ACC_BOOL(KyoshinBasic, ShindoPanel)},
    {"KyoshinBasic", "ShindoPanelMin", itInteger, "1", {1, 5, 1, -1, ""}, "最低表示震度", ACC_INT(KyoshinBasic, ShindoPanelMin)},
    {"KyoshinBasic", "TitleBackColor", itColor, "$40FFFFFF", {}, "タイトル背景色", ACC_COLOR(KyoshinBasic, TitleBackColor)},
    {"KyoshinBasic", "TitleTextColor", itColor, "$FF0000FF", {}, "タイトルフォント色", ACC_COLOR(KyoshinBasic, TitleTextColor)},
    {"KyoshinBasic", "ItemsBackColor", itColor, "$80FFFFFF", {}, "項目背景色", ACC_COLOR(KyoshinBasic, ItemsBackColor)},
    {"KyoshinBasic", "ItemsTextColor", itColor, "$FF000000", {}, "項目フォント色", ACC_COLOR(KyoshinBasic, ItemsTextColor)},
    {"KyoshinBasic", "SubItemsTextColor", itColor, "$FF404040", {}, "項目サブフォント色", ACC_COLOR(KyoshinBasic, SubItemsTextColor)},
    {"KyoshinBasic", "AccessDelay", itInteger, "2000", {1500, 4000, 100, -1, ""}, "アクセス遅延時間(msec)", ACC_INT(KyoshinBasic, AccessDelay)},
    {"Yahoo", "MapUrl", itString, nullptr, {}, "Yahoo MapUrl", ACC_TEXT(Yahoo, MapUrl)},
    {"Yahoo", "SiteListUrl", itString, nullptr, {}, "Yahoo SiteListUrl", ACC_TEXT(Yahoo, SiteListUrl)},
    {"Yahoo", "ShindoColorUrl", itString, nullptr, {}, "Yahoo ShindoColorUrl", ACC_TEXT(Yahoo, ShindoColorUrl)},
    {"InfoPanel", "BackColorNormal", itColor, "$FFE0E0E0", {}, "通常時の背景色", ACC_COLOR(InfoPanel, BackColorNormal)},
    {"InfoPanel", "BackColorEEW", itColor, "$FFFFA500", {}, "EEW時の背景色", ACC_COLOR(InfoPanel, BackColorEEW)},
    {"InfoPanel", "BackColorAlert", itColor, "$FFFF0000", {}, "警報時の背景色", ACC_COLOR(InfoPanel, BackColorAlert)},
    {"InfoPanel", "Magnitude0", itColor, "$FFC3C3C3", {}, "マグニチュード 0", ACC_COLOR(InfoPanel, Magnitude0)},
    {"InfoPanel", "Magnitude1", itColor, "$FF525252", {}, "マグニチュード 1", ACC_COLOR(InfoPanel, Magnitude1)},
    {"InfoPanel", "Magnitude2", itColor, "$FF0000FF", {}, "マグニチュード 2", ACC_COLOR(InfoPanel, Magnitude2)},
    {"InfoPanel", "Magnitude3", itColor, "$FF008B3C", {}, "マグニチュード 3", ACC_COLOR(InfoPanel, Magnitude3)},
    {"InfoPanel", "Magnitude4", itColor, "$FFFFA500", {}, "マグニチュード 4", ACC_COLOR(InfoPanel, Magnitude4)},
    {"InfoPanel", "Magnitude5", itColor, "$FFF3670A", {}, "マグニチュード 5", ACC_COLOR(InfoPanel, Magnitude5)},
    {"InfoPanel", "Magnitude6", itColor, "$FFFF0000", {}, "マグニチュード 6", ACC_COLOR(InfoPanel, Magnitude6)},
    {"InfoPanel", "Magnitude7", itColor, "$FFBA00FF", {}, "マグニチュード 7", ACC_COLOR(InfoPanel, Magnitude7)},
    {"InfoPanel", "Magnitude8", itColor, "$FFBA00FF", {}, "マグニチュード 8", ACC_COLOR(InfoPanel, Magnitude8)},
    {"InfoPanel", "Magnitude9", itColor, "$FFBA00FF", {}, "マグニチュード 9", ACC_COLOR(InfoPanel, Magnitude9)},
    {"InfoPanel", "YuyoLongerThan120", itColor, "$FF000000", {}, "120秒以上の猶予時間", ACC_COLOR(InfoPanel, YuyoLongerThan120)},
    {"InfoPanel", "YuyoLongerThan10", itColor, "$FF006400", {}, "10秒以上の猶予時間", ACC_COLOR(InfoPanel, YuyoLongerThan10)},
    {"InfoPanel", "YuyoShorterThan9", itColor, "$FFFF0000", {}, "10秒未満の猶予時間", ACC_COLOR(InfoPanel, YuyoShorterThan9)},
    {"InfoPanel", "YuyoReached", itColor, "$FF0000FF", {}, "到達後の猶予時間", ACC_COLOR(InfoPanel, YuyoReached)},
    {"InfoPanel", "CountDownEnabled", itBoolean, "1", {}, "猶予時間の表示", ACC_BOOL(InfoPanel, CountDownEnabled)},
    {"InfoPanel", "EstShindoEnabled", itBoolean, "0", {}, "予想震度の表示", ACC_BOOL(InfoPanel, EstShindoEnabled)},
    {"Notification", "PackageName", itString, nullptr, {}, "パッケージ名", ACC_TEXT(Notification, PackageName)},
    {"Notification", "Topic", itString, "KelvorEEW", {}, "トピック", ACC_TEXT(Notification, Topic)},
    {"Notification", "ReceiveEnabled", itBoolean, "1", {}, "受信", ACC_BOOL(Notification, ReceiveEnabled)},
    {"Notification", "DeviceToken", itString, nullptr, {}, "DeviceToken", ACC_TEXT(Notification, DeviceToken)},
    {"Notification", "SendEnabled", itBoolean, "0", {}, "配信", ACC_BOOL(Notification, SendEnabled)},
    {"Notification", "ToTopic", itBoolean, "1", {}, "一斉配信", ACC_BOOL(Notification, ToTopic)},
    {"Notification", "ToDeviceToken", itString, nullptr, {}, "送信先のデバイストークン", ACC_TEXT(Notification, ToDeviceToken)},
    {"Notification", "SendUrl", itString, nullptr, {}, "メッセージ送信URL", ACC_TEXT(Notification, SendUrl)},
    {"Notification", "ServerKey", itString, nullptr, {}, "ServerKey", ACC_TEXT(Notification, ServerKey)},
    {"Notification", "SenderID", itString, nullptr, {}, "SenderID", ACC_TEXT(Notification, SenderID)},
    {"Notification", "Title", itString, "緊急地震速報 %Time%", {}, "タイトル", ACC_TEXT(Notification, Title)},
    {"Notification", "Body", itString, "M%Magnitude% %Epicenter% %Depth%", {}, "本文", ACC_TEXT(Notification, Body)},
    {"Notification", "Priority", itStrList, "1", {0, 0, 0, -1, "normal,high"}, "優先度", ACC_INT(Notification, Priority)},
    {"Notification", "TimeToLive", itInteger, "0", {}, "最大生存期間", ACC_INT(Notification, TimeToLive)},
    {"Notification", "Sound", itStrList, "0", {0, 0, 0, -1, "default,notification.mp3,notification2.mp3"}, "通知音", ACC_INT(Notification, Sound)},
    {"Notification", "Badge", itStrList, "0", {0, 0, 0, -1, "なし,小,大"}, "通知バッジ", ACC_INT(Notification, Badge)},
    {"JmaEqInfo", "AutoUpdate", itBoolean, "1", {}, "自動更新", ACC_BOOL(JmaEqInfo, AutoUpdate)},
    {"JmaEqInfo", "Interval", itInteger, "180", {30, 600, 10, -1, ""}, "自動更新の間隔", ACC_INT(JmaEqInfo, Interval)},
    {"JmaEqInfo", "GetCount", itStrList, "1", {0, 0, 0, -1, "3日分,1週間分,1か月分"}, "データ取得数", ACC_INT(JmaEqInfo, GetCount)},
    {"JmaEqInfo", "JmaURL", itString, "https://www.jma.go.jp", {}, "気象庁URL", ACC_TEXT(JmaEqInfo, JmaURL)},
    {"JmaEqInfo", "InfoPageURL", itString, "https://github.com/kelvor-app/kelvor", {}, "情報ページURL", ACC_TEXT(JmaEqInfo, InfoPageURL)},
    {"VolCam", "MainURL", itString, nullptr, {}, "メインURL", ACC_TEXT(VolCam, MainURL)},
    {"VolCam", "ImageURL", itString, nullptr, {}, "画像URL", ACC_TEXT(VolCam, ImageURL)},
    {"VolCam", "VolCamFolder", itFolder, "$(AppDir)\\VolCam", {}, "VolCamフォルダ", ACC_TEXT(VolCam, VolCamFolder)},
    {"VolCam", "MaxImages", itInteger, "30", {10, 60, 10, -1, ""}, "最大画像数", ACC_INT(VolCam, MaxImages)},
    {"VolCam", "AutoLevelMinRange", itInteger, "32", {16, 64, 8, -1, ""}, "補正最小範囲", ACC_INT(VolCam, AutoLevelMinRange)},
    {"VolCam", "PlayFrameTime", itInteger, "500", {200, 2000, 100, -1, ""}, "フレーム時間", ACC_INT(VolCam, PlayFrameTime)},
    {"VolCam", "VolInfoUrl", itString, nullptr, {}, "火山情報URL", ACC_TEXT(VolCam, VolInfoUrl)},
    {"VolCam", "GifNormalFrameTime", itInteger, "300", {100, 1000, 100, -1, ""}, "通常フレーム時間", ACC_INT(VolCam, NormalFrameTime)},
    {"VolCam", "GifLastFrameTime", itInteger, "2000", {100, 4000, 100, -1, ""}, "最終フレーム時間", ACC_INT(VolCam, LastFrameTime)},
    {"VolCam", "Loop", itBoolean, "1", {}, "Gifアニメループ", ACC_BOOL(VolCam, Loop)},
    {"VolCam", "Comment", itString, "by Kelvor", {}, "コメント", ACC_TEXT(VolCam, Comment)},
    {"P2PQuake", "Enabled", itBoolean, "1", {}, "P2P地震情報を使う", ACC_BOOL(P2PQuake, Enabled)},
    {"P2PQuake", "SocketURL", itString, "wss://api.p2pquake.net/v2/ws", {}, "WebSocket URL", ACC_TEXT(P2PQuake, SocketURL)},
    {"P2PQuake", "HistoryURL", itString, "https://api.p2pquake.net/v2/history", {}, "履歴URL", ACC_TEXT(P2PQuake, HistoryURL)},
    {"P2PQuake", "UseEEW", itBoolean, "1", {}, "緊急地震速報（警報）", ACC_BOOL(P2PQuake, UseEEW)},
    {"P2PQuake", "UseQuake", itBoolean, "1", {}, "地震情報", ACC_BOOL(P2PQuake, UseQuake)},
    {"P2PQuake", "UseTsunami", itBoolean, "1", {}, "津波予報", ACC_BOOL(P2PQuake, UseTsunami)},
    {"P2PQuake", "QuakeNotifyScale", itStrList, "3", {0, 0, 0, -1, "震度1,震度2,震度3,震度4,震度5弱,震度5強,震度6弱,震度6強,震度7"}, "地震情報の通知", ACC_INT(P2PQuake, QuakeNotifyScale)},
    {"LabelOnMap", "Enabled", itBoolean, "1", {}, "地名ラベルを表示（要再起動）", ACC_BOOL(LabelOnMap, Enabled)},
    {"LabelOnMap", "FontColor", itColor, "$80FFFFFF", {}, "地名ラベルのフォント色", ACC_COLOR(LabelOnMap, FontColor)},
    {"LabelOnMap", "FontSize", itSingle, "16", {8, 20, 0.5, 1, ""}, "地名ラベルのフォントサイズ", ACC_FLOAT(LabelOnMap, FontSize)},
    {"LabelOnShindoMap", "Enabled", itBoolean, "1", {}, "震度地図ラベルを表示（要再起動）", ACC_BOOL(LabelOnShindoMap, Enabled)},
    {"LabelOnShindoMap", "FontColor", itColor, "$80FFFFFF", {}, "地名ラベルのフォント色", ACC_COLOR(LabelOnShindoMap, FontColor)},
    {"LabelOnShindoMap", "FontSize", itSingle, "12", {8, 20, 0.5, 1, ""}, "地名ラベルのフォントサイズ", ACC_FLOAT(LabelOnShindoMap, FontSize)},
    // The program's own additions.
    {"EEW", "DesktopNotification", itBoolean, "-1", {}, "デスクトップ通知", ACC_BOOL(EEW, DesktopNotification)},
    {"EEW", "TrainingAlarm", itBoolean, "0", {}, "訓練でも音を鳴らす", ACC_BOOL(EEW, TrainingAlarm)},
    {"EEW", "RecordEpisodes", itBoolean, "-1", {}, "EEWの記録", ACC_BOOL(EEW, RecordEpisodes)},
    {"EEW", "RecordsMaxMB", itInteger, "200", {10, 2000, 10, -1, ""}, "記録の上限(MB)", ACC_INT(EEW, RecordsMaxMB)},
    {"Yahoo", "SiteListAlign", itBoolean, "1", {}, "並び順で照合", ACC_BOOL(Yahoo, SiteListAlign)},
    {"Yahoo", "SiteListAutoMake", itBoolean, "1", {}, "サイトリストを自動で作成", ACC_BOOL(Yahoo, SiteListAutoMake)},
    {"KyoshinBasic", "CloseToTray", itBoolean, "0", {}, "閉じるとトレイへ", ACC_BOOL(KyoshinBasic, CloseToTray)},
};

// Finds a group by the section of its first item, which relies on the items of a group sharing one
// section. Groups without items are passed over before Item(0) is touched. The first match wins,
// and the result is null if no group has the section. The pointer leads into `options` and must
// not outlive it.
const TOptionsItemList* GroupOf(const TOptions& options, const QString& section) {
  for (int g = 0; g < options.ClassCount(); ++g)
    if (options.ClassItem(g).Count() > 0 && options.ClassItem(g).Item(0).Section() == section)
      return &options.ClassItem(g);
  return nullptr;
}

// The city switches are read through the city-label functions, not accessors.
bool IsCitySwitch(const TOptionsItem& item) {
  // Static, so the pattern is compiled on the first call and then reused for the many items that
  // the first test walks through. The anchors demand exactly two digits: City07 matches, City7 and
  // City123 do not.
  static const QRegularExpression city(QStringLiteral("^(Pref|City)\\d\\d$"));
  // Both conditions are needed. The section test keeps a key of the same shape elsewhere from
  // being excused, and the key test keeps Enabled, FontColor and FontSize of the label sections in
  // the comparison, where they have rows.
  return item.Section().startsWith(QStringLiteral("LabelOn")) && city.match(item.KeyName()).hasMatch();
}

// A value of the row's kind that differs from `base`.
TOptionsValue Changed(TItemType kind, const TOptionsValue& base) {
  // The third test applies this twice, first to the default and then to the result, and needs two
  // neighbouring results to differ. It does not need the second to differ from the default.
  switch (kind) {
    // With only two values, a second application returns to the start: false gives true, then
    // false again.
    case itBoolean: return TOptionsValue(!base.AsBool());
    case itInteger:
    // The range is not respected, on purpose of the comparison alone: SpotSize has three entries
    // and the default 2, so the changed value 3 lies past the last index. The third test therefore
    // expects setters to store a number as given; clamping in a setter would make it fail.
    case itStrList: return TOptionsValue(base.AsInt() + 1);
    // The mask touches all four bytes, so a setter that drops the alpha or one colour channel is
    // noticed. $FF303030 becomes $FE323334, and applying the mask again restores $FF303030.
    case itColor: return TOptionsValue(int32_t(base.AsColor() ^ 0x01020304u));
    // One half is exact in binary and far above the tolerance of SameValue. It can also leave the
    // range: an opacity of 0.7 becomes 1.2 where the maximum is 1.
    case itSingle: return TOptionsValue(base.AsFloat() + 0.5f);
    // Appending keeps the result different even from an empty text, and the characters outside
    // ASCII make the value pass through the text encoding on its way to the INI document. Folder
    // rows take this branch too, so the path gets a suffix.
    default: return TOptionsValue(base.AsText() + QStringLiteral("・変更"));
  }
}

// Decides equality by the row's kind and not by what the two values hold, so both must be of that
// kind or convertible to it.
bool SameValue(TItemType kind, const TOptionsValue& a, const TOptionsValue& b) {
  // A decimal text read back seldom gives the identical float. Near 139.6922 neighbouring floats
  // lie about 0.000015 apart, so 0.0001 forgives rounding yet still separates values that differ
  // in the third decimal.
  if (kind == itSingle) return std::fabs(a.AsFloat() - b.AsFloat()) < 1e-4f;
  // Going through AsBool makes the comparison one of truth, whatever form the true value has
  // inside.
  if (kind == itBoolean) return a.AsBool() == b.AsBool();
  // Integers, list indexes, colours and texts have to match exactly.
  return a == b;
}

// The catalogue's default text read the way the settings file reads it.
TOptionsValue CatalogueDefault(TItemType kind, const QString& text, const QString& appFolder) {
  // Used in two directions: on the table's default text, and in the third test on the text that
  // the program itself put into the INI document.
  switch (kind) {
    // Anything but zero counts as true, so the catalogue's "-1" and "1" mean the same switch
    // position.
    case itBoolean: return TOptionsValue(ParseIniInteger(text).value_or(-99) != 0);
    case itInteger:
    case itStrList:
    // Colours share the integer path, since the parser has to take the $ form as a hexadecimal
    // number. Unreadable text becomes -99, which is neither a default in the table nor a changed
    // value derived from one, so it shows up as a mismatch instead of passing for a real number.
    case itColor: return TOptionsValue(ParseIniInteger(text).value_or(-99));
    // The same marker for decimals, where -99 lies outside every value the table uses.
    case itSingle: return TOptionsValue(ParseIniSingle(text).value_or(-99.0f));
    case itFolder:
    case itFile:
      // Expands the placeholder first and then turns backslashes into slashes, over the whole
      // path. With the application folder /tmp/a, the text $(AppDir)\VolCam gives /tmp/a/VolCam. A
      // path that is already expanded passes through with only its slashes changed, so both
      // spellings can be read back.
      return TOptionsValue(QString(text).replace(QStringLiteral("$(AppDir)"), appFolder).replace(u'\\', u'/'));
    default: return TOptionsValue(text);
  }
}

// GoogleTest builds a new fixture object for each test, so settings written by one test are not
// carried into another through these members.
class OptionsAccessorTest : public ::testing::Test {
 protected:
  // Must stay declared before FDir, which is initialised from its path. Members are built in
  // declaration order and destroyed in reverse, so FDir is gone before the folder object is.
  TTempAppFolder FFolder;
  TCurrentDir FDir{FFolder.Path()};
};

}  // namespace

// Works on names alone and never looks inside an item, so a setting with a wrong kind or default
// still passes here and is left to the next test.
TEST_F(OptionsAccessorTest, EveryNamedSettingHasItsRowAndNoRowIsTwice) {
  const TOptions options(FFolder.Folders());
  // Sets of pairs make the comparison independent of the order in which the program defines its
  // groups and items.
  std::set<std::pair<QString, QString>> inProgram, inTable;
  for (int g = 0; g < options.ClassCount(); ++g)
    for (int k = 0; k < options.ClassItem(g).Count(); ++k) {
      const TOptionsItem& item = options.ClassItem(g).Item(k);
      // Headers are left out because they hold no value, and city switches because they are
      // reached by other functions. What remains has to have a row.
      if (item.ItemType() != itHeader && !IsCitySwitch(item)) inProgram.insert({item.Section(), item.KeyName()});
    }
  // insert reports false in .second when the pair is already there, which catches a row pasted
  // twice; the set comparison below could not see it, as a set drops duplicates.
  for (const TCatalogueRow& row : Catalogue)
    EXPECT_TRUE(inTable.insert({row.Section, row.Key}).second) << row.Section << "." << row.Key;
  // Fails both ways: for a setting without a row and for a row without a setting.
  EXPECT_EQ(inProgram, inTable);
  // Pins the total, because a setting removed from the program and the table together would leave
  // the two sets equal.
  EXPECT_EQ(inTable.size(), 180u);
}

// Only reads the options, so nothing has to be restored between rows.
TEST_F(OptionsAccessorTest, EachSettingHasTheKindDefaultRangeAndCaptionOfTheCatalogue) {
  const TOptions options(FFolder.Folders());
  for (const TCatalogueRow& row : Catalogue) {
    // Adds the section and key to any failure inside this turn of the loop, without which a
    // mismatch would not tell which of the rows it belongs to.
    SCOPED_TRACE(std::string(row.Section) + "." + row.Key);
    const TOptionsItemList* group = GroupOf(options, row.Section);
    // ASSERT and not EXPECT, since the pointer is dereferenced on the next line. It ends the whole
    // test, while the EXPECT checks below let the remaining rows be examined.
    ASSERT_NE(group, nullptr);
    const TOptionsItem& item = group->ItemByKey(QString::fromUtf8(row.Key));
    EXPECT_EQ(item.ItemType(), row.Kind);
    // A null default means that the catalogue prescribes none, so the program's own choice is not
    // judged.
    if (row.Default) {
      // The application folder is passed in so that the folder row is expanded to the same place
      // as the program's default. For VolCamFolder, $(AppDir)\VolCam has to equal the VolCam
      // folder below FFolder.
      EXPECT_TRUE(SameValue(row.Kind, item.DefaultValue(), CatalogueDefault(row.Kind, QString::fromUtf8(row.Default), FFolder.Path())))
          << item.DefaultValue().AsText().toStdString() << " vs " << row.Default;
    }
    // Other kinds are not asked for limits, so their zeros in the table claim nothing.
    if (row.Kind == itInteger || row.Kind == itSingle) {
      EXPECT_FLOAT_EQ(item.Min(), row.Range.Min);
      EXPECT_FLOAT_EQ(item.Max(), row.Range.Max);
      EXPECT_FLOAT_EQ(item.Step(), row.Range.Step);
      // The rows that name digits are itSingle ones, such as 4 for Longitude and 1 for FontSize;
      // integer rows keep -1 and skip this.
      if (row.Range.Digits >= 0) {
        EXPECT_EQ(item.Digits(), row.Range.Digits);
      }
    }
    if (row.Kind == itStrList) {
      EXPECT_EQ(item.ArrayStr(), QString::fromUtf8(row.Range.Entries));
    }
    // The NonUI rows have no caption and are not checked for one.
    if (row.Caption) {
      EXPECT_EQ(item.Caption(), QString::fromUtf8(row.Caption));
    }
  }
}

TEST_F(OptionsAccessorTest, EachAccessorReadsAndWritesItsOwnKey) {
  // One object serves all the rows, so values from earlier rows are still in it. That does no
  // harm, because each turn starts from DefaultValue and overwrites the whole group before it
  // checks anything.
  TOptions options(FFolder.Folders());
  for (const TCatalogueRow& row : Catalogue) {
    SCOPED_TRACE(std::string(row.Section) + "." + row.Key);
    // GroupOf returns a const pointer, but `options` here is not a const object, so casting the
    // const away and writing through the pointer is allowed.
    TOptionsItemList* group = const_cast<TOptionsItemList*>(GroupOf(options, row.Section));
    ASSERT_NE(group, nullptr);
    // A reference reached by key, independent of the accessor under test. It is the yardstick that
    // tells whether the accessor hit the right item.
    TOptionsItem& own = group->ItemByKey(QString::fromUtf8(row.Key));
    // For NTPPort the default 123 makes `mine` 124 and `others` 125. For a switch that is off by
    // default, `mine` is on and `others` off.
    const TOptionsValue mine = Changed(row.Kind, own.DefaultValue());
    const TOptionsValue others = Changed(row.Kind, mine);
    // Every other item of the group holds a value of the same kind that differs
    // from ours, so an accessor that reaches a neighbour reads something else.
    for (int k = 0; k < group->Count(); ++k)
      if (group->Item(k).ItemType() != itHeader) group->Item(k).SetValue(others);

    // The row's own item also holds `others` at this point, so a setter that does nothing is
    // caught as well.
    row.Acc.Set(options, mine);
    // Getter and setter are tested as a pair here. If both led to the same wrong neighbour, this
    // check would still pass.
    EXPECT_TRUE(SameValue(row.Kind, row.Acc.Get(options), mine)) << row.Acc.Get(options).AsText().toStdString();
    // Closes that gap by reading the item found by key, which still holds `others` if the setter
    // wrote elsewhere.
    EXPECT_TRUE(SameValue(row.Kind, own.Value(), mine));

    // Has to come before the read below, as it carries the group's values over to the INI
    // document. Neighbours of other kinds are written with values borrowed from this row's kind,
    // so only the row's own key is read back.
    group->WriteIni();
    // The fallback text is neither a number nor a text the table can produce, so for numbers,
    // colours and texts a key written under another name turns into a mismatch in the next check.
    const QString text = options.Ini().ReadString(row.Section, row.Key, QStringLiteral("(missing)"));
    // The file's text, read back the way the file is read, is the value set.
    EXPECT_TRUE(SameValue(row.Kind, CatalogueDefault(row.Kind, text, FFolder.Path()), mine)) << text.toStdString();
  }
}
