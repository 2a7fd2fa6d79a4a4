/*
 * Checks quick timers from their label and JSON form up to the store that sorts, saves, arms and
 * announces them. Tests start timers through a TimersRig, advance its virtual clock and read the
 * toasts, the sounds and the saved bytes. Ends that passed unnoticed are found at two moments, on
 * load and on wake, so those tests first write the settings or move the wall clock and then
 * relaunch or emit didWake. The counts of pending timers hold the store to one armed timer for the
 * whole list.
 */
#include "Features/Media/TimersStore.h"
#include "Platform/Defaults.h"
#include "Platform/WakeNotifier.h"
#include "State/NotchToast.h"
#include "support/FakeSound.h"
#include "support/VirtualClock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The rig's clock starts here, so stored end dates can be written as offsets: addSecs(-1) has
// already ended, addSecs(60) has a minute to go.
const QDateTime kStart(QDate(2026, 3, 2), QTime(9, 0));

// The settings, clock, wake notifier and sound outlive each store, so a relaunch finds what the
// previous store saved. They are declared before the store, which is therefore destroyed ahead of
// them.
struct TimersRig {
    Defaults defaults {QString()};
    VirtualClock clock {kStart};
    WakeNotifier wake;
    FakeSound sound;
    int layoutRefreshes = 0;
    std::unique_ptr<TimersStore> store;
    QList<NotchToastItem> toasts;
    QMetaObject::Connection connection;

    TimersRig()
    {
        // Connected before the first relaunch() so that toasts posted while a store loads are
        // caught too. The lambda captures this and has no context object to end the connection, so
        // the destructor must disconnect it from the shared feed.
        connection = QObject::connect(
            &NotchToast::feed(), &NotchToast::posted, [this](const NotchToastItem& item) { toasts.append(item); });
        relaunch();
    }
    ~TimersRig() { QObject::disconnect(connection); }

    // A fresh store over the same settings, as after a restart.
    void relaunch()
    {
        // The old store has to go first: assigning the new one directly would build it while the
        // old one still existed on the same clock and wake notifier, and both could announce the
        // same end.
        store.reset();
        store = std::make_unique<TimersStore>(defaults, clock, clock, wake, sound, [this] { ++layoutRefreshes; });
        store->startOnce();
    }

    QStringList details() const
    {
        QStringList list;
        // A toast without a detail becomes an empty string, so the list keeps one entry per toast.
        for (const NotchToastItem& toast : toasts)
            list.append(toast.detail.value_or(QString()));
        return list;
    }

    // Decodes the saved bytes instead of asking the store, so tests see what the next launch would
    // load, in its stored order.
    QList<double> storedDurations() const
    {
        QList<double> durations;
        for (const QuickTimer& timer :
            QuickTimer::decode(defaults.dataValue(TimersStore::storageRow.key).value_or(QByteArray())))
            durations.append(timer.duration);
        return durations;
    }
};

QList<double> durations(const QList<QuickTimer>& timers)
{
    QList<double> list;
    for (const QuickTimer& timer : timers)
        list.append(timer.duration);
    return list;
}

} // namespace

TEST(QuickTimer, LabelFollowsTheRoundedMinutes)
{
    // Seconds are rounded to the nearest minute before the unit is chosen: 3570 s is 59.5 minutes,
    // which rounds to 60 and reads "1 hr", while 89 s is 1.48 and reads "1 min". Hours appear for
    // whole hours alone, so 5400 s stays "90 min".
    const struct {
        double seconds;
        const char* label;
    } cases[] = {{1500, "25 min"}, {3600, "1 hr"}, {5400, "90 min"}, {7200, "2 hr"}, {3570, "1 hr"}, {89, "1 min"},
        {29, "0 min"}};
    for (const auto& c : cases)
        EXPECT_EQ((QuickTimer {QUuid::createUuid(), c.seconds, kStart}.label()), QString::fromUtf8(c.label))
            << c.seconds;
}

