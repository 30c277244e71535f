/*
 * Fills place-label snapshots by two routes: copied from a live settings group, or built from a
 * fixed city table when only the defaults are wanted. Both routes keep the order of their source.
 */
#include "TMapLabelSnapshot.h"

#include "CityLabelTables.h"
#include "IniValueParse.h"
#include "TOptionsCityLabels.h"

namespace {

// Enabled and FontColor are not set here, so they keep the struct's initialisers.
TMapLabelSnapshot FromTable(std::span<const TCityLabelDef> cities, bool shindo, float fontSize) {
  TMapLabelSnapshot s;
  s.FontSize = fontSize;
  s.Places.reserve(cities.size());
  for (const TCityLabelDef& city : cities) {
    TMapLabelPlace place;
    place.Enabled = shindo ? city.DefaultOnShindo : city.DefaultOn;
    place.Label = QString::fromUtf8(city.Caption);
    // A coordinate that does not parse becomes 0, and the Japan label pass skips such a place
    // because it needs both above 0.
    place.Pos.X = ParseIniSingle(QString::fromUtf8(city.Longitude)).value_or(0.0f);
    place.Pos.Y = ParseIniSingle(QString::fromUtf8(city.Latitude)).value_or(0.0f);
    s.Places.push_back(place);
  }
  return s;
}

}  // namespace

TMapLabelSnapshot TMapLabelSnapshot::FromOptions(const TOptionsCityLabels& group) {
  TMapLabelSnapshot s;
  s.Enabled = group.Enabled();
  s.FontColor = group.FontColor();
  s.FontSize = group.FontSize();
  s.Places.reserve(size_t(group.CityCount()));
  // The group numbers its cities from 1, so the last index is CityCount() itself.
  for (int i = 1; i <= group.CityCount(); ++i)
    s.Places.push_back({group.GetCityEnabled(i), group.GetCityLabel(i), group.GetCityPos(i)});
  return s;
}

TMapLabelSnapshot TMapLabelSnapshot::JapanDefaults() { return FromTable(PrefectureCapitals(), false, 16.0f); }

TMapLabelSnapshot TMapLabelSnapshot::ShindoDefaults() { return FromTable(PrefectureCapitals(), true, 12.0f); }

TMapLabelSnapshot TMapLabelSnapshot::WorldDefaults() { return FromTable(WorldCities(), false, 12.0f); }
