#pragma once

#include "TMapSnapshot.h"

#include <QImage>
#include <QString>

#include <array>
#include <cstdint>

// A 256-step colour ramp; entry i is start + (end - start) * i / 255 per channel.
using TGradientTable = std::array<uint32_t, 256>;

// The base maps everything else is drawn on: the Japan map (MapBitmap), the
// intensity map (ShindoMapBitmap) and the world map (WorldMapBitmap), coloured from
// the two built-in shade images and labelled with place names. One layer exists,
// owned by the main window; it owns the three bitmaps. User-interface thread only.
//
// The operations without a snapshot read the settings object of the running
// program (the catalogue's defaults when there is none); the others take the
// snapshot they are given, so a test or a benchmark needs no settings object.
class TMapLayer {
 public:
  TMapLayer();  // MapBitmap at 960 x 970, then DrawMap()
  explicit TMapLayer(const TMapSnapshot& snapshot);
  ~TMapLayer();
  TMapLayer(const TMapLayer&) = delete;
  TMapLayer& operator=(const TMapLayer&) = delete;

  void DrawMap();
  void DrawMap(const TMapSnapshot& snapshot);
  void DrawShindoMap();
  void DrawShindoMap(const TMapSnapshot& snapshot);
  void DrawWorldMap();
  void DrawWorldMap(const TMapSnapshot& snapshot);

  // The settings the maps read, copied now from the running program's settings
  // object (or the defaults without one).
  static TMapSnapshot TakeSnapshot();

  // The drawing routines themselves, functions of their image, data and settings.
  // Colours `target` from `shade`: sea, land, then (Japan map only) foreign land
  // and prefectural borders. `target` takes the size of `shade`; without a shade
  // image it keeps its size and is only cleared to the sea colour.
  static void MakeMap(const TMapColorSnapshot& colors, QImage& target, bool isJapanMap, const QImage& shade);
  static TGradientTable GradientTable(TAlphaColor start, TAlphaColor end);
  // Writes the enabled places of `labels` onto `target`: centred on their point on
  // the Japan map (except 那覇), to the lower right of it on the world map.
  // `place` names the operation in the error log.
  static void DrawLabels(QImage& target, const TMapLabelSnapshot& labels, bool isJapanMap, const QString& place);

 private:
  void DrawJapanLabel(const TMapLabelSnapshot& labels);
  void DrawShindoLabel(const TMapLabelSnapshot& labels);
  void DrawWorldLabel(const TMapLabelSnapshot& labels);
};

// The three base maps: null until built (MapBitmap: until the layer exists), and
// null again once the layer is gone. Each is rebuilt in place, so a pointer taken
// once stays valid for the layer's life.
QImage* MapBitmap();
QImage* ShindoMapBitmap();
QImage* WorldMapBitmap();
