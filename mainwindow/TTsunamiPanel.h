#pragma once

#include "TTsunamiPanelState.h"

#include <QWidget>

class QLabel;
class QGridLayout;
class QScrollArea;
class TElidedLabel;

// The home page's tsunami panel, between the map and the sub-panel: a header in
// the colour of the highest grade with the grades in force and the issue time,
// one row per region (grade, region, first wave, maximum height), the source.
// Hidden while nothing is in force. It shows what the monitor worked out
// (TTsunamiMonitor::PanelOf) and decides nothing itself.
class TTsunamiPanel : public QWidget {
  Q_OBJECT

 public:
  explicit TTsunamiPanel(QWidget* parent = nullptr);

  void Show(const TTsunamiPanelState& state);
  // While the EEW panel is shown under it, only the header and the source: the
  // warning's tiles keep their room.
  void SetCompact(bool compact);
  bool Compact() const { return FCompact; }
  const TTsunamiPanelState& State() const { return FState; }

  // Rows shown without scrolling (more scroll): the JMA list under the panel keeps a few lines.
  static constexpr int VisibleRows = 3;
  static constexpr int RowHeight = 17;

 private:
  void ShowRows();

  TTsunamiPanelState FState;
  bool FCompact = false;
  bool FUnmapped = false;
  TElidedLabel* FTitle = nullptr;
  QLabel* FIssued = nullptr;
  QWidget* FHeader = nullptr;
  QScrollArea* FScroll = nullptr;
  QWidget* FRows = nullptr;
  QGridLayout* FGrid = nullptr;
  QLabel* FNote = nullptr;
  QLabel* FSource = nullptr;
};
