#pragma once

#include <QStringList>

class TOptionsNonUI;

// The drawer's choice of the real-time index: a category ("地表", "地中",
// "長周期地震動") and one of its eight indexes. The choice is kept in the
// settings, where the monitor reads it for its index label.
class TIndexSelection {
 public:
  struct TChoice {
    int Category = 0;
    int Item = 0;
    friend bool operator==(const TChoice&, const TChoice&) = default;
  };

  // The eight index names of a category without the category's own word.
  static QStringList IndexNames(int category);
  // The choice at start-up: with the Yahoo feed (data source 1) always the
  // real-time intensity at the surface, else what was stored. Stores it.
  static TChoice StartUp(int dataSource, TOptionsNonUI& nonUI);
  // A category chosen: its first index. Stores it.
  static TChoice ChooseCategory(int category, TOptionsNonUI& nonUI);
  // An index chosen within the current category. Stores it.
  static TChoice ChooseIndex(int category, int item, TOptionsNonUI& nonUI);
};
