/*
 * Runs a SamplingCoordinator on fakes and a virtual clock and checks what it publishes to AppState
 * and saves through UsageStore. A test sets the frontmost app, input and idle time on the fakes,
 * then moves the clock; due timers fire inside advance(), so results can be checked right after
 * it. start() makes the first tick at once, and later fast ticks follow one second apart. launch()
 * builds model, store and coordinator anew on the same database file, which is how restarts are
 * played. Many expected seconds rest on the rule that the first tick of a run adds no time.
 */
#include "Sampling/SamplingCoordinator.h"
#include "Core/NotificationNames.h"
#include "Platform/NotificationCenter.h"
#include "Platform/WakeNotifier.h"
#include "State/AppState.h"
#include "State/UsageStore.h"
#include "support/FakeAccessibilityBackend.h"
#include "support/FakeFrontmostApp.h"
#include "support/FakeIdleTime.h"
#include "support/FakeInputTap.h"
#include "support/VirtualClock.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace std::chrono_literals;

namespace {

// Counts the hooks that other monitors fill in.
class CountingCoordinator : public SamplingCoordinator
{
public:
    using SamplingCoordinator::SamplingCoordinator;

    int loadSamples = 0;
    int slowSamples = 0;
    int locationRequests = 0;
    int integrationFetches = 0;
    int preferenceReactions = 0;

protected:
    void sampleLoadAndNetwork() override { ++loadSamples; }
    void sampleSlowMonitors() override { ++slowSamples; }
    void requestLocationIfAuthorized() override { ++locationRequests; }
    void fetchIntegrations() override { ++integrationFetches; }
    // The override does not call the base, so starting and stopping the load tick on a preference
    // change must not depend on this hook.
    void preferencesChanged() override { ++preferenceReactions; }
    // Decides whether the load and network tick runs. A test that changes machineShown after
    // start() must also post the preferences notification for it to take effect.
    bool loadAndNetworkShown() const override { return machineShown; }

public:
    bool machineShown = true;
};

// How often a signal fired since it was connected.
class SignalCount
{
public:
    // m_context ties the connection to this object: once it is gone, the signal no longer reaches
    // the lambda, which holds this. Earlier signals are not counted, so tests that want the first
    // tick make a SignalCount between launch() and start().
    template <typename Signal> SignalCount(const AppState* state, Signal signal)
    {
        QObject::connect(state, signal, &m_context, [this] { ++m_count; });
    }
    int count() const { return m_count; }

private:
    QObject m_context;
    int m_count = 0;
};

QDateTime at(int day, int hour, int minute, int second = 0, int ms = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute, second, ms));
}

class SamplingCoordinatorTest : public ::testing::Test
{
protected:
    // With zero idle seconds the user counts as active until a test says otherwise.
    SamplingCoordinatorTest() { m_idle.fixedSeconds = 0; }
    ~SamplingCoordinatorTest() override
    {
        // The coordinator works on the store, so it goes first.
        m_coordinator.reset();
        m_store.reset();
    }

    // A fresh run of the program on the same database (a restart): new
    // model, new store connection, new coordinator.
    CountingCoordinator& launch(const std::optional<QDateTime>& now = std::nullopt)
    {
        // The old coordinator uses the old model and store, so it must go before either is
        // replaced.
        m_coordinator.reset();
        m_store.reset();
        if (now)
            m_clock.setWallClock(*now);
        m_state = std::make_unique<AppState>(m_clock.now());
        // The subfolder does not exist at the first launch; the store has to create it.
        m_store = std::make_unique<UsageStore>(m_dir.path() + QStringLiteral("/Zelt/zelt.sqlite"), m_clock);
        // m_clock is passed twice, for the time of day and for the timers, so advance() moves both
        // while setWallClock() can move the time of day alone.
        m_coordinator = std::make_unique<CountingCoordinator>(*m_state,
            SamplingCoordinator::Services {
                m_clock, m_clock, *m_store, m_frontmost, m_tap, m_idle, m_access, m_center, &m_wake});
        return *m_coordinator;
    }
    CountingCoordinator& start(const std::optional<QDateTime>& now = std::nullopt)
    {
        launch(now).start();
        return *m_coordinator;
    }

