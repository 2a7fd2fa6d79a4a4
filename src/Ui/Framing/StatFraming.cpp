/*
 * Turns measured values into short English phrases. Floating-point measurements are made finite
 * and converted with saturation, so NaN, infinities and huge values still give text. Money and
 * counts try compact first and go to LocaleNumberFormatter when it declines, while longer phrases
 * are assembled from duration, clockTime and ByteCountFormatter. No state is kept between calls;
 * units and locales arrive in FramingSettings. Within a phrase the conditions are tested in order,
 * and later ones rely on the earlier ones having failed.
 */
#include "Ui/Framing/StatFraming.h"

#include "Sampling/WeatherDescription.h"
#include "Ui/Framing/ByteCountFormatter.h"
#include "Ui/Framing/InlineSeparator.h"
#include "Ui/Framing/LocaleNumberFormatter.h"

#include <QTime>

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

// A whole-valued double as a 64-bit integer without the undefined behaviour
// of an out-of-range cast: NaN gives 0, everything beyond the range its end.
qint64 saturated(double wholeValue)
{
    // 2^63 is exact in a double; INT64_MAX is not, so compare against 2^63.
    constexpr double twoToThe63 = 9223372036854775808.0;
    if (std::isnan(wholeValue))
        return 0;
    if (wholeValue >= twoToThe63)
        return std::numeric_limits<qint64>::max();
    // -2^63 itself fits in the type, so this test is strict where the upper one is not.
    if (wholeValue < -twoToThe63)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(wholeValue);
}

qint64 truncated(double value)
{
    // Drops the fraction towards zero, so 59.9 seconds still count as 59.
    return saturated(std::trunc(value));
}

qint64 rounded(double value)
{
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
    return saturated(std::round(value));
}

QString number(qint64 value)
{
    return QString::number(value);
}

// "%.1f" with its ".0" dropped; QString::asprintf ignores the process locale,
// so the point stays a point whatever LC_NUMERIC says.
QString oneDecimalTrimmed(double value)
{
    QString text = QString::asprintf("%.1f", value);
    if (text.endsWith(QLatin1String(".0")))
        text.chop(2);
    return text;
}

} // namespace

QString StatFraming::duration(double seconds)
{
    // Only completed units count: 3599 seconds read "59m", 5400 read "1h 30m" and 7200 read "2h".
    // Negative values fall into the seconds branch.
    const qint64 s = truncated(finiteOrZero(seconds));
    if (s < 3600) {
        if (s < 60)
            return number(s) + QLatin1Char('s');
        return number(s / 60) + QLatin1Char('m');
    }
    const qint64 hours = s / 3600;
    const qint64 minutes = (s % 3600) / 60;
    if (minutes == 0)
        return number(hours) + QLatin1Char('h');
    return number(hours) + QStringLiteral("h ") + number(minutes) + QLatin1Char('m');
}

QString StatFraming::shortDuration(qint64 minutes)
{
    // 59 reads "59m", 60 reads "1h" and 90 reads "1h 30m"; zero and negative values stay in
    // minutes.
    if (minutes <= 59)
        return number(minutes) + QLatin1Char('m');
    if (minutes % 60 != 0)
        return number(minutes / 60) + QStringLiteral("h ") + number(minutes % 60) + QLatin1Char('m');
    return number(minutes / 60) + QLatin1Char('h');
}

