/*
 * Picks the greeting for a moment, a region and a time zone. The moment becomes a local civil day,
 * which is tested against a fixed sequence of rules where the first match wins: New Year for
 * everyone, then the rules of single countries and of region lists. Fixed dates are compared as
 * month * 100 + day, Easter is computed, and other movable feasts come from tables of known years
 * or from ICU's calendars. ICU's answers are cached behind a mutex.
 */
#include "Features/Everyday/Holidays.h"

#include "Features/Everyday/EverydaySettings.h"
#include "Platform/Defaults.h"

#include <QHash>
#include <QMutex>
#include <memory>

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

namespace {

// The value is also part of the cache key in foreignDate().
enum class CalendarKind { chinese, islamicUmmAlQura, hebrew };

// A day's month, day and leap-month flag in a calendar other than the
// Gregorian one. month is numbered from 1 (Tishri 1, Kislev 3, Nisan 8 in the
// Hebrew calendar, in every year).
struct ForeignDate {
    int month = 0;
    int day = 0;
    bool leapMonth = false;
};

const char* localeFor(CalendarKind kind)
{
    switch (kind) {
    case CalendarKind::chinese:
        // Only the calendar keyword matters here; the language has no effect on the numeric fields
        // that are read.
        return "en@calendar=chinese";
    case CalendarKind::islamicUmmAlQura:
        return "en@calendar=islamic-umalqura";
    case CalendarKind::hebrew:
        return "en@calendar=hebrew";
    }
    return "en";
}

std::optional<ForeignDate> foreignDate(CalendarKind kind, const QDate& day)
{
    if (!day.isValid())
        return std::nullopt;
    // The answers never change, and the clock asks about the same day all
    // day long on every screen.
    static QMutex mutex;
    // Keyed by calendar and Julian day, so one civil day has one entry per calendar. Failed
    // conversions are stored too and are not tried again while the entry lasts.
    static QHash<QPair<int, qint64>, std::optional<ForeignDate>> cache;
    const QPair<int, qint64> key(int(kind), day.toJulianDay());
    // Held until the function returns, the ICU work included, so two threads never convert or
    // insert at the same time.
    const QMutexLocker lock(&mutex);
    if (const auto it = cache.constFind(key); it != cache.constEnd())
        return *it;

    std::optional<ForeignDate> result;
    UErrorCode status = U_ZERO_ERROR;
    // createInstance() takes ownership of the time zone it is given, which is why it gets a clone
    // and not ICU's shared GMT object.
    std::unique_ptr<icu::Calendar> calendar(
        icu::Calendar::createInstance(icu::TimeZone::getGMT()->clone(), icu::Locale(localeFor(kind)), status));
    if (U_SUCCESS(status) && calendar) {
        // Noon of the civil day, read on a GMT calendar: the fields are the
        // other calendar's date for that whole day, whatever the user's zone.
        const QDateTime noon(day, QTime(12, 0), Qt::UTC);
        calendar->setTime(UDate(noon.toMSecsSinceEpoch()), status);
        // ICU calls do nothing once status holds a failure, so one check after the last read
        // covers all four calls.
        const int32_t month = calendar->get(UCAL_MONTH, status);
        const int32_t date = calendar->get(UCAL_DATE, status);
        const int32_t leap = calendar->get(UCAL_IS_LEAP_MONTH, status);
        // ICU numbers months from 0, ForeignDate from 1: Tishri is read as 0 and stored as 1.
        if (U_SUCCESS(status))
            result = ForeignDate {month + 1, date, leap != 0};
    }
    // Keeps the cache from growing without end. Dropping everything is harmless, since an entry
    // can be worked out again.
    if (cache.size() > 4096)
        cache.clear();
    cache.insert(key, result);
    return result;
}

bool inSet(const QSet<QString>& set, const QString& region)
{
    return set.contains(region);
}

} // namespace

// greeting() does not read this setting itself; it is told through its enabled argument.
bool Holidays::isEnabled(const Defaults& defaults)
{
    return EverydaySettings::holidayGreetings.read(defaults);
}

