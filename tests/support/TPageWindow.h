#pragma once

#include <QSize>
#include <QWidget>

// Holds a page in a window of a fixed size, as the main window holds its pages:
// the page cannot make the window grow, so a layout that needs more room than
// there is shows as it would on the screen (pressed rows, widgets over each
// other). The page goes back to being a window of its own afterwards, so its
// owner keeps it.
class TPageWindow {
 public:
  TPageWindow(QWidget* page, QSize size);
  ~TPageWindow();
  TPageWindow(const TPageWindow&) = delete;
  TPageWindow& operator=(const TPageWindow&) = delete;
  QWidget* Window() { return &FWindow; }

 private:
  QWidget FWindow;
  QWidget* FPage;
};
