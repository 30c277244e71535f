#pragma once

#include "KelvorTypes.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <cstdint>

struct TMapLabelSnapshot;

// Entry `entry` of the ramp from `start` to `end`, worked out here on its own in
// whole numbers: start + (end - start) * entry / 255 per channel, rounded to the
// nearest (halves to even), alpha 255.
uint32_t ExpectedRamp(uint32_t start, uint32_t end, int entry);
// A border pixel: each colour channel c becomes c * (1 - f) + 255 * f, rounded
// (halves to even) and kept within 0..255; alpha as it was.
uint32_t ExpectedWhitened(uint32_t color, int borderLevel, double blend);

// The built-in shade image, decoded once per test program.
const QImage& ShadeImage(const char* name);
// The pixel of the Japan shade image under a geographic point, and its position.
QPoint JapanPixel(double lon, double lat);
QPoint WorldPixel(double lon, double lat);

// The smallest rectangle holding every pixel that differs between the two images
// (null when they are the same); only inside `within` when it is given.
QRect ChangedBox(const QImage& before, const QImage& after, const QRect& within = QRect());

// A group with only the place called `label` switched on.
TMapLabelSnapshot OnlyPlace(TMapLabelSnapshot labels, const QString& label);
