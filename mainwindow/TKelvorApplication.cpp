/*
 * Wraps Qt's event delivery so that a caught exception becomes a message for the hook, if one is
 * set, and the event is reported as not handled.
 */
#include "TKelvorApplication.h"

#include <exception>

TKelvorApplication::TKelvorApplication(int& argc, char** argv) : QApplication(argc, argv) {}

void TKelvorApplication::SetErrorHook(std::function<void(const QString&)> hook) { FErrorHook = std::move(hook); }

bool TKelvorApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    if (FErrorHook) FErrorHook(QString::fromUtf8(e.what()));
  } catch (...) {
    if (FErrorHook) FErrorHook(QStringLiteral("unknown error"));
  }
  return false;
}
