#pragma once

#include "KelvorTypes.h"
#include "OptionsTypes.h"

#include <QString>

#include <vector>

class TOptionsCityLabels;

// One place a base map can name.
struct TMapLabelPlace {
  bool Enabled = false;
  QString Label;
  TPointF Pos;  // X the longitude, Y the latitude, as the settings give them
  friend bool operator==(const TMapLabelPlace&, const TMapLabelPlace&) = default;
};

// The place labels of one base map, copied from a label group ("LabelOnMap",
// "LabelOnShindoMap" or "LabelOnWorldMap") on the user-interface thread.
struct TMapLabelSnapshot {
  bool Enabled = true;
  TAlphaColor FontColor = 0x80FFFFFFu;
  float FontSize = 16.0f;
  std::vector<TMapLabelPlace> Places;  // every place of the group, in its order

  static TMapLabelSnapshot FromOptions(const TOptionsCityLabels& group);
  // The groups' defaults, from the same city tables the settings are built from.
  static TMapLabelSnapshot JapanDefaults();
  static TMapLabelSnapshot ShindoDefaults();
  static TMapLabelSnapshot WorldDefaults();
  friend bool operator==(const TMapLabelSnapshot&, const TMapLabelSnapshot&) = default;
};
