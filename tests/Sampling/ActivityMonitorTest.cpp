/*
 * Drives the activity monitor through simulated seconds and checks what its daily summary adds up:
 * active time, machine-on time, first and last activity, and the longest stretch in one app. A
 * virtual clock supplies the time and a fake idle source says how long ago the last input was, so
 * hours pass without waiting. Nothing is counted between ticks: a test moves the clock, sets or
 * leaves the idle state, then calls tick(), and the monitor works from the time gone by since the
 * tick before.
 */
#include "Sampling/ActivityMonitor.h"
#include "support/FakeIdleTime.h"
#include "support/VirtualClock.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// One tick a second, as the coordinator drives the monitor.
class ActivityMonitorTest : public ::testing::Test
{
protected:
    void ticks(int count, const std::optional<QString>& app = QStringLiteral("editor"),
        const std::optional<QString>& name = QStringLiteral("Editor"), bool typing = false)
    {
        for (int i = 0; i < count; ++i) {
            m_clock.advance(1s);
            // Input comes after the clock has moved and before the tick, so the monitor sees no
            // idle time at that moment.
            if (typing)
                m_idle.input();
            m_monitor.tick(app, name);
        }
    }

    // The clock has to stay declared first: members are built in this order, and the other two are
    // constructed from it.
    VirtualClock m_clock {QDateTime(QDate(2026, 3, 2), QTime(9, 0))};
    FakeIdleTime m_idle {m_clock};
    ActivityMonitor m_monitor {m_clock, m_idle};
};

} // namespace

TEST_F(ActivityMonitorTest, PauseCountsAsActiveForNinetySecondsThenIdle)
{
    ticks(5, QStringLiteral("editor"), QStringLiteral("Editor"), true);
    EXPECT_EQ(m_monitor.summary().activeSeconds, 5);
    EXPECT_EQ(m_monitor.summary().firstActive, QDateTime(QDate(2026, 3, 2), QTime(9, 0, 1)));

    // Two minutes without input: the first 90 s still count as active.
    ticks(120);
    const ActivitySummary& summary = m_monitor.summary();
    EXPECT_EQ(summary.activeSeconds, 5 + 90);
    EXPECT_EQ(summary.machineOnSeconds, 125);
    EXPECT_TRUE(summary.isIdle);
    // The last input was at 9:00:05. At 9:01:35 the pause is exactly 90 s and still counts, one
    // second later it doesn't, so active time and streak both stop at 95 while machine-on time
    // runs on to 125.
    EXPECT_EQ(summary.lastActive, QDateTime(QDate(2026, 3, 2), QTime(9, 1, 35)));
    EXPECT_EQ(summary.longestFocusSeconds, 95);
    EXPECT_EQ(summary.longestFocusApp, QStringLiteral("Editor"));

    // Back at work: the streak starts again from one second.
    ticks(10, QStringLiteral("editor"), QStringLiteral("Editor"), true);
    EXPECT_FALSE(m_monitor.summary().isIdle);
    // The new streak is only 10 s long, so the record of 95 stands.
    EXPECT_EQ(m_monitor.summary().longestFocusSeconds, 95);
}

TEST_F(ActivityMonitorTest, IdleThresholdIsStrictlyMoreThanNinetySeconds)
{
    for (const auto& [idleSeconds, idle] : {std::pair {90.0, false}, std::pair {90.5, true}, std::pair {0.0, false}}) {
        // No tick follows, so isIdleNow() has to answer from the current idle reading and not from
        // the summary.
        m_idle.fixedSeconds = idleSeconds;
        EXPECT_EQ(m_monitor.isIdleNow(), idle) << idleSeconds;
    }
}

TEST_F(ActivityMonitorTest, LongestStretchFollowsTheAppAndFallsBackToItsIdentifier)
{
    m_idle.fixedSeconds = 0;
    ticks(3, QStringLiteral("a"), QStringLiteral("App A"));
    // App "a" also gets 5 s in total, but in stretches of 3 and 2. Only the unbroken 5 s of "b"
    // make the record, shown by identifier as no name was given.
    ticks(5, QStringLiteral("b"), std::nullopt);
    ticks(2, QStringLiteral("a"), QStringLiteral("App A"));
    EXPECT_EQ(m_monitor.summary().longestFocusSeconds, 5);
    EXPECT_EQ(m_monitor.summary().longestFocusApp, QStringLiteral("b"));
    // Without an app there is no stretch to extend: each tick starts anew.
    ticks(6, std::nullopt, std::nullopt);
    EXPECT_EQ(m_monitor.summary().longestFocusSeconds, 5);
    EXPECT_EQ(m_monitor.summary().longestFocusApp, QStringLiteral("b"));
}

TEST_F(ActivityMonitorTest, GapOfTenSecondsOrMoreAddsNoTime)
{
    m_idle.fixedSeconds = 0;
    ticks(2);
    // Just under the limit, the whole gap counts: 2 + 9.5 = 11.5. The gap of exactly 10 s that
    // follows adds nothing, not even a part of it.
    m_clock.advance(9500ms);
    m_monitor.tick(QStringLiteral("editor"), QStringLiteral("Editor"));
    EXPECT_DOUBLE_EQ(m_monitor.summary().activeSeconds, 11.5);
    m_clock.advance(10s);
    m_monitor.tick(QStringLiteral("editor"), QStringLiteral("Editor"));
    // After waking from sleep: hours pass, nothing is added.
    m_clock.setWallClock(m_clock.now().addSecs(3 * 3600));
    m_monitor.tick(QStringLiteral("editor"), QStringLiteral("Editor"));
    EXPECT_DOUBLE_EQ(m_monitor.summary().activeSeconds, 11.5);
    EXPECT_DOUBLE_EQ(m_monitor.summary().machineOnSeconds, 11.5);
}

TEST_F(ActivityMonitorTest, NewDayStartsAFreshSummary)
{
    // A clock and monitor of their own, because the fixture's day starts at 9:00 and this one must
    // begin two seconds before midnight.
    VirtualClock clock(QDateTime(QDate(2026, 3, 2), QTime(23, 59, 58)));
    FakeIdleTime idle(clock);
    idle.fixedSeconds = 0;
    ActivityMonitor monitor(clock, idle);
    clock.advance(1s);
    monitor.tick(QStringLiteral("a"), QStringLiteral("A"));
    EXPECT_EQ(monitor.summary().activeSeconds, 1);
    clock.advance(2s);
    monitor.tick(QStringLiteral("a"), QStringLiteral("A"));
    EXPECT_EQ(monitor.loadedDay(), QStringLiteral("2026-03-03"));
    // The tick across midnight counts for the new day; yesterday's first
    // activity and streak are gone.
    EXPECT_EQ(monitor.summary().activeSeconds, 2);
    EXPECT_EQ(monitor.summary().firstActive, QDateTime(QDate(2026, 3, 3), QTime(0, 0, 1)));
    EXPECT_EQ(monitor.summary().longestFocusSeconds, 2);
}
