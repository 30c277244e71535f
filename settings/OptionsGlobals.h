#pragma once

// Transitional: the settings object of the running program for the code that
// does not yet receive it from its owner. To be removed once every user takes
// the settings by reference; nothing in settings/, maps/ or foundation/ uses it.

class TOptions;
class TOptionsItemList;

TOptions* Options();
void SetOptions(TOptions* options);

// The installed settings object's last-applied group (see TOptions); null
// without one.
void SetLastAppliedGroup(TOptionsItemList* group);
TOptionsItemList* LastAppliedGroup();
TOptionsItemList* TakeLastAppliedGroup();
