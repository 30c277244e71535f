/*
 * Computes the time afresh per call: machine time plus offset in days.
 */
#include "TClock.h"

#include "DateTimeUtils.h"

TDateTime TClock::Now() const { return SystemNow() + Offset(); }
