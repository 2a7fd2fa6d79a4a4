/*
 * Checks the holiday dates first and the greetings built on them second. The date tests call the
 * single calendar rules, such as Easter, the lunar new year, Eid and the Hebrew holidays, with
 * known days and mostly with their neighbours, so a rule that is a day off fails. The greeting
 * tests go through Holidays::greeting(), mostly by way of greet(), which turns a day, region and
 * hour into a moment and keeps only the text. What comes out depends on the region, the local date
 * and hour, and the on/off switch.
 */
#include "Features/Everyday/Holidays.h"
#include "EverydayTestSupport.h"
#include "Platform/Defaults.h"

#include "support/AppTestPrinters.h"

#include <gtest/gtest.h>

namespace {

// Serves both to build the moment and to read it back, so the day and hour given to greet() are
// exactly those the rules see.
const QTimeZone kZone(QByteArray("Europe/Berlin"));

// A null region is passed on as no region, which is not the same as an empty one. The hour
// defaults to noon, which is late enough for the Christmas Eve rule but too early for the New
// Year's Eve one.
std::optional<QString> greet(const QDate& day, const char* region, int hour = 12)
{
    const std::optional<HolidayGreeting> greeting = Holidays::greeting(QDateTime(day, QTime(hour, 0), kZone),
        region ? std::optional<QString>(QString::fromLatin1(region)) : std::nullopt, true, kZone);
    return greeting ? std::optional<QString>(greeting->text) : std::nullopt;
}

// The holiday dates of 2026 to 2030 the greetings rest on, checked against
// the published calendars.
TEST(HolidayDates, EasterSundayByTheComputus)
{
    // Five consecutive years, plus both ends of the range Easter can fall in, 22 March and 25
    // April, where a slip in the calculation's special cases would show.
    const struct {
        int year;
        QDate easter;
    } cases[] = {
        {2026, QDate(2026, 4, 5)}, {2027, QDate(2027, 3, 28)}, {2028, QDate(2028, 4, 16)}, {2029, QDate(2029, 4, 1)},
        {2030, QDate(2030, 4, 21)}, {2038, QDate(2038, 4, 25)}, // the latest possible date
        {2285, QDate(2285, 3, 22)}, // the earliest possible date
    };
    for (const auto& c : cases) {
        // Adds the year to any failure inside the loop, as the line number alone would not tell
        // the cases apart.
        SCOPED_TRACE(c.year);
        EXPECT_EQ(Holidays::easterSunday(c.year), c.easter);
    }
}

TEST(HolidayDates, LunarNewYearFromTheChineseCalendar)
{
    const QDate newYears[]
        = {QDate(2026, 2, 17), QDate(2027, 2, 6), QDate(2028, 1, 26), QDate(2029, 2, 13), QDate(2030, 2, 3)};
    for (const QDate& day : newYears) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        // The new year is a single day: the days on both sides must not match.
        EXPECT_TRUE(Holidays::isLunarNewYear(day));
        EXPECT_FALSE(Holidays::isLunarNewYear(day.addDays(-1)));
        EXPECT_FALSE(Holidays::isLunarNewYear(day.addDays(1)));
        // The first day of the next lunar month is not the new year.
        EXPECT_FALSE(Holidays::isLunarNewYear(day.addDays(29)));
        // A lunar month has 29 or 30 days, so one of these two dates is the first of the next
        // month. Together they catch a rule that looks at the day of the month and forgets the
        // month.
        EXPECT_FALSE(Holidays::isLunarNewYear(day.addDays(30)));
    }
}

TEST(HolidayDates, EidFromTheUmmAlQuraCalendar)
{
    // 1 Shawwal (Eid al-Fitr) and 10 Dhu al-Hijjah (Eid al-Adha), 1447 to 1451 AH.
    const QDate eids[]
        = {QDate(2026, 3, 20), QDate(2026, 5, 27), QDate(2027, 3, 9), QDate(2027, 5, 16), QDate(2028, 2, 26),
            QDate(2028, 5, 5), QDate(2029, 2, 14), QDate(2029, 4, 24), QDate(2030, 2, 4), QDate(2030, 4, 13)};
    for (const QDate& day : eids) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(Holidays::eid(day), QStringLiteral("Eid Mubarak"));
        // Only the first day greets, although the feast goes on; the days before and after give
        // nothing.
        EXPECT_EQ(Holidays::eid(day.addDays(1)), std::nullopt);
        EXPECT_EQ(Holidays::eid(day.addDays(-1)), std::nullopt);
    }
}

