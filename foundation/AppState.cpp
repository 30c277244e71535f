#include "AppState.h"

#include "DateTimeUtils.h"

TAppState App;

TDateTime ClockNow() { return SystemNow() + App.ClockOffset.load(std::memory_order_relaxed); }
