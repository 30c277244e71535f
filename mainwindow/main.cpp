#include "TMainForm.h"

#include <QApplication>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kelvor"));
  int rc = 0;
  {
    TMainForm form;
    form.show();
    rc = QApplication::exec();
  }
  return rc;
}
