/*
 * Pins the functions that turn sampled data into the short lines, chips and fractions shown in
 * widgets. The current moment is passed in as an argument where one is needed, so results do not
 * hang on the running clock. Rules with many edges are kept as tables: a case struct, an empty
 * parameterised fixture, one TEST_P body and a list of rows, where a new row is a new test. Texts
 * are compared whole, so separators, plural forms and units are part of what is checked.
 */
#include "Features/System/AppWidgetTexts.h"
#include "Features/System/CountdownTexts.h"
#include "Features/System/MachineTexts.h"
#include "Features/System/OutdoorTexts.h"
#include "Ui/ProgressMath.h"

#include <QTimeZone>
#include <gtest/gtest.h>
#include <limits>

namespace {

// A middle dot with a space on each side. The air quality test builds its expected text with it,
// while other rows write the dot out.
const QString kDot = QStringLiteral(" \u00B7 ");

// The result is in the time zone of the machine that runs the tests. Rows therefore compare
// moments made the same way, and their distance holds unless the clocks change in between. Tests
// about clock changes use the named zone of Progress instead.
QDateTime local(int year, int month, int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

// Each call makes a fresh id, so two events with the same title and date are still distinct.
CountdownEvent event(
    const QString& title, const QDateTime& date, CountdownRecurrence recurrence = CountdownRecurrence::none)
{
    return CountdownEvent {QUuid::createUuid(), title, date, recurrence};
}

// Default settings, which the cursor tests show to mean metres and kilometres.
FramingSettings metric()
{
    return FramingSettings {};
}

// --- Countdowns ------------------------------------------------------------

struct CountdownCase {
    // Becomes the last part of the test's name, so it must be unique within the table and use just
    // letters, digits and underscores.
    const char* name;
    QDateTime date;
    CountdownRecurrence recurrence;
    QDateTime now;
    QString expected;
};

class CountdownTextTable : public testing::TestWithParam<CountdownCase>
{
};

TEST_P(CountdownTextTable, ReadsAsTheRulesSay)
{
    const CountdownCase& c = GetParam();
    EXPECT_EQ(CountdownTexts::countdownText(event(QStringLiteral("T"), c.date, c.recurrence), c.now), c.expected);
}

// Shared target of the one-time rows, which then differ in their present moment. 12:40 is 2 h 20
// min before it and reads "in 2h", because hours are cut and not rounded.
const QDateTime kThreePm = local(2026, 6, 10, 15, 0);

// The order of the checks shows in the rows. Calendar days come before hours: 23:55 to 00:05 is
// ten minutes, yet reads "tomorrow". "Now" comes before rounding: 59 seconds ahead would round to
// one minute. Minutes round to the nearest: 29 min 40 s gives 30, and 29 min 20 s gives 29. The
// weekly event that began on 3 June falls on the 10th and then the 17th, so it reads "today!" at
// noon on the 10th and "6 days" on the 11th.
INSTANTIATE_TEST_SUITE_P(Countdowns, CountdownTextTable,
    testing::Values(
        // A one-time event at 15:00 through its day.
        CountdownCase {"hoursAreCut", kThreePm, CountdownRecurrence::none, local(2026, 6, 10, 12, 40), "T · in 2h"},
        CountdownCase {"oneHourAhead", kThreePm, CountdownRecurrence::none, local(2026, 6, 10, 14, 0), "T · in 1h"},
        CountdownCase {"minutes", kThreePm, CountdownRecurrence::none, local(2026, 6, 10, 14, 40), "T · in 20m"},
        CountdownCase {"atTheTime", kThreePm, CountdownRecurrence::none, kThreePm, "T · now"},
        CountdownCase {"justPast", kThreePm, CountdownRecurrence::none, local(2026, 6, 10, 15, 0, 59), "T · now"},
        CountdownCase {"justAhead", kThreePm, CountdownRecurrence::none, local(2026, 6, 10, 14, 59, 1), "T · now"},
        CountdownCase {"aMinuteAhead", kThreePm, CountdownRecurrence::none, local(2026, 6, 10, 14, 59), "T · in 1m"},
        CountdownCase {"fiveMinutesPast", kThreePm, CountdownRecurrence::none, local(2026, 6, 10, 15, 5), "T · done"},
        CountdownCase {"nextDay", kThreePm, CountdownRecurrence::none, local(2026, 6, 11, 14, 59), "T · done"},
        // Minutes to the nearest whole minute.
        CountdownCase {"roundsUp", kThreePm, CountdownRecurrence::none, local(2026, 6, 10, 14, 30, 20), "T · in 30m"},
        CountdownCase {"roundsDown", kThreePm, CountdownRecurrence::none, local(2026, 6, 10, 14, 30, 40), "T · in 29m"},
        // Whole days between the starts of the days, however near.
        CountdownCase {"tomorrowNearMidnight", local(2026, 6, 11, 0, 5), CountdownRecurrence::none,
            local(2026, 6, 10, 23, 55), "T · tomorrow"},
        CountdownCase {
            "days", local(2026, 6, 13, 9, 0), CountdownRecurrence::none, local(2026, 6, 10, 23, 55), "T · 3 days"},
        // A repeating event stays "today!" once passed, then moves on.
        CountdownCase {"weeklyPassedToday", local(2026, 6, 3, 9, 0), CountdownRecurrence::weekly,
            local(2026, 6, 10, 12, 0), "T · today!"},
        CountdownCase {"weeklyNextDay", local(2026, 6, 3, 9, 0), CountdownRecurrence::weekly, local(2026, 6, 11, 8, 0),
            "T · 6 days"},
        CountdownCase {"yearlyAhead", local(2020, 6, 12, 9, 0), CountdownRecurrence::yearly, local(2026, 6, 10, 8, 0),
            "T · 2 days"},
        // Without a date there is nothing to count towards.
        CountdownCase {"invalidDate", QDateTime(), CountdownRecurrence::none, kThreePm, "T · done"}),
    [](const testing::TestParamInfo<CountdownCase>& tested) { return std::string(tested.param.name); });

TEST(Countdowns, OneTimeEventLeavesADayAfterItsTime)
{
    const QList<CountdownEvent> events {event(QStringLiteral("T"), kThreePm)};
    // One minute short of 24 hours after its time the event is still listed, and by then its text
    // reads "done". At exactly 24 hours it goes.
    EXPECT_EQ(CountdownTexts::shownCountdowns(events, local(2026, 6, 11, 14, 59)).size(), 1);
    EXPECT_TRUE(CountdownTexts::shownCountdowns(events, local(2026, 6, 11, 15, 0)).isEmpty());
}

TEST(Countdowns, SixEarliestChipsInDateOrderEqualDatesKeepStoredOrder)
{
    const QDateTime now = local(2026, 6, 10, 8, 0);
    QList<CountdownEvent> events;
    // Deliberately out of date order, so the sorted result cannot come from the order of storage.
    for (int day : {20, 14, 12, 30, 11, 16, 25})
        events.append(event(QStringLiteral("D%1").arg(day), local(2026, 6, day, 9, 0)));
    // Same moment as D11 but stored later, so it has to follow D11. That needs a sort which keeps
    // equal elements in their order.
    events.append(event(QStringLiteral("Same"), local(2026, 6, 11, 9, 0)));
    events.append(event(QStringLiteral("Gone"), local(2026, 6, 1, 9, 0)));

    const QList<ChipGrid::Item> chips = CountdownTexts::countdownChips(events, now);
    // Nine events go in. "Gone" is nine days past and drops out, which leaves eight; the limit of
    // six then removes the latest two, D25 and D30.
    ASSERT_EQ(chips.size(), 6);
    QStringList texts;
    for (const ChipGrid::Item& chip : chips) {
        EXPECT_EQ(chip.icon, "calendar.badge.clock");
        texts.append(chip.text);
    }
    EXPECT_EQ(texts,
        QStringList(
            {"D11 · tomorrow", "Same · tomorrow", "D12 · 2 days", "D14 · 4 days", "D16 · 6 days", "D20 · 10 days"}));
}

// --- Reminders ---------------------------------------------------------------

TEST(Reminders, Headline)
{
    // Varies the two counts alone and leaves the rest of the summary at its defaults.
    const auto headline = [](qint64 due, qint64 overdue) {
        RemindersSummary summary;
        summary.dueToday = due;
        summary.overdue = overdue;
        return CountdownTexts::remindersHeadline(summary);
    };
    // The quiet sentence needs both counts at zero. Otherwise a count of zero is left out, so 0
    // due and 2 overdue reads "2 overdue" and does not mention today.
    EXPECT_EQ(headline(0, 0), "Nothing due today · clear runway");
    EXPECT_EQ(headline(3, 1), "3 due today · 1 overdue");
    EXPECT_EQ(headline(0, 2), "2 overdue");
    EXPECT_EQ(headline(4, 0), "4 due today");
}

TEST(Reminders, NoLinesBeforeTheFirstSampleThenHeadlineAndTitles)
{
    RemindersSummary summary;
    // Titles without an update time. They must not produce lines, because the update time is what
    // marks a first sample.
    summary.topTitles = {QStringLiteral("Pay rent"), QStringLiteral("Call mum")};
    EXPECT_TRUE(CountdownTexts::remindersLines(summary).isEmpty());

    summary.updated = local(2026, 6, 10, 9, 0);
    summary.dueToday = 2;
    const QList<CalmLine::Content> lines = CountdownTexts::remindersLines(summary);
    // One headline and one line for each of the two titles. The size is asserted because the lines
    // are then read by index.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].text, "2 due today");
    EXPECT_EQ(lines[0].fallbackSymbol, "checklist");
    EXPECT_EQ(lines[1].text, "Pay rent");
    // Titles carry a plain circle where the headline has a checklist, and leave the optional
    // symbol unset.
    EXPECT_EQ(lines[2].fallbackSymbol, "circle");
    EXPECT_FALSE(lines[2].symbol.has_value());
}

// --- Air quality, devices, weather symbol ----------------------------------------

struct AqiCase {
    qint64 aqi;
    const char* band;
};

class AqiBands : public testing::TestWithParam<AqiCase>
{
};

// Each row is checked twice, as the bare category and inside the full line, for example "AQI 50 ·
// good air". The two functions cannot drift apart unnoticed.
TEST_P(AqiBands, IndexGivesItsCategory)
{
    const AqiCase& c = GetParam();
    EXPECT_EQ(OutdoorTexts::airQualityBand(c.aqi), c.band);
    EXPECT_EQ(OutdoorTexts::airQualityText(AirQualityInfo {c.aqi, {}}),
        QStringLiteral("AQI ") + QString::number(c.aqi) + kDot + c.band);
}

// Rows come in pairs around each limit, the last index of one category and the first of the next:
// 50 and 51, 100 and 101, up to 300 and 301. The highest category has no upper end here, so 999
// still belongs to it.
INSTANTIATE_TEST_SUITE_P(Limits, AqiBands,
    testing::Values(AqiCase {0, "good air"}, AqiCase {50, "good air"}, AqiCase {51, "moderate air"},
        AqiCase {100, "moderate air"}, AqiCase {101, "unhealthy for sensitive groups"},
        AqiCase {150, "unhealthy for sensitive groups"}, AqiCase {151, "unhealthy air"}, AqiCase {200, "unhealthy air"},
        AqiCase {201, "very unhealthy air"}, AqiCase {300, "very unhealthy air"}, AqiCase {301, "hazardous air"},
        AqiCase {999, "hazardous air"}));

TEST(AirQuality, WaitsForLocation)
{
    // A missing reading gives a sentence that says what is awaited, not an empty line.
    const CalmLine::Content line = OutdoorTexts::airQualityLine(std::nullopt);
    EXPECT_EQ(line.text, "Air quality will appear with location");
    EXPECT_EQ(line.fallbackSymbol, "aqi.medium");
}

TEST(Devices, OneChipPerAccessoryInSampledOrder)
{
    // The order given is neither alphabetical nor lowest charge first, so sorting by either would
    // fail the checks. Each icon follows from the accessory's name.
    const QList<ChipGrid::Item> chips = OutdoorTexts::deviceChips(
        {DeviceBattery {QStringLiteral("Magic Mouse"), 80}, DeviceBattery {QStringLiteral("AirPods Pro"), 35}});
    ASSERT_EQ(chips.size(), 2);
    EXPECT_EQ(chips[0].text, "Magic Mouse 80%");
    EXPECT_EQ(chips[0].icon, "magicmouse");
    EXPECT_EQ(chips[1].text, "AirPods Pro 35%");
    EXPECT_EQ(chips[1].icon, "airpodspro");
    EXPECT_TRUE(OutdoorTexts::deviceChips({}).isEmpty());
}

TEST(WeatherSymbol, NoWeatherMeansNoLocationElseTheCodesSymbol)
{
    // Without any weather the symbol points to the missing location. With it, the code and the
    // time of day decide together: the same code 0 gives a sun by day and a moon by night.
    EXPECT_EQ(OutdoorTexts::weatherSymbol(std::nullopt), "location.slash");
    WeatherInfo clear;
    clear.code = 0;
    clear.isDay = true;
    EXPECT_EQ(OutdoorTexts::weatherSymbol(clear), "sun.max.fill");
    clear.isDay = false;
    EXPECT_EQ(OutdoorTexts::weatherSymbol(clear), "moon.stars.fill");
}

// --- Sun ------------------------------------------------------------------------

struct SunCase {
    const char* name;
    std::optional<QDateTime> sunrise;
    std::optional<QDateTime> sunset;
    QDateTime now;
    bool use24;
    // Empty means that no sentence can be made, which is different from the sentence for a sun
    // that is down.
    std::optional<QString> expected;
};

class SunTable : public testing::TestWithParam<SunCase>
{
};

TEST_P(SunTable, Sentence)
{
    // The locale is fixed to United States English, so "6:20 PM" does not depend on the machine's
    // language.
    const SunCase& c = GetParam();
    SolarInfo solar;
    solar.sunrise = c.sunrise;
    solar.sunset = c.sunset;
    EXPECT_EQ(
        OutdoorTexts::sunText(solar, c.now, c.use24, QLocale(QLocale::English, QLocale::UnitedStates)), c.expected);
}

// A moment that has passed is skipped: at 16:50 the 5:00 sunrise no longer counts and the 18:20
// sunset is 1 h 30 min away. Seconds are cut, so 1 h 30 min 30 s reads the same. The sunrise row
// uses the next day's sunrise with the previous evening's sunset, and at 6:00 gives 45 minutes.
// When both have passed, the sun is down for the day.
INSTANTIATE_TEST_SUITE_P(Sun, SunTable,
    testing::Values(SunCase {"sunset12h", local(2026, 6, 10, 5, 0), local(2026, 6, 10, 18, 20),
                        local(2026, 6, 10, 16, 50), false, QString("Sunset in 1h 30m · 6:20 PM")},
        SunCase {"sunset24h", local(2026, 6, 10, 5, 0), local(2026, 6, 10, 18, 20), local(2026, 6, 10, 16, 50), true,
            QString("Sunset in 1h 30m · 18:20")},
        SunCase {"minutesAreCut", std::nullopt, local(2026, 6, 10, 18, 20), local(2026, 6, 10, 16, 49, 30), true,
            QString("Sunset in 1h 30m · 18:20")},
        SunCase {"bothPast", local(2026, 6, 10, 5, 0), local(2026, 6, 10, 18, 20), local(2026, 6, 10, 22, 0), false,
            QString("The sun is down for the day")},
        SunCase {"sunriseAhead", local(2026, 6, 11, 6, 45), local(2026, 6, 10, 18, 20), local(2026, 6, 11, 6, 0), false,
            QString("Sunrise in 45m · 6:45 AM")},
        SunCase {"noSunTimes", std::nullopt, std::nullopt, local(2026, 6, 10, 12, 0), false, std::nullopt}),
    [](const testing::TestParamInfo<SunCase>& tested) { return std::string(tested.param.name); });

TEST(Sun, LineFallsBackWithoutLocation)
{
    // An empty SolarInfo yields no sentence, as the last table row shows. The line has to supply
    // its own text and symbol in that case.
    const CalmLine::Content line = OutdoorTexts::sunLine(SolarInfo {}, local(2026, 6, 10, 12, 0), false);
    EXPECT_EQ(line.text, "Sunset will appear with location");
    EXPECT_EQ(line.fallbackSymbol, "sunset");
}

// --- Desktop, bytes, network ---------------------------------------------------------

struct PluralCase {
    DesktopCategory category;
    const char* one;
    const char* two;
    const char* symbol;
};

class DesktopPlurals : public testing::TestWithParam<PluralCase>
{
};

// A count of two stands for the plural. The symbol depends on the category and not on the count.
TEST_P(DesktopPlurals, OneAndMany)
{
    const PluralCase& c = GetParam();
    EXPECT_EQ(MachineTexts::categoryCount(c.category, 1), c.one);
    EXPECT_EQ(MachineTexts::categoryCount(c.category, 2), c.two);
    EXPECT_EQ(MachineTexts::categorySymbol(c.category), c.symbol);
}

// Both forms are written out in each row because the plural is not always an added "s": one "media
// file" becomes "2 media", and "other file" becomes "other".
INSTANTIATE_TEST_SUITE_P(Categories, DesktopPlurals,
    testing::Values(PluralCase {DesktopCategory::screenshots, "1 screenshot", "2 screenshots", "camera.viewfinder"},
        PluralCase {DesktopCategory::images, "1 image", "2 images", "photo"},
        PluralCase {DesktopCategory::documents, "1 document", "2 documents", "doc.text"},
        PluralCase {DesktopCategory::archives, "1 archive", "2 archives", "archivebox"},
        PluralCase {DesktopCategory::media, "1 media file", "2 media", "play.rectangle"},
        PluralCase {DesktopCategory::folders, "1 folder", "2 folders", "folder"},
        PluralCase {DesktopCategory::other, "1 other file", "2 other", "doc"}));

TEST(DesktopChips, CategoryOrderAndEmptyCategoriesSkipped)
{
    DesktopSummary desktop;
    desktop.available = true;
    // Images are listed first, yet the screenshot chip must lead, so the order comes from the
    // categories and not from this list. Counts of zero and below give no chip, which leaves two
    // of the four.
    desktop.counts = {{DesktopCategory::images, 3}, {DesktopCategory::screenshots, 1}, {DesktopCategory::media, 0},
        {DesktopCategory::other, -2}};
    const QList<ChipGrid::Item> chips = MachineTexts::desktopChips(desktop);
    ASSERT_EQ(chips.size(), 2);
    EXPECT_EQ(chips[0].text, "1 screenshot");
    EXPECT_EQ(chips[0].icon, "camera.viewfinder");
    EXPECT_EQ(chips[1].text, "3 images");
    EXPECT_EQ(chips[1].icon, "photo");
    EXPECT_TRUE(MachineTexts::desktopChips(DesktopSummary {}).isEmpty());
}

struct BytesCase {
    qint64 bytes;
    const char* text;
};

class MemoryStyleBytes : public testing::TestWithParam<BytesCase>
{
};

TEST_P(MemoryStyleBytes, Formats)
{
    EXPECT_EQ(MachineTexts::memoryStyleBytes(GetParam().bytes), GetParam().text);
}

// Units step by 1024 and stop at GB, so 5 TB reads 5120 GB. KB has no decimals and halves go up:
// 512 bytes is 0.5 and reads 1. MB shows one decimal and GB up to two. Exactly zero is spelled
// "Zero", while a single byte rounds to "0 KB". The smallest 64-bit value has no positive
// counterpart in that type, so its size cannot be found by plain negation. The largest is about
// 2^63 bytes, or 2^33 GB.
INSTANTIATE_TEST_SUITE_P(Table, MemoryStyleBytes,
    testing::Values(BytesCase {0, "Zero KB"}, BytesCase {1, "0 KB"}, BytesCase {512, "1 KB"}, BytesCase {1024, "1 KB"},
        BytesCase {1536, "2 KB"}, BytesCase {1023 * 1024, "1023 KB"},
        // 1023.9995 KB rounds to 1024 KB and so reads as the next unit.
        BytesCase {1048575, "1 MB"}, BytesCase {1048576, "1 MB"}, BytesCase {1258291, "1.2 MB"},
        BytesCase {1572864, "1.5 MB"}, BytesCase {1073741824LL * 3 / 2, "1.5 GB"},
        BytesCase {1073741824LL + 10737418, "1.01 GB"}, BytesCase {5LL * 1024 * 1073741824LL, "5120 GB"},
        BytesCase {-1258291, "-1.2 MB"}, BytesCase {std::numeric_limits<qint64>::max(), "8589934592 GB"},
        BytesCase {std::numeric_limits<qint64>::min(), "-8589934592 GB"}));

struct RateCase {
    const char* name;
    std::optional<QString> ssid;
    double rate;
    QString text;
};

class WifiText : public testing::TestWithParam<RateCase>
{
};

TEST_P(WifiText, NameAndRate)
{
    // Just the network name and the download rate are set, since the text is built from these two.
    // A missing name becomes "Network".
    NetworkThroughput network;
    network.ssid = GetParam().ssid;
    network.downloadBytesPerSec = GetParam().rate;
    EXPECT_EQ(MachineTexts::wifiText(network), GetParam().text);
}

// The fraction of a byte is dropped before formatting: 1535.99 becomes 1535, just under 1.5 KB,
// and reads 1 KB, where 1536 would read 2 KB. A rate that is negative, not finite or too large for
// 64 bits shows a dash, because converting such a double to an integer is undefined. 2^63 is the
// first value too large; the double just below it is smaller by 1024 and is still formatted.
INSTANTIATE_TEST_SUITE_P(Rates, WifiText,
    testing::Values(RateCase {"noName", std::nullopt, 1258291.9, "Network · ↓1.2 MB/s"},
        RateCase {"named", QString("Home"), 1258291.0, "Home · ↓1.2 MB/s"},
        RateCase {"idle", QString("Home"), 0.0, "Home · ↓Zero KB/s"},
        RateCase {"fractionDropped", QString("Home"), 1535.99, "Home · ↓1 KB/s"},
        RateCase {"notANumber", QString("Home"), std::numeric_limits<double>::quiet_NaN(), "Home · ↓–"},
        RateCase {"infinite", QString("Home"), std::numeric_limits<double>::infinity(), "Home · ↓–"},
        RateCase {"negative", QString("Home"), -5.0, "Home · ↓–"},
        RateCase {"beyond64Bits", QString("Home"), 9223372036854775808.0, "Home · ↓–"},
        RateCase {"largestThatFits", QString("Home"), 9223372036854774784.0, "Home · ↓8589934592 GB/s"}),
    [](const testing::TestParamInfo<RateCase>& tested) { return std::string(tested.param.name); });

TEST(MachineChips, AlwaysSixInOrderPluggedInWithoutBattery)
{
    BatteryInfo battery;
    // No battery changes the text of the first chip to "Plugged in" but not its icon, and the chip
    // keeps its place.
    battery.isPresent = false;
    const QList<ChipGrid::Item> chips
        = MachineTexts::machineChips(battery, SystemLoad {}, DiskInfo {}, NetworkThroughput {}, 0);
    // All the samples are at their defaults apart from the battery flag, and there are still six
    // chips. A missing value changes a chip's text and does not remove the chip.
    ASSERT_EQ(chips.size(), 6);
    QStringList icons;
    for (const ChipGrid::Item& chip : chips)
        icons.append(chip.icon);
    EXPECT_EQ(icons, QStringList({"battery.100", "cpu", "memorychip", "internaldrive", "wifi", "powercord"}));
    EXPECT_EQ(chips[0].text, "Plugged in");
    EXPECT_EQ(chips[4].text, "Network · ↓Zero KB/s");
}

// --- Rhythm -------------------------------------------------------------------------

TEST(Rhythm, CursorLineAtTheOneMetreEdge)
{
    // Exactly one metre still counts as barely moved; the distance has to be greater. NaN compares
    // false with every number, so it must end in this quiet text as well.
    EXPECT_EQ(AppWidgetTexts::cursorLine(1.0, metric()), "Cursor barely moved");
    EXPECT_EQ(AppWidgetTexts::cursorLine(0.0, metric()), "Cursor barely moved");
    EXPECT_EQ(AppWidgetTexts::cursorLine(std::numeric_limits<double>::quiet_NaN(), metric()), "Cursor barely moved");
    // Metres are cut to whole ones, as 1.5 gives 1, while kilometres keep one decimal, as 1234
    // gives 1.2.
    EXPECT_EQ(AppWidgetTexts::cursorLine(1.5, metric()), "Cursor traveled 1m");
    EXPECT_EQ(AppWidgetTexts::cursorLine(1234, metric()), "Cursor traveled 1.2km");
}

TEST(Rhythm, FourLinesWithTheirSymbolsAndThePlainActiveFormWithoutHistory)
{
    InputRhythm rhythm;
    ActivitySummary activity;
    // Two minutes past three hours, set against ten minutes past five hours below. The last line
    // turns these into "3h 2m of 5h 10m".
    activity.activeSeconds = 3 * 3600 + 120;
    activity.machineOnSeconds = 5 * 3600 + 600;
    activity.appSwitches = 12;
    // The rhythm is left at its defaults, which is why the first line reports resting hands. The
    // distance of 0 gives the quiet cursor line.
    const QList<CalmLine::Content> lines = AppWidgetTexts::rhythmLines(rhythm, activity, 0, metric());
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0].text, "Hands resting");
    EXPECT_EQ(lines[0].fallbackSymbol, "keyboard");
    EXPECT_EQ(lines[1].fallbackSymbol, "arrow.left.arrow.right");
    EXPECT_EQ(lines[2].text, "Cursor barely moved");
    EXPECT_EQ(lines[2].fallbackSymbol, "cursorarrow.motionlines");
    EXPECT_EQ(lines[3].text, "Active 3h 2m of 5h 10m on");
    EXPECT_EQ(lines[3].fallbackSymbol, "clock.arrow.circlepath");
    for (const CalmLine::Content& line : lines)
        EXPECT_FALSE(line.symbol.has_value());
}