    // What another connection on the file sees.
    std::optional<DailyStats> storedDay(const QString& day) { return m_store->loadDailyStats(day); }
    QList<AppUsage> storedApps(const QString& day) { return m_store->loadAppUsage(day); }

    // Declared first and so destroyed last, after the store has let go of the database file inside
    // it.
    QTemporaryDir m_dir;
    VirtualClock m_clock {at(2, 9, 0)};
    FakeFrontmostApp m_frontmost;
    FakeInputTap m_tap;
    FakeIdleTime m_idle {m_clock};
    FakeAccessibilityBackend m_access;
    NotificationCenter m_center;
    WakeNotifier m_wake;
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<UsageStore> m_store;
    std::unique_ptr<CountingCoordinator> m_coordinator;
    const RunningApp m_editor = fakeApp(QStringLiteral("org.example.Editor"), QStringLiteral("Editor"));
    const RunningApp m_terminal = fakeApp(QStringLiteral("xterm"), QStringLiteral("XTerm"));
};

} // namespace

// Ticks 1, 5 and 10 publish: the first fills the widgets at once, then the tick number has to be
// divisible by five. Counting five ticks on from the first would give tick 6 instead.
TEST_F(SamplingCoordinatorTest, FirstTickPublishesEverythingThenEveryFifthTick)
{
    launch();
    SignalCount rhythm(m_state.get(), &AppState::rhythmChanged);
    SignalCount activity(m_state.get(), &AppState::activityChanged);
    SignalCount ranking(m_state.get(), &AppState::rankedAppsChanged);
    SignalCount now(m_state.get(), &AppState::nowChanged);
    m_coordinator->start();
    EXPECT_EQ(rhythm.count(), 1);
    EXPECT_EQ(activity.count(), 1);
    EXPECT_EQ(ranking.count(), 1);
    EXPECT_EQ(now.count(), 1);

    m_clock.advance(3s); // ticks 2 to 4
    EXPECT_EQ(rhythm.count(), 1);
    m_clock.advance(1s); // tick 5
    EXPECT_EQ(rhythm.count(), 2);
    EXPECT_EQ(activity.count(), 2);
    EXPECT_EQ(ranking.count(), 2);
    m_clock.advance(4s);
    EXPECT_EQ(rhythm.count(), 2);
    m_clock.advance(1s); // tick 10
    EXPECT_EQ(rhythm.count(), 3);
}

// The start at 09:00:30 shows that the publication follows the minute of the clock and not the
// time since start: the second comes after 30 s, at 09:01:00, the third 60 s later.
TEST_F(SamplingCoordinatorTest, MinuteClockPublishesOncePerMinute)
{
    launch(at(2, 9, 0, 30));
    SignalCount now(m_state.get(), &AppState::nowChanged);
    m_coordinator->start();
    EXPECT_EQ(now.count(), 1);
    m_clock.advance(29s);
    EXPECT_EQ(now.count(), 1);
    m_clock.advance(1s);
    EXPECT_EQ(now.count(), 2);
    EXPECT_EQ(m_state->now(), at(2, 9, 1));
    m_clock.advance(59s);
    EXPECT_EQ(now.count(), 2);
    m_clock.advance(1s);
    EXPECT_EQ(now.count(), 3);
}

TEST_F(SamplingCoordinatorTest, CurrentAppNameIsWrittenOnlyWhenItChanges)
{
    launch();
    SignalCount names(m_state.get(), &AppState::currentAppNameChanged);
    m_coordinator->start(); // nothing frontmost: absent equals absent
    EXPECT_EQ(names.count(), 0);
    m_frontmost.activate(m_editor);
    m_clock.advance(5s);
    EXPECT_EQ(names.count(), 1);
    EXPECT_EQ(m_state->currentAppName(), QStringLiteral("Editor"));
    // The next tick is number 7, not a publishing one, so the name does not wait for the five-tick
    // rhythm.
    m_frontmost.activate(m_terminal);
    m_clock.advance(1s);
    EXPECT_EQ(names.count(), 2);
    EXPECT_EQ(m_state->currentAppName(), QStringLiteral("XTerm"));
}

