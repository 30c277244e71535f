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

  // JMA's site: the list is at /bosai/quake/data/list.json, each detail beside it.
  QString JmaURL() const { return ValueText("JmaURL"); }
  void SetJmaURL(const QString& v) { SetValueText("JmaURL", v); }
  // The program's own information page, read for the newest version number.
  QString InfoPageURL() const { return ValueText("InfoPageURL"); }
  void SetInfoPageURL(const QString& v) { SetValueText("InfoPageURL", v); }

  int32_t DefaultInterval() const { return DefaultInt("Interval"); }
  int32_t DefaultGetCount() const { return DefaultInt("GetCount"); }
};
