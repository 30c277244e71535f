/*
 * Draws a synthetic camera picture whose content depends only on its size and frame number. The
 * scene is painted first, noise is then added to the pixels, and a JPEG round trip comes last so
 * that its artefacts cover the noise as well.
 */
#pragma once

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <random>

// A picture like a volcano camera's: sky, a dark mountain, a plume that drifts
// from frame to frame, a little sensor noise, and the blocks of a JPEG.
inline QImage CameraLikeFrame(int w, int h, int index) {
  QImage image(w, h, QImage::Format_RGB32);
  {
    // The inner scope ends the painter before the pixels are changed directly below.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(80, 130, 190));
    sky.setColorAt(1, QColor(190, 205, 220));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 62, 55));
    p.drawPolygon(QPolygon({QPoint(0, h), QPoint(w * 2 / 5, h * 2 / 5), QPoint(w / 2, h * 2 / 5 + 8),
                            QPoint(w * 3 / 5, h * 2 / 5), QPoint(w, h)}));
    for (int k = 0; k < 6; ++k) {
      p.setBrush(QColor(230, 230, 228, 150));
      // Each frame moves the plume 3 pixels right and 1 up. At 640x480, frame 2 has its lowest
      // puff at (326, 175).
      p.drawEllipse(QPointF(w / 2 + index * 3 + k * 9, h * 2 / 5 - 15 - k * 14 - index), 24 + k * 5, 14 + k * 3);
    }
    p.setPen(QColor(255, 255, 255));
    p.drawText(8, h - 8, QStringLiteral("2024/12/14 12:%1").arg(index, 2, 10, QChar(u'0')));
  }
  // A seed taken from the index gives each frame different but repeatable noise.
  std::mt19937 random(uint32_t(index * 7919 + 1));
  std::uniform_int_distribution<int> noise(-3, 3);
  for (int y = 0; y < h; ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x) {
      // One value for all three channels changes brightness and hardly the hue.
      const int n = noise(random);
      const QRgb c = line[x];
      line[x] = qRgb(std::clamp(qRed(c) + n, 0, 255), std::clamp(qGreen(c) + n, 0, 255), std::clamp(qBlue(c) + n, 0, 255));
    }
  }
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG", 80);
  return QImage::fromData(jpeg, "JPG").convertToFormat(QImage::Format_RGB32);
}
