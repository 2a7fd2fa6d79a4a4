#pragma once

#include <optional>

// What the weather services accept as a reading. A value outside these
// bounds is no weather anywhere on Earth but a broken or hostile answer, and
// the reading that carries it counts as failed rather than shown as it came
// ("-273°C", "AQI -30", 250 % rain).
namespace WeatherRanges {

// Beyond the coldest and hottest air ever measured, with room to spare;
// felt temperatures reach further with wind and humidity.
constexpr double minTemperatureC = -100;
constexpr double maxTemperatureC = 70;
constexpr double minApparentC = -130;
constexpr double maxApparentC = 90;
// The US index is defined up to 500; readings past it do occur in the
// worst smoke, so some room above.
constexpr double maxUsAqi = 1000;
// WMO weather interpretation codes.
constexpr double maxWeatherCode = 99;
// Per 15 minutes: several times the heaviest rain and snow on record.
constexpr double maxQuarterPrecipitationMm = 200;
constexpr double maxQuarterSnowfallCm = 200;

inline bool within(double value, double low, double high)
{
    return value >= low && value <= high; // false for NaN as well
}

// An absent value passes; a present one must lie within the bounds.
inline bool withinIfPresent(const std::optional<double>& value, double low, double high)
{
    return !value || within(*value, low, high);
}

} // namespace WeatherRanges
