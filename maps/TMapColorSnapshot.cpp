/*
 * Copies the map settings into a plain value that can be compared and used apart from the settings
 * object.
 */
#include "TMapColorSnapshot.h"

#include "TOptionsJapanMap.h"

TMapColorSnapshot TMapColorSnapshot::FromOptions(const TOptionsJapanMap& group) {
  // Starts from the defaults, so a field added to the struct but not copied below would keep its
  // default whatever the user chose.
  TMapColorSnapshot s;
  s.IsSeaMono = group.IsSeaMono();
  s.SeaMonoColor = group.SeaMonoColor();
  s.SeaGradColor1 = group.SeaGradColor1();
  s.SeaGradColor2 = group.SeaGradColor2();
  s.IsJapanMono = group.IsJapanMono();
  s.JapanMonoColor = group.JapanMonoColor();
  s.JapanGradColor1 = group.JapanGradColor1();
  s.JapanGradColor2 = group.JapanGradColor2();
  s.IsForeignDraw = group.IsForeignDraw();
  s.IsForeignMono = group.IsForeignMono();
  s.ForeignMonoColor = group.ForeignMonoColor();
  s.ForeignGradColor1 = group.ForeignGradColor1();
  s.ForeignGradColor2 = group.ForeignGradColor2();
  s.IsKenkyoDraw = group.IsKenkyoDraw();
  s.KenkyoBlend = group.KenkyoBlend();
  return s;
}
