#include "TDataModule.h"

#include "MiscPlatform.h"

#include <QImage>
#include <QToolButton>

namespace {
const std::array<const char*, TDataModule::GlyphCount> GlyphNames{
    "Shindo_0_64", "Shindo_-_64",  "Shindo_00_64", "Shindo_1_64",      "Shindo_2_64",    "Shindo_3_64",
    "Shindo_4_64", "Shindo_5-_64", "Shindo_5+_64", "Shindo_6-_64",     "Shindo_6+_64",   "Shindo_7_64",
    "EpiCenterInfo_64", "FarEq_64", "Shindo_Info_64", "Shindo_Training_64"};
}

const TDataModule& TDataModule::Instance() {
  static const TDataModule module;
  return module;
}

TDataModule::TDataModule() {
  for (int i = 0; i < GlyphCount; ++i) {
    QImage image;
    LoadBitmapFromResource(GlyphName(i), &image);
    FGlyphs[size_t(i)] = QPixmap::fromImage(image);
  }
}

QString TDataModule::GlyphName(int index) {
  return index >= 0 && index < GlyphCount ? QString::fromLatin1(GlyphNames[size_t(index)]) : QString();
}

QPixmap TDataModule::Glyph(int index) const {
  return index >= 0 && index < GlyphCount ? FGlyphs[size_t(index)] : FGlyphs[0];
}

QIcon TDataModule::Icon(const QString& name) { return QIcon(ResourcePath(name)); }

QToolButton* TDataModule::IconButton(QWidget* parent, const QString& icon, const QString& hint) {
  auto* b = new QToolButton(parent);
  b->setIcon(Icon(icon));
  b->setIconSize(QSize(16, 16));
  b->setToolTip(hint);
  b->setAccessibleName(hint);
  b->setAutoRaise(true);
  b->setFixedSize(26, 26);
  return b;
}
