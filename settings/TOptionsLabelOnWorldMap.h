#pragma once

#include "TOptionsCityLabels.h"

// Section "LabelOnWorldMap", page "世界都市".
// City labels of the world map.
class TOptionsLabelOnWorldMap : public TOptionsCityLabels {
 public:
  TOptionsLabelOnWorldMap(TIniDocument* ini, TOptionsEditorHost* parent, TOptionsChangeEvent onChange);
};
