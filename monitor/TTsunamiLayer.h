#pragma once

#include "TTsunamiRegions.h"
#include "TTsunamiWarnings.h"

#include <QPolygon>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class QPainter;
struct TPictureMapping;

// How the coasts under tsunami warnings look: JMA's colours of its tsunami
// warning map (the colour scheme of its warnings: purple, red, yellow) and a
// line thick enough to read on the whole-country window.
struct TTsunamiStyle {
  uint32_t MajorWarning = 0xFFC800FFu;  // 大津波警報
  uint32_t Warning = 0xFFFF2800u;       // 津波警報
  uint32_t Watch = 0xFFFAF500u;         // 津波注意報
  uint32_t Forecast = 0xFF66CCFFu;      // 津波予報（若干の海面変動）
  uint32_t Outline = 0xB0000000u;       // a dark seam either side, so yellow reads on a pale map too
  double Width = 8.0;                   // picture pixels
  uint32_t ColorOf(TTsunamiWarnings::TGrade grade) const;
  friend bool operator==(const TTsunamiStyle&, const TTsunamiStyle&) = default;
};

// The coasts the picture shows, from the warnings in force: one entry per region
// that has a coast, lowest grade first so that a higher grade lies over a lower
// one where two meet. The lines are projected onto the picture once, when the
// warnings change, and shared by every copy of the scene.
struct TTsunamiCoasts {
  struct TLine {
    TTsunamiWarnings::TGrade Grade = TTsunamiWarnings::TGrade::Unknown;
    QPolygon Points;  // picture pixels, an open line
    QRect Bounds;     // of Points
  };
  // (region code, grade) in drawing order: what makes two pictures the same.
  std::vector<std::pair<int, TTsunamiWarnings::TGrade>> Regions;
  std::shared_ptr<const std::vector<TLine>> Lines;
  TTsunamiStyle Style;

  bool Empty() const { return Regions.empty(); }
  friend bool operator==(const TTsunamiCoasts& a, const TTsunamiCoasts& b) {
    return a.Regions == b.Regions && a.Style == b.Style;
  }
};

// The layer of tsunami coasts, drawn right over the base map (site marks, icons
// and warnings of a quake lie over it).
class TTsunamiLayer {
 public:
  // The least distance (picture pixels, along x plus y) between two points of a line.
  static constexpr int MinStep = 3;
  // The coasts of the regions of `warnings` found in `regions` (names that match no
  // region have none and are left out); nothing is drawn for an unknown grade.
  static TTsunamiCoasts Summarise(const TTsunamiWarnings& warnings, const TTsunamiRegions& regions,
                                  const TTsunamiStyle& style);
  // Draws `coasts` through `p` onto the target of `mapping`; the line keeps its
  // width in picture pixels, but never gets thinner than 4 target pixels.
  static void Draw(QPainter& p, const TPictureMapping& mapping, const TTsunamiCoasts& coasts);
};
