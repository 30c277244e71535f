#pragma once

class TOptions;
class TOptionsItemList;

// The settings object of the running program, set by the main window after it
// has created it and cleared before it frees it. User-interface thread only:
// other threads get copies of the values they need.
TOptions* Options();
void SetOptions(TOptions* options);

// The group whose page the user applied last, or null. Apply sets it; the
// monitor's timer takes it (reading clears it) and reacts to the groups that
// change what it draws or fetches. The settings object clears it when it frees
// its groups, so it never points at a freed group.
void SetLastAppliedGroup(TOptionsItemList* group);
TOptionsItemList* LastAppliedGroup();
TOptionsItemList* TakeLastAppliedGroup();
// Clears it only while it still points at `group`.
void ForgetLastAppliedGroup(const TOptionsItemList* group);
