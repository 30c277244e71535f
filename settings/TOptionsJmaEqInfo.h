#pragma once

#include "TOptionsItemList.h"

// Section "JmaEqInfo", page "地震履歴".
// The JMA report list: automatic refresh and how much is fetched at start.
class TOptionsJmaEqInfo : public TOptionsItemList {
 public:
  TOptionsJmaEqInfo(TIniDocument* ini, TOptionsEditorHost* parent, TOptionsChangeEvent onChange);

  bool AutoUpdate() const { return ValueBool(0); }
  void SetAutoUpdate(bool v) { SetValueBool(0, v); }
  int32_t Interval() const { return ValueInt(1); }
  void SetInterval(int32_t v) { SetValueInt(1, v); }
  int32_t GetCount() const { return ValueInt(2); }
  void SetGetCount(int32_t v) { SetValueInt(2, v); }

  // JMA's site: the list is at /bosai/quake/data/list.json, each detail beside it.
  QString JmaURL() const { return ValueText(3); }
  void SetJmaURL(const QString& v) { SetValueText(3, v); }
  // The program's own information page, read for the newest version number.
  QString InfoPageURL() const { return ValueText(4); }
  void SetInfoPageURL(const QString& v) { SetValueText(4, v); }

  int32_t DefaultInterval() const { return DefaultInt(1); }
  int32_t DefaultGetCount() const { return DefaultInt(2); }
};
