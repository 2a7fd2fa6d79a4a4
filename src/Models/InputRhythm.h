#pragma once

#include <QtGlobal>

// Typing and pointer rhythm of today.
struct InputRhythm {
    double keystrokesPerMinute = 0; // over the last minute
    qint64 totalKeystrokes = 0;
    qint64 mouseClicks = 0;
    double mouseDistanceMeters = 0;
    double dailyAverageKPM = 0; // previous 14 days, today excluded
};
