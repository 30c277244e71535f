#pragma once

#include "TOptionsCityLabels.h"

// Section "LabelOnShindoMap", page "震度ラベル".
// City labels of the intensity map of a JMA report, one per prefectural capital.
class TOptionsLabelOnShindoMap : public TOptionsCityLabels {
 public:
  TOptionsLabelOnShindoMap(TIniDocument* ini, TOptionsEditorHost* parent, TOptionsChangeEvent onChange);
};
