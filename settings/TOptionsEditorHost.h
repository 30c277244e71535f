#pragma once

#include <memory>

class TOptionsItem;
class TOptionsItemEditor;

// The area of the advanced settings tab that holds the rows of the page shown.
class TOptionsEditorHost {
 public:
  virtual ~TOptionsEditorHost() = default;
  // Builds the row of one item (a band for a header) at the end of the page,
  // showing the item's value. Filling the row reports no change; from then on the
  // row reports each edit to `item.OnChange`.
  virtual std::unique_ptr<TOptionsItemEditor> CreateEditor(TOptionsItem& item) = 0;
  // Called after each row while a page is built, so a long page shows as it grows.
  virtual void RowAdded() {}
};
