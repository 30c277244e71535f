#pragma once

#include "TOptionsItemList.h"

// Section "InfoPanel", page "情報パネル".
// Colours of the EEW panel: header backgrounds, magnitude texts and the remaining
// time; whether the countdown and the intensity estimate are shown.
class TOptionsInfoPanel : public TOptionsItemList {
 public:
  TOptionsInfoPanel(TIniDocument* ini, TOptionsEditorHost* parent, TOptionsChangeEvent onChange);

  TAlphaColor BackColorNormal() const { return ValueColor(1); }
  void SetBackColorNormal(TAlphaColor v) { SetValueColor(1, v); }
  TAlphaColor BackColorEEW() const { return ValueColor(2); }
  void SetBackColorEEW(TAlphaColor v) { SetValueColor(2, v); }
  TAlphaColor BackColorAlert() const { return ValueColor(3); }
  void SetBackColorAlert(TAlphaColor v) { SetValueColor(3, v); }
  TAlphaColor Magnitude0() const { return ValueColor(5); }
  void SetMagnitude0(TAlphaColor v) { SetValueColor(5, v); }
  TAlphaColor Magnitude1() const { return ValueColor(6); }
  void SetMagnitude1(TAlphaColor v) { SetValueColor(6, v); }
  TAlphaColor Magnitude2() const { return ValueColor(7); }
  void SetMagnitude2(TAlphaColor v) { SetValueColor(7, v); }
  TAlphaColor Magnitude3() const { return ValueColor(8); }
  void SetMagnitude3(TAlphaColor v) { SetValueColor(8, v); }
  TAlphaColor Magnitude4() const { return ValueColor(9); }
  void SetMagnitude4(TAlphaColor v) { SetValueColor(9, v); }
  TAlphaColor Magnitude5() const { return ValueColor(10); }
  void SetMagnitude5(TAlphaColor v) { SetValueColor(10, v); }
  TAlphaColor Magnitude6() const { return ValueColor(11); }
  void SetMagnitude6(TAlphaColor v) { SetValueColor(11, v); }
  TAlphaColor Magnitude7() const { return ValueColor(12); }
  void SetMagnitude7(TAlphaColor v) { SetValueColor(12, v); }
  TAlphaColor Magnitude8() const { return ValueColor(13); }
  void SetMagnitude8(TAlphaColor v) { SetValueColor(13, v); }
  TAlphaColor Magnitude9() const { return ValueColor(14); }
  void SetMagnitude9(TAlphaColor v) { SetValueColor(14, v); }
  TAlphaColor YuyoLongerThan120() const { return ValueColor(16); }
  void SetYuyoLongerThan120(TAlphaColor v) { SetValueColor(16, v); }
  TAlphaColor YuyoLongerThan10() const { return ValueColor(17); }
  void SetYuyoLongerThan10(TAlphaColor v) { SetValueColor(17, v); }
  TAlphaColor YuyoShorterThan9() const { return ValueColor(18); }
  void SetYuyoShorterThan9(TAlphaColor v) { SetValueColor(18, v); }
  TAlphaColor YuyoReached() const { return ValueColor(19); }
  void SetYuyoReached(TAlphaColor v) { SetValueColor(19, v); }
  bool CountDownEnabled() const { return ValueBool(21); }
  void SetCountDownEnabled(bool v) { SetValueBool(21, v); }
  bool EstShindoEnabled() const { return ValueBool(22); }
  void SetEstShindoEnabled(bool v) { SetValueBool(22, v); }
};
