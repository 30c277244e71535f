#pragma once

#include "KelvorTypes.h"
#include <QWidget>

class TElidedLabel;
class TOptionsKyoshinBasic;

// The information panel over the top-left corner of the map: the name of the
// real-time index shown and, below it, the time of the data.
class TKyoshinInfoPanel : public QWidget {
  Q_OBJECT

 public:
  explicit TKyoshinInfoPanel(QWidget* parent = nullptr);

  // Lays the panel out for a map of `mapWidth`: half that wide, the time fitted
  // to the width and the index name in the configured proportion to it.
  void Layout(double mapWidth, const TOptionsKyoshinBasic& options, TDateTime now);

  void SetIndexText(const QString& text);
  // The feed has stopped: the index line says so and names the last second
  // received, in a warning colour, until documents come again.
  void SetFeedStopped(bool stopped, const QString& lastSecond);
  bool FeedStopped() const { return FStopped; }
  // The index line as shown (the stop notice while stopped).
  QString ShownIndexText() const;
  void SetTimeText(const QString& text);
  // While a replay runs, a line under the time names the recorded time shown
  // ("記録 2024-01-01 16:10:09"); an empty text takes the line away. The panel
  // grows and shrinks with it.
  void SetRecordedText(const QString& text);
  QString RecordedText() const;
  bool RecordedVisible() const;
  QString IndexText() const;
  QString TimeText() const;
  QFont TimeFont() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TElidedLabel* FIndex = nullptr;
  TElidedLabel* FTime = nullptr;
  TElidedLabel* FRecorded = nullptr;
  // The layout's measures, kept for the recorded line coming and going.
  void Arrange();
  int FWidth = 0;
  int FMargin = 0;
  int FIndexHeight = 0;
  int FTimeHeight = 0;
  QString FIndexText;
  QColor FIndexColor = Qt::white;
  bool FStopped = false;
  QColor FBack = QColor(0, 0, 0, 128);
};
