#pragma once

#include <QApplication>
#include <QString>

#include <functional>

// The application object. Whatever an event handler throws is caught here and
// handed to the error hook, so one failing handler never ends the program.
class TKelvorApplication : public QApplication {
  Q_OBJECT

 public:
  TKelvorApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;

  // The hook that receives the message of every escaped exception.
  void SetErrorHook(std::function<void(const QString& message)> hook);

 private:
  std::function<void(const QString& message)> FErrorHook;
};
