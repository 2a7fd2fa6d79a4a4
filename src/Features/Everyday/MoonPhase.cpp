/*
 * Computes the Moon's phase from a moment in time and searches for the next moment at which a
 * given phase angle is reached. The elongation, in degrees, is the base of it all: illumination,
 * waxing or waning, and the name derive from it, and the search follows its signed distance from
 * the target. Nothing is stored between calls.
 */
#include "Features/Everyday/MoonPhase.h"

#include "Core/Degrees.h"

#include <QTimeZone>
#include <cmath>

namespace {

// The signed distance of the elongation from target, in (-180, 180].
double gap(const QDateTime& moment, double target)
{
    // Taking the short way round keeps the distance continuous near the target: an elongation of
    // 350 against target 0 gives -10, not 350.
    double r = std::fmod(MoonPhase::elongation(moment) - target, 360.0);
    if (r > 180)
        r -= 360;
    if (r < -180)
        r += 360;
    return r;
}

} // namespace

double MoonPhase::elongation(const QDateTime& moment)
{
    const double seconds = double(moment.toMSecsSinceEpoch()) / 1000.0;
    // Julian date from Unix time, then centuries since the epoch J2000: noon UTC on 1 January 2000
    // gives jd = 2451545 and t = 0.
    const double jd = seconds / 86400.0 + 2440587.5;
    const double t = (jd - 2451545.0) / 36525.0;
    const double d = Degrees::wrapped(297.8501921 + 445267.1114034 * t - 0.0018819 * t * t);
    const double m = Degrees::wrapped(357.5291092 + 35999.0502909 * t - 0.0001536 * t * t);
    const double mp = Degrees::wrapped(134.9633964 + 477198.8675055 * t + 0.0087414 * t * t);
    const double i = 180 - d - 6.289 * Degrees::sin(mp) + 2.100 * Degrees::sin(m) - 1.274 * Degrees::sin(2 * d - mp)
        - 0.658 * Degrees::sin(2 * d) - 0.214 * Degrees::sin(2 * mp) - 0.110 * Degrees::sin(d);
    // The 180 cancels the one inside i, leaving d corrected by the sine terms.
    return Degrees::wrapped(180 - i);
}

MoonPhase::Info MoonPhase::info(const QDateTime& moment)
{
    Info result;
    result.elongation = elongation(moment);
    // An elongation of 90 gives 0.5, and so does 270; only the waxing flag tells the two quarters
    // apart.
    const double k = (1 - Degrees::cos(result.elongation)) / 2;
    result.illumination = k;
    result.waxing = result.elongation < 180;
    const auto [name, symbol] = describe(k, result.waxing);
    result.name = name;
    result.symbol = symbol;
    return result;
}

std::pair<QString, QString> MoonPhase::describe(double k, bool waxing)
{
    // The ends are tested first and ignore the waxing flag. The quarters are a band from 0.45 up
    // to but not including 0.55, so what passes the crescent test below lies from 0.55 up to 0.97.
    if (k < 0.03)
        return {QStringLiteral("New Moon"), QStringLiteral("moonphase.new.moon")};
    if (k >= 0.97)
        return {QStringLiteral("Full Moon"), QStringLiteral("moonphase.full.moon")};
    if (k >= 0.45 && k < 0.55) {
        if (waxing)
            return {QStringLiteral("First Quarter"), QStringLiteral("moonphase.first.quarter")};
        return {QStringLiteral("Last Quarter"), QStringLiteral("moonphase.last.quarter")};
    }
    if (k < 0.45) {
        if (waxing)
            return {QStringLiteral("Waxing Crescent"), QStringLiteral("moonphase.waxing.crescent")};
        return {QStringLiteral("Waning Crescent"), QStringLiteral("moonphase.waning.crescent")};
    }
    if (waxing)
        return {QStringLiteral("Waxing Gibbous"), QStringLiteral("moonphase.waxing.gibbous")};
    return {QStringLiteral("Waning Gibbous"), QStringLiteral("moonphase.waning.gibbous")};
}

std::optional<QDateTime> MoonPhase::next(double target, const QDateTime& after)
{
    constexpr qint64 step = 10800; // s
    QDateTime previous = after;
    double previousGap = gap(previous, target);
    QDateTime current;
    bool found = false;
    // 256 steps of three hours cover 32 days, more than one lunar month of about 29.5. The
    // elongation gains roughly 1.5 degrees a step, so a crossing is not stepped over. Starting
    // exactly on the target gives a distance of 0, which does not count, and the search finds the
    // following month's.
    for (int i = 0; i < 256; ++i) {
        current = previous.addSecs(step);
        const double currentGap = gap(current, target);
        // Only a rise through zero counts, never the jump from +180 to -180.
        if (previousGap < 0 && currentGap >= 0) {
            found = true;
            break;
        }
        previous = current;
        previousGap = currentGap;
    }
    if (!found)
        return std::nullopt;
    qint64 low = previous.toMSecsSinceEpoch();
    qint64 high = current.toMSecsSinceEpoch();
    // Halves the interval while low stays before the target and high at or past it. Fourteen
    // halvings shrink three hours to about 0.66 seconds.
    for (int i = 0; i < 14; ++i) {
        const qint64 mid = low + (high - low) / 2;
        if (gap(QDateTime::fromMSecsSinceEpoch(mid, Qt::UTC), target) < 0)
            low = mid;
        else
            high = mid;
    }
    // Returns the upper end, so passing the result back in as the start moves on to the next month
    // instead of finding the same crossing again.
    return QDateTime::fromMSecsSinceEpoch(high, Qt::UTC).toTimeZone(after.timeZone());
}