std::optional<QString> StatFraming::compact(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double magnitude = std::fabs(value);
    // Below 100,000 the empty result tells the caller to write the figure in full.
    if (magnitude < 100000)
        return std::nullopt;

    struct Unit {
        double scale;
        char letter;
    };
    static constexpr Unit units[] = {{1e9, 'B'}, {1e6, 'M'}, {1e3, 'K'}};
    for (const Unit& unit : units) {
        const double scaled = magnitude / unit.scale;
        // A figure that would round to 1000 is refused. Smaller units give still larger figures,
        // so the whole function then declines: 999,600 is 999.6 thousands and is left for the
        // caller to write out.
        if (magnitude >= unit.scale && scaled < 999.5) {
            // From 10 up the figure is whole, so 123,456 gives "123K"; below that it has one
            // decimal, so 1,260,000 gives "1.3M" and 2,000,000 gives "2M". A figure of 9.97 prints
            // as "10.0" and is trimmed to "10".
            const QString figure = scaled >= 10 ? number(rounded(scaled)) : oneDecimalTrimmed(scaled);
            return (value < 0 ? QStringLiteral("-") : QString()) + figure + QLatin1Char(unit.letter);
        }
    }
    return std::nullopt;
}

QString StatFraming::money(qint64 amountMinorUnits, const QString& currencyCode, const FramingSettings& settings)
{
    const QLocale locale = settings.numberLocale();
    // Each currency's own minor units: a yen amount is whole yen, a dinar
    // amount thousandths.
    const int digits = LocaleNumberFormatter::fractionDigits(currencyCode);
    // The limit in compact applies to whole currency units, not minor ones: 12,345,600 cents are
    // 123,456 dollars and shorten to "123K". The possible loss in the double does not matter for
    // so few digits.
    if (const auto compactText = compact(double(amountMinorUnits) / std::pow(10.0, digits))) {
        QString symbol = LocaleNumberFormatter::currencySymbol(currencyCode, locale);
        if (symbol.isEmpty())
            symbol = QStringLiteral("$");
        return symbol + *compactText;
    }
    // A malformed code is refused here and ends in the plain decimal below with the default two
    // digits, so 1250 reads "12.5" in US English.
    if (const auto formatted = LocaleNumberFormatter::currency(amountMinorUnits, currencyCode, locale))
        return *formatted;
    // No currency to name: the amount itself, never its raw minor units.
    if (const auto plain = LocaleNumberFormatter::decimal(amountMinorUnits, digits, locale))
        return *plain;
    return number(amountMinorUnits);
}

QString StatFraming::count(qint64 value, const FramingSettings& settings)
{
    // Converting to double can lose low digits of a huge count, but compact shows three figures at
    // most.
    if (const auto compactText = compact(double(value)))
        return *compactText;
    if (const auto formatted = LocaleNumberFormatter::integer(value, settings.numberLocale()))
        return *formatted;
    return number(value);
}

QString StatFraming::distance(double metres, const FramingSettings& settings)
{
    const double m = finiteOrZero(metres);
    if (settings.units == UnitSystem::metric) {
        // Metres are truncated below this limit, so 999.9 reads "999m" and never "1000m". From
        // 1000 up one decimal is kept even when it is zero: "1.0km".
        if (m >= 1000)
            return QString::asprintf("%.1fkm", m / 1000);
        return number(truncated(m)) + QLatin1Char('m');
    }
    double feet = m * 3.28084;
    if (!std::isfinite(feet)) // only metres near the largest double get here
        feet = std::copysign(DBL_MAX, feet);
    // The limit is one mile in feet: 1609 metres are about 5278.9 feet and read "5278ft", while
    // 1610 pass it and read "1.0mi".
    if (feet < 5280)
        return number(truncated(feet)) + QStringLiteral("ft");
    return QString::asprintf("%.1fmi", feet / 5280);
}

QString StatFraming::kilometers(double km, const FramingSettings& settings)
{
    const bool metric = settings.units == UnitSystem::metric;
    // Conversion comes before rounding, so the figure is rounded once: 100 km become 62.1371 and
    // read "62 mi".
    const double value = finiteOrZero(km) * (metric ? 1.0 : 0.621371);
    const qint64 whole = rounded(value);
    const QString figure = LocaleNumberFormatter::integer(whole, settings.systemLocale).value_or(number(whole));
    return figure + (metric ? QStringLiteral(" km") : QStringLiteral(" mi"));
}

