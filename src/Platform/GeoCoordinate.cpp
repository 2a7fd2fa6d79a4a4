/*
 * Finds the central angle between two points and scales it by the earth's mean radius.
 */
#include "Platform/GeoCoordinate.h"

#include "Core/Degrees.h"

#include <algorithm>
#include <cmath>

double GeoCoordinate::distanceKm(const GeoCoordinate& a, const GeoCoordinate& b)
{
    constexpr double earthRadiusKm = 6371.0088;
    const double dLat = Degrees::toRadians(b.latitude - a.latitude);
    const double dLon = Degrees::toRadians(b.longitude - a.longitude);
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2)
        + Degrees::cos(a.latitude) * Degrees::cos(b.latitude) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // For opposite points rounding can lift h above 1, where asin() gives NaN.
    return 2 * earthRadiusKm * std::asin(std::min(1.0, std::sqrt(h)));
}
