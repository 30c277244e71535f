#pragma once

#include "TGuardedCombo.h"

// A drop-down list of fixed entries.
class TComboBoxEx : public TGuardedCombo {
  Q_OBJECT

 public:
  explicit TComboBoxEx(QWidget* parent = nullptr);

  void SetInitValue(int index);
  int Value() const { return FValue; }

 private:
  void SelectionChanged(int index);

  int FValue = -1;
};
