/*
 * Sets up the labels of the intensity map with the same capitals as the base map, but under a
 * section of its own, so the two pages keep separate values.
 */
#include "TOptionsLabelOnShindoMap.h"

namespace {

// Section, key, kind, default, caption, hint, extra ("\n" between entries).
const char* const Head[] = {
    "LabelOnShindoMap,Enabled,itBoolean,1,震度地図ラベルを表示（要再起動）,震度地図上に地名ラベルを表示するかどうか指定します,",
    "LabelOnShindoMap,FontColor,itColor,$80FFFFFF,地名ラベルのフォント色,地名ラベルのフォント色を指定します,",
    "LabelOnShindoMap,FontSize,itSingle,12,地名ラベルのフォントサイズ,地名ラベルのフォントサイズを指定します,8\\n20\\n0.5\\n1",
    "LabelOnShindoMap,Caption,itHeader,,表示する地名,,",
};

}  // namespace

// The final argument is true here and false in the other two label classes, so this call cannot be
// replaced by a copy of theirs.
TOptionsLabelOnShindoMap::TOptionsLabelOnShindoMap(TIniDocument* ini, TOptionsEditorHost* parent,
                                                   TOptionsChangeEvent onChange)
    : TOptionsCityLabels(ini, parent, std::move(onChange), QStringLiteral("震度ラベル"),
                         QStringLiteral("TOptionsLabelOnShindoMap"), Head, QStringLiteral("LabelOnShindoMap"),
                         QStringLiteral("Pref"), PrefectureCapitals(), true) {}