// --- Ranking scale --------------------------------------------------------------------

TEST(RankingScale, FractionsStayFiniteWhateverTheFirstApp)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // An empty list gives a scale of 1, whereas an app with zero or NaN gives 0.
    EXPECT_EQ(AppWidgetTexts::rankingScale({}), 1.0);
    EXPECT_EQ(AppWidgetTexts::rankingScale({AppUsage {"a", "A", 0, std::nullopt}}), 0.0);
    EXPECT_EQ(AppWidgetTexts::rankingScale({AppUsage {"a", "A", nan, std::nullopt}}), 0.0);
    // A zero scale must give an empty bar and not a division by zero.
    EXPECT_EQ(AppWidgetTexts::barFraction(50, 0), 0.0);
    EXPECT_EQ(AppWidgetTexts::barFraction(0, 0), 0.0);
    EXPECT_EQ(AppWidgetTexts::barFraction(inf, 100), 0.0);
    // Both inputs are finite, but their quotient overflows to infinity. Checking the inputs alone
    // would miss this, so the result has to be checked as well.
    EXPECT_EQ(AppWidgetTexts::barFraction(1e308, 1e-300), 0.0);
    EXPECT_DOUBLE_EQ(AppWidgetTexts::barFraction(10, 100), 0.1);
}

