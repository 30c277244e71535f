/*
 * Holds the program's settings object in one atomic pointer. The group functions load it once per
 * call, so the null test and the use see the same object; nothing here deletes it.
 */
#include "OptionsGlobals.h"

#include "TOptions.h"

#include <atomic>

namespace {

std::atomic<TOptions*> TheOptions{nullptr};

}  // namespace

TOptions* Options() { return TheOptions.load(); }
void SetOptions(TOptions* options) { TheOptions.store(options); }

void SetLastAppliedGroup(TOptionsItemList* group) {
  if (TOptions* options = Options()) options->SetLastAppliedGroup(group);
}

TOptionsItemList* LastAppliedGroup() {
  const TOptions* options = Options();
  return options ? options->LastAppliedGroup() : nullptr;
}

TOptionsItemList* TakeLastAppliedGroup() {
  TOptions* options = Options();
  return options ? options->TakeLastAppliedGroup() : nullptr;
}
