/*
 * Outlines the forecast areas named in a warning on the map. The constructor projects each area's
 * rings onto the picture once, keyed by area code; Outlines then gathers the rings for a list of
 * names, and Draw paints them through the current mapping. Painting therefore needs no lookup or
 * projection of its own.
 */
#include "TWarningAreaLayer.h"

#include "SeismicCalc.h"
#include "TCityLocator.h"
#include "TLog.h"

#include <QPainter>
#include <QPen>

#include <exception>

TWarningAreaLayer::TWarningAreaLayer(const std::vector<TAreaCodeRec>& areas, const TCityLocator& shapes) {
  for (const TAreaCodeRec& area : areas) {
    // The first entry of a repeated name wins.
    if (area.AreaName.isEmpty() || FCodes.count(area.AreaName)) continue;
    FCodes[area.AreaName] = area.AreaCode;
    std::vector<QPolygonF>& rings = FRings[area.AreaCode];
    for (const TLonLatRing& ring : shapes.Outlines(area.AreaCode)) {
      // Fewer than three points enclose no area.
      if (const QPolygon polygon = RingToMapXY(ring); polygon.size() >= 3) rings.push_back(QPolygonF(polygon));
    }
  }
}

int TWarningAreaLayer::CodeOf(const QString& name) const {
  auto it = FCodes.find(name);
  return it == FCodes.end() ? 0 : it->second;
}

TWarningAreaLayer::TOutlines TWarningAreaLayer::Outlines(const QStringList& names, QStringList* unknown) const {
  auto outlines = std::make_shared<std::vector<QPolygonF>>();
  for (const QString& name : names) {
    const int code = CodeOf(name);
    auto rings = FRings.find(code);
    // An area listed without a usable ring counts as unknown too, so the caller learns of every
    // name that will not be drawn.
    if (code == 0 || rings == FRings.end() || rings->second.empty()) {
      if (unknown) *unknown << name;
      continue;
    }
    outlines->insert(outlines->end(), rings->second.begin(), rings->second.end());
  }
  return outlines;
}

void TWarningAreaLayer::Draw(QPainter& p, const TPictureMapping& mapping, const std::vector<QPolygonF>& outlines,
                             TPart part) {
  if (outlines.empty()) return;
  try {
    p.save();
    p.setTransform(mapping.Transform());
    p.setRenderHint(QPainter::Antialiasing);
    // Two screen pixels wide at any scale of the view.
    QPen pen(QColor::fromRgba(OutlineColor), 2.0);
    pen.setCosmetic(true);
    pen.setJoinStyle(Qt::RoundJoin);
    // Fill drops the pen and Outline the brush, so the two can be painted in separate passes.
    p.setPen(part == TPart::Fill ? QPen(Qt::NoPen) : pen);
    p.setBrush(part == TPart::Outline ? QBrush(Qt::NoBrush) : QBrush(QColor::fromRgba(FillColor)));
    for (const QPolygonF& ring : outlines) p.drawPolygon(ring);
    p.restore();
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TWarningAreaLayer.Draw"), e);
  }
}