// Codes are in upper case, as greeting() compares them. Membership brings Christmas Eve, Christmas
// Day and Easter together; India is not listed because it gets Christmas Day alone, through its
// own test in greeting().
const QSet<QString>& Holidays::christmasRegions()
{
    static const QSet<QString> regions {QStringLiteral("US"), QStringLiteral("CA"), QStringLiteral("GB"),
        QStringLiteral("IE"), QStringLiteral("AU"), QStringLiteral("NZ"), QStringLiteral("ZA"), QStringLiteral("DE"),
        QStringLiteral("AT"), QStringLiteral("CH"), QStringLiteral("FR"), QStringLiteral("BE"), QStringLiteral("NL"),
        QStringLiteral("LU"), QStringLiteral("IT"), QStringLiteral("ES"), QStringLiteral("PT"), QStringLiteral("DK"),
        QStringLiteral("SE"), QStringLiteral("NO"), QStringLiteral("FI"), QStringLiteral("IS"), QStringLiteral("PL"),
        QStringLiteral("CZ"), QStringLiteral("SK"), QStringLiteral("HU"), QStringLiteral("SI"), QStringLiteral("HR"),
        QStringLiteral("MT"), QStringLiteral("GR"), QStringLiteral("MX"), QStringLiteral("BR"), QStringLiteral("AR"),
        QStringLiteral("CL"), QStringLiteral("CO"), QStringLiteral("PE"), QStringLiteral("UY"), QStringLiteral("PH"),
        QStringLiteral("NG"), QStringLiteral("KE"), QStringLiteral("GH"), QStringLiteral("SG"), QStringLiteral("LT"),
        QStringLiteral("LV"), QStringLiteral("EE"), QStringLiteral("RO"), QStringLiteral("BG"), QStringLiteral("CY"),
        QStringLiteral("CR"), QStringLiteral("PA"), QStringLiteral("GT"), QStringLiteral("EC"), QStringLiteral("VE"),
        QStringLiteral("BO"), QStringLiteral("PY"), QStringLiteral("DO"), QStringLiteral("PR"), QStringLiteral("JM"),
        QStringLiteral("TT")};
    return regions;
}

const QSet<QString>& Holidays::lunarNewYearRegions()
{
    static const QSet<QString> regions {QStringLiteral("CN"), QStringLiteral("TW"), QStringLiteral("HK"),
        QStringLiteral("MO"), QStringLiteral("SG"), QStringLiteral("MY"), QStringLiteral("KR"), QStringLiteral("VN")};
    return regions;
}

const QSet<QString>& Holidays::eidRegions()
{
    static const QSet<QString> regions {QStringLiteral("SA"), QStringLiteral("AE"), QStringLiteral("QA"),
        QStringLiteral("KW"), QStringLiteral("BH"), QStringLiteral("OM"), QStringLiteral("JO"), QStringLiteral("EG"),
        QStringLiteral("MA"), QStringLiteral("DZ"), QStringLiteral("TN"), QStringLiteral("LY"), QStringLiteral("IQ"),
        QStringLiteral("SY"), QStringLiteral("LB"), QStringLiteral("YE"), QStringLiteral("TR"), QStringLiteral("PK"),
        QStringLiteral("BD"), QStringLiteral("ID"), QStringLiteral("MY"), QStringLiteral("BN"), QStringLiteral("SN"),
        QStringLiteral("MV"), QStringLiteral("AF"), QStringLiteral("IR"), QStringLiteral("AZ"), QStringLiteral("KZ"),
        QStringLiteral("UZ"), QStringLiteral("IN"), QStringLiteral("GB")};
    return regions;
}

// India is absent because greeting() tests Diwali in its own block for that country.
const QSet<QString>& Holidays::diwaliRegions()
{
    static const QSet<QString> regions {QStringLiteral("GB"), QStringLiteral("SG"), QStringLiteral("MY"),
        QStringLiteral("NP"), QStringLiteral("LK"), QStringLiteral("MU"), QStringLiteral("FJ"), QStringLiteral("TT"),
        QStringLiteral("GY")};
    return regions;
}

// Dates are stored as month * 100 + day, so 1108 is 8 November. A year outside the table gives
// nothing, and no Diwali greeting appears in it until a row is added.
std::optional<int> Holidays::diwali(int year)
{
    static const QHash<int, int> table {{2026, 1108}, {2027, 1029}, {2028, 1017}, {2029, 1105}, {2030, 1026}};
    const auto it = table.constFind(year);
    return it == table.constEnd() ? std::nullopt : std::optional<int>(*it);
}

