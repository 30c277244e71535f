/*
 * Writes a fixed SVG drawing into the desktop folder, then loads that same file back and paints it
 * into one PNG per entry of AppIconSizes. Any failing step returns false at once, leaving the
 * files already written in place.
 */
#include "GenerateAppIcon.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

namespace {

// Colours follow the monitor: the S front yellow, the P front blue, the
// epicentre red. The strokes are wide enough to stay visible at 16 pixels.
constexpr char IconSvg[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
  <title>Kelvor</title>
  <rect x="8" y="8" width="240" height="240" rx="44" ry="44" fill="#14304c"/>
  <circle cx="128" cy="128" r="90" fill="none" stroke="#3fa9f5" stroke-width="16"/>
  <circle cx="128" cy="128" r="54" fill="none" stroke="#ffd23f" stroke-width="16"/>
  <circle cx="128" cy="128" r="22" fill="#ff3b30"/>
</svg>
)";

}  // namespace

bool GenerateAppIcon(const QString& outFolder) {
  const QDir dir(QDir(outFolder).filePath(QStringLiteral("desktop")));
  if (!QDir().mkpath(dir.path())) return false;
  const QString svgPath = dir.filePath(QStringLiteral("kelvor.svg"));
  {
    // The enclosing block closes the file, which flushes its buffer, before the renderer opens it
    // by path.
    QFile f(svgPath);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QByteArray bytes(IconSvg);
    if (f.write(bytes) != bytes.size()) return false;
  }
  QSvgRenderer renderer(svgPath);
  if (!renderer.isValid()) {
    std::fprintf(stderr, "app icon: %s is not a valid SVG\n", qPrintable(svgPath));
    return false;
  }
  for (const int size : AppIconSizes) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, and the drawing leaves the area outside the tile's
    // rounded corners unpainted.
    image.fill(Qt::transparent);
    {
      // The painter has to end before the image is saved, hence the block. Without a target
      // rectangle the drawing scales to the whole image: at size 16 its 16-unit strokes become 1
      // pixel wide.
      QPainter p(&image);
      p.setRenderHint(QPainter::Antialiasing);
      renderer.render(&p);
    }
    const QString png = dir.filePath(QStringLiteral("kelvor_%1.png").arg(size));
    if (!image.save(png, "PNG")) {
      std::fprintf(stderr, "app icon: cannot write %s\n", qPrintable(png));
      return false;
    }
  }
  return true;
}
