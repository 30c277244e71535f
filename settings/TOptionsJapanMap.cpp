/*
 * Supplies the rows that describe the map colour settings and hands them to the base class, where
 * the typed accessors look them up by key. A row has seven comma-separated fields, so a comma
 * inside a caption or hint would shift what follows it. The header rows reuse the key Caption, so
 * that key does not identify a single row.
 */
#include "TOptionsJapanMap.h"

namespace {

// Section, key, kind, default, caption, hint, extra ("\n" between entries).
const char* const Definitions[] = {
    "JapanMap,Caption,itHeader,,海,,",
    "JapanMap,IsSeaMono,itBoolean,0,単色で描画する,海を単色で描画するかどうか指定します,",
    "JapanMap,SeaMonoColor,itColor,$FF3070FF,単色の場合の色,単色の場合の海の色を指定します,",
    "JapanMap,SeaGradColor1,itColor,$FF50A0FF,非単色の場合の始点色,海のグラデーションの始点色を指定します,",
    "JapanMap,SeaGradColor2,itColor,$FF1A54FF,非単色の場合の終点色,海のグラデーションの終点色を指定します,",
    "JapanMap,Caption,itHeader,,日本（陸部）,,",
    "JapanMap,IsJapanMono,itBoolean,0,単色で描画する,日本を単色で描画するかどうか指定します,",
    "JapanMap,JapanMonoColor,itColor,$FF008000,単色の場合の色,単色の場合の日本の色を指定します,",
    "JapanMap,JapanGradColor1,itColor,$FF26733E,非単色の場合の始点色,日本のグラデーションの始点色を指定します,",
    "JapanMap,JapanGradColor2,itColor,$FF000000,非単色の場合の終点色,日本のグラデーションの終点色を指定します,",
    "JapanMap,Caption,itHeader,,外国（陸部）,,",
    "JapanMap,IsForeignDraw,itBoolean,-1,描画する,外国を描画するかどうか指定します,",
    "JapanMap,IsForeignMono,itBoolean,-1,単色で描画する,外国を単色で描画するかどうか指定します,",
    "JapanMap,ForeignMonoColor,itColor,$FF2B56FF,単色の場合の色,単色の場合の外国の色を指定します,",
    "JapanMap,ForeignGradColor1,itColor,$FF778899,非単色の場合の始点色,外国のグラデーションの始点色を指定します,",
    "JapanMap,ForeignGrad2Color,itColor,$FF404040,非単色の場合の終点色,外国のグラデーションの終点色を指定します,",
    "JapanMap,Caption,itHeader,,県境,,",
    "JapanMap,IsKenkyoDraw,itBoolean,-1,描画する,県境を描画するかどうか指定します,",
    "JapanMap,KenkyoBlend,itSingle,0.30,不透明度,県境描画時の不透明度を指定します（0-1.0）,0\\n1.0\\n0.05\\n2",
};

}  // namespace

TOptionsJapanMap::TOptionsJapanMap(TIniDocument* ini, TOptionsEditorHost* parent,
                                   TOptionsChangeEvent onChange)
    : TOptionsItemList(ini, parent, std::move(onChange), QStringLiteral("モニタ地図")) {
  // Definitions carries no count or end marker, so its length has to come from the array type; a
  // plain pointer would lose it. The call sits in the body because the base must be constructed
  // first.
  CreateItems(Definitions, QStringLiteral("TOptionsJapanMap.Create"));
}
