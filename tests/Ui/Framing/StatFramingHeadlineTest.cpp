/*
 * Pins the one-line sentences built from usage, typing, system, weather, calendar and desktop
 * data. Most tests are tables whose rows sit on and just beside a threshold, so changing a
 * comparison from exclusive to inclusive breaks a row. Where several rules could match the same
 * input, rows satisfy more than one of them to fix their order. Small lambdas fill the input
 * structs with just the fields that matter to the sentence. Missing, empty and non-finite values
 * are fed in as well, because each has its own fallback text.
 */
#include "FramingTestHelpers.h"
#include "Ui/Framing/StatFraming.h"

#include <gtest/gtest.h>

#include <limits>

// The app is named only above 60 seconds; no app, exactly 60 and NaN share the opening text. At 61
// the duration is cut to whole minutes and reads 1m.
TEST(StatFramingHeadline, TopApp)
{
    EXPECT_EQ(StatFraming::topAppHeadline(std::nullopt), QStringLiteral("Your day is just beginning"));
    AppUsage app {QStringLiteral("org.mozilla.firefox"), QStringLiteral("Firefox"), 60, std::nullopt};
    EXPECT_EQ(StatFraming::topAppHeadline(app), QStringLiteral("Your day is just beginning"));
    // NaN fails the comparison with the threshold as well, so it must not reach the sentence that
    // names the app.
    app.seconds = kNaN;
    EXPECT_EQ(StatFraming::topAppHeadline(app), QStringLiteral("Your day is just beginning"));
    app.seconds = 61;
    EXPECT_EQ(StatFraming::topAppHeadline(app), QStringLiteral("You've lived in Firefox today · 1m"));
    app.seconds = 7500;
    EXPECT_EQ(StatFraming::topAppHeadline(app), QStringLiteral("You've lived in Firefox today · 2h 5m"));
}