// --- Progress ------------------------------------------------------------------------

class Progress : public testing::Test
{
protected:
    // A named zone gives the same clock changes on every machine, which the machine's own zone
    // would not.
    const QTimeZone berlin {"Europe/Berlin"};
    QDateTime at(int year, int month, int day, int hour, int minute) const
    {
        return QDateTime(QDate(year, month, day), QTime(hour, minute), berlin);
    }
};

TEST_F(Progress, StartOfYearIsZeroOnBothBars)
{
    // An unknown zone would make the dates invalid, and an invalid date has the fraction 0.
    // Without this check the zeros below could then pass for the wrong reason.
    ASSERT_TRUE(berlin.isValid());
    const QDateTime now = at(2026, 1, 1, 0, 0);
    EXPECT_EQ(ProgressMath::yearFraction(now), 0.0);
    EXPECT_EQ(ProgressMath::monthFraction(now), 0.0);
    EXPECT_EQ(ProgressMath::percentText(ProgressMath::yearFraction(now)), "0%");
}

TEST_F(Progress, HalfOfAThirtyDayMonthAndNeverAHundredPercent)
{
    // At the start of 16 June, 15 of 30 days have passed, exactly half.
    EXPECT_EQ(ProgressMath::percentText(ProgressMath::monthFraction(at(2026, 6, 16, 0, 0))), "50%");
    // One minute before the end, 43199 of 43200 minutes have passed, or 99.998 %. Rounding would
    // show 100 %, so the percentage has to be cut. The other month and year ends below rest on the
    // same rule.
    EXPECT_EQ(ProgressMath::percentText(ProgressMath::monthFraction(at(2026, 6, 30, 23, 59))), "99%");
    EXPECT_EQ(ProgressMath::percentText(ProgressMath::monthFraction(at(2026, 2, 28, 23, 59))), "99%");
    EXPECT_EQ(ProgressMath::percentText(ProgressMath::yearFraction(at(2026, 12, 31, 23, 59))), "99%");
    EXPECT_EQ(ProgressMath::percentText(ProgressMath::monthFraction(at(2026, 7, 1, 0, 0))), "0%");
}

