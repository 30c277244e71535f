#include "TMainForm.h"

#include "AppState.h"
#include "MiscPlatform.h"
#include "TLog.h"

#include <QCloseEvent>

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
  InitFolder();
  FLog = std::make_unique<TLog>();
  FLog->Start();
  AddLogText(ltInfo, QStringLiteral("Kelvor start"));

  setWindowTitle(QStringLiteral("強震モニタ by Yahoo"));
  resize(320, 600);
}

TMainForm::~TMainForm() {
  App.IsClosing = true;
  try {
    FLog.reset();
  } catch (...) {
  }
}

void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (FShown) return;
  FShown = true;
  App.MainWindow = this;
}

void TMainForm::closeEvent(QCloseEvent* event) {
  if (!FClosed) {
    FClosed = true;
    App.IsClosing = true;
    AddLogText(ltInfo, QStringLiteral("Kelvor end"));
  }
  event->accept();
}
