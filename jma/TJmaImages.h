#pragma once

#include "IntensityGlyphs.h"

#include <QImage>
#include <QString>

// The built-in pictures the JMA pages draw with, loaded once on first use.
// User-interface thread only.
namespace JmaImages {
constexpr int GlyphCount = IntensityGlyphs::Count;
// The intensity glyphs in their fixed order (IntensityGlyphs). A null image for any other index.
const QImage& Glyph(int index);
const QImage& Epicenter();  // "Epicenter_18"
const QImage& NoImage();    // "NoImage2", the placeholder picture
}  // namespace JmaImages