TEST(HolidayDates, JewishHolidaysFromTheHebrewCalendar)
{
    const struct {
        QDate day;
        const char* text;
    } cases[] = {
        {QDate(2026, 9, 12), "Shana Tova"},
        {QDate(2027, 10, 2), "Shana Tova"},
        {QDate(2028, 9, 21), "Shana Tova"},
        {QDate(2029, 9, 10), "Shana Tova"},
        {QDate(2030, 9, 28), "Shana Tova"},
        // Hanukkah's first full day, 25 Kislev.
        {QDate(2026, 12, 5), "Happy Hanukkah"},
        {QDate(2027, 12, 25), "Happy Hanukkah"},
        {QDate(2028, 12, 13), "Happy Hanukkah"},
        {QDate(2029, 12, 2), "Happy Hanukkah"},
        {QDate(2030, 12, 21), "Happy Hanukkah"},
        // Passover, 15 Nisan.
        {QDate(2026, 4, 2), "Chag Pesach Sameach"},
        {QDate(2027, 4, 22), "Chag Pesach Sameach"},
        {QDate(2028, 4, 11), "Chag Pesach Sameach"},
        {QDate(2029, 3, 31), "Chag Pesach Sameach"},
        {QDate(2030, 4, 18), "Chag Pesach Sameach"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(Holidays::jewishHoliday(c.day), QString::fromLatin1(c.text));
        // The day after gives nothing, even where the holiday lasts longer, as Hanukkah and
        // Passover do.
        EXPECT_EQ(Holidays::jewishHoliday(c.day.addDays(1)), std::nullopt);
    }
    // Yom Kippur and Purim do not greet.
    EXPECT_EQ(Holidays::jewishHoliday(QDate(2026, 9, 21)), std::nullopt);
    EXPECT_EQ(Holidays::jewishHoliday(QDate(2026, 3, 3)), std::nullopt);
}

TEST(HolidayDates, DiwaliAndHoliTablesCoverOnlyTheirYears)
{
    // The tables keep a date as month * 100 + day: 1108 is 8 November and 304 is 4 March.
    const struct {
        int year;
        int diwali;
        int holi;
    } cases[] = {{2026, 1108, 304}, {2027, 1029, 322}, {2028, 1017, 311}, {2029, 1105, 301}, {2030, 1026, 320}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(Holidays::diwali(c.year), c.diwali);
        EXPECT_EQ(Holidays::holi(c.year), c.holi);
        // Takes the number apart again, 1108 / 100 = 11 and 1108 % 100 = 8, and checks that the
        // greeting falls on the same day as the table entry.
        EXPECT_EQ(greet(QDate(c.year, c.diwali / 100, c.diwali % 100), "IN"), QStringLiteral("Happy Diwali"));
        EXPECT_EQ(greet(QDate(c.year, c.holi / 100, c.holi % 100), "IN"), QStringLiteral("Happy Holi"));
    }
    // One year before the first entry and one after the last have no date, rather than a guessed
    // one.
    EXPECT_EQ(Holidays::diwali(2025), std::nullopt);
    EXPECT_EQ(Holidays::holi(2031), std::nullopt);
    // 8 November was Diwali in 2026, so this also shows that a year outside the table does not
    // borrow another year's date.
    EXPECT_EQ(greet(QDate(2031, 11, 8), "IN"), std::nullopt);
}

TEST(HolidayGreetings, RulesByRegionDateAndHour)
{
    // Several rows come in pairs around a limit. On 31 December 16:00 still gives the daytime text
    // and 17:00 the evening one; on 24 December the greeting begins at 12:00. Other pairs keep the
    // day and change the region, so a rule that ignores its region fails.
    const struct {
        QDate day;
        const char* region; // null: no region
        int hour;
        std::optional<QString> expected;
    } cases[] = {
        {QDate(2027, 1, 1), "JP", 9, QStringLiteral("Happy New Year")},
        {QDate(2026, 12, 31), "JP", 16, QStringLiteral("Last day of the year")},
        {QDate(2026, 12, 31), "JP", 17, QStringLiteral("Happy New Year's Eve")},
        {QDate(2026, 12, 24), "DE", 11, std::nullopt},
        {QDate(2026, 12, 24), "DE", 12, QStringLiteral("Happy Christmas Eve")},
        {QDate(2026, 12, 24), "IN", 18, std::nullopt},
        {QDate(2026, 12, 25), "IN", 9, QStringLiteral("Merry Christmas")},
        {QDate(2026, 12, 25), "JP", 9, std::nullopt},
        {QDate(2026, 4, 5), "GB", 12, QStringLiteral("Happy Easter")},
        {QDate(2026, 4, 5), "JP", 12, std::nullopt},
        // No region reads as the United States.
        {QDate(2026, 10, 31), nullptr, 12, QStringLiteral("Happy Halloween")},
        {QDate(2026, 7, 4), nullptr, 12, QStringLiteral("Happy Fourth of July")},
        {QDate(2026, 11, 26), nullptr, 12, QStringLiteral("Happy Thanksgiving")},
        {QDate(2026, 11, 19), "US", 12, std::nullopt}, // a Thursday, but the third
        {QDate(2026, 10, 12), "CA", 12, QStringLiteral("Happy Thanksgiving")},
        {QDate(2026, 10, 5), "CA", 12, std::nullopt}, // a Monday before the 8th
        {QDate(2026, 7, 1), "CA", 12, QStringLiteral("Happy Canada Day")},
        {QDate(2026, 3, 17), "IE", 12, QStringLiteral("Happy St Patrick's Day")},
        {QDate(2026, 3, 17), "GB", 12, std::nullopt},
        {QDate(2026, 9, 16), "MX", 12, QStringLiteral("Feliz Día de la Independencia")},
        {QDate(2026, 7, 14), "FR", 12, QStringLiteral("Bonne fête nationale")},
        {QDate(2026, 1, 26), "IN", 12, QStringLiteral("Happy Republic Day")},
        // Lower case is upper-cased first.
        {QDate(2026, 11, 8), "gb", 12, QStringLiteral("Happy Diwali")},
        {QDate(2026, 2, 17), "KR", 12, QStringLiteral("Happy Lunar New Year")},
        {QDate(2026, 2, 17), "US", 12, std::nullopt},
        {QDate(2026, 3, 20), "EG", 12, QStringLiteral("Eid Mubarak")},
        {QDate(2026, 3, 20), "FR", 12, std::nullopt},
        {QDate(2026, 12, 5), "IL", 12, QStringLiteral("Happy Hanukkah")},
        {QDate(2026, 12, 5), "US", 12, std::nullopt},
    };
    for (const auto& c : cases) {
        // The "-" stands in for a null region, because adding a null pointer to a std::string is
        // undefined.
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString() + " " + (c.region ? c.region : "-"));
        EXPECT_EQ(greet(c.day, c.region, c.hour), c.expected);
    }
}

