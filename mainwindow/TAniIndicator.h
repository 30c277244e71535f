#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

class TDelayExecute;

// The busy indicator's rules: shown on Start, hidden on End, and hidden by a
// watchdog 30 s after the last Start should nobody end it. The watchdog is a
// job in the delayed-execution queue whose cancellation key is a random index.
class TAniIndicator : public QObject {
  Q_OBJECT

 public:
  static constexpr int WatchdogMs = 30000;

  // `show` makes the spinner visible or not; `delay` is the delayed-execution
  // thread that End asks to drop the watchdog (it may be null).
  TAniIndicator(std::function<void(bool visible)> show, TDelayExecute* delay, QObject* parent = nullptr);

  void SetDelayExecute(TDelayExecute* delay) { FDelay = delay; }

  void Start();
  void End();
  // The watchdog: `message` is the index of the watchdog that fired.
  void ForceEnd(const QString& message);

  bool Visible() const { return FVisible; }
  // The index of the pending watchdog, 0 when none.
  int32_t WatchdogIndex() const { return FIndex; }

 private:
  void SetVisible(bool visible);

  std::function<void(bool)> FShow;
  TDelayExecute* FDelay = nullptr;
  bool FVisible = false;
  int32_t FIndex = 0;
};
