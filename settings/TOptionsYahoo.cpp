/*
 * Turns the Yahoo addresses and the two site-list switches into option items. The constructor
 * hands the rows to the base class, and the inline accessors look the values up by the same keys,
 * so the keys must be changed in both places. Both switches are on by default.
 */
#include "TOptionsYahoo.h"

namespace {

// Section, key, kind, default, caption, hint, extra ("\n" between entries).
const char* const Definitions[] = {
    "Yahoo,MapUrl,itString,https://s.yimg.jp/images/weather/pc/v2/img/earthquake/trench_sea_map.png,Yahoo MapUrl,Yahoo MapUrl,",
    "Yahoo,SiteListUrl,itString,https://weather-kyoshin.west.edge.storage-yahoo.jp/SiteList/sitelist.json,Yahoo SiteListUrl,Yahoo SiteListUrl,",
    "Yahoo,ShindoColorUrl,itString,https://s.yimg.jp/images/weather/pc/v2/css/kyoshin-1.0.0.css,Yahoo ShindoColorUrl,Yahoo ShindoColorUrl,",
    "Yahoo,SiteListAlign,itBoolean,1,並び順で照合,同じ位置に複数の観測点があるサイトを、サイトリストの並び順で照合します,",
    "Yahoo,SiteListAutoMake,itBoolean,1,サイトリストを自動で作成,強震モニタのサイトリストが新しくなったとき、サイトリストの作成を自動で始めます,",
};

}  // namespace

TOptionsYahoo::TOptionsYahoo(TIniDocument* ini, TOptionsEditorHost* parent, TOptionsChangeEvent onChange)
    : TOptionsItemList(ini, parent, std::move(onChange), QStringLiteral("Yahoo")) {
  CreateItems(Definitions, QStringLiteral("TOptionsYahoo.Create"));
}
