#pragma once

#include "CityLabelTables.h"
#include "KelvorTypes.h"
#include "TOptionsItemList.h"

// The shape the three label groups share: whether labels are drawn at all, their
// colour and size, a band, then one switch per city. The cities are numbered
// from 1 and sit at position number + 3, under the key prefix + two digits; the city's position is kept in its hint
// as "［latitude_longitude］".
class TOptionsCityLabels : public TOptionsItemList {
 public:
  bool Enabled() const { return ValueBool("Enabled"); }
  void SetEnabled(bool v) { SetValueBool("Enabled", v); }
  TAlphaColor FontColor() const { return ValueColor("FontColor"); }
  void SetFontColor(TAlphaColor v) { SetValueColor("FontColor", v); }
  float FontSize() const { return ValueFloat("FontSize"); }
  void SetFontSize(float v) { SetValueFloat("FontSize", v); }

  int CityCount() const { return FCityCount; }
  // For a number outside 1 .. CityCount: false, an empty label, the point (0, 0).
  bool GetCityEnabled(int index) const;
  QString GetCityLabel(int index) const;
  // x the longitude, y the latitude; a part that does not parse is 0 (and logged).
  TPointF GetCityPos(int index) const;

 protected:
  // `head` are the definitions of the first four items (switch, colour, size,
  // band); the city switches follow as keyPrefix + two digits.
  TOptionsCityLabels(TIniDocument* ini, TOptionsEditorHost* parent, TOptionsChangeEvent onChange,
                     const QString& pageCaption, const QString& className, std::span<const char* const> head,
                     const QString& section, const QString& keyPrefix, std::span<const TCityLabelDef> cities,
                     bool shindoDefaults);

 private:
  bool ValidCity(int index) const { return index >= 1 && index <= FCityCount; }
  QString CityKey(int index) const { return FKeyPrefix + QStringLiteral("%1").arg(index, 2, 10, QChar(u'0')); }

  QString FClassName;
  QString FKeyPrefix;
  int FCityCount = 0;
};
