/*
 * Paints finished part images onto a new image and builds the file name; it grabs nothing from the
 * screen and saves nothing.
 */
#include "TScreenShot.h"

#include "DateTimeUtils.h"

#include <QPainter>

std::optional<QImage> TScreenShot::ComposeForm(const QImage& titleBar, const QImage& pageArea) {
  if (titleBar.isNull() || pageArea.isNull()) return std::nullopt;
  QImage result(titleBar.width(), titleBar.height() + pageArea.height(), QImage::Format_ARGB32);
  // A new QImage holds undefined pixels, and a page area narrower than the title bar leaves some
  // uncovered.
  result.fill(Qt::transparent);
  QPainter p(&result);
  p.drawImage(0, 0, titleBar);
  p.drawImage(0, titleBar.height(), pageArea);
  return result;
}

std::optional<QImage> TScreenShot::ComposeMap(const QImage& map, const QImage& infoPanel) {
  if (map.isNull()) return std::nullopt;
  QImage result = map.convertToFormat(QImage::Format_ARGB32);
  if (!infoPanel.isNull() && infoPanel.width() > 0) {
    const double w = map.width() / 2.0;
    // Keeps the panel's proportions: on a map 800 wide, a 200 x 50 panel is drawn at 400 x 100.
    const double h = infoPanel.height() * w / infoPanel.width();
    QPainter p(&result);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(0, 0, w, h), infoPanel);
  }
  return result;
}

QString TScreenShot::FileName(const QString& picturesFolder, TDateTime now) {
  return picturesFolder + QStringLiteral("/ScreenShot_") + FormatDateTime(QStringLiteral("yyyymmddhhnnss"), now) +
         QStringLiteral(".png");
}