QString StatFraming::greeting(const QDateTime& date)
{
    const int hour = date.toLocalTime().time().hour();
    // The three ranges join without gaps from 5 to 21; the hours from 22 to 4 match none and reach
    // the last line.
    if (hour >= 5 && hour <= 11)
        return QStringLiteral("Good morning");
    if (hour >= 12 && hour <= 16)
        return QStringLiteral("Good afternoon");
    if (hour >= 17 && hour <= 21)
        return QStringLiteral("Good evening");
    return QStringLiteral("Still up");
}

QString StatFraming::clockTime(const QDateTime& date, const FramingSettings& settings)
{
    if (!date.isValid())
        return QStringLiteral("–");
    const QTime time = date.toLocalTime().time();
    // Hours 0 and 12 both leave remainder 0 and show as 12: 00:05 reads 12:05 and 15:30 reads
    // 3:30.
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    // Without "AP" in the format Qt writes "h" as 0-23, so the 12-hour figure
    // goes in as the hour; the locale still supplies its digits.
    const QString face = settings.systemLocale.toString(QTime(hour12, time.minute()), QStringLiteral("h:mm"));
    // The half of the day comes from the original time, since the 12-hour figure no longer holds
    // it.
    return face + (time.hour() < 12 ? QStringLiteral(" am") : QStringLiteral(" pm"));
}

QString StatFraming::topAppHeadline(const std::optional<AppUsage>& app)
{
    // More than 60 seconds are needed to go on, so the duration in the headline starts at "1m" and
    // never shows seconds.
    if (!app || finiteOrZero(app->seconds) <= 60)
        return QStringLiteral("Your day is just beginning");
    return QStringLiteral("You've lived in ") + app->name + QStringLiteral(" today · ") + duration(app->seconds);
}

QString StatFraming::typing(double keystrokesPerMinute, double average)
{
    const double kpm = finiteOrZero(keystrokesPerMinute);
    const double usual = finiteOrZero(average);
    if (kpm <= 5)
        return QStringLiteral("Hands resting");
    // This must come before the division below, which needs an average well above zero.
    if (usual <= 5)
        return QStringLiteral("Typing ") + number(rounded(kpm)) + QStringLiteral(" a minute");
    const double change = (kpm - usual) / usual;
    // The percentage is worked out as |kpm - usual| * 100 / usual rather than
    // |change| * 100: same value, but 129 against 100 gives exactly 29 where
    // 0.29 * 100 lands just below 29 and truncates to 28.
    const qint64 percent = truncated(std::fabs(kpm - usual) * 100 / usual);
    // The unrounded change picks the wording and percent is merely displayed. Against an average
    // of 100, a rate of 113 reads "13% faster", while 105 counts as steady.
    if (change > 0.12)
        return QStringLiteral("Typing ") + number(percent) + QStringLiteral("% faster than your usual");
    if (change < -0.12)
        return QStringLiteral("Typing ") + number(percent) + QStringLiteral("% slower than your usual · easing off");
    return QStringLiteral("Typing at your steady pace");
}

QString StatFraming::switches(qint64 appSwitches)
{
    const QString n = number(appSwitches);
    // Each limit takes over where the previous one ended: 40, 120 and 250 open the next wording.
    if (appSwitches <= 39)
        return n + QStringLiteral(" app switches · deep and undistracted");
    if (appSwitches <= 119)
        return n + QStringLiteral(" app switches · an even rhythm");
    if (appSwitches <= 249)
        return n + QStringLiteral(" app switches · a busy, mixed day");
    return n + QStringLiteral(" app switches · a fragmented day");
}

