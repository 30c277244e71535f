#include "TOptionsYahoo.h"

namespace {

// Section, key, kind, default, caption, hint, extra ("\n" between entries).
const char* const Definitions[] = {
    "Yahoo,MapUrl,itString,https://s.yimg.jp/images/weather/pc/v2/img/earthquake/trench_sea_map.png,Yahoo MapUrl,Yahoo MapUrl,",
    "Yahoo,SiteListUrl,itString,https://weather-kyoshin.west.edge.storage-yahoo.jp/SiteList/sitelist.json,Yahoo SiteListUrl,Yahoo SiteListUrl,",
    "Yahoo,ShindoColorUrl,itString,https://s.yimg.jp/images/weather/pc/v2/css/kyoshin-1.0.0.css,Yahoo ShindoColorUrl,Yahoo ShindoColorUrl,",
};

}  // namespace

TOptionsYahoo::TOptionsYahoo(TIniDocument* ini, TOptionsEditorHost* parent, TOptionsChangeEvent onChange)
    : TOptionsItemList(ini, parent, std::move(onChange), QStringLiteral("Yahoo")) {
  CreateItems(Definitions, QStringLiteral("TOptionsYahoo.Create"));
}
