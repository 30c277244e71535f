#pragma once

#include <QObject>

class QSocketNotifier;

// Turns the platform's request to terminate (SIGTERM, SIGINT, SIGHUP) into a
// signal on the user-interface thread, so the program can shut down in order.
class TTerminateWatcher : public QObject {
  Q_OBJECT

 public:
  explicit TTerminateWatcher(QObject* parent = nullptr);
  ~TTerminateWatcher() override;

 Q_SIGNALS:
  void terminateRequested();

 private:
  void OnReadable();

  QSocketNotifier* FNotifier = nullptr;
};
