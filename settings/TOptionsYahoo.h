#pragma once

#include "TOptionsItemList.h"

// Section "Yahoo", page "Yahoo".
// Further addresses of the feed provider: the trench map, the site list and the
// style sheet with its intensity colours.
class TOptionsYahoo : public TOptionsItemList {
 public:
  TOptionsYahoo(TIniDocument* ini, TOptionsEditorHost* parent, TOptionsChangeEvent onChange);

  QString MapUrl() const { return ValueText(0); }
  void SetMapUrl(const QString& v) { SetValueText(0, v); }
  QString SiteListUrl() const { return ValueText(1); }
  void SetSiteListUrl(const QString& v) { SetValueText(1, v); }
  QString ShindoColorUrl() const { return ValueText(2); }
  void SetShindoColorUrl(const QString& v) { SetValueText(2, v); }
  // After the first match by position, settle sites with several stations there by the list order.
  bool SiteListAlign() const { return ValueBool(3); }
  void SetSiteListAlign(bool v) { SetValueBool(3, v); }
  // Start building the site list by itself when the feed moves to a newer one.
  bool SiteListAutoMake() const { return ValueBool(4); }
  void SetSiteListAutoMake(bool v) { SetValueBool(4, v); }
};
