/*
 * Drives the app usage monitor with a virtual clock, a fake source of the frontmost app and a
 * store in a temporary folder. The monitor is fed in two ways: tick() looks at the current app and
 * books the time since the last tick, while an announced activation may count as a switch.
 * Assigning current on the fake changes only what the next tick sees, which lets the tests work on
 * the two separately.
 */
#include "Sampling/AppUsageMonitor.h"
#include "State/UsageStore.h"
#include "support/FakeFrontmostApp.h"
#include "support/VirtualClock.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class AppUsageMonitorTest : public ::testing::Test
{
protected:
    // The clock moves before the tick, so the monitor finds one second gone and has that second to
    // book.
    void tick(bool idle = false)
    {
        m_clock.advance(1s);
        m_monitor->tick(idle);
    }

    // The order of these members matters: they are destroyed in reverse, so the monitor goes
    // before the store, the fake and the clock it was given, and the store goes before its folder
    // is removed.
    QTemporaryDir m_dir;
    VirtualClock m_clock {QDateTime(QDate(2026, 3, 2), QTime(9, 0))};
    UsageStore m_store {m_dir.path() + QStringLiteral("/zelt.sqlite"), m_clock};
    FakeFrontmostApp m_frontmost;
    std::unique_ptr<AppUsageMonitor> m_monitor = std::make_unique<AppUsageMonitor>(m_clock, m_frontmost, m_store);
    const RunningApp m_a = fakeApp(QStringLiteral("a"), QStringLiteral("App A"), QStringLiteral("/icons/a.png"));
    const RunningApp m_b = fakeApp(QStringLiteral("b"), QStringLiteral("App B"));
    const RunningApp m_c = fakeApp(QStringLiteral("c"));
};

} // namespace

// An activation is compared with the app seen at the last tick, not with the activation before it.
// With A at the tick, B differs and counts, but going back to A does not, which gives 1; B and
// then C both differ from A, which gives 2.
TEST_F(AppUsageMonitorTest, SwitchesCountAgainstTheAppOfTheLastTick)
{
    struct Case {
        const char* name;
        QList<RunningApp> activations;
        qint64 switches;
    };
    const QList<Case> cases {
        {"A, then B, then back to A counts one", {m_b, m_a}, 1},
        {"A, then B, then C counts two", {m_b, m_c}, 2},
        {"activating the app of the last tick counts none", {m_a}, 0},
        {"an app without an identifier counts none", {fakeApp(QString())}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from a fresh count. The new monitor is built before the assignment
        // destroys the old one, so for a moment both exist on the same store and fake.
        m_monitor = std::make_unique<AppUsageMonitor>(m_clock, m_frontmost, m_store);
        m_frontmost.current = m_a;
        tick();
        for (const RunningApp& app : c.activations)
            m_frontmost.announce(app);
        EXPECT_EQ(m_monitor->appSwitches(), c.switches);
    }
}

TEST_F(AppUsageMonitorTest, SecondsGoToTheFrontmostAppUnlessIdleOrAfterAGap)
{
    m_frontmost.current = m_a;
    tick();
    tick();
    tick(true); // idle: still the current app, no time
    m_frontmost.activate(m_b);
    tick();
    // The next tick finds 10 s gone and books none of it, not even a part, so B stays at the 1 s
    // of its first tick.
    m_clock.advance(10s); // a stalled tick
    m_monitor->tick(false);
    EXPECT_EQ(m_monitor->currentBundleID(), QStringLiteral("b"));
    EXPECT_EQ(m_monitor->currentAppName(), QStringLiteral("App B"));
    const QList<AppUsage> ranked = m_monitor->ranked();
    ASSERT_EQ(ranked.size(), 2);
    EXPECT_EQ(ranked[0], (AppUsage {QStringLiteral("a"), QStringLiteral("App A"), 2, QStringLiteral("/icons/a.png")}));
    EXPECT_EQ(ranked[1].seconds, 1);
    // No name: the identifier stands in.
    m_frontmost.current = m_c;
    tick();
    EXPECT_EQ(m_monitor->currentAppName(), QStringLiteral("c"));
    EXPECT_EQ(m_monitor->usageByBundle().value(QStringLiteral("c")).name, QStringLiteral("c"));
}

// Neither a missing app nor one without an identifier replaces the current app, but their ticks
// book no time either: after three ticks A still has 1 s.
TEST_F(AppUsageMonitorTest, NoFrontmostAppKeepsThePreviousOne)
{
    m_frontmost.current = m_a;
    tick();
    m_frontmost.current.reset();
    tick();
    m_frontmost.current = fakeApp(QString());
    tick();
    EXPECT_EQ(m_monitor->currentBundleID(), QStringLiteral("a"));
    EXPECT_EQ(m_monitor->usageByBundle().value(QStringLiteral("a")).seconds, 1);
}

TEST_F(AppUsageMonitorTest, RestoredAppsKeepNoIconButNewOnesGetTheirs)
{
    m_store.saveAppUsage({{QStringLiteral("a"), QStringLiteral("App A"), 100, {}}}, QStringLiteral("2026-03-02"));
    // The fixture's own monitor was built before the row was saved, so a new one is needed to pick
    // it up. The row lies under the clock's day, and A goes on from 100 to 101 s.
    AppUsageMonitor monitor(m_clock, m_frontmost, m_store);
    m_frontmost.current = m_a;
    m_clock.advance(1s);
    monitor.tick(false);
    m_frontmost.current = fakeApp(QStringLiteral("d"), QStringLiteral("App D"), QStringLiteral("/icons/d.svg"));
    m_clock.advance(1s);
    monitor.tick(false);
    EXPECT_EQ(monitor.usageByBundle().value(QStringLiteral("a")).seconds, 101);
    // The running app does offer an icon path here, yet the restored entry stays without one.
    EXPECT_FALSE(monitor.usageByBundle().value(QStringLiteral("a")).iconPath);
    EXPECT_EQ(monitor.usageByBundle().value(QStringLiteral("d")).iconPath, QStringLiteral("/icons/d.svg"));
}

TEST_F(AppUsageMonitorTest, MidnightSavesTheFinishedDayUnderItsKeyAndStartsEmpty)
{
    // Two ticks lead from 23:59:57 to 23:59:59 and give A its 2 s for the old day.
    VirtualClock clock(QDateTime(QDate(2026, 3, 2), QTime(23, 59, 57)));
    AppUsageMonitor monitor(clock, m_frontmost, m_store);
    m_frontmost.current = m_a;
    for (int i = 0; i < 2; ++i) {
        clock.advance(1s);
        monitor.tick(false);
    }
    // Counts one switch before midnight, so that the fall to 0 has something to clear. A stays the
    // current app of the fake, which is why the next tick books its time to A.
    m_frontmost.announce(m_b);
    EXPECT_EQ(monitor.appSwitches(), 1);
    clock.advance(1500ms); // 00:00:00.5
    monitor.tick(false);
    EXPECT_EQ(monitor.loadedDay(), QStringLiteral("2026-03-03"));
    EXPECT_EQ(monitor.appSwitches(), 0);
    EXPECT_EQ(m_store.loadAppUsage(QStringLiteral("2026-03-02")),
        QList<AppUsage>({{QStringLiteral("a"), QStringLiteral("App A"), 2, {}}}));
    // The tick across midnight belongs to the new day.
    EXPECT_EQ(monitor.usageByBundle().value(QStringLiteral("a")).seconds, 1.5);
}
