#include "TTsunamiLayer.h"

#include "SeismicCalc.h"
#include "TLog.h"
#include "TMonitorScene.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <exception>

uint32_t TTsunamiStyle::ColorOf(TTsunamiWarnings::TGrade grade) const {
  using TGrade = TTsunamiWarnings::TGrade;
  switch (grade) {
    case TGrade::MajorWarning: return MajorWarning;
    case TGrade::Warning: return Warning;
    case TGrade::Watch: return Watch;
    case TGrade::Forecast: return Forecast;
    case TGrade::Unknown: break;
  }
  return 0;
}

TTsunamiCoasts TTsunamiLayer::Summarise(const TTsunamiWarnings& warnings, const TTsunamiRegions& regions,
                                        const TTsunamiStyle& style) {
  TTsunamiCoasts coasts;
  coasts.Style = style;
  auto lines = std::make_shared<std::vector<TTsunamiCoasts::TLine>>();
  // The warnings come highest first; drawn the other way round.
  const std::vector<TTsunamiWarnings::TArea>& areas = warnings.Areas();
  for (auto area = areas.rbegin(); area != areas.rend(); ++area) {
    if (area->Code == 0 || area->Grade == TTsunamiWarnings::TGrade::Unknown) continue;
    const TTsunamiRegions::TRegion* region = regions.Region(area->Code);
    if (!region || region->Coasts.empty()) continue;
    coasts.Regions.emplace_back(area->Code, area->Grade);
    for (const TLonLatRing& coast : region->Coasts) {
      TTsunamiCoasts::TLine line;
      line.Grade = area->Grade;
      // Points closer than a few pixels to the last one kept add nothing under a
      // line this thick, but each is a join the stroker has to round.
      line.Points = RingToMapXY(coast, MinStep);
      // A coast too short to be a line on the picture still shows as a dot.
      line.Bounds = line.Points.boundingRect();
      lines->push_back(std::move(line));
    }
  }
  coasts.Lines = std::move(lines);
  return coasts;
}

void TTsunamiLayer::Draw(QPainter& p, const TPictureMapping& mapping, const TTsunamiCoasts& coasts) {
  if (coasts.Empty() || !coasts.Lines) return;
  try {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    const double scale = std::min(mapping.ScaleX(), mapping.ScaleY());
    const double width = std::max(4.0, coasts.Style.Width * scale);
    const double seam = std::max(1.0, width / 4.0);
    // Only the lines that reach into the target are stroked (the window and the
    // inset show parts of the picture).
    const double reach = (width / 2 + seam) / scale + 1;
    const QRectF shown = QRectF(mapping.Source).adjusted(-reach, -reach, reach, reach);
    std::vector<const TTsunamiCoasts::TLine*> visible;
    for (const TTsunamiCoasts::TLine& line : *coasts.Lines)
      if (shown.intersects(QRectF(line.Bounds).adjusted(0, 0, 1, 1))) visible.push_back(&line);
    // The lines are in picture pixels; the pen keeps its width in target pixels.
    p.setTransform(mapping.Transform(), true);
    const auto draw = [&](uint32_t color, double w) {
      QPen pen{QColor::fromRgba(color)};
      pen.setWidthF(w);
      pen.setCosmetic(true);
      pen.setCapStyle(Qt::RoundCap);
      pen.setJoinStyle(Qt::RoundJoin);
      p.setPen(pen);
    };
    const auto stroke = [&p](const TTsunamiCoasts::TLine& line) {
      if (line.Points.size() == 1)
        p.drawPoint(line.Points.front());
      else
        p.drawPolyline(line.Points);
    };
    if (qAlpha(coasts.Style.Outline) > 0) {
      draw(coasts.Style.Outline, width + 2 * seam);
      for (const TTsunamiCoasts::TLine* line : visible) stroke(*line);
    }
    TTsunamiWarnings::TGrade current = TTsunamiWarnings::TGrade::Unknown;
    bool first = true;
    for (const TTsunamiCoasts::TLine* line : visible) {
      if (first || line->Grade != current) {
        draw(coasts.Style.ColorOf(line->Grade), width);
        current = line->Grade;
        first = false;
      }
      stroke(*line);
    }
    p.restore();
  } catch (const std::exception& e) {
    p.restore();
    LogException(QStringLiteral("TTsunamiLayer.Draw"), e);
  }
}
