/*
 * Sets up the place-name labels of the base map by handing a fixed head of general rows and the
 * prefectural capitals to the city-label base class.
 */
#include "TOptionsLabelOnMap.h"

namespace {

// Section, key, kind, default, caption, hint, extra ("\n" between entries).
const char* const Head[] = {
    "LabelOnMap,Enabled,itBoolean,1,地名ラベルを表示（要再起動）,地図上に地名ラベルを表示するかどうか指定します,",
    "LabelOnMap,FontColor,itColor,$80FFFFFF,地名ラベルのフォント色,地名ラベルのフォント色を指定します,",
    "LabelOnMap,FontSize,itSingle,16,地名ラベルのフォントサイズ,地名ラベルのフォントサイズを指定します,8\\n20\\n0.5\\n1",
    "LabelOnMap,Caption,itHeader,,表示する地名,,",
};

}  // namespace

// The body is empty because the base constructor receives everything, Head included. The section
// name is passed again as an argument and must match the one in the rows.
TOptionsLabelOnMap::TOptionsLabelOnMap(TIniDocument* ini, TOptionsEditorHost* parent,
                                       TOptionsChangeEvent onChange)
    : TOptionsCityLabels(ini, parent, std::move(onChange), QStringLiteral("地図ラベル"),
                         QStringLiteral("TOptionsLabelOnMap"), Head, QStringLiteral("LabelOnMap"),
                         QStringLiteral("Pref"), PrefectureCapitals(), false) {}
