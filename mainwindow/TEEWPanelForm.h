#pragma once

#include "SharedRecords.h"
#include "TEEWPanelModel.h"

#include <QFrame>
#include <QWidget>

class QLabel;
class TElidedLabel;
class QFrame;
class QTableWidget;
class TEEWTile;
class TOptions;

// The EEW panel of the home sub-panel: a coloured header (title and detail
// line), five tiles (magnitude, maximum intensity, countdown, current and
// estimated intensity at the user's location) and the history of the reports
// received since the sub-panel switched to it. The rules live in TEEWPanelModel.
class TEEWPanelForm : public QWidget {
  Q_OBJECT

 public:
  explicit TEEWPanelForm(QWidget* parent = nullptr);

  // Sizes the grid's columns and the tile area.
  void Init();
  // Init once, then empties the history.
  void InitNow();
  void Clear();
  // The settings the colours are read from at each report; null: the last colours.
  void SetOptions(const TOptions* options) { FOptions = options; }
  // Shows a report (or the idle state without one) and the user's site at `now`.
  void SetInfoPanel(const TSiteRec* site, const TEEWRec* report, TDateTime now);
  // The same with given colours and time, for callers that have no settings object.
  void SetInfoPanel(const TSiteRec* site, const TEEWRec* report, const TInfoPanelColors& colors, TDateTime now);

  // The areas under JMA's warning for the event shown, with JMA's attribution;
  // the box is hidden without any.
  void SetWarningAreas(const std::vector<TP2PEEWArea>& areas);
  QFrame* WarningAreaBox() const { return FAreaBox; }
  QString WarningAreaText() const;
  QString AttributionText() const;

  // A new report of another event than the one shown: one more history row.
  void AddHistory(const TEEWRec& report);

  // The caption on the tiles whose values the program reckons itself.
  static QString EstimateNote();

  bool Inited() const { return FInited; }
  QColor HeaderColor() const;
  QString Title() const;
  QString Detail() const;
  // The detail line as drawn, cut to the panel's width.
  QString ShownDetail() const;
  QColor DetailColor() const;
  TEEWTile* MagnitudeTile() const { return FMagnitude; }
  TEEWTile* MaxShindoTile() const { return FMaxShindo; }
  TEEWTile* CountDownTile() const { return FCountDown; }
  TEEWTile* CurrentTile() const { return FCurrent; }
  TEEWTile* EstimatedTile() const { return FEstimated; }
  QTableWidget* Grid() const { return FGrid; }

 private:
  void Apply(const TEEWPanelView& view);
  static void ApplyTile(TEEWTile* tile, const TEEWTileView& view, bool glyph);
  void AddRow(const TEEWHistoryRow& row);

  bool FInited = false;
  const TOptions* FOptions = nullptr;
  TInfoPanelColors FColors;
  QFrame* FHeader = nullptr;
  TElidedLabel* FTitle = nullptr;
  TElidedLabel* FDetail = nullptr;
  QWidget* FTiles = nullptr;
  TEEWTile* FMagnitude = nullptr;
  TEEWTile* FMaxShindo = nullptr;
  TEEWTile* FCountDown = nullptr;
  TEEWTile* FCurrent = nullptr;
  TEEWTile* FEstimated = nullptr;
  QTableWidget* FGrid = nullptr;
  QFrame* FAreaBox = nullptr;
  QLabel* FAreas = nullptr;
  QLabel* FAttribution = nullptr;
  std::vector<TP2PEEWArea> FShownAreas;  // as last given
  QStringList FAreaLines;
};
