#pragma once

#include "OptionsTypes.h"
#include "TOptionsValue.h"

// The editor row of one setting on an advanced settings page. The settings model
// talks to it only through this interface, so the model runs without widgets;
// the widget rows implement it.
class TOptionsItemEditor {
 public:
  virtual ~TOptionsItemEditor() = default;
  // Shows a value (the item's value, or its default after "Default").
  virtual void ShowValue(const TOptionsValue& value) = 0;
  // What the editor holds now, in the item's kind.
  virtual TOptionsValue EditedValue() const = 0;
  virtual void SetCaptionColor(TAlphaColor color) = 0;
};
