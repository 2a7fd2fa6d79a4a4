#pragma once

#include "Models/SolarInfo.h"
#include "Platform/GeoCoordinate.h"

#include <QDateTime>
#include <QTimeZone>
#include <optional>

// Sunrise, sunset and the daylight fraction for a coordinate and a moment,
// from the nautical almanac's sunrise equation (zenith 90.833°), computed
// locally. Times come to the minute (seconds dropped).
class SolarCalculator
{
public:
    // In the system's time zone.
    static SolarInfo solar(const GeoCoordinate& coordinate, const QDateTime& date);
    // The local day of `date` is taken in `zone`.
    static SolarInfo solar(const GeoCoordinate& coordinate, const QDateTime& date, const QTimeZone& zone);

private:
    static std::optional<QDateTime> sunEvent(
        bool rise, const GeoCoordinate& coordinate, const QDateTime& date, const QTimeZone& zone);
    static double daylightFraction(
        const QDateTime& now, const std::optional<QDateTime>& sunrise, const std::optional<QDateTime>& sunset);
};
