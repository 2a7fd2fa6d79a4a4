#pragma once

#include "Features/Everyday/HolidayGreeting.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QTimeZone>
#include <optional>

class Defaults;

// Which holiday greeting, if any, the clock shows for a moment and the user's
// region: New Year for everyone, then the holidays of the region (Christmas,
// Easter, national days, Thanksgiving, Diwali, Holi, the lunar new year, Eid,
// the Jewish new year, Hanukkah and Passover). The lunar, Islamic (Umm
// al-Qura) and Hebrew dates come from ICU's calendars; Diwali and Holi from
// fixed tables for 2026 to 2030; Easter from the Gregorian computus.
//
// Pure functions of their arguments; the region sets and tables are built
// once, safely, on first use.
class Holidays
{
public:
    using Greeting = HolidayGreeting;

    // Greetings are on unless "zelt.everyday.holidayGreetings" holds false;
    // a value of another type counts as on.
    static bool isEnabled(const Defaults& defaults);

    // The greeting for the moment's calendar day (and hour, on 24 and 31
    // December) in zone. No region means "US"; the code is upper-cased.
    static std::optional<Greeting> greeting(const QDateTime& moment, const std::optional<QString>& region, bool enabled,
        const QTimeZone& zone = QTimeZone::systemTimeZone());

    // Easter Sunday of a Gregorian year (Meeus/Jones/Butcher).
    static std::optional<QDate> easterSunday(int year);
    // 1 January of the Chinese calendar, not in a leap month.
    static bool isLunarNewYear(const QDate& day);
    // "Eid Mubarak" on 1 Shawwal and 10 Dhu al-Hijjah (Umm al-Qura).
    static std::optional<QString> eid(const QDate& day);
    // Rosh Hashanah, the first day of Hanukkah and the first day of Passover.
    static std::optional<QString> jewishHoliday(const QDate& day);

    // Month x 100 + day, for 2026 to 2030 only.
    static std::optional<int> diwali(int year);
    static std::optional<int> holi(int year);

    static const QSet<QString>& christmasRegions();
    static const QSet<QString>& lunarNewYearRegions();
    static const QSet<QString>& eidRegions();
    static const QSet<QString>& diwaliRegions();
};
