#pragma once

// The editors of an advanced settings row, one header for the page and its tests.
//
// Editors that take a new value only while the user is deliberately working with
// them: a wheel turned over a row the user merely scrolls past must not change a
// setting. Each keeps the accepted value beside what it shows; FFocusedByClick
// says whether the user clicked it (or, for the number box, gave it the focus).
// Without the flag a change of the display is put back at once and reported to
// nobody; the wheel then scrolls the page instead.

#include "TColorComboEx.h"
#include "TComboBoxEx.h"
#include "TComboEditEx.h"
#include "TNumberBoxEx.h"
