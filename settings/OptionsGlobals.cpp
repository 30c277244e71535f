#include "OptionsGlobals.h"

#include <atomic>

namespace {

std::atomic<TOptions*> TheOptions{nullptr};
std::atomic<TOptionsItemList*> TheLastApplied{nullptr};

}  // namespace

TOptions* Options() { return TheOptions.load(); }
void SetOptions(TOptions* options) { TheOptions.store(options); }

void SetLastAppliedGroup(TOptionsItemList* group) { TheLastApplied.store(group); }
TOptionsItemList* LastAppliedGroup() { return TheLastApplied.load(); }
TOptionsItemList* TakeLastAppliedGroup() { return TheLastApplied.exchange(nullptr); }

void ForgetLastAppliedGroup(const TOptionsItemList* group) {
  TOptionsItemList* expected = const_cast<TOptionsItemList*>(group);
  TheLastApplied.compare_exchange_strong(expected, nullptr);
}
