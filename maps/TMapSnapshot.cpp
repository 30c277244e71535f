/*
 * Gathers the map colours and the three label groups from one settings object into a value that
 * map builds can use alone.
 */
#include "TMapSnapshot.h"

#include "TOptions.h"

TMapSnapshot TMapSnapshot::FromOptions(const TOptions& options) {
  TMapSnapshot s;
  s.Colors = TMapColorSnapshot::FromOptions(options.JapanMap());
  s.JapanLabels = TMapLabelSnapshot::FromOptions(options.LabelOnMap());
  s.ShindoLabels = TMapLabelSnapshot::FromOptions(options.LabelOnShindoMap());
  s.WorldLabels = TMapLabelSnapshot::FromOptions(options.LabelOnWorldMap());
  return s;
}
