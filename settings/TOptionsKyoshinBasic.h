#pragma once

#include "TOptionsItemList.h"

// Section "KyoshinBasic", page "モニタ基本".
// Monitor basics: data source, site marks, the information and intensity panels and
// the feed access delay. The key of ShindoPanel is "ShindoPanelEnabled" in the file.
class TOptionsKyoshinBasic : public TOptionsItemList {
 public:
  TOptionsKyoshinBasic(TIniDocument* ini, TOptionsEditorHost* parent, TOptionsChangeEvent onChange);

  int32_t DataSource() const { return ValueInt(1); }
  void SetDataSource(int32_t v) { SetValueInt(1, v); }
  int32_t SpotSize() const { return ValueInt(3); }
  void SetSpotSize(int32_t v) { SetValueInt(3, v); }
  int32_t NoBlueSpot() const { return ValueInt(4); }
  void SetNoBlueSpot(int32_t v) { SetValueInt(4, v); }
  bool ShindoIcon() const { return ValueBool(5); }
  void SetShindoIcon(bool v) { SetValueBool(5, v); }
  int32_t ShindoIconMin() const { return ValueInt(6); }
  void SetShindoIconMin(int32_t v) { SetValueInt(6, v); }
  QString IndexFontName() const { return ValueText(8); }
  void SetIndexFontName(const QString& v) { SetValueText(8, v); }
  float IndexFontSize() const { return ValueFloat(9); }
  void SetIndexFontSize(float v) { SetValueFloat(9, v); }
  TAlphaColor IndexFontColor() const { return ValueColor(10); }
  void SetIndexFontColor(TAlphaColor v) { SetValueColor(10, v); }
  TAlphaColor IndexFontColorEEW() const { return ValueColor(11); }
  void SetIndexFontColorEEW(TAlphaColor v) { SetValueColor(11, v); }
  TAlphaColor IndexFontColorEEWInner() const { return ValueColor(12); }
  void SetIndexFontColorEEWInner(TAlphaColor v) { SetValueColor(12, v); }
  TAlphaColor IndexFontColorKyoshin() const { return ValueColor(13); }
  void SetIndexFontColorKyoshin(TAlphaColor v) { SetValueColor(13, v); }
  bool IsIndexFontBold() const { return ValueBool(14); }
  void SetIsIndexFontBold(bool v) { SetValueBool(14, v); }
  QString TimeFontName() const { return ValueText(15); }
  void SetTimeFontName(const QString& v) { SetValueText(15, v); }
  float TimeFontSize() const { return ValueFloat(16); }
  void SetTimeFontSize(float v) { SetValueFloat(16, v); }
  TAlphaColor TimeFontColor() const { return ValueColor(17); }
  void SetTimeFontColor(TAlphaColor v) { SetValueColor(17, v); }
  bool IsTimeFontBold() const { return ValueBool(18); }
  void SetIsTimeFontBold(bool v) { SetValueBool(18, v); }
  TAlphaColor KMInfoPanelColor() const { return ValueColor(19); }
  void SetKMInfoPanelColor(TAlphaColor v) { SetValueColor(19, v); }
  float KMInfoPanelOpacity() const { return ValueFloat(20); }
  void SetKMInfoPanelOpacity(float v) { SetValueFloat(20, v); }
  int32_t KMInfoPanelMargin() const { return ValueInt(21); }
  void SetKMInfoPanelMargin(int32_t v) { SetValueInt(21, v); }
  bool ShindoPanel() const { return ValueBool(23); }
  void SetShindoPanel(bool v) { SetValueBool(23, v); }
  int32_t ShindoPanelMin() const { return ValueInt(24); }
  void SetShindoPanelMin(int32_t v) { SetValueInt(24, v); }
  TAlphaColor TitleBackColor() const { return ValueColor(25); }
  void SetTitleBackColor(TAlphaColor v) { SetValueColor(25, v); }
  TAlphaColor TitleTextColor() const { return ValueColor(26); }
  void SetTitleTextColor(TAlphaColor v) { SetValueColor(26, v); }
  TAlphaColor ItemsBackColor() const { return ValueColor(27); }
  void SetItemsBackColor(TAlphaColor v) { SetValueColor(27, v); }
  TAlphaColor ItemsTextColor() const { return ValueColor(28); }
  void SetItemsTextColor(TAlphaColor v) { SetValueColor(28, v); }
  TAlphaColor SubItemsTextColor() const { return ValueColor(29); }
  void SetSubItemsTextColor(TAlphaColor v) { SetValueColor(29, v); }
  int32_t AccessDelay() const { return ValueInt(31); }
  void SetAccessDelay(int32_t v) { SetValueInt(31, v); }

  int32_t DefaultDataSource() const { return DefaultInt(1); }
  int32_t DefaultSpotSize() const { return DefaultInt(3); }
};
