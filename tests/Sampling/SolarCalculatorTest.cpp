/*
 * Checks the sunrise, sunset and daylight fraction that SolarCalculator::solar() gives for a
 * coordinate, a moment and a time zone. The moment picks the calendar day, as seen in the given
 * zone, and the point within that day for the fraction. Sunrise and sunset are optional, so the
 * tests assert that they are there before they read them.
 */
#include "Sampling/SolarCalculator.h"

#include <gtest/gtest.h>

namespace {

QDateTime local(const char* zone, QDate day, QTime time)
{
    return QDateTime(day, time, QTimeZone(zone));
}

} // namespace

TEST(SolarCalculator, SunTimesInTheLocalDay)
{
    struct Case {
        const char* name;
        GeoCoordinate coordinate;
        const char* zone;
        QDate day;
        QTime sunrise;
        QTime sunset;
    };
    const Case cases[] = {
        {"Berlin at midsummer", {52.52, 13.405}, "Europe/Berlin", QDate(2024, 6, 21), QTime(4, 43), QTime(21, 33)},
        // The sunrise lands on 18:41 UTC of 21 December, which is already the
        // 22nd in Sydney; it is moved back into the 21st.
        {"Sydney at midsummer", {-33.87, 151.21}, "Australia/Sydney", QDate(2024, 12, 21), QTime(5, 41), QTime(20, 5)},
    };
    for (const Case& c : cases) {
        const QTimeZone zone(c.zone);
        ASSERT_TRUE(zone.isValid()) << c.zone;
        const SolarInfo info = SolarCalculator::solar(c.coordinate, local(c.zone, c.day, QTime(12, 0)), zone);
        ASSERT_TRUE(info.sunrise) << c.name;
        ASSERT_TRUE(info.sunset) << c.name;
        // The comparison is exact, so solar() has to give whole minutes.
        EXPECT_EQ(info.sunrise->toTimeZone(zone), QDateTime(c.day, c.sunrise, zone)) << c.name;
        EXPECT_EQ(info.sunset->toTimeZone(zone), QDateTime(c.day, c.sunset, zone)) << c.name;
    }
}

// The day from 04:43 to 21:33 has 1010 minutes, and noon is 437 minutes into it. The expected
// value fits a half sine, sin(π × 437 / 1010) ≈ 0.978, with its peak midway, at 13:08. At sunrise,
// before it and after sunset the fraction is 0.
TEST(SolarCalculator, DaylightFraction)
{
    const QTimeZone berlin("Europe/Berlin");
    const GeoCoordinate city {52.52, 13.405};
    const QDate day(2024, 6, 21);
    const SolarInfo noon = SolarCalculator::solar(city, QDateTime(day, QTime(12, 0), berlin), berlin);
    EXPECT_NEAR(noon.daylightFraction, 0.978, 0.001);

    EXPECT_DOUBLE_EQ(SolarCalculator::solar(city, QDateTime(day, QTime(4, 43), berlin), berlin).daylightFraction, 0);
    EXPECT_DOUBLE_EQ(SolarCalculator::solar(city, QDateTime(day, QTime(21, 34), berlin), berlin).daylightFraction, 0);
    EXPECT_DOUBLE_EQ(SolarCalculator::solar(city, QDateTime(day, QTime(2, 0), berlin), berlin).daylightFraction, 0);
    const double morning = SolarCalculator::solar(city, QDateTime(day, QTime(6, 0), berlin), berlin).daylightFraction;
    EXPECT_GT(morning, 0);
    EXPECT_LT(morning, noon.daylightFraction);
}

// North of the polar circle the sun does not set in late June and does not rise in late December.
// Both give no times and a fraction of 0, so these fields alone do not tell the two apart.
TEST(SolarCalculator, PolarDayAndNightHaveNoSunTimes)
{
    const QTimeZone oslo("Europe/Oslo");
    const GeoCoordinate tromso {69.65, 18.96};
    for (const QDate day : {QDate(2024, 6, 21), QDate(2024, 12, 21)}) {
        const SolarInfo info = SolarCalculator::solar(tromso, QDateTime(day, QTime(12, 0), oslo), oslo);
        EXPECT_FALSE(info.sunrise) << day.toString(Qt::ISODate).toStdString();
        EXPECT_FALSE(info.sunset);
        EXPECT_DOUBLE_EQ(info.daylightFraction, 0);
    }
}

TEST(SolarCalculator, TheLocalDayComesFromTheGivenZone)
{
    // 23:30 UTC on 20 June is already the 21st in Berlin.
    const QTimeZone berlin("Europe/Berlin");
    const QDateTime lateUtc(QDate(2024, 6, 20), QTime(23, 30), Qt::UTC);
    const SolarInfo info = SolarCalculator::solar({52.52, 13.405}, lateUtc, berlin);
    ASSERT_TRUE(info.sunrise);
    EXPECT_EQ(info.sunrise->toTimeZone(berlin).date(), QDate(2024, 6, 21));
    // It is 01:30 in Berlin, before sunrise. By the UTC day it would be after sunset and also give
    // 0, so it is the date check above that proves the zone was used.
    EXPECT_DOUBLE_EQ(info.daylightFraction, 0);
}
