/*
 * Checks how the battery monitor turns raw readings into the info it gives out, with a fake source
 * whose reading, registry values and availability are set by hand. A sample() call asks the source
 * again, and info() then shows the result together with what earlier samples left behind. The
 * health test takes its registry values from fixture folders, read through SysPowerSupply.
 */
#include "Sampling/BatteryMonitor.h"
#include "Platform/Linux/SysPowerSupply.h"
#include "support/FakePowerSources.h"
#include "support/MonitorFixtures.h"

#include <gtest/gtest.h>

using A = PowerSources::Availability;

// The last two values of a reading are the seconds to full and to empty, and the result is in
// minutes. While charging, the time to full comes first: 1800 s gives 30 and the 9000 s are
// ignored. The charge is rounded to a whole number, 80.4 to 80 and 50.5 to 51.
TEST(BatteryMonitor, ReadsChargeStateAndEstimate)
{
    struct Case {
        const char* name;
        PowerSourceReading reading;
        qint64 percentage;
        std::optional<qint64> minutes;
    };
    const Case cases[] = {
        {"discharging with an estimate", {80.4, false, false, std::nullopt, 5400}, 80, 90},
        {"charging: time to full", {50.5, true, true, 1800, 9000}, 51, 30},
        {"charging without a full estimate falls back to empty", {50, true, true, std::nullopt, 600}, 50, 10},
        {"no estimate at all", {99.6, false, true, std::nullopt, std::nullopt}, 100, std::nullopt},
        {"a negative estimate is none", {20, false, false, std::nullopt, -1}, 20, std::nullopt},
    };
    for (const Case& c : cases) {
        FakePowerSources sources;
        sources.reading = c.reading;
        BatteryMonitor monitor(sources);
        monitor.sample();
        EXPECT_TRUE(monitor.info().isPresent) << c.name;
        EXPECT_EQ(monitor.info().percentage, c.percentage) << c.name;
        EXPECT_EQ(monitor.info().isCharging, c.reading.isCharging) << c.name;
        EXPECT_EQ(monitor.info().isPluggedIn, c.reading.isPluggedIn) << c.name;
        EXPECT_EQ(monitor.info().minutesRemaining, c.minutes) << c.name;
        EXPECT_EQ(sources.refreshes, 1) << c.name << ": asks for a fresh reading every sample";
    }
}

// One monitor goes through three availabilities in turn, and the later checks rest on what the
// first sample stored: 64 percent, and a health of 90 from the registry's 100 and 90.
TEST(BatteryMonitor, NoAnswerIsNotNoBattery)
{
    FakePowerSources sources;
    sources.reading = PowerSourceReading {64, false, false, std::nullopt, 3600};
    sources.registry = BatteryRegistryReading {12, 100, 90};
    BatteryMonitor monitor(sources);
    monitor.sample();
    ASSERT_EQ(monitor.info().percentage, 64);

    sources.currentAvailability = A::unknown;
    monitor.sample();
    EXPECT_TRUE(monitor.info().isPresent) << "the service did not answer: keep everything";
    EXPECT_EQ(monitor.info().percentage, 64);

    sources.currentAvailability = A::absent;
    monitor.sample();
    EXPECT_FALSE(monitor.info().isPresent);
    EXPECT_EQ(monitor.info().percentage, 64) << "only the presence drops";
    EXPECT_EQ(monitor.info().health, 90);

    // The monitor above already holds values, so the start values can only be seen on a new one
    // that has not met a battery.
    FakePowerSources desktop;
    desktop.currentAvailability = A::absent;
    BatteryMonitor fresh(desktop);
    fresh.sample();
    EXPECT_FALSE(fresh.info().isPresent);
    EXPECT_EQ(fresh.info().percentage, 0) << "a computer without a battery keeps the start values";
    EXPECT_FALSE(fresh.info().health.has_value());
}

// Health is the present full capacity as a whole percentage of the design: 50.73 of 57 gives 89,
// and 80 of 94.76 is 84.4 and becomes 84.
TEST(BatteryMonitor, HealthAndCyclesFromTheBatteryController)
{
    struct Case {
        const char* folder;
        std::optional<qint64> health;
        std::optional<qint64> cycles;
    };
    const Case cases[] = {
        {"sys/laptop", 89, 412}, // 50.73 / 57 Wh; the mouse's battery (scope Device) is not it
        {"sys/charge-only", 103, std::nullopt}, // above design: not capped
        {"sys/desktop", std::nullopt, std::nullopt}, // mains only
        // Two batteries are one store: 80 of 94.76 Wh; the worn one's cycles.
        {"sys/two-batteries", 84, 300},
        // One reports energy and one charge: they cannot be added, the first counts.
        {"sys/mixed-batteries", 90, std::nullopt},
        {"sys/missing", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const SysPowerSupply sys(monitorFixture(QString::fromLatin1(c.folder)));
        FakePowerSources sources;
        // The same reading in every case, so a difference in the results can only come from the
        // registry values.
        sources.reading = PowerSourceReading {70, false, false, std::nullopt, std::nullopt};
        // Where the folder holds no usable battery, health and cycles stay unset although the
        // reading itself reports a charge.
        sources.registry = sys.internalBattery();
        BatteryMonitor monitor(sources);
        monitor.sample();
        EXPECT_EQ(monitor.info().health, c.health) << c.folder;
        EXPECT_EQ(monitor.info().cycleCount, c.cycles) << c.folder;
    }
}
