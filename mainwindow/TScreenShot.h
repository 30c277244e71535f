#pragma once

#include "KelvorTypes.h"

#include <QImage>
#include <QString>

#include <optional>

enum TScreenShotFlag { ssNormal, ssFullScreen, ssMapOnly };

// Putting screenshots together from the pictures of the window's parts, and
// where they are saved.
class TScreenShot {
 public:
  // The title bar above the page area, as wide as the title bar; nothing when
  // either part is missing.
  static std::optional<QImage> ComposeForm(const QImage& titleBar, const QImage& pageArea);
  // The map with the information panel over its top-left corner at half the
  // map's width; nothing without a map.
  static std::optional<QImage> ComposeMap(const QImage& map, const QImage& infoPanel);
  // picturesFolder + "/ScreenShot_yyyymmddhhnnss.png".
  static QString FileName(const QString& picturesFolder, TDateTime now);
};
