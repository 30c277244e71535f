#pragma once

#include "TMapColorSnapshot.h"
#include "TMapLabelSnapshot.h"

class TOptions;

// Everything the base maps read from the settings, taken in one go on the
// user-interface thread; the builds then never touch the settings object.
// A default-constructed snapshot is the catalogue's defaults.
struct TMapSnapshot {
  TMapColorSnapshot Colors;
  TMapLabelSnapshot JapanLabels = TMapLabelSnapshot::JapanDefaults();
  TMapLabelSnapshot ShindoLabels = TMapLabelSnapshot::ShindoDefaults();
  TMapLabelSnapshot WorldLabels = TMapLabelSnapshot::WorldDefaults();

  static TMapSnapshot FromOptions(const TOptions& options);
  friend bool operator==(const TMapSnapshot&, const TMapSnapshot&) = default;
};
