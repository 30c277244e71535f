/*
 * Offers the monitor settings as typed calls that go to the base class by key, with no value
 * cached here. The row's kind decides which call fits: itInteger and itStrList rows go through
 * ValueInt, itSingle through ValueFloat, itString through ValueText. Code that keeps its own copy
 * of a value has to read it again after a change.
 */
#pragma once

#include "TOptionsItemList.h"

// Section "KyoshinBasic", page "モニタ基本".
// Monitor basics: data source, site marks, the information and intensity panels and
// the feed access delay. The key of ShindoPanel is "ShindoPanelEnabled" in the file.
class TOptionsKyoshinBasic : public TOptionsItemList {
 public:
  TOptionsKyoshinBasic(TIniDocument* ini, TOptionsEditorHost* parent, TOptionsChangeEvent onChange);

  // A list row read as a number, so compare it with a number and not with an entry's text.
  // Reordering the entries in the table would change what an already saved number means.
  int32_t DataSource() const { return ValueInt("DataSource"); }
  void SetDataSource(int32_t v) { SetValueInt("DataSource", v); }
  int32_t SpotSize() const { return ValueInt("SpotSize"); }
  void SetSpotSize(int32_t v) { SetValueInt("SpotSize", v); }
  // By its hint, sites with a scale value below this one are not drawn: with the default 7, a site
  // at 6 is left out and a site at 7 is drawn.
  int32_t NoBlueSpot() const { return ValueInt("NoBlueSpot"); }
  void SetNoBlueSpot(int32_t v) { SetValueInt("NoBlueSpot", v); }
  bool ShindoIcon() const { return ValueBool("ShindoIcon"); }
  void SetShindoIcon(bool v) { SetValueBool("ShindoIcon", v); }
  int32_t ShindoIconMin() const { return ValueInt("ShindoIconMin"); }
  void SetShindoIconMin(int32_t v) { SetValueInt("ShindoIconMin", v); }
  QString IndexFontName() const { return ValueText("IndexFontName"); }
  void SetIndexFontName(const QString& v) { SetValueText("IndexFontName", v); }
  float IndexFontSize() const { return ValueFloat("IndexFontSize"); }
  void SetIndexFontSize(float v) { SetValueFloat("IndexFontSize", v); }
  TAlphaColor IndexFontColor() const { return ValueColor("IndexFontColor"); }
  void SetIndexFontColor(TAlphaColor v) { SetValueColor("IndexFontColor", v); }
  TAlphaColor IndexFontColorEEW() const { return ValueColor("IndexFontColorEEW"); }
  void SetIndexFontColorEEW(TAlphaColor v) { SetValueColor("IndexFontColorEEW", v); }
  // By its hint, this is the index colour during a drill; the colour during an EEW is
  // IndexFontColorEEW.
  TAlphaColor IndexFontColorEEWInner() const { return ValueColor("IndexFontColorEEWInner"); }
  void SetIndexFontColorEEWInner(TAlphaColor v) { SetValueColor("IndexFontColorEEWInner", v); }
  TAlphaColor IndexFontColorKyoshin() const { return ValueColor("IndexFontColorKyoshin"); }
  void SetIndexFontColorKyoshin(TAlphaColor v) { SetValueColor("IndexFontColorKyoshin", v); }
  bool IsIndexFontBold() const { return ValueBool("IsIndexFontBold"); }
  void SetIsIndexFontBold(bool v) { SetValueBool("IsIndexFontBold", v); }
  QString TimeFontName() const { return ValueText("TimeFontName"); }
  void SetTimeFontName(const QString& v) { SetValueText("TimeFontName", v); }
  // Sizes can be fractional: the default is 15.5, which an integer variable would cut to 15.
  float TimeFontSize() const { return ValueFloat("TimeFontSize"); }
  void SetTimeFontSize(float v) { SetValueFloat("TimeFontSize", v); }
  TAlphaColor TimeFontColor() const { return ValueColor("TimeFontColor"); }
  void SetTimeFontColor(TAlphaColor v) { SetValueColor("TimeFontColor", v); }
  bool IsTimeFontBold() const { return ValueBool("IsTimeFontBold"); }
  void SetIsTimeFontBold(bool v) { SetValueBool("IsTimeFontBold", v); }
  TAlphaColor KMInfoPanelColor() const { return ValueColor("KMInfoPanelColor"); }
  void SetKMInfoPanelColor(TAlphaColor v) { SetValueColor("KMInfoPanelColor", v); }
  // Stored apart from the alpha byte of KMInfoPanelColor: the defaults are 0.5 here and an opaque
  // $FF000000 there, and setting one leaves the other alone.
  float KMInfoPanelOpacity() const { return ValueFloat("KMInfoPanelOpacity"); }
  void SetKMInfoPanelOpacity(float v) { SetValueFloat("KMInfoPanelOpacity", v); }
  // One number in pixels serves for both the left and the top margin.
  int32_t KMInfoPanelMargin() const { return ValueInt("KMInfoPanelMargin"); }
  void SetKMInfoPanelMargin(int32_t v) { SetValueInt("KMInfoPanelMargin", v); }
  bool ShindoPanel() const { return ValueBool("ShindoPanelEnabled"); }
  void SetShindoPanel(bool v) { SetValueBool("ShindoPanelEnabled", v); }
  int32_t ShindoPanelMin() const { return ValueInt("ShindoPanelMin"); }
  void SetShindoPanelMin(int32_t v) { SetValueInt("ShindoPanelMin", v); }
  // The alpha byte counts here: the default $40FFFFFF is white at 64/255, about 25 percent, and
  // the $80FFFFFF of ItemsBackColor is about 50 percent.
  TAlphaColor TitleBackColor() const { return ValueColor("TitleBackColor"); }
  void SetTitleBackColor(TAlphaColor v) { SetValueColor("TitleBackColor", v); }
  TAlphaColor TitleTextColor() const { return ValueColor("TitleTextColor"); }
  void SetTitleTextColor(TAlphaColor v) { SetValueColor("TitleTextColor", v); }
  TAlphaColor ItemsBackColor() const { return ValueColor("ItemsBackColor"); }
  void SetItemsBackColor(TAlphaColor v) { SetValueColor("ItemsBackColor", v); }
  TAlphaColor ItemsTextColor() const { return ValueColor("ItemsTextColor"); }
  void SetItemsTextColor(TAlphaColor v) { SetValueColor("ItemsTextColor", v); }
  TAlphaColor SubItemsTextColor() const { return ValueColor("SubItemsTextColor"); }
  void SetSubItemsTextColor(TAlphaColor v) { SetValueColor("SubItemsTextColor", v); }
  // In milliseconds: the default 2000 is two seconds, and the table gives 1500 to 4000 as the
  // range. The setter itself does not clamp v.
  int32_t AccessDelay() const { return ValueInt("AccessDelay"); }
  void SetAccessDelay(int32_t v) { SetValueInt("AccessDelay", v); }

  // Goes through DefaultInt, so it gives the table's default and not the user's current choice.
  int32_t DefaultDataSource() const { return DefaultInt("DataSource"); }
  int32_t DefaultSpotSize() const { return DefaultInt("SpotSize"); }
};