// The counts give the intervals: 200 more load samples in 600 s is one every 3 s, and 13 more slow
// samples fit 45 s, since 13 × 45 = 585 and the next would fall at 630 s. The stored row appears
// at 60 s, the second integration fetch comes by 600 s, and the location is asked for just at the
// start.
TEST_F(SamplingCoordinatorTest, TimersRunAtTheirIntervals)
{
    CountingCoordinator& coordinator = start();
    EXPECT_EQ(coordinator.loadSamples, 1);
    EXPECT_EQ(coordinator.slowSamples, 1);
    EXPECT_EQ(coordinator.locationRequests, 1);
    EXPECT_EQ(coordinator.integrationFetches, 1);
    m_clock.advance(59s);
    EXPECT_FALSE(storedDay(QStringLiteral("2026-03-02"))) << "persisted before 60 s";
    m_clock.advance(1s);
    EXPECT_TRUE(storedDay(QStringLiteral("2026-03-02")));
    m_clock.advance(540s); // 600 s in all
    EXPECT_EQ(coordinator.loadSamples, 1 + 200);
    EXPECT_EQ(coordinator.slowSamples, 1 + 13);
    EXPECT_EQ(coordinator.integrationFetches, 2);
    EXPECT_EQ(coordinator.locationRequests, 1);
    EXPECT_EQ(m_clock.pendingTimers(), 5);
}

// The idle test is a round trip to the display server: one per fast tick,
// shared by the app usage and the activity, and still applied to both.
TEST_F(SamplingCoordinatorTest, EachFastTickAsksForTheIdleTimeOnce)
{
    start();
    const int before = m_idle.asked;
    m_clock.advance(10s);
    EXPECT_EQ(m_idle.asked - before, 10);
    EXPECT_FALSE(m_state->activity().isIdle);

    m_idle.fixedSeconds = 600;
    // These are ticks 12 to 16. They include the publishing tick 15, which brings the new idle
    // state to the model.
    m_clock.advance(5s);
    EXPECT_TRUE(m_state->activity().isIdle);
}

// With canWatch set, the idle source reports changes itself. The coordinator registers for 90 s,
// and the number of questions stays where the start left it.
TEST_F(SamplingCoordinatorTest, WhereTheSessionSaysWhenTheUserIsAwayNobodyAsksEachSecond)
{
    m_idle.canWatch = true;
    start();
    EXPECT_EQ(m_idle.watchedSeconds, 90);
    const int asked = m_idle.asked;
    m_clock.advance(3s); // ticks 2 to 4: no publication due
    SignalCount activity(m_state.get(), &AppState::activityChanged);

    // Going away and coming back show at once, between the publications,
    // and the seconds before each word count as they were.
    m_idle.setIdle(true);
    EXPECT_EQ(activity.count(), 1);
    EXPECT_TRUE(m_state->activity().isIdle);
    const double activeWhenAway = m_coordinator->activity().summary().activeSeconds;
    m_clock.advance(20s);
    m_idle.setIdle(false);
    EXPECT_FALSE(m_state->activity().isIdle);
    // The 20 s away add nothing; the tolerance leaves room for the second in which the state
    // changes.
    EXPECT_NEAR(m_coordinator->activity().summary().activeSeconds, activeWhenAway, 1.0);
    m_clock.advance(10s);
    EXPECT_NEAR(m_coordinator->activity().summary().activeSeconds, activeWhenAway + 10, 1.0);
    EXPECT_EQ(m_idle.asked, asked);
}

