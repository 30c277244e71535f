#pragma once

#include <span>

// The cities whose labels the base maps can show. Latitude and longitude stay
// text: they go into the item's hint with the digits as given, and the map reads
// the position back from there.
struct TCityLabelDef {
  const char* Caption;   // the label
  const char* HintName;  // the name in the hint
  const char* Region;    // prefecture or country
  const char* Latitude;
  const char* Longitude;
  bool DefaultOn;        // on the Japan map / the world map
  bool DefaultOnShindo;  // on the intensity map (prefectural capitals only)
};

// Pref01 ... Pref47, one capital per prefecture.
std::span<const TCityLabelDef> PrefectureCapitals();
// City01 ... City21 of the world map.
std::span<const TCityLabelDef> WorldCities();
