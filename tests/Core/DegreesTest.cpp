/*
 * Checks angle helpers that work in degrees: wrapping into one turn, sine and cosine, and
 * conversion to and from radians.
 */
#include "Core/Degrees.h"

#include <gtest/gtest.h>

// The result runs from 0 up to but not including the turn, for negative input as well: -10 becomes
// 350, and 360 becomes 0.
TEST(Degrees, WrappedLandsInOneTurn)
{
    struct Case {
        double value;
        double turn;
        double wrapped;
    };
    const Case cases[] = {
        {370, 360, 10},
        {-10, 360, 350},
        {360, 360, 0},
        {-720, 360, 0},
        {123.5, 360, 123.5},
        {25, 24, 1},
        {-0.5, 24, 23.5},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Degrees::wrapped(c.value, c.turn), c.wrapped) << c.value << " in " << c.turn;
    EXPECT_DOUBLE_EQ(Degrees::wrapped(-90), 270) << "a full circle unless told otherwise";
}

TEST(Degrees, TrigonometryTakesDegrees)
{
    EXPECT_NEAR(Degrees::sin(30), 0.5, 1e-15);
    EXPECT_NEAR(Degrees::sin(-90), -1, 1e-15);
    EXPECT_NEAR(Degrees::cos(60), 0.5, 1e-15);
    EXPECT_NEAR(Degrees::cos(180), -1, 1e-15);
    EXPECT_NEAR(Degrees::fromRadians(std::atan(1.0)), 45, 1e-12);
    EXPECT_DOUBLE_EQ(Degrees::toRadians(180), std::numbers::pi);
}
