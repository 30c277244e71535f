/*
 * Loads the intensity glyphs and two single pictures from the built-in resources when a picture is
 * first asked for, then hands out references into that one set, which lives until the program
 * ends.
 */
#include "TJmaImages.h"

#include "IntensityGlyphs.h"
#include "MiscPlatform.h"

#include <array>

namespace JmaImages {

namespace {

struct TImages {
  std::array<QImage, GlyphCount> Glyphs;
  QImage Epicenter;
  QImage NoImage;
  TImages() {
    for (int i = 0; i < GlyphCount; ++i)
      LoadBitmapFromResource(QString::fromLatin1(IntensityGlyphs::Names[size_t(i)]), &Glyphs[size_t(i)]);
    LoadBitmapFromResource(QStringLiteral("Epicenter_18"), &Epicenter);
    LoadBitmapFromResource(QStringLiteral("NoImage2"), &NoImage);
  }
};

const TImages& Images() {
  static const TImages images;
  return images;
}

}  // namespace

const QImage& Glyph(int index) {
  // A bad index must not reach the array, whose operator[] does no range check.
  static const QImage none;
  return index >= 0 && index < GlyphCount ? Images().Glyphs[size_t(index)] : none;
}
const QImage& Epicenter() { return Images().Epicenter; }
const QImage& NoImage() { return Images().NoImage; }

}  // namespace JmaImages
