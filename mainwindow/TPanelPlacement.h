#pragma once

#include <QPoint>
#include <QSize>

// Where the intensity list panel and the scale panel sit on the map for each of
// the nine map positions, so that they do not cover the part of Japan in view.
class TPanelPlacement {
 public:
  enum TCorner { cTopLeft, cTopRight, cBottomLeft, cBottomRight };

  static TCorner ShindoPanelCorner(int viewIndex);
  static TCorner ScalePanelCorner(int viewIndex);
  // The top-left point of a panel in a corner of the map; the top corners lie
  // just below the information panel.
  static QPoint Position(TCorner corner, QSize map, QSize panel, int infoPanelHeight);
};
