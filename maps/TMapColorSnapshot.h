#pragma once

#include "OptionsTypes.h"

class TOptionsJapanMap;

// The colours of one base-map build, copied from the "JapanMap" group on the
// user-interface thread. A default-constructed snapshot holds the group's defaults,
// so a map can be built without a settings object.
struct TMapColorSnapshot {
  bool IsSeaMono = false;
  TAlphaColor SeaMonoColor = 0xFF3070FFu;  // also what the whole map is cleared to
  TAlphaColor SeaGradColor1 = 0xFF50A0FFu;
  TAlphaColor SeaGradColor2 = 0xFF1A54FFu;
  bool IsJapanMono = false;
  TAlphaColor JapanMonoColor = 0xFF008000u;
  TAlphaColor JapanGradColor1 = 0xFF26733Eu;
  TAlphaColor JapanGradColor2 = 0xFF000000u;
  bool IsForeignDraw = true;
  bool IsForeignMono = true;
  TAlphaColor ForeignMonoColor = 0xFF2B56FFu;
  TAlphaColor ForeignGradColor1 = 0xFF778899u;
  TAlphaColor ForeignGradColor2 = 0xFF404040u;
  bool IsKenkyoDraw = true;
  float KenkyoBlend = 0.30f;

  static TMapColorSnapshot FromOptions(const TOptionsJapanMap& group);
  friend bool operator==(const TMapColorSnapshot&, const TMapColorSnapshot&) = default;
};
