#pragma once

#include <QPoint>
#include <QWidget>

class QLabel;
class QMenu;
class QToolButton;

// The window's own title bar: the drawer button, the program name, the clock,
// the map-position button with its menu of the nine positions, the screenshot
// button with its menu, minimise and close. A press on the bar drags the window.
class TTitleBar : public QWidget {
  Q_OBJECT

 public:
  explicit TTitleBar(QWidget* parent = nullptr);

  void SetClock(const QString& text, bool bold);
  QString ClockText() const;
  QToolButton* CloseButton() const { return FClose; }
  QToolButton* ScreenshotButton() const { return FScreenshot; }
  QMenu* ScreenshotMenu() const { return FScreenshotMenu; }
  QMenu* MapMenu() const { return FMapMenu; }

 Q_SIGNALS:
  void menuClicked();
  void minimiseClicked();
  void closeClicked();
  void mapMoveClicked();
  void mapPositionChosen(int tag);
  // Any mouse button on the screenshot button; `right` opens the popup.
  void screenshotPressed(bool right);
  void screenshotClicked();
  void screenshotEntryChosen(int tag);
  // The drag by the bar ended.
  void released();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QToolButton* AddButton(const QString& icon, const QString& hint);

  QToolButton* FMenu = nullptr;
  QLabel* FName = nullptr;
  QLabel* FClock = nullptr;
  QToolButton* FMapMove = nullptr;
  QToolButton* FScreenshot = nullptr;
  QToolButton* FMinimise = nullptr;
  QToolButton* FClose = nullptr;
  QMenu* FMapMenu = nullptr;
  QMenu* FScreenshotMenu = nullptr;
  bool FDragging = false;
  QPoint FDragOffset;
};
