#include "TKelvorApplication.h"
#include "TMainForm.h"
#include "TMapWebView.h"
#include "TTerminateWatcher.h"

#include <QFont>
#include <QGuiApplication>

int main(int argc, char* argv[]) {
  // Fractional screen scales (125 %, 150 %) are drawn at their real size, so
  // text and icons stay sharp rather than being rounded to 1x or 2x.
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  PrepareWebEngine();
  TKelvorApplication app(argc, argv);
  TKelvorApplication::setApplicationName(QStringLiteral("Kelvor"));
  TKelvorApplication::setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 9));
  int rc = 0;
  {
    // A request to terminate closes the window like the user would, so the
    // shutdown runs in its usual order. The watcher comes first: a request that
    // arrives while the window is still being built waits in its pipe.
    TTerminateWatcher watcher;
    TMainForm form;
    QObject::connect(&watcher, &TTerminateWatcher::terminateRequested, &form, &QWidget::close);
    form.show();
    rc = TKelvorApplication::exec();
  }
  return rc;
}
