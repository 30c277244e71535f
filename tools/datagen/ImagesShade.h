#pragma once

#include <QImage>
#include <QString>

// The two shade images of the base maps. Each colour channel is a mask: 0 = not
// in that region, 1..255 = a shading level in it (255 = the colour gradient's
// start).
//
// "MapData" (960 x 970, RGB): blue = sea, green = Japanese land, red = foreign
// land where green and blue are 0, and on Japanese land the strength of a
// prefecture border. "WorldMap" (1440 x 932, RGBA, opaque): blue = sea, green =
// land, red = 0.

// Lowest levels each mask may use; the map colouring relies on them.
constexpr int kMapSeaMinLevel = 4;
constexpr int kMapJapanMinLevel = 2;
constexpr int kMapForeignMinLevel = 57;
constexpr int kWorldSeaMinLevel = 6;
constexpr int kWorldLandMinLevel = 9;

// Builds "MapData" from the JMA prefecture polygons (GeoJSON) and the Natural
// Earth countries (TopoJSON text). A null image and `error` on failure.
QImage BuildJapanShadeImage(const QString &prefectureGeoJson, const QByteArray &countriesTopoJson, QString *error);
// Builds "WorldMap" from the Natural Earth land of the same topology.
QImage BuildWorldShadeImage(const QByteArray &countriesTopoJson, QString *error);

// The base map as the program colours it with its default map colours: sea and
// land as gradients, foreign land in one colour, prefecture borders whitened by
// 30 %. For looking at the shade images.
QImage ColourShadeImage(const QImage &shade, bool japanMap);