QString StatFraming::active(const ActivitySummary& activity, double averageActiveSeconds)
{
    const double activeSeconds = finiteOrZero(activity.activeSeconds);
    const double usual = finiteOrZero(averageActiveSeconds);
    if (activeSeconds <= 60)
        return QStringLiteral("Just getting started");
    const QString head = QStringLiteral("Active ") + duration(activeSeconds);
    // Averages of ten minutes or less are not compared, which also keeps the divisor away from
    // zero. With a usual 7200 seconds, 9000 active ones are a change of 0.25 and read "Active 2h
    // 30m · more than usual".
    if (usual > 600) {
        const double change = (activeSeconds - usual) / usual;
        if (change > 0.15)
            return head + QStringLiteral(" · more than usual");
        if (change < -0.15)
            return head + QStringLiteral(" · a lighter day");
    }
    // Reached without a usable average or within 15 percent of it; the time the machine was on
    // then serves as the comparison.
    return head + QStringLiteral(" of ") + duration(activity.machineOnSeconds) + QStringLiteral(" on");
}

QString StatFraming::battery(const BatteryInfo& battery)
{
    const QString percent = number(battery.percentage) + QLatin1Char('%');
    // A count below one is treated as missing, so no text promises "0m". The remaining lambda
    // dereferences the optional and may be called only when this flag is true.
    const bool hasMinutes = battery.minutesRemaining && *battery.minutesRemaining >= 1;
    // Minutes times 60 in floating point: a corrupt huge count cannot
    // overflow, and duration() saturates it.
    const auto remaining = [&battery] { return duration(double(*battery.minutesRemaining) * 60.0); };

    if (!battery.isPresent)
        return QStringLiteral("Plugged in");
    // Charging is tested before plugged in, because a battery reporting both would otherwise lose
    // the charging text and its time to full.
    if (battery.isCharging) {
        if (hasMinutes)
            return QStringLiteral("Charging · ") + percent + QStringLiteral(", full in ") + remaining();
        return QStringLiteral("Charging · ") + percent;
    }
    if (battery.isPluggedIn)
        return QStringLiteral("Plugged in · ") + percent;
    if (hasMinutes)
        return percent + QStringLiteral(" · about ") + remaining() + QStringLiteral(" left");
    return percent + QStringLiteral(" battery");
}

QString StatFraming::cpu(const SystemLoad& load)
{
    // The wording is chosen from the rounded figure so that the two agree: a load of 0.196 shows
    // 20% and counts as steady, not cool.
    const qint64 percent = rounded(finiteOrZero(load.cpuUsage) * 100);
    // The width of 2 puts a space before a single digit, so 7 and 42 take the same number of
    // characters.
    const QString head = QString::asprintf("%2lld%% CPU", static_cast<long long>(percent));
    if (percent >= 0 && percent < 20)
        return head + QStringLiteral(" · cool");
    if (percent >= 20 && percent < 60)
        return head + QStringLiteral(" · steady");
    return head + QStringLiteral(" · busy");
}

QString StatFraming::memory(const SystemLoad& load)
{
    return number(rounded(finiteOrZero(load.memoryPressure) * 100)) + QStringLiteral("% memory in use");
}

QString StatFraming::disk(const DiskInfo& disk)
{
    // Without a positive total there is nothing to compare free space with, so a dash stands in
    // for the sentence.
    if (disk.totalBytes < 1)
        return QStringLiteral("–");
    return ByteCountFormatter::fileStyle(disk.freeBytes) + QStringLiteral(" free of ")
        + ByteCountFormatter::fileStyle(disk.totalBytes);
}

QString StatFraming::uptime(double secondsSinceBoot)
{
    const qint64 s = truncated(finiteOrZero(secondsSinceBoot));
    // From one day up the hours are always written, even when zero: 86,400 seconds read "1d 0h"
    // and 100,000 read "1d 3h". Shorter times are left to duration.
    if (s >= 86400)
        return QStringLiteral("Awake for ") + number(s / 86400) + QStringLiteral("d ") + number((s % 86400) / 3600)
            + QLatin1Char('h');
    return QStringLiteral("Awake for ") + duration(secondsSinceBoot);
}

