#pragma once

#include <QWidget>

class QTimer;

// The spinning busy indicator, drawn in front of everything while shown.
class TBusySpinner : public QWidget {
  Q_OBJECT

 public:
  explicit TBusySpinner(QWidget* parent = nullptr);
  void SetSpinning(bool on);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QTimer* FTimer = nullptr;
  int FAngle = 0;
};
