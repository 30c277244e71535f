#include "TJmaImages.h"

#include "MiscPlatform.h"

#include <array>

namespace JmaImages {

namespace {

struct TImages {
  std::array<QImage, GlyphCount> Glyphs;
  QImage Epicenter;
  QImage NoImage;
  TImages() {
    static const char* const Names[GlyphCount] = {
        "Shindo_0_64", "Shindo_-_64",  "Shindo_00_64", "Shindo_1_64",  "Shindo_2_64",      "Shindo_3_64",
        "Shindo_4_64", "Shindo_5-_64", "Shindo_5+_64", "Shindo_6-_64", "Shindo_6+_64",     "Shindo_7_64",
        "EpiCenterInfo_64", "FarEq_64", "Shindo_Info_64", "Shindo_Training_64"};
    for (int i = 0; i < GlyphCount; ++i) LoadBitmapFromResource(QString::fromLatin1(Names[i]), &Glyphs[size_t(i)]);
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
  static const QImage none;
  return index >= 0 && index < GlyphCount ? Images().Glyphs[size_t(index)] : none;
}
const QImage& Epicenter() { return Images().Epicenter; }
const QImage& NoImage() { return Images().NoImage; }

}  // namespace JmaImages
