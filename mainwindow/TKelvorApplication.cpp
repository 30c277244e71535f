#include "TKelvorApplication.h"

#include <exception>

namespace {
std::function<void(const QString&)>& ErrorHook() {
  static std::function<void(const QString&)> hook;
  return hook;
}
}  // namespace

TKelvorApplication::TKelvorApplication(int& argc, char** argv) : QApplication(argc, argv) {}

void TKelvorApplication::SetErrorHook(std::function<void(const QString&)> hook) { ErrorHook() = std::move(hook); }

bool TKelvorApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    if (ErrorHook()) ErrorHook()(QString::fromUtf8(e.what()));
  } catch (...) {
    if (ErrorHook()) ErrorHook()(QStringLiteral("unknown error"));
  }
  return false;
}