TEST(QuickTimer, StoredFormRoundTripsAndSkipsOnlyDamagedEntries)
{
    const QUuid id = QUuid::createUuid();
    // The extra 250 ms makes the end date fractional, so a stored form that cut it to whole
    // seconds would fail both comparisons below.
    const QuickTimer timer {id, 1500, kStart.addMSecs(250)};
    const QByteArray encoded = QuickTimer::encode({timer});
    const QJsonObject object = QJsonDocument::fromJson(encoded).array().first().toObject();
    EXPECT_EQ(object.value(QStringLiteral("id")).toString(), id.toString(QUuid::WithoutBraces).toUpper());
    // Seconds since 2001-01-01 UTC.
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    EXPECT_DOUBLE_EQ(object.value(QStringLiteral("endDate")).toDouble(), reference.msecsTo(timer.endDate) / 1000.0);
    EXPECT_EQ(QuickTimer::decode(encoded), QList<QuickTimer> {timer});

    // One element without an end and one with a text duration: the good one stays.
    QJsonArray array = QJsonDocument::fromJson(encoded).array();
    array.append(
        QJsonObject {{QStringLiteral("id"), QUuid::createUuid().toString()}, {QStringLiteral("duration"), 60}});
    array.append(QJsonObject {{QStringLiteral("id"), QUuid::createUuid().toString()},
        {QStringLiteral("duration"), QStringLiteral("60")}, {QStringLiteral("endDate"), 1.0}});
    EXPECT_EQ(QuickTimer::decode(QJsonDocument(array).toJson()), QList<QuickTimer> {timer});
    EXPECT_TRUE(QuickTimer::decode("not json").isEmpty());
}

TEST(TimersStore, StartsSortedStoresAndStopsAtFive)
{
    TimersRig rig;
    rig.store->start(25);
    rig.store->start(5);
    rig.store->start(10);
    // The order follows the end, not the order of starting: 25, 5 and 10 minutes come out as 5, 10
    // and 25.
    EXPECT_EQ(durations(rig.store->timers()), (QList<double> {300, 600, 1500}));
    EXPECT_EQ(rig.storedDurations(), (QList<double> {300, 600, 1500}));
    EXPECT_EQ(rig.layoutRefreshes, 1); // only the first start turns the list non-empty
    EXPECT_EQ(rig.clock.pendingTimers(), 1);

    rig.store->start(1);
    rig.store->start(3);
    // Taken with five timers running. The sixth start must leave these bytes exactly as they are,
    // which shows that it is ignored and not merely trimmed from the list in memory.
    const QByteArray stored = *rig.defaults.dataValue(TimersStore::storageRow.key);
    rig.store->start(2);
    EXPECT_EQ(rig.store->timers().size(), TimersStore::maxTimers);
    EXPECT_EQ(*rig.defaults.dataValue(TimersStore::storageRow.key), stored);
    EXPECT_EQ(rig.clock.pendingTimers(), 1);
}

TEST(TimersStore, FinishesWithToastAndSoundThenRemovesTheKey)
{
    TimersRig rig;
    rig.store->start(25);
    rig.clock.advance(25min - 1s);
    EXPECT_TRUE(rig.toasts.isEmpty());
    rig.clock.advance(1s);
    ASSERT_EQ(rig.toasts.size(), 1);
    EXPECT_EQ(rig.toasts.first().title, QStringLiteral("Time's up"));
    EXPECT_EQ(rig.toasts.first().icon, QStringLiteral("timer"));
    EXPECT_EQ(rig.toasts.first().tint, QStringLiteral("orange"));
    EXPECT_EQ(rig.details(), QStringList {QStringLiteral("Your 25 min timer is done")});
    ASSERT_EQ(rig.sound.played.size(), 1);
    EXPECT_EQ(rig.sound.played.first().first, QStringLiteral("Glass"));
    EXPECT_DOUBLE_EQ(rig.sound.played.first().second, 0.55);
    EXPECT_TRUE(rig.store->timers().isEmpty());
    // An empty list removes the key instead of storing an empty array.
    EXPECT_FALSE(rig.defaults.contains(TimersStore::storageRow.key));
    // One refresh when the list became non-empty and one when it became empty again.
    EXPECT_EQ(rig.layoutRefreshes, 2);
    EXPECT_EQ(rig.clock.pendingTimers(), 0);
}

