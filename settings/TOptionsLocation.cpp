/*
 * Describes the user's location and its map marker as setting rows. The default coordinates, names
 * and codes belong to one place, Shinjuku in Tokyo, so a change to one of them calls for a change
 * to the others.
 */
#include "TOptionsLocation.h"

namespace {

// Section, key, kind, default, caption, hint, extra ("\n" between entries).
const char* const Definitions[] = {
    "UserLocation,Longitude,itSingle,139.6922,経度,現在地の経度を指定します,110\\n150\\n0.01\\n4",
    "UserLocation,Latitude,itSingle,35.6896,緯度,現在地の緯度を指定します,20\\n50\\n0.01\\n4",
    "UserLocation,AreaName,itString,東京都２３区,エリア名,現在地のエリア名を指定します,",
    "UserLocation,AreaCode,itInteger,350,エリアコード,現在地のエリアコードを指定します,0\\n999\\n1",
    "UserLocation,Prefecture,itString,東京都,都道府県,現在地の都道府県を指定します,",
    "UserLocation,City,itString,新宿区,市区町村,現在地の市区町村を指定します,",
    "UserLocation,CityCode,itString,13104,市区町村コード,現在地の市区町村コードを指定します,",
    "UserLocation,AmpFactor,itSingle,1.44,地盤増幅率,現在地の地盤増幅率を指定します,0\\n3\\n0.1\\n2",
    "UserLocation,Caption,itHeader,,現在地マーカ,,",
    "UserLocation,DrawOnMap,itBoolean,1,地図上に表示,地図上に現在地マーカを表示するかどうか指定します,",
    "UserLocation,MarkerType,itStrList,1,マーカのタイプ,現在地マーカのタイプを指定します,TypeA\\nTypeB",
    "UserLocation,DrawOpacity,itSingle,0.7,マーカ不透明度,現在地描画の不透明度を指定します,0\\n1\\n0.05\\n2",
    "UserLocation,Caption,itHeader,,モバイル,,",
    "UserLocation,DeviceLocationEnabled,itBoolean,0,位置情報の利用,位置情報から現在地を決定するかどうか指定します（要リスタート）,",
};

}  // namespace

TOptionsLocation::TOptionsLocation(TIniDocument* ini, TOptionsEditorHost* parent,
                                   TOptionsChangeEvent onChange)
    : TOptionsItemList(ini, parent, std::move(onChange), QStringLiteral("現在地")) {
  // The kinds in the table must agree with the accessors: AreaCode is itInteger and read as a
  // number, CityCode is itString and read as text. The longitude row's range is 110 to 150, around
  // its default of 139.6922.
  CreateItems(Definitions, QStringLiteral("TOptionsLocation.Create"));
}
