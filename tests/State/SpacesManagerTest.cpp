/*
 * Drives a SpacesManager against a fake window manager and a virtual clock, so retries and desktop
 * switches happen exactly when a test asks for them. A test pins a window to a set of desktops,
 * advances the clock to let the attempts run, then compares what the backend was asked, what
 * intent the manager remembers and whether the window is visible. Callers of pin count desktops
 * from 1, while the backend and the intents count from 0, so desktop 2 appears as 1 in the
 * expectations. The tests that loop over cases reset the backend and make a new window for each
 * case, but share one manager and one clock.
 */
#include "State/SpacesManager.h"
#include "support/FakeSpacesBackend.h"
#include "support/VirtualClock.h"

#include <QWindow>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// What the window manager is asked for when a window shall be on every desktop; any other
// requested value in these tests is a 0-based desktop number.
constexpr quint32 All = SpacesBackend::AllDesktops;

// The manager is built from the backend and the clock, so both are declared before it. The window
// comes last and is therefore destroyed first, while the manager and the backend still exist.
class SpacesManagerTest : public ::testing::Test
{
protected:
    SpacesManagerTest()
    {
        window.setGeometry(0, 0, 200, 100);
        // Mapped before each test, so a later change of visibility comes from the manager or from
        // the test itself.
        window.show();
    }

    // Lets every pending attempt run.
    void runAttempts() { clock.advance(1s); }

    VirtualClock clock;
    FakeSpacesBackend backend;
    SpacesManager manager {backend, clock};
    QWindow window;
};

} // namespace

// Each desktop carries its 0-based id, its 1-based number, a display and the current flag. Backend
// desktop 1 therefore becomes id 1, number 2, and is the one marked current.
TEST_F(SpacesManagerTest, SnapshotListsTheDesktopsOnce)
{
    backend.current = 1;
    backend.names = {"one", "", "three"};
    const SpacesManager::Snapshot snapshot = manager.snapshot();

    const QList<DesktopSpace> expected
        = {{0, 1, QString(), false}, {1, 2, QString(), true}, {2, 3, QString(), false}, {3, 4, QString(), false}};
    EXPECT_EQ(snapshot.desktops, expected);
    EXPECT_EQ(snapshot.everySpaceID, (QList<quint64> {0, 1, 2, 3}));
    // The desktops form one list shared by the displays, so the active desktop has a single entry,
    // under the null display name.
    EXPECT_EQ(snapshot.activeByDisplay, (QHash<QString, quint64> {{QString(), 1}}));
    // Only usable names are kept: the blank second name gets no entry, and neither does the fourth
    // desktop, for which the backend has no name at all.
    EXPECT_EQ(snapshot.names, (QHash<quint64, QString> {{0, "one"}, {2, "three"}}));
}

// A snapshot must stay consistent when the backend knows little. An unknown or impossible current
// desktop still lists the desktops, but marks none as current: with three desktops the ids are 0
// to 2, so 7 matches nothing.
TEST_F(SpacesManagerTest, SnapshotWithoutUsableDesktops)
{
    struct Case {
        const char* name;
        bool available;
        int count;
        std::optional<int> current;
        qsizetype desktops;
        bool hasActive;
    };
    const Case cases[] = {
        {"no window manager", false, 4, 0, 0, false},
        {"no desktops", true, 0, 0, 0, false},
        {"current desktop unknown", true, 3, std::nullopt, 3, false},
        {"current desktop out of range", true, 3, 7, 3, false},
    };
    for (const Case& c : cases) {
        backend.available = c.available;
        backend.count = c.count;
        backend.current = c.current;
        const SpacesManager::Snapshot snapshot = manager.snapshot();
        EXPECT_EQ(snapshot.desktops.size(), c.desktops) << c.name;
        EXPECT_EQ(snapshot.everySpaceID.size(), c.desktops) << c.name;
        // The active entry has to be left out rather than filled with a default, since 0 is the id
        // of a real desktop.
        EXPECT_EQ(!snapshot.activeByDisplay.isEmpty(), c.hasActive) << c.name;
        for (const DesktopSpace& space : snapshot.desktops)
            EXPECT_FALSE(space.isCurrent) << c.name;
    }
}

