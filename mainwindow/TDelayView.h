#pragma once

#include "TDelayBoard.h"

#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QTimer;

// The page "データの遅れ": for each source its last and median delay and whether it
// is heard from, a silent one in the warning colour. It only shows what its source
// of rows returns, once a second while it is on the screen.
class TDelayView : public QWidget {
  Q_OBJECT

 public:
  using TRowsSource = std::function<std::vector<TDelayRow>()>;
  explicit TDelayView(TRowsSource rows, QWidget* parent = nullptr);

  void Refresh();
  // The texts shown for a source: its name, its delays and its state.
  QString NameText(int row) const;
  QString DelayText(int row) const;
  QString StateText(int row) const;
  bool Flagged(int row) const;
  int RowCount() const { return int(FRows.size()); }

  static QString DelayLine(const TDelayRow& row);
  // The stale feed's own colour on the map panel is a yellow that a light page cannot
  // carry; a silent source is told in the list's own error red.
  static constexpr const char* FlagColor = "#B00020";

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  struct TRowLabels {
    QLabel* Name = nullptr;
    QLabel* Delay = nullptr;
    QLabel* State = nullptr;
    bool Flagged = false;
  };
  TRowsSource FSource;
  std::vector<TRowLabels> FRows;
  QTimer* FTimer = nullptr;
};