QString StatFraming::weather(const std::optional<WeatherInfo>& weather, const FramingSettings& settings)
{
    if (!weather)
        return QStringLiteral("Weather will appear with location");
    const double celsius = finiteOrZero(weather->temperatureC);
    const bool metric = settings.units == UnitSystem::metric;
    // Converting before rounding avoids a doubled error: 21.5 °C is 70.7 °F and shows 71, whereas
    // rounding to 22 first would give 72.
    const qint64 temperature = rounded(metric ? celsius : celsius * 9 / 5 + 32);
    // An empty name counts as none, so the line never reads "in  ·".
    const bool hasPlace = weather->locationName && !weather->locationName->isEmpty();
    const QString place = hasPlace ? QStringLiteral(" in ") + *weather->locationName : QString();
    const QString condition = WeatherDescription::describe(weather->code, weather->isDay).text.toLower();
    return number(temperature) + (metric ? QStringLiteral("°C") : QStringLiteral("°F")) + place
        + InlineSeparator::text() + condition;
}

QString StatFraming::nextMeeting(const CalendarSummary& calendar, const FramingSettings& settings)
{
    // Without a next event, today's count tells an empty calendar from a day whose meetings are
    // over.
    if (!calendar.nextEventStart) {
        if (calendar.eventsToday < 1)
            return QStringLiteral("Nothing on your calendar");
        return QStringLiteral("No more meetings today");
    }
    const QString at = clockTime(*calendar.nextEventStart, settings);
    if (calendar.minutesUntilNext) {
        const qint64 minutes = *calendar.minutesUntilNext;
        // Zero and negative minutes both count as starting now, so no negative wait is shown.
        if (minutes < 1)
            return QStringLiteral("A meeting is starting now");
        // Within the hour the wait is shown and the title left out; a longer or unknown wait falls
        // through to the title.
        if (minutes <= 59)
            return QStringLiteral("Next up in ") + number(minutes) + QStringLiteral("m, at ") + at;
    }
    // An empty title counts as none rather than reading "Next:  at".
    if (calendar.nextEventTitle && !calendar.nextEventTitle->isEmpty())
        return QStringLiteral("Next: ") + *calendar.nextEventTitle + QStringLiteral(" at ") + at;
    return QStringLiteral("Next meeting at ") + at;
}

QString StatFraming::desktopHeadline(const DesktopSummary& desktop)
{
    const qint64 screenshots = desktop.counts.value(DesktopCategory::screenshots, 0);
    const qint64 items = desktop.totalItems;
    // Tested before any count is used, so a Desktop that could not be read is not praised as
    // clear.
    if (!desktop.available)
        return QStringLiteral("Desktop tidiness needs file access");
    // Many screenshots win over a crowded Desktop: 25 screenshots among 60 items give the
    // screenshot line. The milder limit of 8 comes after the crowded and empty cases.
    if (screenshots >= 20) {
        QString text = number(screenshots) + QStringLiteral(" screenshots on your Desktop");
        // Without a positive size the parentheses are left out, as fileStyle would write "Zero
        // KB".
        if (desktop.screenshotBytes >= 1)
            text += QStringLiteral(" (") + ByteCountFormatter::fileStyle(desktop.screenshotBytes) + QLatin1Char(')');
        return text + QStringLiteral(" · maybe time to clear a few");
    }
    if (items >= 40)
        return number(items) + QStringLiteral(" items on your Desktop · it's getting crowded");
    if (items == 0)
        return QStringLiteral("A clear Desktop · nicely done");
    if (screenshots >= 8)
        return number(screenshots) + QStringLiteral(" screenshots collecting on your Desktop");
    return number(items) + QStringLiteral(" items on your Desktop · tidy enough");
}

QString StatFraming::noun(qint64 value, const QString& singular, const QString& plural)
{
    // Exactly 1 takes the singular; 0 and negative values take the plural.
    return value == 1 ? singular : plural;
}
