/*
 * Shows a page in a fixed-size window and detaches it before the window would delete its children.
 */
#include "TPageWindow.h"

#include <QVBoxLayout>

TPageWindow::TPageWindow(QWidget* page, QSize size) : FPage(page) {
  FWindow.setFixedSize(size);
  auto* hold = new QVBoxLayout(&FWindow);
  hold->setContentsMargins(0, 0, 0, 0);
  hold->addWidget(page);
  FWindow.show();
}

TPageWindow::~TPageWindow() { FPage->setParent(nullptr); }
