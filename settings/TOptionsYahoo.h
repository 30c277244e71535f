#pragma once

#include "TOptionsItemList.h"

// Section "Yahoo", page "Yahoo".
// Further addresses of the feed provider: the trench map, the site list and the
// style sheet with its intensity colours.
class TOptionsYahoo : public TOptionsItemList {
 public:
  TOptionsYahoo(TIniDocument* ini, TOptionsEditorHost* parent, TOptionsChangeEvent onChange);

  QString MapUrl() const { return ValueText("MapUrl"); }
  void SetMapUrl(const QString& v) { SetValueText("MapUrl", v); }
  QString SiteListUrl() const { return ValueText("SiteListUrl"); }
  void SetSiteListUrl(const QString& v) { SetValueText("SiteListUrl", v); }
  QString ShindoColorUrl() const { return ValueText("ShindoColorUrl"); }
  void SetShindoColorUrl(const QString& v) { SetValueText("ShindoColorUrl", v); }
  // After the first match by position, settle sites with several stations there by the list order.
  bool SiteListAlign() const { return ValueBool("SiteListAlign"); }
  void SetSiteListAlign(bool v) { SetValueBool("SiteListAlign", v); }
  // Start building the site list by itself when the feed moves to a newer one.
  bool SiteListAutoMake() const { return ValueBool("SiteListAutoMake"); }
  void SetSiteListAutoMake(bool v) { SetValueBool("SiteListAutoMake", v); }
};