// Fractions are real seconds passed over real seconds in the period. At noon on 2 July, 182.5 days
// have passed by the wall clock, but the hour lost in March is still missing, so the year stands
// just under one half.
TEST_F(Progress, DaylightSavingMonthIsMeasuredInRealSeconds)
{
    // Berlin's clocks go forward on 29 March 2026, so March lasts an hour
    // less than 31 days; October 2026 lasts an hour more.
    const double march = ProgressMath::monthFraction(at(2026, 3, 16, 0, 0));
    // The change is still ahead on 16 March, so the 15 days passed are full ones and just the
    // length of the month is an hour shorter.
    EXPECT_DOUBLE_EQ(march, 15.0 * 86400 / (31.0 * 86400 - 3600));
    // Makes sure the comparison above really tells the two ways of counting apart: about 0.4845 in
    // real seconds against 0.4839 in plain days.
    EXPECT_NE(march, 15.0 / 31.0);
    // Now the short day lies behind, so the hour is missing from the time passed as well as from
    // the month.
    const double afterChange = ProgressMath::monthFraction(at(2026, 3, 30, 0, 0));
    EXPECT_DOUBLE_EQ(afterChange, (29.0 * 86400 - 3600) / (31.0 * 86400 - 3600));
    // The clocks have gone back by 31 October, so the extra hour is in both the time passed and
    // the month.
    const double october = ProgressMath::monthFraction(at(2026, 10, 31, 0, 0));
    EXPECT_DOUBLE_EQ(october, (30.0 * 86400 + 3600) / (31.0 * 86400 + 3600));
    // The year as a whole loses and regains the hour.
    EXPECT_DOUBLE_EQ(ProgressMath::yearFraction(at(2026, 7, 2, 12, 0)),
        double(at(2026, 1, 1, 0, 0).secsTo(at(2026, 7, 2, 12, 0))) / (365.0 * 86400));
}

TEST_F(Progress, LabelsAndDrawableFractions)
{
    EXPECT_EQ(ProgressMath::yearLabel(at(2026, 3, 1, 0, 0)), "2026");
    // A year of five digits is written in full and without a group separator.
    EXPECT_EQ(ProgressMath::yearLabel(at(12026, 3, 1, 0, 0)), "12026");
    EXPECT_EQ(ProgressMath::monthName(at(2026, 3, 1, 0, 0), QLocale(QLocale::English)), "March");
    // Whatever comes in, the text stays within 0 to 100 %: NaN and negative values give 0 %, and
    // 7.5 stops at 100 %.
    EXPECT_EQ(ProgressMath::percentText(std::numeric_limits<double>::quiet_NaN()), "0%");
    EXPECT_EQ(ProgressMath::percentText(7.5), "100%");
    EXPECT_EQ(ProgressMath::percentText(-1), "0%");
    // An invalid date gives 0, a value that a bar can still draw.
    EXPECT_EQ(ProgressMath::monthFraction(QDateTime()), 0.0);
}

} // namespace
