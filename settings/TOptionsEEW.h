/*
 * Gives each EEW setting a typed name over the keyed storage of the base class. A getter finds the
 * item by its key and converts the item's value; a setter puts a new value into the same item. No
 * copy is kept here, so a read sees the latest SetControlToValue, Reset or setter call. Nothing
 * here saves anything: values reach the settings document through WriteIni or when the items are
 * destroyed.
 */
#pragma once

#include "TOptionsItemList.h"

// Section "EEW", page "EEW".
// Early-warning display: the P- and S-wave circles, how long EEW mode lasts,
// logging and screenshots of reports. The band captions begin with a space.
class TOptionsEEW : public TOptionsItemList {
 public:
  // The base class keeps `ini` and `parent` as plain pointers, and the items write through `ini`
  // as they are destroyed. A document passed here must therefore outlive this object.
  TOptionsEEW(TIniDocument* ini, TOptionsEditorHost* parent, TOptionsChangeEvent onChange);

  // The literal must equal the key field of a definition, letter case included. A misspelt key
  // still compiles and throws std::out_of_range on the first call.
  bool PWaveVisible() const { return ValueBool("PWaveVisible"); }
  // Changes the value in memory only. An editor row that is open keeps showing the old value until
  // SetValueToControl runs, and the change event is not raised.
  void SetPWaveVisible(bool v) { SetValueBool("PWaveVisible", v); }
  TAlphaColor PWaveColor() const { return ValueColor("PWaveColor"); }
  void SetPWaveColor(TAlphaColor v) { SetValueColor("PWaveColor", v); }
  bool PWaveFill() const { return ValueBool("PWaveFill"); }
  void SetPWaveFill(bool v) { SetValueBool("PWaveFill", v); }
  // The item tests its range once, while it is being created, so later reads return whatever was
  // set last.
  int32_t PWaveFillStart() const { return ValueInt("PWaveFillStart"); }
  // The number is not clamped. If the definition gives a range, a value outside it is still
  // written, and the next load replaces it with the default.
  void SetPWaveFillStart(int32_t v) { SetValueInt("PWaveFillStart", v); }
  int32_t PWaveFillEnd() const { return ValueInt("PWaveFillEnd"); }
  void SetPWaveFillEnd(int32_t v) { SetValueInt("PWaveFillEnd", v); }
  bool PWaveFillFocusOnOuter() const { return ValueBool("PWaveFillFocusOnOuter"); }
  void SetPWaveFillFocusOnOuter(bool v) { SetValueBool("PWaveFillFocusOnOuter", v); }
  bool SWaveVisible() const { return ValueBool("SWaveVisible"); }
  void SetSWaveVisible(bool v) { SetValueBool("SWaveVisible", v); }
  TAlphaColor SWaveColor() const { return ValueColor("SWaveColor"); }
  void SetSWaveColor(TAlphaColor v) { SetValueColor("SWaveColor", v); }
  bool SWaveFill() const { return ValueBool("SWaveFill"); }
  void SetSWaveFill(bool v) { SetValueBool("SWaveFill", v); }
  int32_t SWaveFillStart() const { return ValueInt("SWaveFillStart"); }
  void SetSWaveFillStart(int32_t v) { SetValueInt("SWaveFillStart", v); }
  int32_t SWaveFillEnd() const { return ValueInt("SWaveFillEnd"); }
  void SetSWaveFillEnd(int32_t v) { SetValueInt("SWaveFillEnd", v); }
  bool SWaveFillFocusOnOuter() const { return ValueBool("SWaveFillFocusOnOuter"); }
  void SetSWaveFillFocusOnOuter(bool v) { SetValueBool("SWaveFillFocusOnOuter", v); }
  int32_t AfterEachReport() const { return ValueInt("AfterEachReport"); }
  void SetAfterEachReport(int32_t v) { SetValueInt("AfterEachReport", v); }
  int32_t AfterLastReport() const { return ValueInt("AfterLastReport"); }
  void SetAfterLastReport(int32_t v) { SetValueInt("AfterLastReport", v); }
  int32_t AfterSWaveReached() const { return ValueInt("AfterSWaveReached"); }
  void SetAfterSWaveReached(int32_t v) { SetValueInt("AfterSWaveReached", v); }
  int32_t AfterLastUpdate() const { return ValueInt("AfterLastUpdate"); }
  void SetAfterLastUpdate(int32_t v) { SetValueInt("AfterLastUpdate", v); }
  int32_t AcceptableReportDelay() const { return ValueInt("AcceptableReportDelay"); }
  void SetAcceptableReportDelay(int32_t v) { SetValueInt("AcceptableReportDelay", v); }
  float SoundOverInt() const { return ValueFloat("SoundOverInt"); }
  // A fractional item keeps the full float in memory but is written with its own number of digits,
  // so a reloaded value can differ slightly from the one set here.
  void SetSoundOverInt(float v) { SetValueFloat("SoundOverInt", v); }
  bool MoveAndZoomMap() const { return ValueBool("MoveAndZoomMap"); }
  void SetMoveAndZoomMap(bool v) { SetValueBool("MoveAndZoomMap", v); }
  bool Wakeup() const { return ValueBool("Wakeup"); }
  void SetWakeup(bool v) { SetValueBool("Wakeup", v); }
  bool StayOnTop() const { return ValueBool("StayOnTop"); }
  void SetStayOnTop(bool v) { SetValueBool("StayOnTop", v); }
  bool AddToLog() const { return ValueBool("AddToLog"); }
  void SetAddToLog(bool v) { SetValueBool("AddToLog", v); }
  bool Screenshot() const { return ValueBool("Screenshot"); }
  void SetScreenshot(bool v) { SetValueBool("Screenshot", v); }
  bool DesktopNotification() const { return ValueBool("DesktopNotification"); }
  void SetDesktopNotification(bool v) { SetValueBool("DesktopNotification", v); }
  // Sounds, wake-up and desktop notifications for training reports too.
  bool TrainingAlarm() const { return ValueBool("TrainingAlarm"); }
  void SetTrainingAlarm(bool v) { SetValueBool("TrainingAlarm", v); }
  // The feed documents of each real episode kept in the Records folder, capped in size.
  bool RecordEpisodes() const { return ValueBool("RecordEpisodes"); }
  void SetRecordEpisodes(bool v) { SetValueBool("RecordEpisodes", v); }
  int RecordsMaxMB() const { return ValueInt("RecordsMaxMB"); }
  void SetRecordsMaxMB(int v) { SetValueInt("RecordsMaxMB", v); }

  // The Default getters read the value parsed from the definition. Neither the setters nor Reset
  // changes it.
  bool DefaultPWaveFill() const { return DefaultBool("PWaveFill"); }
  bool DefaultPWaveFillFocusOnOuter() const { return DefaultBool("PWaveFillFocusOnOuter"); }
  bool DefaultSWaveFill() const { return DefaultBool("SWaveFill"); }
  bool DefaultSWaveFillFocusOnOuter() const { return DefaultBool("SWaveFillFocusOnOuter"); }
};
