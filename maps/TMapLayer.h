#pragma once

#include "TMapSnapshot.h"

#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <memory>

class TOptions;

// A 256-step colour ramp; entry i is start + (end - start) * i / 255 per channel.
using TGradientTable = std::array<uint32_t, 256>;

// The base maps everything else is drawn on: the Japan map (MapBitmap), the
// intensity map (ShindoMapBitmap) and the world map (WorldMapBitmap), coloured from
// the two built-in shade images and labelled with place names. The layer owns the
// three bitmaps and the decoded shade images; whoever builds it keeps it alive for
// as long as anything drawn on its maps (the monitor holds the Japan map by
// reference) lives. User-interface thread only.
//
// The operations without a snapshot read the settings object the layer was given
// (the catalogue's defaults without one); the others take the snapshot they are
// given, so a test or a benchmark needs no settings object.
class TMapLayer {
 public:
  // MapBitmap at 960 x 970, then DrawMap(); every build reads `options` anew, so
  // it must outlive the layer.
  explicit TMapLayer(const TOptions& options);
  // The same on the Japan map's shade image decoded beforehand (DecodeJapanShade),
  // for an owner that has it decoded on another thread while it builds the rest
  // of the window; a null image is decoded here.
  TMapLayer(const TOptions& options, QImage japanShade);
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

  // The settings the maps read, copied now from the layer's settings object (or
  // the defaults without one).
  TMapSnapshot TakeSnapshot() const;
  // Another settings object, or none (the defaults from then on), for an owner
  // that frees its settings before the layer.
  void SetOptions(const TOptions* options) { FOptions = options; }

  // The three base maps: null until built (MapBitmap is built with the layer).
  // Each is rebuilt in place, so a pointer taken once stays valid for the
  // layer's life.
  QImage* MapBitmap() const { return FMapBitmap.get(); }
  QImage* ShindoMapBitmap() const { return FShindoMapBitmap.get(); }
  QImage* WorldMapBitmap() const { return FWorldMapBitmap.get(); }

  // The drawing routines themselves, functions of their image, data and settings.
  // Colours `target` from `shade`: sea, land, then (Japan map only) foreign land
  // and prefectural borders. `target` takes the size of `shade`; without a shade
  // image it keeps its size and is only cleared to the sea colour.
  static void MakeMap(const TMapColorSnapshot& colors, QImage& target, bool isJapanMap, const QImage& shade);
  static TGradientTable GradientTable(TAlphaColor start, TAlphaColor end);
  // The Japan map's shade image ("MapData") decoded, as the layer keeps it; null
  // when the data is missing. Touches nothing else, so any thread may call it.
  static QImage DecodeJapanShade();
  // Writes the enabled places of `labels` onto `target`: centred on their point on
  // the Japan map (except 那覇), to the lower right of it on the world map.
  // `place` names the operation in the error log.
  static void DrawLabels(QImage& target, const TMapLabelSnapshot& labels, bool isJapanMap, const QString& place);

 private:
  void DrawJapanLabel(const TMapLabelSnapshot& labels);
  void DrawShindoLabel(const TMapLabelSnapshot& labels);
  void DrawWorldLabel(const TMapLabelSnapshot& labels);
  void BuildMap(QImage& target, const QString& shadeName, bool isJapanMap, const TMapColorSnapshot& colors);

  const TOptions* FOptions = nullptr;
  std::unique_ptr<QImage> FMapBitmap;
  std::unique_ptr<QImage> FShindoMapBitmap;
  std::unique_ptr<QImage> FWorldMapBitmap;
  // The decoded shade images. They are built-in and never change, and decoding
  // the Japan image costs more than colouring it, so each is decoded once per
  // layer rather than at every rebuild of a map.
  std::map<QString, QImage> FShadeImages;
};
