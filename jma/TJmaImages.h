#pragma once

#include <QImage>
#include <QString>

// The built-in pictures the JMA pages draw with, loaded once on first use.
// User-interface thread only.
namespace JmaImages {
constexpr int GlyphCount = 16;
// The intensity glyphs in their fixed order: 0 no value, 1..11 the intensity
// classes of ShindoToIconIndex, 12 epicentre report, 13 distant quake,
// 14 other information, 15 training. A null image for any other index.
const QImage& Glyph(int index);
const QImage& Epicenter();  // "Epicenter_18"
const QImage& NoImage();    // "NoImage2", the placeholder picture
}  // namespace JmaImages
