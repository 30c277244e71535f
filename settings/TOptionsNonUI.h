#pragma once

#include "TOptionsItemList.h"

// Section "NonUI", no page.
// Values kept in the file but shown on no page: window positions, debug switches,
// the monitor index last chosen.
class TOptionsNonUI : public TOptionsItemList {
 public:
  TOptionsNonUI(TIniDocument* ini, TOptionsEditorHost* parent, TOptionsChangeEvent onChange);

  int32_t MainFormLeft() const { return ValueInt(0); }
  void SetMainFormLeft(int32_t v) { SetValueInt(0, v); }
  int32_t MainFormTop() const { return ValueInt(1); }
  void SetMainFormTop(int32_t v) { SetValueInt(1, v); }
  int32_t TrainingFormLeft() const { return ValueInt(2); }
  void SetTrainingFormLeft(int32_t v) { SetValueInt(2, v); }
  int32_t TrainingFormTop() const { return ValueInt(3); }
  void SetTrainingFormTop(int32_t v) { SetValueInt(3, v); }
  bool UTCEnabled() const { return ValueBool(4); }
  void SetUTCEnabled(bool v) { SetValueBool(4, v); }
  TAlphaColor ScaleBlack() const { return ValueColor(5); }
  void SetScaleBlack(TAlphaColor v) { SetValueColor(5, v); }
  TAlphaColor ScaleWhite() const { return ValueColor(6); }
  void SetScaleWhite(TAlphaColor v) { SetValueColor(6, v); }
  TAlphaColor PopupBack() const { return ValueColor(7); }
  void SetPopupBack(TAlphaColor v) { SetValueColor(7, v); }
  bool IsDebug() const { return ValueBool(8); }
  void SetIsDebug(bool v) { SetValueBool(8, v); }
  bool DebugInfo() const { return ValueBool(9); }
  void SetDebugInfo(bool v) { SetValueBool(9, v); }
  bool SubscribedToTopic() const { return ValueBool(10); }
  void SetSubscribedToTopic(bool v) { SetValueBool(10, v); }
  bool CoarseLocationPermission() const { return ValueBool(11); }
  void SetCoarseLocationPermission(bool v) { SetValueBool(11, v); }
  bool FineLocationPermission() const { return ValueBool(12); }
  void SetFineLocationPermission(bool v) { SetValueBool(12, v); }
  bool ExternalStoragePermission() const { return ValueBool(13); }
  void SetExternalStoragePermission(bool v) { SetValueBool(13, v); }
  bool PostNotificationsPermission() const { return ValueBool(14); }
  void SetPostNotificationsPermission(bool v) { SetValueBool(14, v); }
  int32_t LastKyoshinIndexCategory() const { return ValueInt(15); }
  void SetLastKyoshinIndexCategory(int32_t v) { SetValueInt(15, v); }
  int32_t LastKyoshinIndexItem() const { return ValueInt(16); }
  void SetLastKyoshinIndexItem(int32_t v) { SetValueInt(16, v); }
};
