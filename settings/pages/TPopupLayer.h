#pragma once

#include <QWidget>

// A layer over the whole window that holds a pop-up and closes when clicked
// outside it.
class TPopupLayer : public QWidget {
  Q_OBJECT

 public:
  explicit TPopupLayer(QWidget* window);
  void SetContent(QWidget* content);
  void Popup();

 Q_SIGNALS:
  void closedOutside();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void Place();
  QWidget* FContent = nullptr;
};
