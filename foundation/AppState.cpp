/*
 * Defines the process-wide state and reads the corrected time from it.
 */
#include "AppState.h"

#include "DateTimeUtils.h"

TAppState App;

TDateTime ClockNow() { return App.Clock.Now(); }