// A pace up to 5 or a non-finite one means resting, which is decided before the average is looked
// at. An average up to 5 or a non-finite one is too little to compare with, so the plain figure
// appears, rounded: 30.5 reads 31. Otherwise the relative difference decides: 60 against 50 is
// 1.2, thus 20% faster.
TEST(StatFramingHeadline, TypingAgainstTheUsualPace)
{
    // The percentage is cut, not rounded: 5.01 against 50 is 89.98% slower and reads 89. The 1e300
    // row exceeds 64 bits and clamps to the maximum instead of overflowing.
    const struct {
        double kpm;
        double average;
        const char* expected;
    } cases[] = {
        {0, 50, "Hands resting"},
        {5, 50, "Hands resting"},
        {30, 5, "Typing 30 a minute"},
        {30.5, 0, "Typing 31 a minute"},
        {60, 50, "Typing 20% faster than your usual"},
        // Exactly 12 % either way is still the steady pace.
        {56, 50, "Typing at your steady pace"},
        {44, 50, "Typing at your steady pace"},
        {56.5, 50, "Typing 13% faster than your usual"},
        {43.5, 50, "Typing 13% slower than your usual · easing off"},
        {5.01, 50, "Typing 89% slower than your usual · easing off"},
        // 0.29 * 100 is just below 29 in binary; the figure must still read 29.
        {129, 100, "Typing 29% faster than your usual"},
        {kNaN, 50, "Hands resting"},
        {kInf, 50, "Hands resting"},
        {60, kNaN, "Typing 60 a minute"},
        {60, kInf, "Typing 60 a minute"},
        {1e300, 10, "Typing 9223372036854775807% faster than your usual"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatFraming::typing(c.kpm, c.average), QString::fromUtf8(c.expected)) << c.kpm << " vs " << c.average;
}

// Lower bounds are inclusive: 40, 120 and 250 already belong to the next band. The number itself
// is printed without digit grouping, as 10000 shows.
TEST(StatFramingHeadline, SwitchBands)
{
    const struct {
        qint64 switches;
        const char* expected;
    } cases[] = {
        {0, "0 app switches · deep and undistracted"},
        {39, "39 app switches · deep and undistracted"},
        {40, "40 app switches · an even rhythm"},
        {119, "119 app switches · an even rhythm"},
        {120, "120 app switches · a busy, mixed day"},
        {249, "249 app switches · a busy, mixed day"},
        {250, "250 app switches · a fragmented day"},
        {10000, "10000 app switches · a fragmented day"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatFraming::switches(c.switches), QString::fromUtf8(c.expected)) << c.switches;
}

// Up to 60 active seconds, or NaN, is just a start. The comparison needs a finite average above
// 600 s and a difference of more than 15%: 11600 against 10000 is 1.16 and counts as more, 11500
// is 1.15 and does not.
TEST(StatFramingHeadline, ActiveTimeAgainstTheUsualDay)
{
    // Sets just the two durations the sentence uses; the other fields keep their defaults.
    const auto activity = [](double active, double machineOn) {
        ActivitySummary summary;
        summary.activeSeconds = active;
        summary.machineOnSeconds = machineOn;
        return summary;
    };
    // The row with 60000 against 600 is a hundred times the average and still gets the plain form,
    // which proves that the average is checked before the ratio. An infinite machine time prints
    // as 0s.
    const struct {
        double active;
        double machineOn;
        double average;
        const char* expected;
    } cases[] = {
        {60, 18000, 10000, "Just getting started"},
        {kNaN, 18000, 10000, "Just getting started"},
        {61, 18000, 0, "Active 1m of 5h on"},
        // An average of exactly 600 s is too little to compare with.
        {11400, 18000, 600, "Active 3h 10m of 5h on"},
        {60000, 18000, 600, "Active 16h 40m of 5h on"},
        {11400, 18000, 10000, "Active 3h 10m of 5h on"},
        // Exactly 15 % either way stays with the plain form.
        {11500, 18000, 10000, "Active 3h 11m of 5h on"},
        {8500, 18000, 10000, "Active 2h 21m of 5h on"},
        {11600, 18000, 10000, "Active 3h 13m · more than usual"},
        {8400, 18000, 10000, "Active 2h 20m · a lighter day"},
        {11400, 18000, kNaN, "Active 3h 10m of 5h on"},
        {11400, kInf, kInf, "Active 3h 10m of 0s on"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StatFraming::active(activity(c.active, c.machineOn), c.average), QString::fromUtf8(c.expected))
            << c.active << " vs " << c.average;
    }
}

// Presence is tested first, then charging, then plugged in, and what is left runs on battery. The
// first row has a charging battery that is not present and still reads Plugged in.
TEST(StatFramingHeadline, BatteryFirstMatchingRuleWins)
{
    // Takes the flags in the order in which the rules are tried, so a row reads like the decision
    // it exercises.
    const auto info = [](bool present, bool charging, bool pluggedIn, std::optional<qint64> minutes, qint64 percent) {
        BatteryInfo battery;
        battery.isPresent = present;
        battery.isCharging = charging;
        battery.isPluggedIn = pluggedIn;
        battery.minutesRemaining = minutes;
        battery.percentage = percent;
        return battery;
    };
    // Remaining minutes count only when above zero; 0, -3 and no value all drop the time. The full
    // and plugged-in row ignores its 30 minutes. In the last row the minutes are converted to
    // seconds first and clamp there, so the text equals that of the largest number of seconds
    // instead of the far larger hour count the minutes would give.
    const struct {
        BatteryInfo battery;
        const char* expected;
    } cases[] = {
        {info(false, true, true, 30, 80), "Plugged in"},
        {info(false, false, false, std::nullopt, 0), "Plugged in"},
        {info(true, true, true, 45, 80), "Charging · 80%, full in 45m"},
        {info(true, true, true, 1, 99), "Charging · 99%, full in 1m"},
        {info(true, true, true, 0, 80), "Charging · 80%"},
        {info(true, true, true, std::nullopt, 80), "Charging · 80%"},
        {info(true, false, true, 30, 100), "Plugged in · 100%"},
        {info(true, false, false, 125, 55), "55% · about 2h 5m left"},
        {info(true, false, false, 0, 55), "55% battery"},
        {info(true, false, false, -3, 55), "55% battery"},
        {info(true, false, false, std::nullopt, 55), "55% battery"},
        {info(true, false, false, std::numeric_limits<qint64>::max(), 55), "55% · about 2562047788015215h 30m left"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatFraming::battery(c.battery), QString::fromUtf8(c.expected));
}

// The figure is padded to two places with a space, which keeps one-digit loads as wide as
// two-digit ones. The band follows the rounded percentage, not the raw load: 0.196 rounds to 20
// and is already steady, while 0.194 rounds to 19 and stays cool.
TEST(StatFramingHeadline, CpuBandsWithTwoPlaceFigure)
{
    // -0.01 rounds to -1, which lies in neither bounded band and so takes the last text. NaN is
    // treated as zero load.
    const struct {
        double usage;
        const char* expected;
    } cases[] = {
        {0, " 0% CPU · cool"},
        {0.05, " 5% CPU · cool"},
        {0.094, " 9% CPU · cool"},
        {0.095, "10% CPU · cool"},
        {0.194, "19% CPU · cool"},
        {0.196, "20% CPU · steady"},
        {0.59, "59% CPU · steady"},
        {0.6, "60% CPU · busy"},
        {1.0, "100% CPU · busy"},
        {-0.01, "-1% CPU · busy"},
        {kNaN, " 0% CPU · cool"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatFraming::cpu(SystemLoad {c.usage, 0, 0, 0}), QString::fromUtf8(c.expected)) << c.usage;
}

// The load is the fourth field here, whereas the CPU text reads the first. 0.754 is 75.4 and
// rounds down, 0.755 rounds up to 76, and infinity counts as 0.
TEST(StatFramingHeadline, MemoryPressureRounded)
{
    EXPECT_EQ(StatFraming::memory(SystemLoad {0, 0, 0, 0.754}), QStringLiteral("75% memory in use"));
    EXPECT_EQ(StatFraming::memory(SystemLoad {0, 0, 0, 0.755}), QStringLiteral("76% memory in use"));
    EXPECT_EQ(StatFraming::memory(SystemLoad {0, 0, 0, 1}), QStringLiteral("100% memory in use"));
    EXPECT_EQ(StatFraming::memory(SystemLoad {0, 0, 0, kInf}), QStringLiteral("0% memory in use"));
}

// The free bytes come first, the total second. A total of zero or less gives a dash whatever the
// free figure says; a total of 1 with nothing free is still a valid disk.
TEST(StatFramingHeadline, DiskInFileStyleBytes)
{
    EXPECT_EQ(StatFraming::disk(DiskInfo {0, 0}), QStringLiteral("–"));
    EXPECT_EQ(StatFraming::disk(DiskInfo {100, -5}), QStringLiteral("–"));
    EXPECT_EQ(StatFraming::disk(DiskInfo {0, 1}), QStringLiteral("Zero KB free of 1 byte"));
    EXPECT_EQ(StatFraming::disk(DiskInfo {245300000000, 494400000000}), QStringLiteral("245.3 GB free of 494.4 GB"));
}

// Temperatures round to whole degrees with halves away from zero: 2.5 reads 3 and -0.5 reads -1.
// For imperial units the conversion comes before the rounding, so 17.8 becomes 64.04 and reads 64.
TEST(StatFramingHeadline, WeatherLine)
{
    const auto info = [](double celsius, qint64 code, bool isDay, std::optional<QString> place) {
        WeatherInfo weather;
        weather.temperatureC = celsius;
        weather.code = code;
        weather.isDay = isDay;
        weather.locationName = place;
        return weather;
    };
    const QString lisbon = QStringLiteral("Lisbon");
    // NaN is replaced by 0 °C before the conversion, which is why the imperial text says 32°F and
    // not 0°F. A code without a description, 42 here, shows a dash, and an empty place name is
    // left out just like a missing one.
    const struct {
        std::optional<WeatherInfo> weather;
        UnitSystem units;
        const char* expected;
    } cases[] = {
        {std::nullopt, UnitSystem::metric, "Weather will appear with location"},
        {info(18.2, 3, true, lisbon), UnitSystem::metric, "18°C in Lisbon · overcast"},
        {info(17.8, 85, true, std::nullopt), UnitSystem::imperial, "64°F · snow showers"},
        {info(2.5, 0, false, lisbon), UnitSystem::metric, "3°C in Lisbon · clear"},
        {info(-0.5, 61, true, std::nullopt), UnitSystem::metric, "-1°C · rain"},
        {info(-40, 2, true, std::nullopt), UnitSystem::imperial, "-40°F · partly cloudy"},
        {info(20, 42, true, std::nullopt), UnitSystem::metric, "20°C · –"},
        {info(kNaN, 3, true, std::nullopt), UnitSystem::imperial, "32°F · overcast"},
        {info(20, 3, true, QString()), UnitSystem::metric, "20°C · overcast"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatFraming::weather(c.weather, usSettings(c.units)), QString::fromUtf8(c.expected));
}

// The start time decides first. Without one, the number of events today chooses between an empty
// calendar and no more meetings, and a title or minutes left in the summary are ignored.
TEST(StatFramingHeadline, NextMeeting)
{
    const QDateTime start(QDate(2024, 1, 15), QTime(15, 30));
    // The start is the same 3:30 pm in all rows that have one, and the minutes are passed
    // separately, so the texts do not depend on the current time.
    const auto calendar
        = [&start](bool hasStart, std::optional<QString> title, qint64 eventsToday, std::optional<qint64> minutes) {
              CalendarSummary summary;
              if (hasStart)
                  summary.nextEventStart = start;
              summary.nextEventTitle = title;
              summary.eventsToday = eventsToday;
              summary.minutesUntilNext = minutes;
              return summary;
          };
    const QString standup = QStringLiteral("Standup");
    // Zero or negative minutes mean the meeting is starting, 1 to 59 give a countdown, and 60 or
    // an unknown number falls back to the clock time. Only that last form names the meeting, and
    // an empty title counts as none.
    const struct {
        CalendarSummary calendar;
        const char* expected;
    } cases[] = {
        {calendar(false, std::nullopt, 0, std::nullopt), "Nothing on your calendar"},
        {calendar(false, standup, 3, 10), "No more meetings today"},
        {calendar(true, standup, 1, 0), "A meeting is starting now"},
        {calendar(true, standup, 1, -5), "A meeting is starting now"},
        {calendar(true, standup, 1, 1), "Next up in 1m, at 3:30 pm"},
        {calendar(true, standup, 1, 59), "Next up in 59m, at 3:30 pm"},
        {calendar(true, standup, 1, 60), "Next: Standup at 3:30 pm"},
        {calendar(true, standup, 1, std::nullopt), "Next: Standup at 3:30 pm"},
        {calendar(true, std::nullopt, 1, 60), "Next meeting at 3:30 pm"},
        {calendar(true, QString(), 1, std::nullopt), "Next meeting at 3:30 pm"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatFraming::nextMeeting(c.calendar, usSettings()), QString::fromUtf8(c.expected));
}

// The rules run in this order: no access, 20 or more screenshots, 40 or more items, no items, 8 or
// more screenshots, otherwise tidy. The row with 40 items and 19 screenshots would also match the
// screenshot rule at 8, but crowding is tested earlier.
TEST(StatFramingHeadline, DesktopTidinessFirstMatchingRuleWins)
{
    const auto desktop = [](bool available, qint64 items, std::optional<qint64> screenshots, qint64 bytes) {
        DesktopSummary summary;
        summary.available = available;
        summary.totalItems = items;
        // Without a value the category is absent from the map, which has to read as zero
        // screenshots.
        if (screenshots)
            summary.counts.insert(DesktopCategory::screenshots, *screenshots);
        // A fixed count in another category shows that just the screenshots entry and the total
        // matter; with a total of 0 the Desktop still reads as clear.
        summary.counts.insert(DesktopCategory::documents, 3);
        summary.screenshotBytes = bytes;
        return summary;
    };
    // The size in parentheses appears from 1 byte up and is dropped at 0.
    const struct {
        DesktopSummary summary;
        const char* expected;
    } cases[] = {
        {desktop(false, 50, 25, 1000), "Desktop tidiness needs file access"},
        {desktop(true, 50, 25, 123400000), "25 screenshots on your Desktop (123.4 MB) · maybe time to clear a few"},
        {desktop(true, 20, 20, 0), "20 screenshots on your Desktop · maybe time to clear a few"},
        {desktop(true, 20, 20, 1), "20 screenshots on your Desktop (1 byte) · maybe time to clear a few"},
        {desktop(true, 40, 19, 0), "40 items on your Desktop · it's getting crowded"},
        {desktop(true, 0, std::nullopt, 0), "A clear Desktop · nicely done"},
        {desktop(true, 10, 8, 0), "8 screenshots collecting on your Desktop"},
        {desktop(true, 10, 7, 0), "10 items on your Desktop · tidy enough"},
        {desktop(true, 5, std::nullopt, 0), "5 items on your Desktop · tidy enough"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatFraming::desktopHeadline(c.summary), QString::fromUtf8(c.expected));
}