TEST(TimersStore, EndsWithinAFifthOfASecondFinishTogetherInListOrder)
{
    TimersRig rig;
    rig.store->start(1);
    // The second 1-minute timer starts 0.1 s after the first, so they end at 60.0 s and 60.1 s.
    // The clock stops at 60.0 s below, and the second must finish in that same pass although 0.1 s
    // of it remains.
    rig.clock.advance(100ms);
    rig.store->start(3);
    rig.store->start(1);
    rig.store->addMinute(rig.store->timers().last().id); // the 3-minute one becomes 4
    rig.clock.advance(1min - 100ms);
    // Both 1-minute timers go in the first pass, each with its sound.
    EXPECT_EQ(rig.details(),
        (QStringList {QStringLiteral("Your 1 min timer is done"), QStringLiteral("Your 1 min timer is done")}));
    EXPECT_EQ(rig.sound.played.size(), 2);
    EXPECT_EQ(durations(rig.store->timers()), QList<double> {240});
    EXPECT_EQ(rig.clock.pendingTimers(), 1);
}

TEST(TimersStore, AddedMinuteReordersAndTheArmedTimerFollows)
{
    TimersRig rig;
    rig.store->start(2);
    rig.store->start(3);
    // The id is kept because the position changes: two added minutes move this timer from first to
    // last, 4 minutes against 3.
    const QUuid first = rig.store->timers().first().id;
    rig.store->addMinute(first);
    rig.store->addMinute(first);
    EXPECT_EQ(rig.store->timers().last().id, first);
    EXPECT_EQ(rig.store->timers().last().label(), QStringLiteral("4 min"));
    rig.store->addMinute(QUuid::createUuid()); // unknown: nothing
    // This passes the timer's original end. A timer still armed for the old deadline, or an end
    // date left unmoved, would show up here as a toast.
    rig.clock.advance(2min);
    EXPECT_TRUE(rig.toasts.isEmpty());
    rig.clock.advance(1min);
    EXPECT_EQ(rig.details(), QStringList {QStringLiteral("Your 3 min timer is done")});
    EXPECT_EQ(rig.store->timers().first().id, first);
}

TEST(TimersStore, CancellingTheLastRemovesTheKeyAndRefreshesTheLayout)
{
    TimersRig rig;
    rig.store->start(5);
    rig.store->start(10);
    // Cancelling one of two timers leaves the list non-empty and the layout alone. The second
    // cancel empties it and adds the one refresh.
    const int before = rig.layoutRefreshes;
    rig.store->cancel(rig.store->timers().first().id);
    EXPECT_EQ(rig.layoutRefreshes, before);
    EXPECT_EQ(rig.storedDurations(), QList<double> {600});
    rig.store->cancel(rig.store->timers().first().id);
    EXPECT_EQ(rig.layoutRefreshes, before + 1);
    EXPECT_FALSE(rig.defaults.contains(TimersStore::storageRow.key));
    EXPECT_EQ(rig.clock.pendingTimers(), 0);
    // Runs past both former ends, at 5 and 10 minutes, to show that nothing armed for them
    // survives.
    rig.clock.advance(20min);
    EXPECT_TRUE(rig.toasts.isEmpty());
}

TEST(TimersStore, ArmingForAPastEndFiresShortlyAfter)
{
    TimersRig rig;
    const QuickTimer ended {QUuid::createUuid(), 60, kStart.addSecs(-1)};
    // Length and end are independent in the stored form: this 2-minute timer has 60 s left, so it
    // finishes after 59 + 1 s.
    const QuickTimer running {QUuid::createUuid(), 120, kStart.addSecs(60)};
    // The rig's constructor has already loaded the settings once, so a value written here takes
    // effect at the relaunch below.
    rig.defaults.setData(TimersStore::storageRow.key, QuickTimer::encode({ended, running}));
    rig.toasts.clear();
    rig.relaunch(); // the ended one is announced late at load
    EXPECT_EQ(rig.details(), QStringList {QStringLiteral("Your 1 min timer finished while Kivo was closed")});
    EXPECT_TRUE(rig.sound.played.isEmpty());
    rig.clock.advance(59s);
    EXPECT_EQ(rig.toasts.size(), 1);
    rig.clock.advance(1s);
    EXPECT_EQ(rig.toasts.size(), 2);
}

