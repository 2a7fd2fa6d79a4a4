/*
 * Works out the numbers and lines for the ranking and rhythm widgets from plain values. A bar's
 * length takes two steps: rankingScale() picks the divisor from the list, then barFraction()
 * divides a time by it. Both pass times through finiteTime(), so a bad reading counts as no time.
 */
#include "Features/System/AppWidgetTexts.h"

#include "Ui/Framing/StatFraming.h"

#include <cmath>

namespace {

double finiteTime(double seconds)
{
    return std::isfinite(seconds) && seconds > 0 ? seconds : 0.0;
}

} // namespace

QList<AppUsage> AppWidgetTexts::rankingRows(const QList<AppUsage>& rankedApps)
{
    // A list of fewer than five apps comes back whole.
    return rankedApps.mid(0, kRankedRows);
}

double AppWidgetTexts::rankingScale(const QList<AppUsage>& apps)
{
    return apps.isEmpty() ? 1.0 : finiteTime(apps.first().seconds);
}

double AppWidgetTexts::barFraction(double seconds, double scale)
{
    const double time = finiteTime(seconds);
    // Written as a negation so that a NaN scale, which fails every comparison, is caught too.
    if (!(scale > 0) || !std::isfinite(scale))
        return 0.0;
    // There is no upper limit: 5400 seconds on a scale of 3600 gives 1.5.
    const double fraction = time / scale;
    // Huge times over a tiny scale can still overflow to infinity.
    return std::isfinite(fraction) ? fraction : 0.0;
}

QString AppWidgetTexts::cursorLine(double metres, const FramingSettings& settings)
{
    // A distance that is not finite gets the "barely moved" text as well.
    if (std::isfinite(metres) && metres > 1.0)
        return QStringLiteral("Cursor traveled ") + StatFraming::distance(metres, settings);
    return QStringLiteral("Cursor barely moved");
}

QList<CalmLine::Content> AppWidgetTexts::rhythmLines(const InputRhythm& rhythm, const ActivitySummary& activity,
    double averageActiveSeconds, const FramingSettings& settings)
{
    return {
        {StatFraming::typing(rhythm.keystrokesPerMinute, rhythm.dailyAverageKPM), QStringLiteral("keyboard"),
            std::nullopt},
        {StatFraming::switches(activity.appSwitches), QStringLiteral("arrow.left.arrow.right"), std::nullopt},
        {cursorLine(rhythm.mouseDistanceMeters, settings), QStringLiteral("cursorarrow.motionlines"), std::nullopt},
        {StatFraming::active(activity, averageActiveSeconds), QStringLiteral("clock.arrow.circlepath"), std::nullopt},
    };
}
