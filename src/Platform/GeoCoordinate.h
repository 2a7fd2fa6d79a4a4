#pragma once

#include <QString>

// A position on the earth in degrees (WGS 84): latitude north positive,
// longitude east positive.
struct GeoCoordinate {
    double latitude = 0;
    double longitude = 0;

    // The form every web request writes a coordinate in: three decimals
    // (about 100 m), never the full precision of the fix, and never the
    // locale's decimal comma.
    static QString requestText(double degrees) { return QString::asprintf("%.3f", degrees); }

    // The great-circle distance over a spherical earth (haversine), in km.
    static double distanceKm(const GeoCoordinate& a, const GeoCoordinate& b);

    bool operator==(const GeoCoordinate&) const = default;
};
