/*
 * Pins the greeting and the clock text, both of which depend on the local time of the QDateTime
 * passed in. A small helper builds local times on one fixed date, and the tables walk the minutes
 * on both sides of every change of wording. The remaining tests pass UTC, German and invalid
 * inputs to show what must not alter the result.
 */
#include "FramingTestHelpers.h"
#include "Ui/Framing/StatFraming.h"

#include <gtest/gtest.h>

namespace {

// Local wall-clock times on a winter day, away from any daylight-saving change.
QDateTime localAt(int hour, int minute, int second = 0)
{
    // Without a time zone argument QDateTime means local time, so the expected hours hold in
    // whatever zone the tests run.
    return QDateTime(QDate(2024, 1, 15), QTime(hour, minute, second));
}

} // namespace

// The bands start at 5, 12, 17 and 22; the last one wraps past midnight up to 4:59.
TEST(StatFramingClock, GreetingBandsByLocalHour)
{
    const struct {
        int hour;
        int minute;
        const char* expected;
    } cases[] = {
        {0, 0, "Still up"},
        {4, 59, "Still up"},
        {5, 0, "Good morning"},
        {11, 59, "Good morning"},
        {12, 0, "Good afternoon"},
        {16, 59, "Good afternoon"},
        {17, 0, "Good evening"},
        {21, 59, "Good evening"},
        {22, 0, "Still up"},
        {23, 59, "Still up"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatFraming::greeting(localAt(c.hour, c.minute)), QString::fromUtf8(c.expected)) << c.hour;
}

TEST(StatFramingClock, GreetingUsesTheLocalHourOfAnyDate)
{
    const QDateTime local = localAt(8, 0);
    // Same instant, other time spec: the hour has to be read after converting to local time.
    EXPECT_EQ(StatFraming::greeting(local.toUTC()), StatFraming::greeting(local));
}

TEST(StatFramingClock, ClockTimeIsTwelveHourWithLowerCaseMarkers)
{
    const struct {
        int hour;
        int minute;
        const char* expected;
    } cases[] = {
        {0, 0, "12:00 am"},
        {0, 7, "12:07 am"},
        {9, 5, "9:05 am"},
        {11, 59, "11:59 am"},
        {12, 0, "12:00 pm"},
        {15, 30, "3:30 pm"},
        {23, 59, "11:59 pm"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatFraming::clockTime(localAt(c.hour, c.minute), usSettings()), QString::fromUtf8(c.expected));
}

TEST(StatFramingClock, ClockTimeStaysTwelveHourInATwentyFourHourLocale)
{
    const FramingSettings german = systemFormatSettings(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(StatFraming::clockTime(localAt(15, 30), german), QStringLiteral("3:30 pm"));
}

TEST(StatFramingClock, ClockTimeShowsLocalTimeAndNoTimeForAnInvalidDate)
{
    const QDateTime local = localAt(15, 30);
    EXPECT_EQ(StatFraming::clockTime(local.toUTC(), usSettings()), QStringLiteral("3:30 pm"));
    // A default QDateTime is invalid and gives an en dash.
    EXPECT_EQ(StatFraming::clockTime(QDateTime(), usSettings()), QStringLiteral("–"));
}