TEST(TimersStore, RelaunchAnnouncesRecentEndsAndKeepsTheFiveThatEndFirst)
{
    TimersRig rig;
    QList<QuickTimer> stored;
    // These two sit on either side of the limit: an end 599 s ago still earns a toast, one exactly
    // 600 s ago does not.
    stored.append(QuickTimer {QUuid::createUuid(), 60, kStart.addSecs(-599)}); // late toast
    stored.append(QuickTimer {QUuid::createUuid(), 120, kStart.addSecs(-600)}); // dropped silently
    // Stored from the longest to the shortest, so the list must be sorted before it is cut to
    // five. Cutting first would keep 7 down to 3 minutes instead of 1 to 5.
    for (int minutes = 7; minutes >= 1; --minutes)
        stored.append(QuickTimer {QUuid::createUuid(), minutes * 60.0, kStart.addSecs(minutes * 60)});
    rig.defaults.setData(TimersStore::storageRow.key, QuickTimer::encode(stored));
    rig.relaunch();
    EXPECT_EQ(rig.details(), QStringList {QStringLiteral("Your 1 min timer finished while Kivo was closed")});
    EXPECT_TRUE(rig.sound.played.isEmpty());
    EXPECT_EQ(durations(rig.store->timers()), (QList<double> {60, 120, 180, 240, 300}));
    // The trimmed list is also written back, so the ended and surplus timers do not return at the
    // next launch.
    EXPECT_EQ(rig.storedDurations(), (QList<double> {60, 120, 180, 240, 300}));
    rig.clock.advance(1min);
    EXPECT_EQ(rig.toasts.size(), 2);
    EXPECT_EQ(rig.details().last(), QStringLiteral("Your 1 min timer is done"));
}

TEST(TimersStore, UnreadableStoredValueIsLeftAloneUntilTheNextSave)
{
    TimersRig rig;
    rig.defaults.setData(TimersStore::storageRow.key, "{broken");
    rig.relaunch();
    EXPECT_TRUE(rig.store->timers().isEmpty());
    // The load came up empty without failing, and this save replaces the broken bytes with a valid
    // list.
    rig.store->start(1);
    EXPECT_EQ(rig.storedDurations(), QList<double> {60});
}

TEST(TimersStore, EndMissedDuringSuspendIsAnnouncedOnceAsLateOnWake)
{
    TimersRig rig;
    rig.store->start(5);
    rig.store->start(30);
    // The machine sleeps for an hour: the wall clock jumps, the event loop's
    // timers do not move.
    rig.clock.setWallClock(kStart.addSecs(3600));
    // The signal must come after the clock change, because the store compares its ends with the
    // wall clock at this moment. Both the 5 and the 30 minute ends lie before the 60 minutes now
    // reached, so both are late and neither plays a sound.
    Q_EMIT rig.wake.didWake();
    EXPECT_EQ(rig.details(),
        (QStringList {QStringLiteral("Your 5 min timer ended while the computer slept"),
            QStringLiteral("Your 30 min timer ended while the computer slept")}));
    EXPECT_TRUE(rig.sound.played.isEmpty());
    EXPECT_TRUE(rig.store->timers().isEmpty());
    // The stale armed timer is gone: nothing is announced a second time.
    rig.clock.advance(31min);
    EXPECT_EQ(rig.toasts.size(), 2);
    // A later wake finds no timers left and so has nothing to repeat.
    Q_EMIT rig.wake.didWake();
    EXPECT_EQ(rig.toasts.size(), 2);
}

TEST(TimersStore, WakeBeforeTheEndRearmsForTheWallClockDeadline)
{
    TimersRig rig;
    rig.store->start(30);
    rig.clock.setWallClock(kStart.addSecs(20 * 60)); // slept 20 minutes
    Q_EMIT rig.wake.didWake();
    EXPECT_TRUE(rig.toasts.isEmpty());
    rig.clock.advance(10min); // 10 minutes of wall time remain, not 30
    EXPECT_EQ(rig.details(), QStringList {QStringLiteral("Your 30 min timer is done")});
    // An end reached while awake counts as a normal finish even after a sleep, so the sound plays,
    // unlike for ends missed during the sleep.
    EXPECT_EQ(rig.sound.played.size(), 1);
}
