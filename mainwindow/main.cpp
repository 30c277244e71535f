#include "TMainForm.h"
#include "TTerminateWatcher.h"

#include <QApplication>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kelvor"));
  int rc = 0;
  {
    TMainForm form;
    // A request to terminate closes the window like the user would, so the
    // shutdown runs in its usual order.
    TTerminateWatcher watcher;
    QObject::connect(&watcher, &TTerminateWatcher::terminateRequested, &form, &QWidget::close);
    form.show();
    rc = QApplication::exec();
  }
  return rc;
}
