#pragma once

#include <QWidget>

class QLabel;
class TOptionsKyoshinBasic;

// The information panel over the top-left corner of the map: the name of the
// real-time index shown and, below it, the time of the data.
class TKyoshinInfoPanel : public QWidget {
  Q_OBJECT

 public:
  explicit TKyoshinInfoPanel(QWidget* parent = nullptr);

  // Lays the panel out for a map of `mapWidth`: half that wide, the time fitted
  // to the width and the index name in the configured proportion to it.
  void Layout(double mapWidth, const TOptionsKyoshinBasic& options);

  void SetIndexText(const QString& text);
  void SetTimeText(const QString& text);
  QString IndexText() const;
  QString TimeText() const;
  QFont TimeFont() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QLabel* FIndex = nullptr;
  QLabel* FTime = nullptr;
  QColor FBack = QColor(0, 0, 0, 128);
};
