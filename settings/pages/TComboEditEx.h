#pragma once

#include "TGuardedCombo.h"

// An editable list: free text with suggestions (the installed font families).
class TComboEditEx : public TGuardedCombo {
  Q_OBJECT

 public:
  explicit TComboEditEx(QWidget* parent = nullptr);

  void SetInitValue(const QString& text);
  const QString& Value() const { return FValue; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void TextChanged(const QString& text);

  QString FValue;
};
