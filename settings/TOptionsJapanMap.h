/*
 * Gives typed access to the map colour settings by turning each call into a lookup on a string key
 * in the base class. The class declares no fields, so its state lives in the base. A setting has a
 * getter, a setter and a Default getter, and the three must use the same key as its row in the
 * constructor's table. The compiler does not compare these strings, so a misspelt key shows up
 * only at run time.
 */
#pragma once

#include "TOptionsItemList.h"

// Section "JapanMap", page "モニタ地図".
// Colours of the Japan base map: sea, Japan, foreign land and prefecture borders.
// The key of ForeignGradColor2 is "ForeignGrad2Color" in the file.
class TOptionsJapanMap : public TOptionsItemList {
 public:
  TOptionsJapanMap(TIniDocument* ini, TOptionsEditorHost* parent, TOptionsChangeEvent onChange);

  // By its hint, this flag chooses between the single sea colour and the gradient. The setter
  // writes one key only, so the colours of the other mode stay as they were.
  bool IsSeaMono() const { return ValueBool("IsSeaMono"); }
  void SetIsSeaMono(bool v) { SetValueBool("IsSeaMono", v); }
  // Colours hold alpha, red, green and blue from the top byte down: the default $FF3070FF is
  // opaque, with red 30, green 70 and blue FF in hex.
  TAlphaColor SeaMonoColor() const { return ValueColor("SeaMonoColor"); }
  void SetSeaMonoColor(TAlphaColor v) { SetValueColor("SeaMonoColor", v); }
  TAlphaColor SeaGradColor1() const { return ValueColor("SeaGradColor1"); }
  void SetSeaGradColor1(TAlphaColor v) { SetValueColor("SeaGradColor1", v); }
  TAlphaColor SeaGradColor2() const { return ValueColor("SeaGradColor2"); }
  void SetSeaGradColor2(TAlphaColor v) { SetValueColor("SeaGradColor2", v); }
  bool IsJapanMono() const { return ValueBool("IsJapanMono"); }
  void SetIsJapanMono(bool v) { SetValueBool("IsJapanMono", v); }
  TAlphaColor JapanMonoColor() const { return ValueColor("JapanMonoColor"); }
  void SetJapanMonoColor(TAlphaColor v) { SetValueColor("JapanMonoColor", v); }
  TAlphaColor JapanGradColor1() const { return ValueColor("JapanGradColor1"); }
  void SetJapanGradColor1(TAlphaColor v) { SetValueColor("JapanGradColor1", v); }
  TAlphaColor JapanGradColor2() const { return ValueColor("JapanGradColor2"); }
  void SetJapanGradColor2(TAlphaColor v) { SetValueColor("JapanGradColor2", v); }
  // Stored apart from IsForeignMono, so turning drawing off leaves the chosen colour mode in
  // place.
  bool IsForeignDraw() const { return ValueBool("IsForeignDraw"); }
  void SetIsForeignDraw(bool v) { SetValueBool("IsForeignDraw", v); }
  bool IsForeignMono() const { return ValueBool("IsForeignMono"); }
  void SetIsForeignMono(bool v) { SetValueBool("IsForeignMono", v); }
  TAlphaColor ForeignMonoColor() const { return ValueColor("ForeignMonoColor"); }
  void SetForeignMonoColor(TAlphaColor v) { SetValueColor("ForeignMonoColor", v); }
  TAlphaColor ForeignGradColor1() const { return ValueColor("ForeignGradColor1"); }
  void SetForeignGradColor1(TAlphaColor v) { SetValueColor("ForeignGradColor1", v); }
  // The key is spelled alike in the getter, the setter, the Default getter and the table row.
  // Changing it in one of them would break the match, and changing it in all would leave values
  // saved under the old key unread.
  TAlphaColor ForeignGradColor2() const { return ValueColor("ForeignGrad2Color"); }
  void SetForeignGradColor2(TAlphaColor v) { SetValueColor("ForeignGrad2Color", v); }
  bool IsKenkyoDraw() const { return ValueBool("IsKenkyoDraw"); }
  void SetIsKenkyoDraw(bool v) { SetValueBool("IsKenkyoDraw", v); }
  // A fraction from 0 to 1, not a percentage: the default 0.30 means borders 30 percent opaque.
  // The setter passes v on without a range check of its own.
  float KenkyoBlend() const { return ValueFloat("KenkyoBlend"); }
  void SetKenkyoBlend(float v) { SetValueFloat("KenkyoBlend", v); }

  // The Default getters take the same keys as the current values, so one setting can be reset with
  // SetIsSeaMono(DefaultIsSeaMono()).
  bool DefaultIsSeaMono() const { return DefaultBool("IsSeaMono"); }
  TAlphaColor DefaultSeaMonoColor() const { return DefaultColor("SeaMonoColor"); }
  TAlphaColor DefaultSeaGradColor1() const { return DefaultColor("SeaGradColor1"); }
  TAlphaColor DefaultSeaGradColor2() const { return DefaultColor("SeaGradColor2"); }
  bool DefaultIsJapanMono() const { return DefaultBool("IsJapanMono"); }
  TAlphaColor DefaultJapanMonoColor() const { return DefaultColor("JapanMonoColor"); }
  TAlphaColor DefaultJapanGradColor1() const { return DefaultColor("JapanGradColor1"); }
  TAlphaColor DefaultJapanGradColor2() const { return DefaultColor("JapanGradColor2"); }
  bool DefaultIsForeignDraw() const { return DefaultBool("IsForeignDraw"); }
  bool DefaultIsForeignMono() const { return DefaultBool("IsForeignMono"); }
  TAlphaColor DefaultForeignMonoColor() const { return DefaultColor("ForeignMonoColor"); }
  TAlphaColor DefaultForeignGradColor1() const { return DefaultColor("ForeignGradColor1"); }
  TAlphaColor DefaultForeignGradColor2() const { return DefaultColor("ForeignGrad2Color"); }
  bool DefaultIsKenkyoDraw() const { return DefaultBool("IsKenkyoDraw"); }
  float DefaultKenkyoBlend() const { return DefaultFloat("KenkyoBlend"); }
};