// Same encoding and same limit as diwali(): 304 is 4 March, and a year without a row has no Holi
// greeting.
std::optional<int> Holidays::holi(int year)
{
    static const QHash<int, int> table {{2026, 304}, {2027, 322}, {2028, 311}, {2029, 301}, {2030, 320}};
    const auto it = table.constFind(year);
    return it == table.constEnd() ? std::nullopt : std::optional<int>(*it);
}

std::optional<QDate> Holidays::easterSunday(int year)
{
    if (year < 1)
        return std::nullopt; // truncating division goes wrong below year 1
    // The anonymous Gregorian algorithm, in whole-number division throughout. For 2026: a = 12, b
    // = 20, c = 26, d = 5, e = 0, f = 1, g = 6, h = 12, i = 6, k = 2, l = 2, m = 0 and n = 128.
    // Then 128 / 31 = 4 is the month and 128 % 31 + 1 = 5 the day: 5 April.
    const int a = year % 19;
    const int b = year / 100;
    const int c = year % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int n = h + l - 7 * m + 114;
    const QDate date(year, n / 31, (n % 31) + 1);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

bool Holidays::isLunarNewYear(const QDate& day)
{
    // ICU's astronomical new moons land on the wrong side of midnight in
    // China for two of these years (2027 and 2030 fall a day off), so the
    // published dates win where they are known.
    static const QHash<int, int> published {{2020, 125}, {2021, 212}, {2022, 201}, {2023, 122}, {2024, 210},
        {2025, 129}, {2026, 217}, {2027, 206}, {2028, 126}, {2029, 213}, {2030, 203}, {2031, 123}, {2032, 211},
        {2033, 131}, {2034, 219}, {2035, 208}, {2036, 128}, {2037, 215}, {2038, 204}, {2039, 124}, {2040, 212}};
    // A listed year is settled by the table alone, so ICU can't add a second date to it. For 2026
    // only 217, 17 February, matches.
    if (const auto it = published.constFind(day.year()); it != published.constEnd())
        return day.month() * 100 + day.day() == *it;
    const std::optional<ForeignDate> date = foreignDate(CalendarKind::chinese, day);
    // A leap month repeats the number of the month before it, so the flag has to be checked along
    // with month and day.
    return date && date->month == 1 && date->day == 1 && !date->leapMonth;
}

std::optional<QString> Holidays::eid(const QDate& day)
{
    const std::optional<ForeignDate> date = foreignDate(CalendarKind::islamicUmmAlQura, day);
    if (!date)
        return std::nullopt;
    // The first day of the tenth month is Eid al-Fitr and the tenth day of the twelfth is Eid
    // al-Adha. Only these single days match, not the days of celebration that follow.
    if ((date->month == 10 && date->day == 1) || (date->month == 12 && date->day == 10))
        return QStringLiteral("Eid Mubarak");
    return std::nullopt;
}

// Greets on the first day of each feast only. The day runs from midnight to midnight, as
// foreignDate() converts whole civil days, so the evening before, when the feast begins, is not
// matched.
std::optional<QString> Holidays::jewishHoliday(const QDate& day)
{
    const std::optional<ForeignDate> date = foreignDate(CalendarKind::hebrew, day);
    if (!date)
        return std::nullopt;
    if (date->month == 1 && date->day == 1)
        return QStringLiteral("Shana Tova");
    if (date->month == 3 && date->day == 25)
        return QStringLiteral("Happy Hanukkah");
    // Nisan is 8 even in a year without a leap month, because ICU keeps a number free for the
    // extra Adar.
    if (date->month == 8 && date->day == 15)
        return QStringLiteral("Chag Pesach Sameach");
    return std::nullopt;
}

std::optional<Holidays::Greeting> Holidays::greeting(
    const QDateTime& moment, const std::optional<QString>& region, bool enabled, const QTimeZone& zone)
{
    if (!enabled || !moment.isValid())
        return std::nullopt;
    // An unknown region is treated as the United States. A code that no rule below mentions still
    // gets the greetings of 1 January and 31 December.
    const QString code = region.value_or(QStringLiteral("US")).toUpper();
    // The holiday follows the date in the given zone, not in UTC: 23:30 UTC on 31 December is
    // already 1 January one hour to the east.
    const QDateTime local = zone.isValid() ? moment.toTimeZone(zone) : moment.toLocalTime();
    const QDate day = local.date();
    if (!day.isValid())
        return std::nullopt;
    const int year = day.year();
    const int monthDay = day.month() * 100 + day.day();
    // The noon fallback counts as afternoon for Christmas Eve but not as evening for New Year's
    // Eve.
    const int hour = local.time().isValid() ? local.time().hour() : 12;
    // Qt numbers weekdays from Monday = 1; the rules below count from Sunday = 1.
    const int weekday = day.dayOfWeek() % 7 + 1;

    const auto make = [](const QString& text, const char* symbol) {
        return std::optional<Greeting>(Greeting {text, QString::fromLatin1(symbol)});
    };

    // The two New Year dates come before every regional rule, so nothing regional can replace
    // them.
    if (monthDay == 101)
        return make(QStringLiteral("Happy New Year"), "sparkles");
    if (monthDay == 1231) {
        // The wording changes at 17:00 local time; the earlier hours get the other sentence, so
        // this date always returns here.
        if (hour >= 17)
            return make(QStringLiteral("Happy New Year's Eve"), "sparkles");
        return make(QStringLiteral("Last day of the year"), "sparkles");
    }
    const bool christmas = inSet(christmasRegions(), code);
    // Before noon 24 December falls through, and a later rule may still claim the day.
    if (christmas && monthDay == 1224 && hour >= 12)
        return make(QStringLiteral("Happy Christmas Eve"), "star");
    if ((christmas || code == u"IN") && monthDay == 1225)
        return make(QStringLiteral("Merry Christmas"), "gift");
    if (christmas) {
        if (const std::optional<QDate> easter = easterSunday(year); easter && *easter == day)
            return make(QStringLiteral("Happy Easter"), "leaf");
    }
    if (code == u"US") {
        if (monthDay == 1031)
            return make(QStringLiteral("Happy Halloween"), "moon.stars");
        if (monthDay == 704)
            return make(QStringLiteral("Happy Fourth of July"), "sparkles");
        // The fourth Thursday always lies between the 22nd and the 28th. Thursday is 5 when Sunday
        // is 1; in 2026 this picks 26 November.
        if (day.month() == 11 && weekday == 5 && day.day() >= 22 && day.day() <= 28)
            return make(QStringLiteral("Happy Thanksgiving"), "leaf");
    }
    if (code == u"CA") {
        if (monthDay == 701)
            return make(QStringLiteral("Happy Canada Day"), "leaf");
        // The second Monday lies between the 8th and the 14th, and Monday is 2 here; in 2026 this
        // picks 12 October.
        if (day.month() == 10 && weekday == 2 && day.day() >= 8 && day.day() <= 14)
            return make(QStringLiteral("Happy Thanksgiving"), "leaf");
    }
    if (code == u"IE" && monthDay == 317)
        return make(QStringLiteral("Happy St Patrick's Day"), "leaf");
    if (code == u"IN") {
        if (monthDay == 815)
            return make(QStringLiteral("Happy Independence Day"), "flag");
        if (monthDay == 126)
            return make(QStringLiteral("Happy Republic Day"), "flag");
        // An empty optional never equals a number, so a year missing from the table simply doesn't
        // match. The same holds for the other table comparisons.
        if (diwali(year) == monthDay)
            return make(QStringLiteral("Happy Diwali"), "flame");
        if (holi(year) == monthDay)
            return make(QStringLiteral("Happy Holi"), "paintpalette");
    }
    if (code == u"MX" && monthDay == 916)
        return make(QStringLiteral("Feliz Día de la Independencia"), "flag");
    if (code == u"FR" && monthDay == 714)
        return make(QStringLiteral("Bonne fête nationale"), "sparkles");
    // From here on a region can be in several lists, Malaysia in all three, so the order decides
    // when feasts meet: Diwali, then Lunar New Year, then Eid.
    if (inSet(diwaliRegions(), code) && diwali(year) == monthDay)
        return make(QStringLiteral("Happy Diwali"), "flame");
    if (inSet(lunarNewYearRegions(), code) && isLunarNewYear(day))
        return make(QStringLiteral("Happy Lunar New Year"), "sparkles");
    // The list is checked first, so the calendar conversion runs only for regions that can use its
    // answer.
    if (inSet(eidRegions(), code)) {
        if (const std::optional<QString> text = eid(day))
            return std::optional<Greeting>(Greeting {*text, QStringLiteral("moon.stars")});
    }
    if (code == u"IL") {
        if (const std::optional<QString> text = jewishHoliday(day))
            return std::optional<Greeting>(Greeting {*text, QStringLiteral("star")});
    }
    return std::nullopt;
}
