#pragma once

#include "TOptionsCityLabels.h"

// Section "LabelOnMap", page "地図ラベル".
// City labels of the Japan base map, one per prefectural capital.
class TOptionsLabelOnMap : public TOptionsCityLabels {
 public:
  TOptionsLabelOnMap(TIniDocument* ini, TOptionsEditorHost* parent, TOptionsChangeEvent onChange);
};
