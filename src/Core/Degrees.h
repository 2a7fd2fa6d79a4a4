#pragma once

#include <cmath>
#include <numbers>

// Angles in degrees, as astronomy and geography write them. Every conversion
// goes through the one factor, so two formulas fed the same angle agree to
// the last bit.
namespace Degrees {

inline constexpr double radiansPerDegree = std::numbers::pi / 180.0;

inline double toRadians(double degrees)
{
    return degrees * radiansPerDegree;
}

inline double fromRadians(double radians)
{
    return radians / radiansPerDegree;
}

inline double sin(double degrees)
{
    return std::sin(toRadians(degrees));
}

inline double cos(double degrees)
{
    return std::cos(toRadians(degrees));
}

// The value brought into [0, turn): 370° is 10°, -10° is 350°, and with a
// turn of 24 an hour of 25 is 1.
inline double wrapped(double value, double turn = 360.0)
{
    double result = std::fmod(value, turn);
    if (result < 0)
        result += turn;
    return result;
}

} // namespace Degrees
