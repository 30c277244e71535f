#pragma once

#include "SharedRecords.h"

// The magnitude as written everywhere a report is shown, logged or sent: one
// decimal, or "-" when the feed gave none (never a made-up 0.0).
QString EEWMagnitudeText(const TEEWRec& rec);
