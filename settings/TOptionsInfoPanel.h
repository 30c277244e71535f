/*
 * Names the panel's colours and its two display switches, and passes each access to the base class
 * by key. The values live in the items created by the constructor, so getters, setters and the
 * editor page all work on the same data.
 */
#pragma once

#include "TOptionsItemList.h"

// Section "InfoPanel", page "情報パネル".
// Colours of the EEW panel: header backgrounds, magnitude texts and the remaining
// time; whether the countdown and the intensity estimate are shown.
class TOptionsInfoPanel : public TOptionsItemList {
 public:
  // With a null `ini` the items hold their defaults and write nothing; with a null `parent` no
  // editor rows are built.
  TOptionsInfoPanel(TIniDocument* ini, TOptionsEditorHost* parent, TOptionsChangeEvent onChange);

  TAlphaColor BackColorNormal() const { return ValueColor("BackColorNormal"); }
  // Colours are stored as a signed 32-bit integer with the same bits: opaque red, $FFFF0000, is
  // held as -65536 and still reads back as the same colour.
  void SetBackColorNormal(TAlphaColor v) { SetValueColor("BackColorNormal", v); }
  TAlphaColor BackColorEEW() const { return ValueColor("BackColorEEW"); }
  void SetBackColorEEW(TAlphaColor v) { SetValueColor("BackColorEEW", v); }
  TAlphaColor BackColorAlert() const { return ValueColor("BackColorAlert"); }
  void SetBackColorAlert(TAlphaColor v) { SetValueColor("BackColorAlert", v); }
  TAlphaColor Magnitude0() const { return ValueColor("Magnitude0"); }
  void SetMagnitude0(TAlphaColor v) { SetValueColor("Magnitude0", v); }
  TAlphaColor Magnitude1() const { return ValueColor("Magnitude1"); }
  void SetMagnitude1(TAlphaColor v) { SetValueColor("Magnitude1", v); }
  TAlphaColor Magnitude2() const { return ValueColor("Magnitude2"); }
  void SetMagnitude2(TAlphaColor v) { SetValueColor("Magnitude2", v); }
  TAlphaColor Magnitude3() const { return ValueColor("Magnitude3"); }
  void SetMagnitude3(TAlphaColor v) { SetValueColor("Magnitude3", v); }
  TAlphaColor Magnitude4() const { return ValueColor("Magnitude4"); }
  void SetMagnitude4(TAlphaColor v) { SetValueColor("Magnitude4", v); }
  TAlphaColor Magnitude5() const { return ValueColor("Magnitude5"); }
  void SetMagnitude5(TAlphaColor v) { SetValueColor("Magnitude5", v); }
  TAlphaColor Magnitude6() const { return ValueColor("Magnitude6"); }
  void SetMagnitude6(TAlphaColor v) { SetValueColor("Magnitude6", v); }
  // Magnitudes 7, 8 and 9 share the default $FFBA00FF, so they look alike until one of them is
  // changed.
  TAlphaColor Magnitude7() const { return ValueColor("Magnitude7"); }
  void SetMagnitude7(TAlphaColor v) { SetValueColor("Magnitude7", v); }
  TAlphaColor Magnitude8() const { return ValueColor("Magnitude8"); }
  void SetMagnitude8(TAlphaColor v) { SetValueColor("Magnitude8", v); }
  TAlphaColor Magnitude9() const { return ValueColor("Magnitude9"); }
  void SetMagnitude9(TAlphaColor v) { SetValueColor("Magnitude9", v); }
  // The definition's caption says 120 seconds or more, so 120 itself belongs to this colour.
  TAlphaColor YuyoLongerThan120() const { return ValueColor("YuyoLongerThan120"); }
  void SetYuyoLongerThan120(TAlphaColor v) { SetValueColor("YuyoLongerThan120", v); }
  TAlphaColor YuyoLongerThan10() const { return ValueColor("YuyoLongerThan10"); }
  void SetYuyoLongerThan10(TAlphaColor v) { SetValueColor("YuyoLongerThan10", v); }
  // The caption says less than 10 seconds. In whole seconds, 9 belongs here and 10 belongs to
  // YuyoLongerThan10.
  TAlphaColor YuyoShorterThan9() const { return ValueColor("YuyoShorterThan9"); }
  void SetYuyoShorterThan9(TAlphaColor v) { SetValueColor("YuyoShorterThan9", v); }
  TAlphaColor YuyoReached() const { return ValueColor("YuyoReached"); }
  void SetYuyoReached(TAlphaColor v) { SetValueColor("YuyoReached", v); }
  // On by default: the definition's "1" is parsed as an integer, and anything but 0 means true.
  bool CountDownEnabled() const { return ValueBool("CountDownEnabled"); }
  void SetCountDownEnabled(bool v) { SetValueBool("CountDownEnabled", v); }
  // Off by default; the hint marks the estimate as experimental.
  bool EstShindoEnabled() const { return ValueBool("EstShindoEnabled"); }
  void SetEstShindoEnabled(bool v) { SetValueBool("EstShindoEnabled", v); }
};
