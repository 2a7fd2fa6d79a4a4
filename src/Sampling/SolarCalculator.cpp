/*
 * Computes sunrise and sunset for a place and day, and how high the sun stands on a curve between
 * them. Each event is worked out as a UTC time of day stamped with the local date, then shifted by
 * whole days into the local day asked for. A missing event, as in polar day or night, makes the
 * daylight value zero.
 */
#include "Sampling/SolarCalculator.h"

#include "Core/Degrees.h"

#include <cmath>
#include <numbers>

namespace {

// cos(90.833°): the sun's centre 50' below the horizon (refraction and radius).
constexpr double cosZenith = -0.01453808050249674;

// The event moved by whole days until it lies in [start, next).
QDateTime intoLocalDay(QDateTime event, const QDateTime& start, const QDateTime& next)
{
    if (!next.isValid())
        return event;
    while (event < start)
        event = event.addSecs(86400);
    // In a zone ten hours ahead, a 07:00 sunrise is computed as 21:00 UTC on the local date, which
    // is already tomorrow there; one day back puts it right.
    while (event >= next)
        event = event.addSecs(-86400);
    return event;
}

} // namespace

SolarInfo SolarCalculator::solar(const GeoCoordinate& coordinate, const QDateTime& date)
{
    return solar(coordinate, date, QTimeZone::systemTimeZone());
}

SolarInfo SolarCalculator::solar(const GeoCoordinate& coordinate, const QDateTime& date, const QTimeZone& zone)
{
    const QDate day = date.toTimeZone(zone).date();
    const QDateTime start = day.startOfDay(zone);
    const QDateTime next = day.addDays(1).startOfDay(zone);

    SolarInfo info;
    if (const auto rise = sunEvent(true, coordinate, date, zone))
        info.sunrise = start.isValid() ? intoLocalDay(*rise, start, next) : *rise;
    if (const auto set = sunEvent(false, coordinate, date, zone))
        info.sunset = start.isValid() ? intoLocalDay(*set, start, next) : *set;
    info.daylightFraction = daylightFraction(date, info.sunrise, info.sunset);
    return info;
}

std::optional<QDateTime> SolarCalculator::sunEvent(
    bool rise, const GeoCoordinate& coordinate, const QDateTime& date, const QTimeZone& zone)
{
    const QDate localDay = date.toTimeZone(zone).date();
    const int n = localDay.isValid() ? localDay.dayOfYear() : 1;
    const double latitude = coordinate.latitude;
    const double lngHour = coordinate.longitude / 15.0;
    const double t = n + ((rise ? 6.0 : 18.0) - lngHour) / 24.0;
    const double m = 0.9856 * t - 3.289;
    const double l = Degrees::wrapped(m + 1.916 * Degrees::sin(m) + 0.02 * Degrees::sin(2 * m) + 282.634, 360.0);

    const double sinDec = 0.39782 * Degrees::sin(l);
    const double cosDec = std::cos(std::asin(sinDec));
    const double cosH = (cosZenith - sinDec * Degrees::sin(latitude)) / (cosDec * Degrees::cos(latitude));
    // Written as a negation so that NaN is turned away as well.
    if (!(std::fabs(cosH) <= 1.0))
        return std::nullopt; // polar day (cosH < -1) or night (cosH > 1)

    double ra = Degrees::wrapped(Degrees::fromRadians(std::atan(0.91764 * std::tan(Degrees::toRadians(l)))), 360.0);
    // atan loses the quadrant, so ra is moved into that of l: for l = 200, ra comes out near 18.5
    // and gains 180.
    ra += std::floor(l / 90.0) * 90.0 - std::floor(ra / 90.0) * 90.0;
    ra /= 15.0;

    double h = Degrees::fromRadians(std::acos(cosH));
    // acos gives the afternoon angle; sunrise mirrors it, so 90 becomes 270, or 18 hours.
    if (rise)
        h = 360.0 - h;
    h /= 15.0;

    const double ut = Degrees::wrapped(ra + h - 0.06571 * t - 6.622 - lngHour, 24.0);
    const int hour = int(ut);
    const int minute = int((ut - hour) * 60.0);
    // The local calendar day with the hour and minute read in UTC.
    const QDateTime event(localDay, QTime(hour, minute), Qt::UTC);
    if (!event.isValid())
        return std::nullopt;
    return event;
}

double SolarCalculator::daylightFraction(
    const QDateTime& now, const std::optional<QDateTime>& sunrise, const std::optional<QDateTime>& sunset)
{
    if (!sunrise || !sunset)
        return 0;
    // Requiring sunset after sunrise also keeps the division below from having a zero length.
    if (*sunset > *sunrise && *sunrise <= now && now <= *sunset) {
        const double elapsed = double(sunrise->msecsTo(now));
        const double length = double(sunrise->msecsTo(*sunset));
        // Half a sine wave: with sunrise at 06:00 and sunset at 18:00, 09:00 gives about 0.71 and
        // noon gives 1.
        return std::sin(std::numbers::pi * elapsed / length);
    }
    return 0;
}
