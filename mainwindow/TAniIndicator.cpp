#include "TAniIndicator.h"

#include "TDelayExecute.h"

#include <QCoreApplication>
#include <QPointer>
#include <QRandomGenerator>

TAniIndicator::TAniIndicator(std::function<void(bool)> show, TDelayExecute* delay, QObject* parent)
    : QObject(parent), FShow(std::move(show)), FDelay(delay) {}

void TAniIndicator::SetVisible(bool visible) {
  FVisible = visible;
  if (FShow) FShow(visible);
}

void TAniIndicator::Start() {
  SetVisible(true);
  // Let the spinner appear before the caller starts its long work.
  QCoreApplication::processEvents();
  FIndex = int32_t(QRandomGenerator::global()->bounded(1, 100001));
  QPointer<TAniIndicator> self(this);
  if (FDelay)
    FDelay->Queue(
      [self](const QString& message) {
        if (self) self->ForceEnd(message);
      },
      QString::number(FIndex), WatchdogMs, FIndex);
}

void TAniIndicator::End() {
  SetVisible(false);
  if (FIndex != 0) {
    if (FDelay) FDelay->DeleteIndex = FIndex;
    FIndex = 0;
  }
}

void TAniIndicator::ForceEnd(const QString& message) {
  // A watchdog of an earlier Start would otherwise hide the spinner of a later
  // one long before that one's own 30 s are up.
  if (message.toInt() != FIndex) return;
  if (FVisible) SetVisible(false);
  FIndex = 0;
}
