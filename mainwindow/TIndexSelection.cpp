/*
 * Turns a requested or stored index choice into a valid pair, writes it to the settings and
 * returns it. The three choosing methods share Store(), so what the caller shows and what the
 * settings hold agree.
 */
#include "TIndexSelection.h"

#include "TKyoshinLayer.h"
#include "TOptionsNonUI.h"

#include <algorithm>

namespace {
TIndexSelection::TChoice Store(TIndexSelection::TChoice choice, TOptionsNonUI& nonUI) {
  nonUI.SetLastKyoshinIndexCategory(choice.Category);
  nonUI.SetLastKyoshinIndexItem(choice.Item);
  return choice;
}
}  // namespace

QStringList TIndexSelection::IndexNames(int category) {
  QStringList names;
  for (int i = 0; i < 8; ++i) {
    QString name = TKyoshinLayer::IndexLabel(category, i);
    // Category 2 gets a separator in place of its word; the others simply lose theirs.
    if (category == 2) {
      name.replace(QStringLiteral("地震動"), QStringLiteral("・"));
    } else {
      name.remove(QStringLiteral("地表"));
      name.remove(QStringLiteral("地中"));
    }
    names << name;
  }
  return names;
}

TIndexSelection::TChoice TIndexSelection::StartUp(int dataSource, TOptionsNonUI& nonUI) {
  if (dataSource == 1) return Store({0, 1}, nonUI);
  // Out-of-range stored values are corrected in the settings too: a stored item 9 becomes 7 and is
  // written back.
  return Store({std::clamp(nonUI.LastKyoshinIndexCategory(), 0, 2), std::clamp(nonUI.LastKyoshinIndexItem(), 0, 7)},
               nonUI);
}

TIndexSelection::TChoice TIndexSelection::ChooseCategory(int category, TOptionsNonUI& nonUI) {
  return Store({std::clamp(category, 0, 2), 0}, nonUI);
}

TIndexSelection::TChoice TIndexSelection::ChooseIndex(int category, int item, TOptionsNonUI& nonUI) {
  return Store({std::clamp(category, 0, 2), std::clamp(item, 0, 7)}, nonUI);
}
