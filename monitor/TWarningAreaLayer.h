#pragma once

#include "SharedRecords.h"
#include "TMonitorScene.h"

#include <QPolygonF>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

class QPainter;
class TCityLocator;

// The areas under JMA's EEW warning on the monitor picture: the outlines of the
// seismic-intensity areas (the built-in area list for names and codes, the
// address lookup's area outlines for their shapes), turned into picture pixels
// once, and drawn as a layer of their own.
class TWarningAreaLayer {
 public:
  // Outlines in picture pixels, shared by the scenes that show them.
  using TOutlines = std::shared_ptr<const std::vector<QPolygonF>>;

  TWarningAreaLayer(const std::vector<TAreaCodeRec>& areas, const TCityLocator& shapes);

  // The area code of an area name ("石川県能登" → 390); 0 when no area has that name.
  int CodeOf(const QString& name) const;
  // The outlines of the named areas; the names that match no area (or an area
  // without an outline) go to `unknown`, listed but not drawn.
  TOutlines Outlines(const QStringList& names, QStringList* unknown = nullptr) const;

  // Which part of the areas to draw: the light fill goes under the site marks, the
  // outline over them, so dense marks neither hide the warned areas nor are hidden.
  enum class TPart { Fill, Outline };
  // Lightly fills or strokes `outlines` through `p` onto the target of `mapping`.
  static void Draw(QPainter& p, const TPictureMapping& mapping, const std::vector<QPolygonF>& outlines, TPart part);
  static constexpr uint32_t OutlineColor = 0xFFFF2800u;
  static constexpr uint32_t FillColor = 0x40FF2800u;

 private:
  std::map<QString, int> FCodes;
  std::map<int, std::vector<QPolygonF>> FRings;
};
