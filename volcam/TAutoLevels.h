#pragma once

#include <QImage>

#include <array>
#include <cstdint>

// The automatic levels of the camera viewer: the grey-level range that holds the
// picture (bins of at least 5 % of the histogram's peak, an 8-pixel margin left
// out) is stretched to 0..255, channel by channel, with one table.
struct TLevels {
  int Low = 0;
  int High = 255;
  std::array<uint8_t, 256> Table{};
};

// The levels for `image`; a range narrower than `minRange` stretches nothing (0..255).
TLevels ComputeLevels(const QImage& image, int minRange);
// A corrected copy of `image` (null for a null image); alpha is kept.
QImage DoAutoLevels(const QImage& image, int minRange);
