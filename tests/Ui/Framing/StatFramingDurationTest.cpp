/*
 * Pins three duration texts: one from seconds, one from whole minutes and the uptime sentence.
 * They share the rule that parts are cut off, not rounded, and that infinities and NaN count as
 * zero while huge finite values clamp to the 64-bit maximum.
 */
#include "FramingTestHelpers.h"
#include "Ui/Framing/StatFraming.h"

#include <gtest/gtest.h>

#include <limits>

// Seconds show only below one minute, and a zero minute part is dropped after hours. 1e300 clamps
// to 9223372036854775807 s, which is 2562047788015215 h and 1807 s, hence 30m.
TEST(StatFramingDuration, SecondsTable)
{
    const struct {
        double seconds;
        const char* expected;
    } cases[] = {
        {0, "0s"},
        {59.9, "59s"},
        {60, "1m"},
        {125, "2m"},
        {3599, "59m"},
        {3600, "1h"},
        {3659.99, "1h"},
        {3660, "1h 1m"},
        {7200, "2h"},
        {7500, "2h 5m"},
        {360000, "100h"},
        {-5.7, "-5s"},
        // Not a number or out of the 64-bit range: no undefined conversion.
        {kNaN, "0s"},
        {kInf, "0s"},
        {-kInf, "0s"},
        {1e300, "2562047788015215h 30m"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatFraming::duration(c.seconds), QString::fromUtf8(c.expected)) << "seconds " << c.seconds;
}

// The minimum stays in plain minutes, so it is printed without being split or negated.
TEST(StatFramingDuration, MinutesTable)
{
    const struct {
        qint64 minutes;
        const char* expected;
    } cases[] = {
        {0, "0m"},
        {45, "45m"},
        {59, "59m"},
        {60, "1h"},
        {61, "1h 1m"},
        {95, "1h 35m"},
        {120, "2h"},
        {std::numeric_limits<qint64>::min(), "-9223372036854775808m"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatFraming::shortDuration(c.minutes), QString::fromUtf8(c.expected)) << "minutes " << c.minutes;
}

// From 86400 s on, minutes disappear and the hour part stays even at zero, as in 1d 0h.
TEST(StatFramingDuration, UptimeSwitchesToDaysAtOneDay)
{
    const struct {
        double seconds;
        const char* expected;
    } cases[] = {
        {59, "Awake for 59s"},
        {86399, "Awake for 23h 59m"},
        {86400, "Awake for 1d 0h"},
        {90000, "Awake for 1d 1h"},
        {kNaN, "Awake for 0s"},
        {kInf, "Awake for 0s"},
        {1e300, "Awake for 106751991167300d 15h"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatFraming::uptime(c.seconds), QString::fromUtf8(c.expected)) << "seconds " << c.seconds;
}
