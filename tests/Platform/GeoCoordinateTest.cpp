#include "Platform/GeoCoordinate.h"

#include <cmath>
#include <gtest/gtest.h>

TEST(GeoCoordinate, DistanceOverTheSphere)
{
    struct Case {
        const char* name;
        GeoCoordinate a;
        GeoCoordinate b;
        double km;
        double tolerance;
    };
    const Case cases[] = {
        {"Berlin to Munich", {52.52, 13.405}, {48.1375, 11.575}, 504, 3},
        {"across the date line, not around the world", {0, 179.5}, {0, -179.5}, 111, 1},
        {"the same place", {38.7223, -9.1393}, {38.7223, -9.1393}, 0, 1e-9},
        {"pole to pole", {90, 0}, {-90, 0}, 20015.1, 0.1},
        {"antipodes", {-74.6, 0}, {74.6, -180}, 20015.1, 0.1},
    };
    for (const Case& c : cases) {
        const double there = GeoCoordinate::distanceKm(c.a, c.b);
        EXPECT_NEAR(there, c.km, c.tolerance) << c.name;
        EXPECT_EQ(GeoCoordinate::distanceKm(c.b, c.a), there) << c.name << ": the same both ways";
    }
}
