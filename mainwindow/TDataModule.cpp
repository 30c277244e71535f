/*
 * Loads the intensity glyphs from resources into one shared set of pixmaps, and makes icons and
 * small flat tool buttons by resource name.
 */
#include "TDataModule.h"

#include "IntensityGlyphs.h"
#include "MiscPlatform.h"

#include <QImage>
#include <QToolButton>

// GlyphName checks its index only against GlyphCount before reading Names.
static_assert(TDataModule::GlyphCount == IntensityGlyphs::Count);

const TDataModule& TDataModule::Instance() {
  // Built on the first call, which must come after the QGuiApplication exists, since the
  // constructor makes pixmaps.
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
  return index >= 0 && index < GlyphCount ? QString::fromLatin1(IntensityGlyphs::Names[size_t(index)]) : QString();
}

QPixmap TDataModule::Glyph(int index) const {
  // An index out of range, such as -1, gives glyph 0, whereas GlyphName gives an empty name.
  return index >= 0 && index < GlyphCount ? FGlyphs[size_t(index)] : FGlyphs[0];
}

QIcon TDataModule::Icon(const QString& name) { return ResourceIcon(name); }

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
