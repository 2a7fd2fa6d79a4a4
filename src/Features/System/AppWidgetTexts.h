#pragma once

#include "Models/ActivitySummary.h"
#include "Models/AppUsage.h"
#include "Models/InputRhythm.h"
#include "Ui/CalmLine.h"
#include "Ui/Framing/FramingSettings.h"

#include <QList>

// What the app-ranking and rhythm widgets show, worked out from the model
// alone so the rules can be checked without drawing anything.
namespace AppWidgetTexts {

// The ranking shows at most this many apps, the first ones of the list.
constexpr int kRankedRows = 5;
QList<AppUsage> rankingRows(const QList<AppUsage>& rankedApps);

// The scale of a ranking: the first app's seconds, 1 for an empty list. Not
// finite or negative seconds count as 0.
double rankingScale(const QList<AppUsage>& apps);
// seconds / scale, always a finite number from 0 up. A scale of 0 (the first
// app has no time while a later one has) gives 0, so the bar shows its
// minimum fill instead of an infinite or undefined width.
double barFraction(double seconds, double scale);

// "Cursor traveled 1.2km", or "Cursor barely moved" up to 1 metre.
QString cursorLine(double metres, const FramingSettings& settings);

// The four rhythm lines: typing pace, app switching, pointer travel and
// active time against the average active seconds of recent days.
QList<CalmLine::Content> rhythmLines(const InputRhythm& rhythm, const ActivitySummary& activity,
    double averageActiveSeconds, const FramingSettings& settings);

} // namespace AppWidgetTexts
