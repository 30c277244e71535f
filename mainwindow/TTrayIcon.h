#pragma once

#include "TTrayModel.h"

#include <QObject>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QTimer;
class TMainForm;
class QIcon;

// The program's icon in the sizes it is built in.
QIcon AppIcon();

// The program in the desktop's tray: the monitor's state at a glance, and a
// menu to show or hide the window, open a page or quit. Made only where the
// desktop has a tray.
class TTrayIcon : public QObject {
  Q_OBJECT

 public:
  explicit TTrayIcon(TMainForm& form, QObject* parent = nullptr);
  ~TTrayIcon() override;

  // The inputs of the state, read from the running program.
  static TTrayInputs CurrentInputs(const TMainForm& form);
  TTrayState State() const { return FState; }
  // Reads the state now (also done once a second).
  void Refresh();

 private:
  void ToggleWindow();

  TMainForm& FForm;
  std::unique_ptr<QMenu> FMenu;
  QSystemTrayIcon* FIcon = nullptr;
  QAction* FShowAction = nullptr;
  QTimer* FTimer = nullptr;
  TTrayState FState = tsIdle;
  bool FFirst = true;
};
