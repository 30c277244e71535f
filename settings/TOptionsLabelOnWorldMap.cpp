/*
 * Sets up the world map's labels through the same base class as the two Japan label pages, passing
 * the world cities and "City" where those pass the capitals and "Pref".
 */
#include "TOptionsLabelOnWorldMap.h"

namespace {

// Section, key, kind, default, caption, hint, extra ("\n" between entries).
const char* const Head[] = {
    "LabelOnWorldMap,Enabled,itBoolean,1,世界都市ラベルを表示（要再起動）,震度地図上に地名ラベルを表示するかどうか指定します,",
    "LabelOnWorldMap,FontColor,itColor,$80FFFFFF,世界都市ラベルのフォント色,地名ラベルのフォント色を指定します,",
    "LabelOnWorldMap,FontSize,itSingle,12,世界都市ラベルのフォントサイズ,地名ラベルのフォントサイズを指定します,8\\n20\\n0.5\\n1",
    "LabelOnWorldMap,Caption,itHeader,,表示する都市名,,",
};

}  // namespace

// Head ends with the header for the city names, so a general row added after it would fall under
// that group.
TOptionsLabelOnWorldMap::TOptionsLabelOnWorldMap(TIniDocument* ini, TOptionsEditorHost* parent,
                                                 TOptionsChangeEvent onChange)
    : TOptionsCityLabels(ini, parent, std::move(onChange), QStringLiteral("世界都市"),
                         QStringLiteral("TOptionsLabelOnWorldMap"), Head, QStringLiteral("LabelOnWorldMap"),
                         QStringLiteral("City"), WorldCities(), false) {}
