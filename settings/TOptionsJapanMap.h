#pragma once

#include "TOptionsItemList.h"

// Section "JapanMap", page "モニタ地図".
// Colours of the Japan base map: sea, Japan, foreign land and prefecture borders.
// The key of ForeignGradColor2 is "ForeignGrad2Color" in the file.
class TOptionsJapanMap : public TOptionsItemList {
 public:
  TOptionsJapanMap(TIniDocument* ini, TOptionsEditorHost* parent, TOptionsChangeEvent onChange);

  bool IsSeaMono() const { return ValueBool(1); }
  void SetIsSeaMono(bool v) { SetValueBool(1, v); }
  TAlphaColor SeaMonoColor() const { return ValueColor(2); }
  void SetSeaMonoColor(TAlphaColor v) { SetValueColor(2, v); }
  TAlphaColor SeaGradColor1() const { return ValueColor(3); }
  void SetSeaGradColor1(TAlphaColor v) { SetValueColor(3, v); }
  TAlphaColor SeaGradColor2() const { return ValueColor(4); }
  void SetSeaGradColor2(TAlphaColor v) { SetValueColor(4, v); }
  bool IsJapanMono() const { return ValueBool(6); }
  void SetIsJapanMono(bool v) { SetValueBool(6, v); }
  TAlphaColor JapanMonoColor() const { return ValueColor(7); }
  void SetJapanMonoColor(TAlphaColor v) { SetValueColor(7, v); }
  TAlphaColor JapanGradColor1() const { return ValueColor(8); }
  void SetJapanGradColor1(TAlphaColor v) { SetValueColor(8, v); }
  TAlphaColor JapanGradColor2() const { return ValueColor(9); }
  void SetJapanGradColor2(TAlphaColor v) { SetValueColor(9, v); }
  bool IsForeignDraw() const { return ValueBool(11); }
  void SetIsForeignDraw(bool v) { SetValueBool(11, v); }
  bool IsForeignMono() const { return ValueBool(12); }
  void SetIsForeignMono(bool v) { SetValueBool(12, v); }
  TAlphaColor ForeignMonoColor() const { return ValueColor(13); }
  void SetForeignMonoColor(TAlphaColor v) { SetValueColor(13, v); }
  TAlphaColor ForeignGradColor1() const { return ValueColor(14); }
  void SetForeignGradColor1(TAlphaColor v) { SetValueColor(14, v); }
  TAlphaColor ForeignGradColor2() const { return ValueColor(15); }
  void SetForeignGradColor2(TAlphaColor v) { SetValueColor(15, v); }
  bool IsKenkyoDraw() const { return ValueBool(17); }
  void SetIsKenkyoDraw(bool v) { SetValueBool(17, v); }
  float KenkyoBlend() const { return ValueFloat(18); }
  void SetKenkyoBlend(float v) { SetValueFloat(18, v); }

  bool DefaultIsSeaMono() const { return DefaultBool(1); }
  TAlphaColor DefaultSeaMonoColor() const { return DefaultColor(2); }
  TAlphaColor DefaultSeaGradColor1() const { return DefaultColor(3); }
  TAlphaColor DefaultSeaGradColor2() const { return DefaultColor(4); }
  bool DefaultIsJapanMono() const { return DefaultBool(6); }
  TAlphaColor DefaultJapanMonoColor() const { return DefaultColor(7); }
  TAlphaColor DefaultJapanGradColor1() const { return DefaultColor(8); }
  TAlphaColor DefaultJapanGradColor2() const { return DefaultColor(9); }
  bool DefaultIsForeignDraw() const { return DefaultBool(11); }
  bool DefaultIsForeignMono() const { return DefaultBool(12); }
  TAlphaColor DefaultForeignMonoColor() const { return DefaultColor(13); }
  TAlphaColor DefaultForeignGradColor1() const { return DefaultColor(14); }
  TAlphaColor DefaultForeignGradColor2() const { return DefaultColor(15); }
  bool DefaultIsKenkyoDraw() const { return DefaultBool(17); }
  float DefaultKenkyoBlend() const { return DefaultFloat(18); }
};
