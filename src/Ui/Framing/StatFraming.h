#pragma once

#include "Models/ActivitySummary.h"
#include "Models/AppUsage.h"
#include "Models/BatteryInfo.h"
#include "Models/CalendarSummary.h"
#include "Models/DesktopSummary.h"
#include "Models/DiskInfo.h"
#include "Models/SystemLoad.h"
#include "Models/WeatherInfo.h"
#include "Ui/Framing/FramingSettings.h"

#include <QDateTime>
#include <QString>
#include <optional>

// The short texts the widgets show: durations, counts and money, distances,
// the clock-face greeting, a clock time and the one-line headlines under the
// desktop widgets. Pure functions with no state; the ones whose text depends
// on the preferences take them as a trailing FramingSettings, read afresh at
// every call unless the caller passes its own.
//
// Numbers joined into a text are plain ASCII digits without grouping unless a
// function says otherwise. "Round" means to the nearest whole number with
// halves away from zero, "truncate" means toward zero.
//
// Floating-point input that is not a finite number (NaN, infinities) reads as
// 0. Whole numbers taken from floating-point values saturate at the ends of
// the 64-bit range, so huge inputs give huge figures, never undefined results.
class StatFraming
{
public:
    StatFraming() = delete;

    // Truncated seconds: "59s" below a minute, "2m" below an hour, then "2h"
    // or "2h 5m".
    static QString duration(double seconds);
    // "45m" up to 59 minutes, then "1h" or "1h 35m".
    static QString shortDuration(qint64 minutes);

    // Revenue given in the currency's minor units (cents for the dollar, whole
    // yen, thousandths of a dinar), upper-cased code, in the number locale. From 100,000 up
    // the compact form behind the currency symbol ("$1.2M", "€250K").
    static QString money(qint64 amountMinorUnits, const QString& currencyCode, const FramingSettings& settings);
    // The compact form ("150K", "2.5M") where there is one, otherwise the
    // grouped whole number in the number locale ("12,345").
    static QString count(qint64 value, const FramingSettings& settings);
    // The noun after a count: the singular for exactly one ("1 payment"), the
    // plural for every other figure ("0 payments", "2 payments").
    static QString noun(qint64 value, const QString& singular, const QString& plural);

    // Pointer travel with no space before the unit: "850m", "1.2km"; "3ft",
    // "1.5mi" in imperial units.
    static QString distance(double metres, const FramingSettings& settings);
    // A rounded figure grouped for the system locale: "12,345 km" or "7,671 mi".
    static QString kilometers(double km, const FramingSettings& settings);

    // By the local hour: "Good morning" 5-11, "Good afternoon" 12-16,
    // "Good evening" 17-21, "Still up" otherwise.
    static QString greeting(const QDateTime& date);
    // Local time on the 12-hour clock with "am"/"pm" ("9:05 am"), whatever
    // the 24-hour preference; digits follow the system locale. An invalid
    // date reads "–".
    static QString clockTime(const QDateTime& date, const FramingSettings& settings);

    static QString topAppHeadline(const std::optional<AppUsage>& app);
    static QString typing(double keystrokesPerMinute, double average);
    static QString switches(qint64 appSwitches);
    static QString active(const ActivitySummary& activity, double averageActiveSeconds);
    static QString battery(const BatteryInfo& battery);
    static QString cpu(const SystemLoad& load);
    static QString memory(const SystemLoad& load);
    static QString disk(const DiskInfo& disk);
    static QString uptime(double secondsSinceBoot);
    static QString weather(const std::optional<WeatherInfo>& weather, const FramingSettings& settings);
    static QString nextMeeting(const CalendarSummary& calendar, const FramingSettings& settings);
    static QString desktopHeadline(const DesktopSummary& desktop);

private:
    // Magnitudes from 100,000 up as "150K", "2.5M", "3B"; none below that,
    // nor where no unit keeps the figure under 999.5.
    static std::optional<QString> compact(double value);
};