// One chosen desktop is requested by its number; several cannot be expressed in one request, so
// the window is put on all of them and hidden where it does not belong. Desktops that do not exist
// are dropped first: {2, 9} becomes {2} and requests 1, while {9} becomes empty and counts as
// every desktop.
TEST_F(SpacesManagerTest, PinChoosesTheModeAndTheDesktop)
{
    struct Case {
        const char* name;
        std::optional<QSet<int>> desktops;
        std::optional<QString> display;
        quint32 requested; // what the window manager was asked last
        QSet<quint64> intent; // empty: every desktop
        bool visible; // desktop 1 is current
    };
    const Case cases[] = {
        {"every desktop", std::nullopt, std::nullopt, All, {}, true},
        {"empty set counts as every desktop", QSet<int> {}, std::nullopt, All, {}, true},
        {"desktop 1, the current one", QSet<int> {1}, std::nullopt, 0, {0}, true},
        // The window manager keeps it off desktop 1; the window itself stays mapped.
        {"desktop 2", QSet<int> {2}, std::nullopt, 1, {1}, true},
        {"desktops 1 and 3", QSet<int> {1, 3}, std::nullopt, All, {0, 2}, true},
        // Several desktops: on all of them, hidden while desktop 1 shows.
        {"desktops 2 and 3", QSet<int> {2, 3}, std::nullopt, All, {1, 2}, false},
        {"desktop that does not exist", QSet<int> {9}, std::nullopt, All, {}, true},
        {"missing desktops are dropped", QSet<int> {2, 9}, std::nullopt, 1, {1}, true},
        {"display without desktops of its own", QSet<int> {2}, QString("DEL-4123-12345678"), 1, {1}, true},
        {"the shared list's display", QSet<int> {2}, QString(), 1, {1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A window made in the loop may reuse the last one's address.
        backend.reset();
        QWindow pinned;
        pinned.show();

        manager.pin(&pinned, c.desktops, c.display);
        runAttempts();

        ASSERT_FALSE(backend.requests.isEmpty());
        // Only the last request is compared, since the number of attempts is the subject of
        // another test.
        EXPECT_EQ(backend.requests.last().desktop, c.requested);
        EXPECT_EQ(backend.windowDesktop(&pinned), c.requested);
        // An empty set inside the optional means every desktop; an empty optional would mean that
        // the manager does not know the window.
        EXPECT_EQ(manager.intent(&pinned), std::optional<QSet<quint64>>(c.intent));
        EXPECT_EQ(pinned.isVisible(), c.visible);
    }
}

TEST_F(SpacesManagerTest, ReadsBackAndRetriesUntilTheWindowManagerComplies)
{
    struct Case {
        const char* name;
        // The number of the request from which the fake starts to obey, so 3 means that two
        // requests are ignored.
        int honourFrom; // 0: never
        qsizetype requests;
        std::optional<quint32> finalDesktop;
    };
    const Case cases[] = {
        {"obeys at once", 1, 1, 1},
        {"obeys on the third try", 3, 3, 1},
        // Attempts 0 to 6, then the window stays where it is.
        {"never obeys", 0, 7, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A window made in the loop may reuse the last one's address.
        backend.reset();
        QWindow pinned;
        pinned.show();
        backend.honourFrom = c.honourFrom;

        manager.pin(&pinned, QSet<int> {2}, std::nullopt);
        // The first attempt is made inside pin itself, before the clock moves; only the later ones
        // wait for a timer.
        EXPECT_EQ(backend.requests.size(), 1);
        runAttempts();

        // This list constructor repeats a value: c.requests copies of 1, the 0-based number of
        // desktop 2.
        EXPECT_EQ(backend.requestedDesktops(&pinned), QList<quint32>(c.requests, 1));
        EXPECT_EQ(backend.windowDesktop(&pinned), c.finalDesktop);
        // Neither success nor giving up may leave a retry scheduled.
        EXPECT_EQ(clock.pendingTimers(), 0);
    }
}

// Checks both sides of the limit: at 49 ms there is still only the request made by pin, and at 50
// ms the second one follows.
TEST_F(SpacesManagerTest, AttemptsAreFiftyMillisecondsApart)
{
    backend.honourFrom = 0;
    manager.pin(&window, QSet<int> {2}, std::nullopt);
    clock.advance(49ms);
    EXPECT_EQ(backend.requests.size(), 1);
    clock.advance(1ms);
    EXPECT_EQ(backend.requests.size(), 2);
}

TEST_F(SpacesManagerTest, ANewerPinEndsTheAttemptsOfAnOlderOne)
{
    struct Case {
        const char* name;
        std::optional<QSet<int>> second;
        quint32 secondDesktop;
    };
    const Case cases[] = {
        {"then every desktop", std::nullopt, All},
        {"then another desktop", QSet<int> {3}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A window made in the loop may reuse the last one's address.
        backend.reset();
        QWindow pinned;
        pinned.show();
        // A window manager that never obeys keeps the first pin retrying, so there is something
        // for the second pin to end.
        backend.honourFrom = 0;

        manager.pin(&pinned, QSet<int> {2}, std::nullopt);
        // Attempts fall at 0 and 50 ms, so after 60 ms two have been made and the third is still
        // pending when the second pin arrives.
        clock.advance(60ms);
        ASSERT_EQ(backend.requests.size(), 2);
        manager.pin(&pinned, c.second, std::nullopt);
        runAttempts();

        // Drops the two requests of the first pin. Whatever follows must name the second target,
        // or an old timer is still running.
        const QList<quint32> afterSecond = backend.requestedDesktops(&pinned).mid(2);
        // Without this check an empty list would equal the zero-length list built below and the
        // comparison would prove nothing.
        ASSERT_FALSE(afterSecond.isEmpty());
        EXPECT_EQ(afterSecond, QList<quint32>(afterSecond.size(), c.secondDesktop));
        EXPECT_EQ(clock.pendingTimers(), 0);
    }
}

TEST_F(SpacesManagerTest, SeveralDesktopsShowTheWindowOnlyWhileOneOfThemIsCurrent)
{
    manager.pin(&window, QSet<int> {2, 3}, std::nullopt);
    runAttempts();
    ASSERT_EQ(backend.windowDesktop(&window), All);

    bool visibleWhenSignalled = false;
    // Listeners of activeSpaceChanged must find the window already shown or hidden for the new
    // desktop, so the visibility is recorded at the moment of the signal.
    QObject::connect(
        &manager, &SpacesManager::activeSpaceChanged, &manager, [&] { visibleWhenSignalled = window.isVisible(); });

    struct Step {
        int desktop; // 0-based, as the window manager counts
        bool visible;
    };
    // Includes a move between the two chosen desktops, 1 to 2, where the window stays visible, and
    // moves between two others, 3 to 0, where it stays hidden.
    const Step steps[] = {{1, true}, {2, true}, {3, false}, {0, false}, {2, true}, {1, true}, {0, false}};
    for (const Step& step : steps) {
        // Leaves only the requests caused by this switch for the check at the end of the step.
        backend.requests.clear();
        backend.switchTo(step.desktop);
        EXPECT_EQ(window.isVisible(), step.visible) << "desktop " << step.desktop;
        EXPECT_EQ(visibleWhenSignalled, step.visible) << "desktop " << step.desktop;
        // Every show is preceded, while still hidden, by the request for all
        // desktops: window managers forget a hidden window's desktop and
        // would map it on the current one only.
        for (const FakeSpacesBackend::Request& request : backend.requests)
            EXPECT_FALSE(request.windowWasVisible);
    }
}

TEST_F(SpacesManagerTest, AWindowManagerThatKeepsTheWindowEverywhereIsCoveredByHiding)
{
    // Many window managers keep desktop-type windows on every desktop.
    backend.honourFrom = 0;
    // The window starts on every desktop and no request is obeyed, so hiding is the manager's only
    // means to keep it off the current desktop.
    backend.placeWindow(&window, All);
    manager.pin(&window, QSet<int> {2}, std::nullopt);
    runAttempts();
    EXPECT_FALSE(window.isVisible());

    const std::pair<int, bool> steps[] = {{1, true}, {2, false}, {1, true}, {0, false}};
    for (const auto& [desktop, visible] : steps) {
        backend.switchTo(desktop);
        EXPECT_EQ(window.isVisible(), visible) << "desktop " << desktop;
    }
}

TEST_F(SpacesManagerTest, AReadTakenBeforeTheWindowManagerMovedTheWindowHidesNothing)
{
    // On every desktop now, moved to desktop 2 only on the third request:
    // the first reads still show it on desktop 1, the current one.
    backend.honourFrom = 3;
    backend.placeWindow(&window, All);
    manager.pin(&window, QSet<int> {2}, std::nullopt);
    // Requests go out at 0, 50 and 100 ms, so the passes look at the window after the first,
    // second and third of them. Hiding on the early reads would make it vanish although it is
    // about to be moved.
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_TRUE(window.isVisible()) << "attempt " << attempt;
        clock.advance(SpacesManager::RetryDelay);
    }
    EXPECT_EQ(backend.windowDesktop(&window), 1u);
    EXPECT_TRUE(window.isVisible());
}

// The pinned desktop is the current one at first, so the window is visible. The switch comes
// before the retry at 50 ms, and the attempts still to come must judge by the new desktop instead
// of showing the window again.
TEST_F(SpacesManagerTest, ADesktopSwitchDuringTheAttemptsIsNotUndone)
{
    backend.honourFrom = 0;
    backend.placeWindow(&window, All);
    manager.pin(&window, QSet<int> {1}, std::nullopt);
    EXPECT_TRUE(window.isVisible());

    clock.advance(20ms);
    backend.switchTo(1);
    EXPECT_FALSE(window.isVisible());
    runAttempts();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(SpacesManagerTest, EveryDesktopModeShowsAHiddenWindow)
{
    manager.pin(&window, QSet<int> {2, 3}, std::nullopt);
    // With several desktops the window is hidden within pin, without waiting for an attempt.
    ASSERT_FALSE(window.isVisible());
    backend.requests.clear();

    manager.pin(&window, std::nullopt, std::nullopt);
    EXPECT_TRUE(window.isVisible());
    ASSERT_FALSE(backend.requests.isEmpty());
    EXPECT_EQ(backend.requests.first().desktop, All);
    // The request for every desktop has to come before the window is shown, as with the desktop
    // switches above.
    EXPECT_FALSE(backend.requests.first().windowWasVisible);
    // No longer pinned: desktop switches leave it alone.
    backend.switchTo(3);
    EXPECT_TRUE(window.isVisible());
}

// With no window manager the chosen desktop cannot be honoured, so the pin falls back to every
// desktop: one request, an empty intent, no retries, and a hidden window is shown.
TEST_F(SpacesManagerTest, WithoutAWindowManagerEveryWindowStaysEverywhere)
{
    backend.available = false;
    window.hide();
    manager.pin(&window, QSet<int> {2}, std::nullopt);
    runAttempts();

    EXPECT_EQ(backend.requestedDesktops(&window), QList<quint32> {All});
    EXPECT_EQ(manager.intent(&window), std::optional<QSet<quint64>>(QSet<quint64> {}));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST_F(SpacesManagerTest, AWindowClosedDuringTheAttemptsIsLetGo)
{
    backend.honourFrom = 0;
    auto doomed = std::make_unique<QWindow>();
    doomed->show();
    // Kept only as a key for later questions; it is not dereferenced once the window is gone.
    QWindow* address = doomed.get();
    manager.pin(address, QSet<int> {2}, std::nullopt);
    doomed.reset();

    runAttempts();
    // The one request is that of pin; the window was destroyed before the first retry was due.
    EXPECT_EQ(backend.requests.size(), 1);
    EXPECT_FALSE(manager.intent(address));
    backend.switchTo(1); // must not touch the gone window

    // Pinning another window must not bring the entry of the gone one back.
    manager.pin(&window, QSet<int> {2}, std::nullopt);
    EXPECT_FALSE(manager.intent(address));
}

TEST_F(SpacesManagerTest, ANullWindowIsIgnored)
{
    manager.pin(nullptr, QSet<int> {2}, std::nullopt);
    EXPECT_TRUE(backend.requests.isEmpty());
}

// The manager keeps the desktops as they were chosen, not the reduced set. A pin to desktop 3 with
// two desktops counts as every desktop, and becomes intent {2} once there are four. In the other
// direction {2, 4} with three desktops left becomes desktop 2 alone, a single request for 1.
TEST_F(SpacesManagerTest, DesktopsAddedOrRemovedPinEveryWindowAnew)
{
    struct Case {
        const char* name;
        int countBefore;
        std::optional<QSet<int>> desktops;
        int countAfter;
        // Where the window manager puts the window on its own when the
        // desktops change (as it does with windows of a removed desktop).
        std::optional<quint32> movedTo;
        // Many keep desktop-type windows on every desktop whatever is asked.
        bool keptEverywhere;
        int current; // 0-based, shown after the change
        quint32 requested;
        QSet<quint64> intent;
        bool visible;
    };
    const Case cases[] = {
        // Its only desktop removed: kept on a desktop that no longer exists
        // it would stay hidden for good.
        {"its desktop removed", 4, QSet<int> {4}, 2, 1u, false, 1, All, {}, true},
        {"its desktop removed, kept everywhere", 4, QSet<int> {4}, 2, std::nullopt, true, 1, All, {}, true},
        {"one of its desktops removed", 4, QSet<int> {2, 4}, 3, std::nullopt, false, 1, 1, {1}, true},
        // Fell back to every desktop while the chosen one did not exist.
        {"its desktop added", 2, QSet<int> {3}, 4, std::nullopt, false, 2, 2, {2}, true},
        {"its desktop added, another shown", 2, QSet<int> {3, 4}, 4, std::nullopt, false, 0, All, {2, 3}, false},
        {"its desktop added, kept everywhere", 2, QSet<int> {3}, 4, std::nullopt, true, 1, 2, {2}, false},
        {"on every desktop it stays there", 4, std::nullopt, 6, std::nullopt, false, 5, All, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend.reset();
        backend.count = c.countBefore;
        backend.current = 0;
        // 0 makes the fake ignore each request, 1 makes it obey from the first.
        backend.honourFrom = c.keptEverywhere ? 0 : 1;
        QWindow pinned;
        pinned.show();
        if (c.keptEverywhere)
            backend.placeWindow(&pinned, All);
        manager.pin(&pinned, c.desktops, std::nullopt);
        runAttempts();

        bool signalled = false;
        // The lambda refers to a variable of this pass, so the connection is cut before the pass
        // ends.
        const QMetaObject::Connection connection
            = QObject::connect(&manager, &SpacesManager::spacesChanged, &manager, [&] { signalled = true; });
        backend.count = c.countAfter;
        // Without a move of its own the window is put back where it already was.
        backend.placeWindow(&pinned, c.movedTo.has_value() ? c.movedTo : backend.windowDesktop(&pinned));
        // Plays the window manager's announcement; the new count must be in place before it, since
        // the manager works out the pins anew in response.
        emit backend.desktopsChanged();
        runAttempts();
        backend.switchTo(c.current);
        QObject::disconnect(connection);

        EXPECT_TRUE(signalled);
        EXPECT_EQ(backend.requests.last().desktop, c.requested);
        EXPECT_EQ(manager.intent(&pinned), std::optional<QSet<quint64>>(c.intent));
        EXPECT_EQ(pinned.isVisible(), c.visible);
    }
}
