#pragma once

#include <QImage>
#include <QWidget>

// A paint box that shows a bitmap owned elsewhere (the main paint bitmap, the
// scale image), stretched to the box. It draws nothing until it is told the
// bitmap is ready, so a half-made first picture never shows. A bitmap of another
// size than the box is stretched once and again only when it or the box changes:
// the box is painted again with every picture of the map it lies on.
class TImageBox : public QWidget {
  Q_OBJECT

 public:
  explicit TImageBox(QWidget* parent = nullptr) : QWidget(parent) {}

  void SetImage(const QImage* image) { FImage = image; }
  void SetReady(bool ready) {
    FReady = ready;
    update();
  }
  bool Ready() const { return FReady; }

 Q_SIGNALS:
  void pressed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  const QImage* FImage = nullptr;
  bool FReady = false;
  QImage FStretched;
  qint64 FStretchedOf = 0;
};
