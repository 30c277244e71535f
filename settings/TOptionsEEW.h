#pragma once

#include "TOptionsItemList.h"

// Section "EEW", page "EEW".
// Early-warning display: the P- and S-wave circles, how long EEW mode lasts,
// logging and screenshots of reports. The band captions begin with a space.
class TOptionsEEW : public TOptionsItemList {
 public:
  TOptionsEEW(TIniDocument* ini, TOptionsEditorHost* parent, TOptionsChangeEvent onChange);

  bool PWaveVisible() const { return ValueBool(1); }
  void SetPWaveVisible(bool v) { SetValueBool(1, v); }
  TAlphaColor PWaveColor() const { return ValueColor(2); }
  void SetPWaveColor(TAlphaColor v) { SetValueColor(2, v); }
  bool PWaveFill() const { return ValueBool(3); }
  void SetPWaveFill(bool v) { SetValueBool(3, v); }
  int32_t PWaveFillStart() const { return ValueInt(4); }
  void SetPWaveFillStart(int32_t v) { SetValueInt(4, v); }
  int32_t PWaveFillEnd() const { return ValueInt(5); }
  void SetPWaveFillEnd(int32_t v) { SetValueInt(5, v); }
  bool PWaveFillFocusOnOuter() const { return ValueBool(6); }
  void SetPWaveFillFocusOnOuter(bool v) { SetValueBool(6, v); }
  bool SWaveVisible() const { return ValueBool(8); }
  void SetSWaveVisible(bool v) { SetValueBool(8, v); }
  TAlphaColor SWaveColor() const { return ValueColor(9); }
  void SetSWaveColor(TAlphaColor v) { SetValueColor(9, v); }
  bool SWaveFill() const { return ValueBool(10); }
  void SetSWaveFill(bool v) { SetValueBool(10, v); }
  int32_t SWaveFillStart() const { return ValueInt(11); }
  void SetSWaveFillStart(int32_t v) { SetValueInt(11, v); }
  int32_t SWaveFillEnd() const { return ValueInt(12); }
  void SetSWaveFillEnd(int32_t v) { SetValueInt(12, v); }
  bool SWaveFillFocusOnOuter() const { return ValueBool(13); }
  void SetSWaveFillFocusOnOuter(bool v) { SetValueBool(13, v); }
  int32_t AfterEachReport() const { return ValueInt(15); }
  void SetAfterEachReport(int32_t v) { SetValueInt(15, v); }
  int32_t AfterLastReport() const { return ValueInt(16); }
  void SetAfterLastReport(int32_t v) { SetValueInt(16, v); }
  int32_t AfterSWaveReached() const { return ValueInt(17); }
  void SetAfterSWaveReached(int32_t v) { SetValueInt(17, v); }
  int32_t AfterLastUpdate() const { return ValueInt(18); }
  void SetAfterLastUpdate(int32_t v) { SetValueInt(18, v); }
  int32_t AcceptableReportDelay() const { return ValueInt(19); }
  void SetAcceptableReportDelay(int32_t v) { SetValueInt(19, v); }
  float SoundOverInt() const { return ValueFloat(21); }
  void SetSoundOverInt(float v) { SetValueFloat(21, v); }
  bool MoveAndZoomMap() const { return ValueBool(22); }
  void SetMoveAndZoomMap(bool v) { SetValueBool(22, v); }
  bool Wakeup() const { return ValueBool(23); }
  void SetWakeup(bool v) { SetValueBool(23, v); }
  bool StayOnTop() const { return ValueBool(24); }
  void SetStayOnTop(bool v) { SetValueBool(24, v); }
  bool AddToLog() const { return ValueBool(25); }
  void SetAddToLog(bool v) { SetValueBool(25, v); }
  bool Screenshot() const { return ValueBool(26); }
  void SetScreenshot(bool v) { SetValueBool(26, v); }
  bool DesktopNotification() const { return ValueBool(27); }
  void SetDesktopNotification(bool v) { SetValueBool(27, v); }
  // Sounds, wake-up and desktop notifications for training reports too.
  bool TrainingAlarm() const { return ValueBool(28); }
  void SetTrainingAlarm(bool v) { SetValueBool(28, v); }

  bool DefaultPWaveFill() const { return DefaultBool(3); }
  bool DefaultPWaveFillFocusOnOuter() const { return DefaultBool(6); }
  bool DefaultSWaveFill() const { return DefaultBool(10); }
  bool DefaultSWaveFillFocusOnOuter() const { return DefaultBool(13); }
};
