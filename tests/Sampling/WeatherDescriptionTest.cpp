/*
 * Checks the text and the symbol that WeatherDescription::describe gives for a weather code, by
 * day and by night. One table drives the test: each row is looked up twice, once per value of the
 * day flag, and compared with the expected strings. The rows concentrate on the edges of each code
 * range, where a wrong bound would show.
 */
#include "Sampling/WeatherDescription.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// The expected text is shared by day and night; only the symbol has two columns, and they differ
// just for codes 0 to 2.
struct Row {
    qint64 code;
    const char* text;
    const char* daySymbol;
    const char* nightSymbol;
};

} // namespace

TEST(WeatherDescription, EveryCodeOfTheTableAndItsNeighbours)
{
    const char* const cloud = "cloud.fill";
    // The text for a code without a meaning, paired in the table with the plain cloud. Overcast
    // has that same symbol, so only the text tells code 3 from an unknown one.
    const char* const dash = "\u2013";
    // Both sides of a bound are listed, for example 57 as drizzle and 58 as unknown, then 60 as
    // unknown and 61 as rain. Gaps inside a group count too: 46 lies between the two fog codes and
    // 97 between the two hail codes, and neither takes its neighbour's text.
    const Row rows[] = {
        {0, "Clear", "sun.max.fill", "moon.stars.fill"},
        {1, "Partly cloudy", "cloud.sun.fill", "cloud.moon.fill"},
        {2, "Partly cloudy", "cloud.sun.fill", "cloud.moon.fill"},
        {3, "Overcast", cloud, cloud},
        {4, dash, cloud, cloud},
        {44, dash, cloud, cloud},
        {45, "Foggy", "cloud.fog.fill", "cloud.fog.fill"},
        {46, dash, cloud, cloud},
        {48, "Foggy", "cloud.fog.fill", "cloud.fog.fill"},
        {50, dash, cloud, cloud},
        {51, "Drizzle", "cloud.drizzle.fill", "cloud.drizzle.fill"},
        {57, "Drizzle", "cloud.drizzle.fill", "cloud.drizzle.fill"},
        {58, dash, cloud, cloud},
        {60, dash, cloud, cloud},
        {61, "Rain", "cloud.rain.fill", "cloud.rain.fill"},
        {67, "Rain", "cloud.rain.fill", "cloud.rain.fill"},
        {68, dash, cloud, cloud},
        {71, "Snow", "cloud.snow.fill", "cloud.snow.fill"},
        {77, "Snow", "cloud.snow.fill", "cloud.snow.fill"},
        {78, dash, cloud, cloud},
        {80, "Showers", "cloud.heavyrain.fill", "cloud.heavyrain.fill"},
        {82, "Showers", "cloud.heavyrain.fill", "cloud.heavyrain.fill"},
        {83, dash, cloud, cloud},
        {85, "Snow showers", "cloud.snow.fill", "cloud.snow.fill"},
        {86, "Snow showers", "cloud.snow.fill", "cloud.snow.fill"},
        {87, dash, cloud, cloud},
        {95, "Thunderstorm", "cloud.bolt.fill", "cloud.bolt.fill"},
        {96, "Hailstorm", "cloud.bolt.rain.fill", "cloud.bolt.rain.fill"},
        {97, dash, cloud, cloud},
        {99, "Hailstorm", "cloud.bolt.rain.fill", "cloud.bolt.rain.fill"},
        {100, dash, cloud, cloud},
        {-1, dash, cloud, cloud},
        // Codes past the int range must not wrap around onto clear (2^32) or overcast.
        {qint64(1) << 32, dash, cloud, cloud},
        {(qint64(1) << 32) + 3, dash, cloud, cloud},
    };
    for (const Row& row : rows) {
        const WeatherDescription day = WeatherDescription::describe(row.code, true);
        const WeatherDescription night = WeatherDescription::describe(row.code, false);
        // The code is added to the message because all rows share these four checks.
        EXPECT_EQ(day.text.toStdString(), row.text) << "code " << row.code;
        EXPECT_EQ(night.text.toStdString(), row.text) << "code " << row.code;
        EXPECT_EQ(day.symbol.toStdString(), row.daySymbol) << "code " << row.code;
        EXPECT_EQ(night.symbol.toStdString(), row.nightSymbol) << "code " << row.code;
    }
}