TEST(HolidayGreetings, TheFirstMatchingRuleWinsWhereHolidaysMeet)
{
    // India's own days are tested before the Eid rules that India shares.
    EXPECT_EQ(greet(QDate(2026, 8, 15), "IN"), QStringLiteral("Happy Independence Day"));
    // In Malaysia Diwali comes before the lunar new year and Eid rules.
    EXPECT_EQ(greet(QDate(2026, 11, 8), "MY"), QStringLiteral("Happy Diwali"));
    // Christmas rules come before Diwali in Great Britain.
    EXPECT_EQ(greet(QDate(2026, 12, 25), "GB"), QStringLiteral("Merry Christmas"));
}

TEST(HolidayGreetings, SymbolsAndTheSwitch)
{
    const QDateTime christmas(QDate(2026, 12, 25), QTime(10, 0), kZone);
    const std::optional<HolidayGreeting> on = Holidays::greeting(christmas, QStringLiteral("GB"), true, kZone);
    // A fatal check, since the result is read through on the next line.
    ASSERT_TRUE(on);
    EXPECT_EQ(on->symbol, QStringLiteral("gift"));
    // Same moment and region with the switch off: even a day that has a greeting gives none.
    EXPECT_EQ(Holidays::greeting(christmas, QStringLiteral("GB"), false, kZone), std::nullopt);

    Defaults defaults;
    EXPECT_TRUE(Holidays::isEnabled(defaults));
    // Stored as text under a key that should hold a flag. The word is not interpreted, so the
    // default, on, applies; only a real false turns greetings off.
    defaults.setString(QStringLiteral("zelt.everyday.holidayGreetings"), QStringLiteral("no"));
    EXPECT_TRUE(Holidays::isEnabled(defaults)); // not a flag: on
    defaults.setBool(QStringLiteral("zelt.everyday.holidayGreetings"), false);
    EXPECT_FALSE(Holidays::isEnabled(defaults));
}

TEST(HolidayGreetings, TheDayIsTheLocalCalendarDay)
{
    // 23:30 on 31 December in New York is already New Year's Day in Berlin.
    const QDateTime moment(QDate(2026, 12, 31), QTime(23, 30), QTimeZone(QByteArray("America/New_York")));
    // 23:30 in New York is 04:30 UTC and 05:30 in Berlin. The date has to be taken in the zone
    // passed in, not in the one the moment carries.
    const auto inBerlin = Holidays::greeting(moment, QStringLiteral("DE"), true, kZone);
    ASSERT_TRUE(inBerlin);
    EXPECT_EQ(inBerlin->text, QStringLiteral("Happy New Year"));
    // The very same moment read in New York is still 31 December, and at 23:30 it is past 17:00,
    // hence the evening greeting.
    const auto inNewYork
        = Holidays::greeting(moment, QStringLiteral("US"), true, QTimeZone(QByteArray("America/New_York")));
    ASSERT_TRUE(inNewYork);
    EXPECT_EQ(inNewYork->text, QStringLiteral("Happy New Year's Eve"));
}

} // namespace
