#pragma once

#include <QImage>
#include <QString>
#include <vector>

// Kelvor's own icon set, drawn here with QPainter (no artwork is taken from
// anywhere).
//
// Names follow the program's convention that the number is the size the icon is
// laid out at: "Epicenter_18" and the button icons ("Apply_16" …) carry twice
// that many pixels for sharp drawing on high-density screens; the intensity
// glyphs are 64 × 64.
struct TIconImage {
  QString Name;
  QImage Image;
};

// Every icon, in a fixed order: the three map markers, the 16 intensity glyphs
// in the order of the glyph list, the scale mark "NiedWhite", the placeholder
// "NoImage2" and the button icons. An entry's image is null when the text font
// is missing.
std::vector<TIconImage> DrawIconSet();

// The family every text of the icon set is drawn in (fonts-noto-cjk on Debian).
// Naming it keeps the output the same on every machine that has the package.
inline const char *const kIconFontFamily = "Noto Sans CJK JP";
