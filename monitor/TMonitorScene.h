#pragma once

#include "KelvorTypes.h"
#include "SharedRecords.h"
#include "TMonitorSnapshot.h"
#include "TTsunamiLayer.h"

#include <QPointF>
#include <QPolygonF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QTransform>

#include <memory>
#include <set>
#include <vector>

// What the monitor picture shows over the base map, summarised from one document,
// the user's place and the warnings in force. The monitor draws it straight into
// the window's view every cycle, and into the full-size picture only when that is
// asked for, so both always show the same thing.
struct TMonitorScene {
  // A site mark fills the square of the spot size up and left of the site's point.
  struct TMark {
    TPoint At;
    int Color = 0;  // entry of the site-mark images
    friend bool operator==(const TMark&, const TMark&) = default;
  };
  // An area's intensity icon, centred on the area's point.
  struct TAreaIcon {
    TPoint At;
    int Icon = 0;  // entry of the intensity icons
    friend bool operator==(const TAreaIcon&, const TAreaIcon&) = default;
  };

  std::vector<TMark> Marks;  // in drawing order: stronger sites last
  std::vector<TAreaIcon> AreaIcons;
  bool UserMarker = false;
  TPoint User;
  int MarkerType = 0;
  // The epicentres and wave fronts; those of the reports named in Computed were
  // worked out here, not received, and are drawn dashed.
  std::vector<TEEWRec> Reports;
  std::set<QString> Computed;
  TRenderSettings Render;
  // The coasts under tsunami warnings, drawn under everything else.
  TTsunamiCoasts Tsunami;
  // The outlines of the areas under JMA's EEW warning, in picture pixels; none without one.
  std::shared_ptr<const std::vector<QPolygonF>> WarningOutlines;

  // The same picture without a warning in it (reports are always drawn again:
  // their fronts move).
  bool SameQuietPicture(const TMonitorScene& other) const {
    return Reports.empty() && other.Reports.empty() && Marks == other.Marks && AreaIcons == other.AreaIcons &&
           UserMarker == other.UserMarker && User == other.User && MarkerType == other.MarkerType &&
           Render == other.Render && Tsunami == other.Tsunami && WarningOutlines == other.WarningOutlines;
  }
};

// Where the pixels of a part of the monitor picture land on a target: `Source`
// of the picture scaled onto the whole of a target of `Target` pixels.
struct TPictureMapping {
  QRect Source;
  QSize Target;

  // The whole picture of `size`, pixel for pixel.
  static TPictureMapping Whole(QSize size) { return {QRect(QPoint(0, 0), size), size}; }
  double ScaleX() const { return Source.width() > 0 ? double(Target.width()) / Source.width() : 1.0; }
  double ScaleY() const { return Source.height() > 0 ? double(Target.height()) / Source.height() : 1.0; }
  bool Unscaled() const { return Source.size() == Target; }
  QPointF Map(QPointF p) const { return {(p.x() - Source.x()) * ScaleX(), (p.y() - Source.y()) * ScaleY()}; }
  QRectF Map(const QRectF& r) const {
    return {Map(r.topLeft()), QSizeF(r.width() * ScaleX(), r.height() * ScaleY())};
  }
  QTransform Transform() const {
    return QTransform(ScaleX(), 0, 0, ScaleY(), -Source.x() * ScaleX(), -Source.y() * ScaleY());
  }
};
