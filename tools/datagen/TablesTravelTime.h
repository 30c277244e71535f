#pragma once

#include <QString>

// The P/S travel-time table: 236 distance records of 16 P and 16 S times (ms, depths
// 0..150 km in steps of 10) and the distance, little-endian.
bool WriteTravelTimeTable(const QString& rawDir, const QString& path);