// A load sample is skipped only when three things hold together: a battery is present, it is not
// plugged in, and the idle time is above 90 s. Exactly 90 s still samples. In 30 s the 3 s tick
// therefore gives 10 samples or none.
TEST_F(SamplingCoordinatorTest, MediumTickIsSkippedOnBatteryWhileIdle)
{
    struct Case {
        const char* name;
        bool present;
        bool pluggedIn;
        double idleSeconds;
        bool samples;
    };
    const QList<Case> cases {
        {"on battery, idle", true, false, 91, false},
        {"on battery, idle for exactly the threshold", true, false, 90, true},
        {"on battery, active", true, false, 5, true},
        {"plugged in, idle", true, true, 600, true},
        {"no battery, idle", false, false, 600, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingCoordinator& coordinator = start();
        BatteryInfo battery;
        battery.isPresent = c.present;
        battery.isPluggedIn = c.pluggedIn;
        m_state->setBattery(battery);
        m_idle.fixedSeconds = c.idleSeconds;
        const int before = coordinator.loadSamples;
        m_clock.advance(30s);
        EXPECT_EQ(coordinator.loadSamples - before, c.samples ? 10 : 0);
    }
}

// The slow tick tries the tap again: trust granted just after the start is noticed at 45 s, not
// yet at 44 s. Once the tap runs, the two slow ticks in the next 90 s no longer ask for trust.
TEST_F(SamplingCoordinatorTest, TapStartsAtStartOrAtTheFirstSlowTickAfterTrust)
{
    m_access.trusted = true;
    start();
    EXPECT_TRUE(m_tap.isRunning());

    FakeInputTap laterTap;
    m_access.trusted = false;
    m_coordinator.reset();
    m_store = std::make_unique<UsageStore>(m_dir.path() + QStringLiteral("/Zelt/zelt.sqlite"), m_clock);
    m_coordinator = std::make_unique<CountingCoordinator>(*m_state,
        SamplingCoordinator::Services {
            m_clock, m_clock, *m_store, m_frontmost, laterTap, m_idle, m_access, m_center, &m_wake});
    m_coordinator->start();
    EXPECT_FALSE(laterTap.isRunning());
    EXPECT_EQ(laterTap.startCalls, 0); // not trusted: not even tried
    m_access.trusted = true;
    m_clock.advance(44s);
    EXPECT_FALSE(laterTap.isRunning());
    m_clock.advance(1s);
    EXPECT_TRUE(laterTap.isRunning());
    const int checks = m_access.checks;
    m_clock.advance(90s);
    EXPECT_EQ(m_access.checks, checks) << "trust is checked only while the tap is missing";
}

// The first run counts two switches, to Editor and then to XTerm. After the restart XTerm is still
// in front on the first tick, which is no new switch, so the count stays 2 until Editor comes
// forward and makes it 3. Keystrokes go on in the same way, 30 + 5 = 35.
TEST_F(SamplingCoordinatorTest, RestartOnTheSameDayContinuesFromTheStoredTotals)
{
    start();
    m_frontmost.activate(m_editor);
    m_clock.advance(1s);
    m_frontmost.activate(m_terminal);
    m_tap.pressKeys(30);
    m_tap.click(2);
    m_tap.moveTo({0, 0});
    m_tap.moveTo({1000, 0});
    m_clock.advance(59s); // persist at 60 s
    const std::optional<DailyStats> stored = storedDay(QStringLiteral("2026-03-02"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->rhythm.totalKeystrokes, 30);
    EXPECT_EQ(stored->summary.appSwitches, 2);

    // Two minutes later is still 2 March, so the stored row is today's and gets restored.
    launch(m_clock.now().addSecs(120));
    // Before the first tick only the ranking is restored.
    ASSERT_EQ(m_state->rankedApps().size(), 2);
    EXPECT_EQ(m_state->rankedApps().first().bundleID, QStringLiteral("xterm"));
    m_coordinator->start();
    EXPECT_EQ(m_state->rhythm().totalKeystrokes, 30);
    EXPECT_EQ(m_state->rhythm().mouseClicks, 2);
    EXPECT_DOUBLE_EQ(m_state->rhythm().mouseDistanceMeters, 0.28);
    EXPECT_EQ(m_state->activity().appSwitches, 2);
    EXPECT_EQ(m_state->activity().firstActive, at(2, 9, 0, 1));
    EXPECT_DOUBLE_EQ(m_state->activity().activeSeconds, stored->summary.activeSeconds);

    m_tap.pressKeys(5);
    m_frontmost.activate(m_editor);
    m_clock.advance(60s);
    EXPECT_EQ(storedDay(QStringLiteral("2026-03-02"))->rhythm.totalKeystrokes, 35);
    EXPECT_EQ(storedDay(QStringLiteral("2026-03-02"))->summary.appSwitches, 3);
}

TEST_F(SamplingCoordinatorTest, ARestartWhileAnotherProcessHoldsTheFileAddsToTheStoredDay)
{
    start();
    m_frontmost.activate(m_editor);
    m_tap.pressKeys(30);
    m_clock.advance(60s); // persisted
    m_frontmost.activate(m_terminal);
    m_clock.advance(60s);
    ASSERT_EQ(storedDay(QStringLiteral("2026-03-02"))->rhythm.totalKeystrokes, 30);
    const auto editorSeconds = [this] {
        for (const AppUsage& app : storedApps(QStringLiteral("2026-03-02"))) {
            if (app.bundleID == m_editor.bundleID)
                return app.seconds;
        }
        return 0.0;
    };
    const double editorBefore = editorSeconds();
    ASSERT_GT(editorBefore, 0);

    // Another process keeps the file to itself while Kivo starts again.
    sqlite3* other = nullptr;
    sqlite3_open((m_dir.path() + QStringLiteral("/Zelt/zelt.sqlite")).toUtf8().constData(), &other);
    // BEGIN EXCLUSIVE takes the lock, and locking_mode=EXCLUSIVE keeps it after COMMIT until this
    // connection closes. The UPDATE writes each value back unchanged.
    sqlite3_exec(other,
        "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE daily_stats SET keystrokes = keystrokes; COMMIT;",
        nullptr, nullptr, nullptr);
    // What is printed while the file is locked is caught and dropped.
    testing::internal::CaptureStdout();
    launch(m_clock.now().addSecs(120));
    // The lock ends here, after the launch has met it and before the first save.
    sqlite3_close(other);
    testing::internal::GetCapturedStdout();

    // Counting goes on from zero for now; the first save after the file is
    // free reads the day and adds to it instead of replacing it.
    m_coordinator->start();
    m_frontmost.activate(m_editor);
    m_tap.pressKeys(5);
    m_clock.advance(60s);
    const std::optional<DailyStats> stored = storedDay(QStringLiteral("2026-03-02"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->rhythm.totalKeystrokes, 35);
    // The coordinator's own total has taken in the stored 30 as well, not just the row in the
    // file.
    EXPECT_EQ(m_coordinator->input().totalKeystrokes(), 35);
    EXPECT_GE(stored->summary.appSwitches, 2);
    EXPECT_GT(editorSeconds(), editorBefore) << "the editor's stored seconds were kept and added to";
}

// Until the first tick the model's rhythm is still empty, so persist() has to save the totals the
// coordinator restored. Saving the published figures would replace 500 and 40 with zeros.
TEST_F(SamplingCoordinatorTest, PersistBeforeTheFirstTickKeepsTheStoredInputTotals)
{
    launch();
    ActivitySummary summary;
    summary.activeSeconds = 1000;
    InputRhythm totals;
    totals.totalKeystrokes = 500;
    totals.mouseClicks = 40;
    m_store->saveDailyStats(summary, totals, QStringLiteral("2026-03-02"));

    launch(); // restores, but publishes nothing until the first tick
    m_coordinator->persist(); // e.g. quit during start-up
    const std::optional<DailyStats> stored = storedDay(QStringLiteral("2026-03-02"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->rhythm.totalKeystrokes, 500);
    EXPECT_EQ(stored->rhythm.mouseClicks, 40);
    EXPECT_EQ(stored->summary.activeSeconds, 1000);
}

// The finished day counts the ticks from 23:58:31 to 23:59:59, 29 + 60 = 89 s. The tick at
// 00:00:00 already belongs to the new day, which therefore has 31 s by 00:00:30. XTerm stays in
// front over midnight, and that is no switch on the new day.
TEST_F(SamplingCoordinatorTest, MidnightSavesTheLastMinuteUnderTheFinishedDayAndStartsFromZero)
{
    // Persists fall at 23:59:30 and 00:00:30.
    start(at(2, 23, 58, 30));
    m_frontmost.activate(m_editor);
    m_clock.advance(75s); // 23:59:45, after the last persist of the day
    // These keys come after the 23:59:30 save, so it takes the save at the turn of the day to put
    // them under 2 March.
    m_tap.pressKeys(10);
    m_tap.click(1);
    m_frontmost.activate(m_terminal);
    m_clock.advance(15s); // the tick at 00:00:00 turns the day

    const std::optional<DailyStats> finished = storedDay(QStringLiteral("2026-03-02"));
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->rhythm.totalKeystrokes, 10);
    EXPECT_EQ(finished->rhythm.mouseClicks, 1);
    EXPECT_EQ(finished->summary.appSwitches, 2);
    EXPECT_DOUBLE_EQ(finished->summary.activeSeconds, 89); // 23:58:31 to 23:59:59
    EXPECT_EQ(finished->summary.firstActive, at(2, 23, 58, 31));
    const QList<AppUsage> finishedApps = storedApps(QStringLiteral("2026-03-02"));
    ASSERT_EQ(finishedApps.size(), 2);
    EXPECT_DOUBLE_EQ(finishedApps[0].seconds + finishedApps[1].seconds, 89);

    // The widgets show the new day at once.
    EXPECT_EQ(m_state->rhythm().totalKeystrokes, 0);
    EXPECT_EQ(m_state->activity().appSwitches, 0);

    m_tap.pressKeys(3);
    m_clock.advance(30s); // 00:00:30 persists the new day
    const std::optional<DailyStats> today = storedDay(QStringLiteral("2026-03-03"));
    ASSERT_TRUE(today);
    EXPECT_EQ(today->rhythm.totalKeystrokes, 3);
    EXPECT_EQ(today->rhythm.mouseClicks, 0);
    EXPECT_EQ(today->summary.appSwitches, 0);
    // The 31st second is there because at 00:00:30 the fast tick runs before the persist that is
    // due in the same second.
    EXPECT_DOUBLE_EQ(today->summary.activeSeconds, 31); // 00:00:00 to 00:00:30
    EXPECT_EQ(today->summary.firstActive, at(3, 0, 0));
    const QList<AppUsage> todayApps = storedApps(QStringLiteral("2026-03-03"));
    ASSERT_EQ(todayApps.size(), 1);
    EXPECT_EQ(todayApps.first().bundleID, QStringLiteral("xterm"));
    EXPECT_DOUBLE_EQ(todayApps.first().seconds, 31);
    // Yesterday's row is untouched by today's saves.
    EXPECT_EQ(storedDay(QStringLiteral("2026-03-02"))->rhythm.totalKeystrokes, 10);
}

// persist() has to turn the day itself: it saves the 50 s from 23:59:01 to 23:59:50 under 2 March,
// starts again from zero, and writes a row without activity for 3 March.
TEST_F(SamplingCoordinatorTest, PersistRacingTheFirstTickAfterMidnightWritesYesterdayUnderYesterday)
{
    start(at(2, 23, 59, 0));
    m_frontmost.activate(m_editor);
    m_clock.advance(50s);
    m_tap.pressKeys(4);
    // The clock passes midnight and the persist timer fires before any fast
    // tick has seen the new day.
    m_clock.setWallClock(at(3, 0, 0, 0, 500));
    m_coordinator->persist();

    const std::optional<DailyStats> finished = storedDay(QStringLiteral("2026-03-02"));
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->rhythm.totalKeystrokes, 4);
    EXPECT_DOUBLE_EQ(finished->summary.activeSeconds, 50);
    EXPECT_EQ(finished->summary.firstActive, at(2, 23, 59, 1));
    EXPECT_EQ(storedApps(QStringLiteral("2026-03-02")).size(), 1);

    const std::optional<DailyStats> today = storedDay(QStringLiteral("2026-03-03"));
    ASSERT_TRUE(today);
    EXPECT_EQ(today->rhythm.totalKeystrokes, 0);
    EXPECT_EQ(today->summary.activeSeconds, 0);
    EXPECT_FALSE(today->summary.firstActive) << "yesterday's first activity must not become today's";
    EXPECT_TRUE(storedApps(QStringLiteral("2026-03-03")).isEmpty());
}

TEST_F(SamplingCoordinatorTest, WakeAfterASuspendAcrossMidnightClosesTheOldDay)
{
    start(at(2, 23, 50, 0));
    m_frontmost.activate(m_terminal);
    m_tap.pressKeys(7);
    m_clock.advance(30s);
    // Asleep from 23:50:30 to 07:00 the next morning.
    m_clock.setWallClock(at(3, 7, 0));
    // The wake itself closes the old day: the checks that follow run before the clock moves on, so
    // no tick can have done it.
    Q_EMIT m_wake.didWake();

    const std::optional<DailyStats> finished = storedDay(QStringLiteral("2026-03-02"));
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->rhythm.totalKeystrokes, 7);
    EXPECT_DOUBLE_EQ(finished->summary.activeSeconds, 30);
    EXPECT_EQ(m_state->rhythm().totalKeystrokes, 0);

    // The first tick after the gap adds no time to the new day.
    m_clock.advance(1s);
    // From 23:50:30 to 07:00:01 is 25,771 s, none of which may count as active or machine-on time.
    EXPECT_EQ(m_coordinator->activity().summary().activeSeconds, 0);
    EXPECT_EQ(m_coordinator->activity().summary().machineOnSeconds, 0);
    m_clock.advance(10s);
    // The timers have advanced 41 s since start(), so the 60 s persist is not due yet and the save
    // is made by hand.
    m_coordinator->persist();
    const std::optional<DailyStats> today = storedDay(QStringLiteral("2026-03-03"));
    ASSERT_TRUE(today);
    EXPECT_EQ(today->rhythm.totalKeystrokes, 0);
    EXPECT_DOUBLE_EQ(today->summary.activeSeconds, 10);
    // The tick at 07:00:01 just sets a new starting point. The first second that counts, and with
    // it the first activity, is 07:00:02; the ten ticks up to 07:00:11 make the 10 s.
    EXPECT_EQ(today->summary.firstActive, at(3, 7, 0, 2));
    EXPECT_EQ(storedApps(QStringLiteral("2026-03-02")).first().seconds, 30);
    EXPECT_DOUBLE_EQ(storedApps(QStringLiteral("2026-03-03")).first().seconds, 10);
}

// Posting runs the reactions at once, with no clock step. The two fetches are one from start() and
// one from the notification, while start() causes no preference reaction.
TEST_F(SamplingCoordinatorTest, AppNotificationsReachTheirReactions)
{
    CountingCoordinator& coordinator = start();
    m_center.post(NotificationNames::zeltIntegrationsChanged);
    m_center.post(NotificationNames::zeltPreferencesChanged);
    m_center.post(NotificationNames::zeltPreferencesChanged);
    EXPECT_EQ(coordinator.integrationFetches, 2);
    EXPECT_EQ(coordinator.preferenceReactions, 2);
}

// The rate is the 45 keys as counted, not 45 in 5 s scaled up to 540 a minute. The average is 1200
// keys over 600 active seconds, which is 10 minutes, so 120; days without a row do not lower it,
// and today's 45 keys are not in it.
TEST_F(SamplingCoordinatorTest, RhythmCarriesTheRateAndTheFourteenDayAverage)
{
    launch();
    ActivitySummary summary;
    summary.activeSeconds = 600;
    InputRhythm totals;
    totals.totalKeystrokes = 1200;
    // Saved after the coordinator was built, so the average has to be read at start() or later.
    m_store->saveDailyStats(summary, totals, QStringLiteral("2026-03-01"));
    m_coordinator->start();
    m_tap.pressKeys(45);
    m_clock.advance(5s);
    EXPECT_EQ(m_state->rhythm().keystrokesPerMinute, 45);
    EXPECT_EQ(m_state->rhythm().totalKeystrokes, 45);
    EXPECT_EQ(m_state->rhythm().dailyAverageKPM, 120);
}

TEST_F(SamplingCoordinatorTest, MachineFiguresAreSampledOnlyWhileShown)
{
    // Placing or removing the widget that shows them is a change of the
    // preferences; the tick follows it at once.
    CountingCoordinator& coordinator = launch();
    coordinator.machineShown = false;
    coordinator.start();
    m_clock.advance(30s);
    EXPECT_EQ(coordinator.loadSamples, 0) << "nothing shows them: no tick, not even the first";

    coordinator.machineShown = true;
    m_center.post(NotificationNames::zeltPreferencesChanged);
    EXPECT_EQ(coordinator.loadSamples, 1) << "placed: the figures come at once";
    m_clock.advance(30s);
    EXPECT_EQ(coordinator.loadSamples, 1 + 10);
    m_center.post(NotificationNames::zeltPreferencesChanged);
    EXPECT_EQ(coordinator.loadSamples, 1 + 10) << "still shown: the tick keeps its pace";

    coordinator.machineShown = false;
    m_center.post(NotificationNames::zeltPreferencesChanged);
    m_clock.advance(30s);
    EXPECT_EQ(coordinator.loadSamples, 1 + 10) << "removed: the tick stops";
}
