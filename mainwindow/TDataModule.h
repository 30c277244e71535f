#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

#include <array>

class QToolButton;
class QWidget;

// The shared pictures of the window: the built-in icon set by name and the 16
// intensity glyphs in their fixed order (0 no value, 1..11 the intensity classes,
// then the information, far-quake, intensity-report and training glyphs).
class TDataModule {
 public:
  static constexpr int GlyphCount = 16;

  static const TDataModule& Instance();

  QPixmap Glyph(int index) const;
  static QString GlyphName(int index);
  // A 16-pixel icon of the built-in set, e.g. "Close_16".
  static QIcon Icon(const QString& name);
  // A flat 26-pixel button showing one of those icons, with its hint.
  static QToolButton* IconButton(QWidget* parent, const QString& icon, const QString& hint);

 private:
  TDataModule();
  std::array<QPixmap, GlyphCount> FGlyphs;
};
