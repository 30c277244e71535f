/*
 * Gives typed access to state the program remembers between runs, using the same keyed lookups as
 * the visible settings. The class holds no copies, so a getter reports what the base has stored,
 * not the live state of a window or of the system. Code that changes such state has to call the
 * matching setter for it to be remembered.
 */
#pragma once

#include "TOptionsItemList.h"

// Section "NonUI", no page.
// Values kept in the file but shown on no page: window positions, debug switches,
// the monitor index last chosen.
class TOptionsNonUI : public TOptionsItemList {
 public:
  TOptionsNonUI(TIniDocument* ini, TOptionsEditorHost* parent, TOptionsChangeEvent onChange);

  // Left and top are separate keys, so recording a window's position takes two setter calls. The
  // type is signed, so a position left of the main screen, such as -1200, fits.
  int32_t MainFormLeft() const { return ValueInt("MainFormLeft"); }
  void SetMainFormLeft(int32_t v) { SetValueInt("MainFormLeft", v); }
  int32_t MainFormTop() const { return ValueInt("MainFormTop"); }
  void SetMainFormTop(int32_t v) { SetValueInt("MainFormTop", v); }
  int32_t TrainingFormLeft() const { return ValueInt("TrainingFormLeft"); }
  void SetTrainingFormLeft(int32_t v) { SetValueInt("TrainingFormLeft", v); }
  int32_t TrainingFormTop() const { return ValueInt("TrainingFormTop"); }
  void SetTrainingFormTop(int32_t v) { SetValueInt("TrainingFormTop", v); }
  bool UTCEnabled() const { return ValueBool("UTCEnabled"); }
  void SetUTCEnabled(bool v) { SetValueBool("UTCEnabled", v); }
  // The defaults are greys, not pure black and white: $FF303030 here and $FFC0C0C0 for ScaleWhite.
  TAlphaColor ScaleBlack() const { return ValueColor("ScaleBlack"); }
  void SetScaleBlack(TAlphaColor v) { SetValueColor("ScaleBlack", v); }
  TAlphaColor ScaleWhite() const { return ValueColor("ScaleWhite"); }
  void SetScaleWhite(TAlphaColor v) { SetValueColor("ScaleWhite", v); }
  TAlphaColor PopupBack() const { return ValueColor("PopupBack"); }
  void SetPopupBack(TAlphaColor v) { SetValueColor("PopupBack", v); }
  bool IsDebug() const { return ValueBool("IsDebug"); }
  void SetIsDebug(bool v) { SetValueBool("IsDebug", v); }
  bool DebugInfo() const { return ValueBool("DebugInfo"); }
  void SetDebugInfo(bool v) { SetValueBool("DebugInfo", v); }
  bool SubscribedToTopic() const { return ValueBool("SubscribedToTopic"); }
  void SetSubscribedToTopic(bool v) { SetValueBool("SubscribedToTopic", v); }
  // The permission flags are plain stored values: the getter does not ask the system, and the
  // setter does not request anything. A stored flag can therefore differ from what the system
  // currently grants.
  bool CoarseLocationPermission() const { return ValueBool("CoarseLocationPermission"); }
  void SetCoarseLocationPermission(bool v) { SetValueBool("CoarseLocationPermission", v); }
  bool FineLocationPermission() const { return ValueBool("FineLocationPermission"); }
  void SetFineLocationPermission(bool v) { SetValueBool("FineLocationPermission", v); }
  bool ExternalStoragePermission() const { return ValueBool("ExternalStoragePermission"); }
  void SetExternalStoragePermission(bool v) { SetValueBool("ExternalStoragePermission", v); }
  bool PostNotificationsPermission() const { return ValueBool("PostNotificationsPermission"); }
  void SetPostNotificationsPermission(bool v) { SetValueBool("PostNotificationsPermission", v); }
  // Category and item are stored under two keys, so a new choice has to be written with both
  // setters; after only one call the pair mixes old and new.
  int32_t LastKyoshinIndexCategory() const { return ValueInt("LastKyoshinIndexCategory"); }
  void SetLastKyoshinIndexCategory(int32_t v) { SetValueInt("LastKyoshinIndexCategory", v); }
  int32_t LastKyoshinIndexItem() const { return ValueInt("LastKyoshinIndexItem"); }
  void SetLastKyoshinIndexItem(int32_t v) { SetValueInt("LastKyoshinIndexItem", v); }
};
