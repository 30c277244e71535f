#pragma once

#include "TMonitorRenderer.h"
#include "TMonitorScene.h"

#include <QImage>
#include <QRect>
#include <QRectF>

#include <optional>

// The monitor picture as the main window shows it: the visible window of the
// picture drawn straight into the window's bitmap at the bitmap's size. The base
// map is scaled into that size once and kept until the map, the window of it or
// the bitmap's size change; the site marks are made at the shown size and drawn
// at their scaled places, so a cycle never builds or scales the full-size picture.
// The tsunami coasts are drawn into the scaled base map, again only when they change.
// The inset of the south-western islands is drawn at full size from its own part
// of the picture and scaled below the information panel.
class TMonitorView {
 public:
  // Draws `scene` over `base` (the base map, in the picture's pixel format) for
  // `viewRect` of a picture of `picture` pixels over the whole of `target`; with
  // `inset`, the inset at the left edge below `infoPanel` at its width. `spots`
  // are the full-size site marks.
  void Paint(QImage& target, const QImage& base, QSize picture, const QRect& viewRect, const TMonitorScene& scene,
             const TSpotBitmaps& spots, const TMonitorIcons& icons, bool inset, const QRectF& infoPanel);
  // The inset as it was drawn last.
  const QImage& Frame() const { return FFrame; }

 private:
  // The base map scaled to the target, with the tsunami coasts drawn over it.
  const QImage& ScaledBase(const QImage& base, const QRect& viewRect, const QImage& target,
                           const TTsunamiCoasts& coasts);
  void MakeInset(const QImage& base, QSize picture, const TMonitorScene& scene, const TSpotBitmaps& spots,
                 const TMonitorIcons& icons);

  QImage FBase;
  qint64 FBaseKey = 0;
  QRect FBaseView;
  TTsunamiCoasts FBaseCoasts;
  TSpotBitmaps FSpots;
  int FSpotSize = 0;
  double FSpotScaleX = 0, FSpotScaleY = 0;
  QImage FRegion;
  QImage FFrame;
  // What the inset was made from: the base map and whatever of the scene lies
  // on its part of the picture; the same again leaves it as it is.
  struct TInsetSource {
    qint64 BaseKey = 0;
    int SpotSize = 0;
    TMonitorScene Scene;
    friend bool operator==(const TInsetSource& a, const TInsetSource& b) {
      return a.BaseKey == b.BaseKey && a.SpotSize == b.SpotSize && a.Scene.Reports.empty() &&
             b.Scene.Reports.empty() && a.Scene.SameQuietPicture(b.Scene);
    }
  };
  std::optional<TInsetSource> FInsetSource;
  // The inset scaled to the panel's width, at the fraction of a pixel it is shown at.
  QImage FInsetShown;
  qint64 FInsetShownOf = 0;
  QRectF FInsetShownAt;
};
