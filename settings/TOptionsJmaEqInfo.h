#pragma once

#include "TOptionsItemList.h"

// Section "JmaEqInfo", page "地震履歴".
// The JMA report list: automatic refresh and how much is fetched at start.
class TOptionsJmaEqInfo : public TOptionsItemList {
 public:
  TOptionsJmaEqInfo(TIniDocument* ini, TOptionsEditorHost* parent, TOptionsChangeEvent onChange);

  bool AutoUpdate() const { return ValueBool("AutoUpdate"); }
  void SetAutoUpdate(bool v) { SetValueBool("AutoUpdate", v); }
  int32_t Interval() const { return ValueInt("Interval"); }
  void SetInterval(int32_t v) { SetValueInt("Interval", v); }
  int32_t GetCount() const { return ValueInt("GetCount"); }
  void SetGetCount(int32_t v) { SetValueInt("GetCount", v); }

  int32_t DefaultInterval() const { return DefaultInt("Interval"); }
  int32_t DefaultGetCount() const { return DefaultInt("GetCount"); }
};
