/*
 * Drives Analytics with an in-memory client, a settable clock and a wake notifier, and checks
 * which events reach the client. An event passes when start() has run while statistics are on and
 * the stored switch is still on at the moment of the call. Two marks in Defaults limit repeats:
 * one for the install and one holding the last active day. The tests set the switch by writing to
 * Defaults directly, so Analytics has to notice the change without being told.
 */
#include "State/Analytics.h"
#include "Platform/Defaults.h"
#include "Platform/WakeNotifier.h"
#include "support/FakeAnalyticsClient.h"
#include "support/VirtualClock.h"

#include <gtest/gtest.h>

namespace {

using Properties = AnalyticsClient::Properties;

// Analytics is built from the four members above it, so it must stay declared last: members are
// constructed in order and destroyed in reverse. GoogleTest makes a new fixture for each test, so
// marks and events do not carry over from one test to the next.
class AnalyticsTest : public ::testing::Test
{
protected:
    Defaults defaults {QString()};
    FakeAnalyticsClient client;
    // Two minutes before midnight, so that a small advance already reaches the next day.
    VirtualClock clock {QDateTime(QDate(2026, 3, 2), QTime(23, 58))};
    WakeNotifier wake;
    Analytics analytics {defaults, client, clock, wake};
};

struct EnabledCase {
    const char* name;
    std::function<void(Defaults&)> store;
    bool enabled;
};

TEST_F(AnalyticsTest, OnlyAStoredBoolFalseSwitchesStatisticsOff)
{
    const std::vector<EnabledCase> cases = {
        {"absent", [](Defaults&) {}, true},
        {"bool true", [](Defaults& d) { d.setBool(Analytics::enabledKey, true); }, true},
        {"bool false", [](Defaults& d) { d.setBool(Analytics::enabledKey, false); }, false},
        {"string false", [](Defaults& d) { d.setString(Analytics::enabledKey, QStringLiteral("false")); }, true},
        {"int 0", [](Defaults& d) { d.setInt(Analytics::enabledKey, 0); }, true},
        {"double 0", [](Defaults& d) { d.setDouble(Analytics::enabledKey, 0.0); }, true},
    };
    for (const EnabledCase& c : cases) {
        // The rows share one store, so the value of the row before has to go first; otherwise
        // "absent" would not be absent and a leftover of another type could decide the result.
        defaults.remove(Analytics::enabledKey);
        c.store(defaults);
        EXPECT_EQ(analytics.isEnabled(), c.enabled) << c.name;
    }
}

TEST_F(AnalyticsTest, EventsBeforeStartAreDroppedNotQueued)
{
    analytics.track(QStringLiteral("settings_opened"));
    analytics.start();
    analytics.track(QStringLiteral("pet_toggled"), {{QStringLiteral("enabled"), QStringLiteral("yes")}});

    EXPECT_EQ(client.initializeCount, 1);
    // An assertion that stops the test, because first() below needs a non-empty list. A size of 2
    // would mean that the early settings_opened had been kept and sent after start().
    ASSERT_EQ(client.events.size(), 1);
    EXPECT_EQ(client.events.first(),
        (FakeAnalyticsClient::Event {
            QStringLiteral("pet_toggled"), {{QStringLiteral("enabled"), QStringLiteral("yes")}}}));
}

TEST_F(AnalyticsTest, GateFollowsTheSwitchAtEveryCallAndStartsTheClientOnce)
{
    analytics.start();
    analytics.start();
    // Switching off: the farewell event still passes, then the gate closes.
    analytics.track(QStringLiteral("analytics_disabled"));
    // Nothing is called on analytics here. The next track() is dropped only if it reads the switch
    // from the store again instead of keeping the answer from start().
    defaults.setBool(Analytics::enabledKey, false);
    analytics.track(QStringLiteral("settings_opened"));
    // Switching on again in the same run only reopens the gate.
    defaults.setBool(Analytics::enabledKey, true);
    analytics.start();
    analytics.track(QStringLiteral("timer_started"));

    EXPECT_EQ(client.initializeCount, 1);
    EXPECT_EQ(
        client.eventNames(), (QStringList {QStringLiteral("analytics_disabled"), QStringLiteral("timer_started")}));
    // Checks the length alone, so the test does not repeat the key.
    EXPECT_EQ(client.appKey.size(), 15);
}

TEST_F(AnalyticsTest, StatisticsOffAtLaunchDropEverythingUntilSwitchedOn)
{
    defaults.setBool(Analytics::enabledKey, false);
    analytics.start();
    analytics.trackInstallIfNeeded(false);
    analytics.track(QStringLiteral("app_started"), {{QStringLiteral("onboarded"), QStringLiteral("no")}});
    analytics.trackDailyActive();

    EXPECT_FALSE(analytics.isStarted());
    EXPECT_EQ(client.initializeCount, 0);
    EXPECT_TRUE(client.events.isEmpty());
    // The two marks behave differently while statistics are off: the install is marked although
    // nothing was sent, the active day is left unmarked. That is why switching on later yields a
    // daily_active but no app_installed.
    EXPECT_EQ(defaults.boolValue(Analytics::installTrackedKey), true);
    EXPECT_FALSE(defaults.contains(Analytics::lastActiveDayKey));

    // The settings switch: store true, then start.
    defaults.setBool(Analytics::enabledKey, true);
    analytics.start();
    analytics.trackDailyActive();
    analytics.trackInstallIfNeeded(false);

    EXPECT_EQ(client.initializeCount, 1);
    // The day that could not be sent earlier is sent now; the install never is.
    EXPECT_EQ(client.eventNames(), QStringList {QStringLiteral("daily_active")});
}

struct InstallCase {
    const char* name;
    // Empty means that the key is not written at all, which differs from a stored false in the
    // set-up though both count as not yet marked.
    std::optional<bool> storedMark;
    bool onboarded;
    bool statisticsOn;
    bool expectInstalled;
};

TEST(AnalyticsInstall, FirstLaunchMarksAndSendsOnlyBeforeOnboarding)
{
    const std::vector<InstallCase> cases = {
        {"fresh, not onboarded", std::nullopt, false, true, true},
        {"fresh, already onboarded", std::nullopt, true, true, false},
        {"fresh, statistics off", std::nullopt, false, false, false},
        {"already marked", true, false, true, false},
        {"marked false counts as not yet", false, false, true, true},
    };
    for (const InstallCase& c : cases) {
        // Every row needs its own objects, since the install mark stays in Defaults and a started
        // Analytics stays started.
        Defaults defaults {QString()};
        FakeAnalyticsClient client;
        VirtualClock clock;
        WakeNotifier wake;
        Analytics analytics(defaults, client, clock, wake);
        if (c.storedMark)
            defaults.setBool(Analytics::installTrackedKey, *c.storedMark);
        // Must be stored before start(), which does not initialize the client while the switch is
        // off.
        defaults.setBool(Analytics::enabledKey, c.statisticsOn);
        analytics.start();

        analytics.trackInstallIfNeeded(c.onboarded);
        // The second call finds the mark left by the first. Without that mark the "fresh, not
        // onboarded" row would count 2 events instead of 1.
        analytics.trackInstallIfNeeded(c.onboarded);

        EXPECT_EQ(client.eventNames().count(QStringLiteral("app_installed")), c.expectInstalled ? 1 : 0) << c.name;
        if (c.expectInstalled) {
            EXPECT_TRUE(client.events.first().properties.isEmpty()) << c.name;
        }
        // Holds for the rows that send nothing too: an already onboarded user or one with
        // statistics off is marked and so is not reported as a new install later.
        EXPECT_EQ(defaults.boolValue(Analytics::installTrackedKey), true) << c.name;
    }
}

TEST_F(AnalyticsTest, DailyActiveOncePerLocalDay)
{
    analytics.start();
    analytics.trackDailyActive();
    analytics.trackDailyActive();
    EXPECT_EQ(defaults.stringValue(Analytics::lastActiveDayKey), QStringLiteral("2026-03-02"));

    // 23:58 plus 3 minutes is 00:01 on 3 March, so the stored day no longer matches and one more
    // event is due.
    clock.advance(std::chrono::minutes(3)); // past local midnight
    analytics.trackDailyActive();
    analytics.trackDailyActive();

    EXPECT_EQ(client.eventNames(), (QStringList {QStringLiteral("daily_active"), QStringLiteral("daily_active")}));
    EXPECT_EQ(defaults.stringValue(Analytics::lastActiveDayKey), QStringLiteral("2026-03-03"));
}

TEST_F(AnalyticsTest, DailyActiveIgnoresAStoredDayOfAnotherType)
{
    // The number reads like the fixture's date, but a day counts only when stored as text, so the
    // event is still sent.
    defaults.setInt(Analytics::lastActiveDayKey, 20260302);
    analytics.start();
    analytics.trackDailyActive();
    EXPECT_EQ(client.eventNames(), QStringList {QStringLiteral("daily_active")});
}

TEST_F(AnalyticsTest, DailyActiveCarriesThePetSwitch)
{
    const std::vector<std::pair<std::function<void(Defaults&)>, QString>> cases = {
        {[](Defaults&) {}, QStringLiteral("no")},
        {[](Defaults& d) { d.setBool(QStringLiteral("zelt.pet.enabled"), true); }, QStringLiteral("yes")},
        {[](Defaults& d) { d.setBool(QStringLiteral("zelt.pet.enabled"), false); }, QStringLiteral("no")},
        {[](Defaults& d) { d.setString(QStringLiteral("zelt.pet.enabled"), QStringLiteral("true")); },
            QStringLiteral("no")},
    };
    for (const auto& [store, expected] : cases) {
        Defaults local {QString()};
        FakeAnalyticsClient localClient;
        // Store and client are new for each row, or the day mark of the first row would silence
        // the others. Clock and notifier can be shared because the time does not move here.
        Analytics subject(local, localClient, clock, wake);
        store(local);
        subject.start();
        subject.trackDailyActive();
        ASSERT_EQ(localClient.events.size(), 1);
        EXPECT_EQ(localClient.events.first().properties, (Properties {{QStringLiteral("pet_enabled"), expected}}));
    }

    // An injected answer (the preferences store) wins over the stored key.
    Defaults local {QString()};
    FakeAnalyticsClient localClient;
    // The store is left without the pet key, which gives "no" in the first row above, so a "yes"
    // can only come from this callback.
    Analytics subject(local, localClient, clock, wake, [] { return true; });
    subject.start();
    subject.trackDailyActive();
    ASSERT_EQ(localClient.events.size(), 1);
    EXPECT_EQ(localClient.events.first().properties.value(QStringLiteral("pet_enabled")), QStringLiteral("yes"));
}

TEST_F(AnalyticsTest, WakeRunsDailyActiveOnlyAfterTheFirstEffectiveStart)
{
    // A wake before start() must not send anything, nor may it use up the day: the count of 2
    // below includes today.
    Q_EMIT wake.didWake();
    EXPECT_TRUE(client.events.isEmpty());

    analytics.start();
    Q_EMIT wake.didWake();
    Q_EMIT wake.didWake(); // same day: nothing more
    // 23:58 becomes 00:58 on the next day. Of the three wakes after start(), the first and the
    // last each send an event.
    clock.advance(std::chrono::hours(1));
    Q_EMIT wake.didWake(); // the next day

    EXPECT_EQ(client.eventNames().count(QStringLiteral("daily_active")), 2);
}

} // namespace
