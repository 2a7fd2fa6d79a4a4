/*
 * Checks how PermissionsManager turns the answers of three permission backends into granted flags,
 * prompts and settings pages. Fakes hold the system's state, and the manager reads it at creation,
 * on refresh() or when a backend answers. A request for an undecided permission prompts and starts
 * a delayed check on the virtual clock; a refused one goes straight to the settings page. Opened
 * pages travel as tab names through the notification center, where the rig collects them. The
 * fakes must be set before the manager is built if a test wants it to see them at creation.
 */
#include "State/PermissionsManager.h"

#include "Core/NotificationNames.h"
#include "Platform/AccessibilityPermissionBackend.h"
#include "Platform/CalendarPermissionBackend.h"
#include "Platform/LocationPermissionBackend.h"
#include "Platform/NotificationCenter.h"
#include "Platform/SystemSettingsLinks.h"
#include "support/VirtualClock.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using Entity = CalendarPermissionBackend::Entity;
using S = AuthorizationStatus;

namespace {

// Counts the reads of the flag, so a test can tell from the counter that a refresh took place even
// if the flag kept its value.
class FakeAccessibility : public AccessibilityPermissionBackend
{
public:
    bool isTrusted() override
    {
        ++checks;
        return trusted;
    }
    bool trusted = false;
    int checks = 0;
};

// The location service answers only when the test says so.
class FakeLocation : public LocationPermissionBackend
{
public:
    AuthorizationStatus status() const override { return current; }
    void refreshStatus() override { ++refreshes; }
    void requestWhenInUseAuthorization() override { ++authorizationRequests; }
    void requestLocation() override { ++locationRequests; }

    void answer(AuthorizationStatus status)
    {
        // The status is stored before the signal goes out, because a slot that reads status()
        // during the signal must find the new answer.
        current = status;
        Q_EMIT statusUpdated();
    }

    AuthorizationStatus current = S::notDetermined;
    int refreshes = 0;
    int authorizationRequests = 0;
    int locationRequests = 0;
};

// Holds back the answers to access requests. Each completion is kept in a list and runs when a
// test calls it, so a test can answer in time, too late or not at all. The status does not follow
// the completion by itself; a test that grants access has to set it as well.
class FakeCalendars : public CalendarPermissionBackend
{
public:
    AuthorizationStatus status(Entity entity) override { return entity == Entity::events ? events : reminders; }
    void requestAccess(Entity entity, std::function<void(bool)> completion) override
    {
        requested.append(entity);
        completions.append(std::move(completion));
    }

    AuthorizationStatus events = S::notDetermined;
    AuthorizationStatus reminders = S::notDetermined;
    QList<Entity> requested;
    QList<std::function<void(bool)>> completions;
};

// Everything a manager needs, with fakes; start() builds the manager once the
// fakes hold the state a case begins with.
struct Rig {
    // The links post to the center, so center has to be declared above links to exist when links
    // is constructed. The observer stands in for the settings window and records the requested
    // tabs in order. It captures this, so the rig must stay at its address.
    Rig()
        : links(center)
    {
        center.observe(NotificationNames::zeltOpenSettingsTab, &center,
            [this](const Notification& note) { openedTabs.append(note.userInfo.value("tab").toString()); });
    }

    // Builds the manager from references to the fakes, which therefore have to outlive it. Changes
    // made to a fake before this call are seen at creation, later ones after a refresh or an
    // answer.
    PermissionsManager& start()
    {
        built = std::make_unique<PermissionsManager>(accessibility, location, calendars, links, clock);
        QObject::connect(built.get(), &PermissionsManager::activationRequested, [this] { ++activations; });
        return *built;
    }

    NotificationCenter center;
    SystemSettingsLinks links;
    VirtualClock clock;
    FakeAccessibility accessibility;
    FakeLocation location;
    FakeCalendars calendars;
    QStringList openedTabs;
    int activations = 0;
    // Declared last so that it is destroyed first, while the fakes and the clock it refers to
    // still exist.
    std::unique_ptr<PermissionsManager> built;
};

// Makes the members of the rig directly usable in a test body. makeManager() hands ownership to
// the test, so the manager dies at the end of the body, before the fixture's fakes, or earlier
// through reset().
class PermissionsManagerTest : public ::testing::Test, public Rig
{
protected:
    std::unique_ptr<PermissionsManager> makeManager()
    {
        start();
        return std::move(built);
    }
};

const QString locationTab = QStringLiteral("privacy-location");
const QString calendarsTab = QStringLiteral("privacy-calendars");
const QString remindersTab = QStringLiteral("privacy-reminders");

} // namespace

TEST_F(PermissionsManagerTest, FirstReaderSeesTheSystemState)
{
    // Set before the manager exists, since these values are to be picked up by its creation
    // without a refresh() from the test.
    accessibility.trusted = true;
    calendars.events = S::granted;
    calendars.reminders = S::limited;
    auto manager = makeManager();
    EXPECT_TRUE(manager->accessibilityGranted());
    EXPECT_TRUE(manager->calendarGranted());
    EXPECT_FALSE(manager->remindersGranted()) << "write-only access is not access";
    EXPECT_EQ(location.refreshes, 1) << "the location service is asked at once";
    EXPECT_FALSE(manager->locationGranted());

    location.answer(S::granted);
    EXPECT_TRUE(manager->locationGranted());
    EXPECT_TRUE(openedTabs.isEmpty());
}

TEST_F(PermissionsManagerTest, OnlyFullAccessCountsAsGranted)
{
    struct Case {
        AuthorizationStatus status;
        bool granted;
    };
    const Case cases[] = {
        {S::notDetermined, false}, {S::restricted, false}, {S::denied, false}, {S::granted, true}, {S::limited, false}};
    auto manager = makeManager();
    // One manager passes through the whole table, so the flags also have to fall back: they become
    // true at granted and must be false again at limited. Calendar and reminders are re-read by
    // refresh(), whereas location arrives through the signal sent by answer().
    for (const Case& c : cases) {
        calendars.events = c.status;
        calendars.reminders = c.status;
        manager->refresh();
        location.answer(c.status);
        EXPECT_EQ(manager->calendarGranted(), c.granted) << int(c.status);
        EXPECT_EQ(manager->remindersGranted(), c.granted) << int(c.status);
        EXPECT_EQ(manager->locationGranted(), c.granted) << int(c.status);
    }
}

TEST_F(PermissionsManagerTest, FlagsChangeOnlyWhenRefreshed)
{
    auto manager = makeManager();
    int emitted = 0;
    QObject::connect(manager.get(), &PermissionsManager::accessibilityGrantedChanged, [&] { ++emitted; });
    accessibility.trusted = true;
    calendars.events = S::granted;
    // Ten seconds with no call to the manager show that no timer re-reads the changed state in the
    // background.
    clock.advance(10s);
    EXPECT_FALSE(manager->accessibilityGranted());
    EXPECT_FALSE(manager->calendarGranted());

    manager->refresh();
    EXPECT_TRUE(manager->accessibilityGranted());
    EXPECT_TRUE(manager->calendarGranted());
    manager->refresh();
    // The signal was connected after creation, so the reading at creation is not in this count:
    // two refreshes, false to true and true to true, give 2.
    EXPECT_EQ(emitted, 2) << "every refresh publishes the flag, also when it stays the same";

    // Trust is withdrawn first to make the re-check visible. Without it the flag would be true
    // whether or not the request read it again.
    accessibility.trusted = false;
    manager->requestAccessibility();
    EXPECT_FALSE(manager->accessibilityGranted()) << "asking for input monitoring only re-checks";
    EXPECT_TRUE(openedTabs.isEmpty());
}

TEST_F(PermissionsManagerTest, LocationRequestByStatus)
{
    struct Case {
        const char* name;
        AuthorizationStatus status;
        int authorizationRequests;
        int locationRequests;
        QStringList tabsAtOnce;
        int activations;
    };
    const Case cases[] = {
        {"denied opens the page without asking", S::denied, 0, 0, {locationTab}, 0},
        {"restricted opens the page without asking", S::restricted, 0, 0, {locationTab}, 0},
        {"granted asks again and takes a fix", S::granted, 1, 1, {}, 0},
        {"while-in-use asks again, no fix", S::limited, 1, 0, {}, 0},
        {"undecided brings the app forward and asks", S::notDetermined, 1, 0, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A rig of its own per row keeps counters, tabs and clock apart. The members inherited by
        // the fixture stay unused here.
        Rig rig;
        rig.location.current = c.status;
        PermissionsManager& manager = rig.start();
        // Creation has already asked the location service, so the delayed refresh is measured as a
        // difference from this point.
        const int refreshesBefore = rig.location.refreshes;

        manager.requestLocation();
        EXPECT_EQ(rig.location.authorizationRequests, c.authorizationRequests);
        EXPECT_EQ(rig.location.locationRequests, c.locationRequests);
        EXPECT_EQ(rig.openedTabs, c.tabsAtOnce);
        EXPECT_EQ(rig.activations, c.activations);

        // 599 ms and then 1 ms pin the delay to exactly 600 ms: nothing may happen before it, and
        // one refresh must follow at it. The rows include the refused statuses, so the refresh
        // follows those requests too.
        rig.clock.advance(599ms);
        EXPECT_EQ(rig.location.refreshes, refreshesBefore);
        rig.clock.advance(1ms);
        EXPECT_EQ(rig.location.refreshes, refreshesBefore + 1) << "refreshed 0.6 s after the request";
    }
}

TEST_F(PermissionsManagerTest, UnansweredFirstLocationRequestLeadsToTheSettingsPage)
{
    auto manager = makeManager();
    manager->requestLocation();
    // Stops 1 ms short of the limit, then steps onto it. The status is still undecided at 1500 ms,
    // which is what leads to the page.
    clock.advance(1499ms);
    EXPECT_TRUE(openedTabs.isEmpty());
    clock.advance(1ms);
    EXPECT_EQ(openedTabs, QStringList {locationTab});
    EXPECT_EQ(location.refreshes, 3) << "at creation, after 0.6 s and after 1.5 s";
}

TEST_F(PermissionsManagerTest, AnsweredFirstLocationRequestOpensNothing)
{
    auto manager = makeManager();
    manager->requestLocation();
    // The answer comes between the refresh at 600 ms and the check at 1500 ms. The second step
    // takes the clock to 2000 ms, past that check, which must now find a decided status and open
    // nothing.
    clock.advance(1000ms);
    location.answer(S::granted);
    EXPECT_TRUE(manager->locationGranted());
    clock.advance(1000ms);
    EXPECT_TRUE(openedTabs.isEmpty());
    EXPECT_TRUE(manager->locationGranted());
}

// Refused statuses open the page at once, undecided ones prompt, and granted or write-only ones
// lead to a refresh alone. Both entities go through the same steps and differ in the tab and in
// the entity requested.
TEST_F(PermissionsManagerTest, CalendarAndRemindersRequestsByStatus)
{
    struct Case {
        const char* name;
        Entity entity;
        AuthorizationStatus status;
        QStringList tabsAtOnce;
        bool prompts;
    };
    const Case cases[] = {
        {"calendar denied", Entity::events, S::denied, {calendarsTab}, false},
        {"calendar restricted", Entity::events, S::restricted, {calendarsTab}, false},
        {"calendar granted", Entity::events, S::granted, {}, false},
        {"calendar write-only", Entity::events, S::limited, {}, false},
        {"calendar undecided", Entity::events, S::notDetermined, {}, true},
        {"reminders denied", Entity::reminders, S::denied, {remindersTab}, false},
        {"reminders write-only", Entity::reminders, S::limited, {}, false},
        {"reminders undecided", Entity::reminders, S::notDetermined, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        (c.entity == Entity::events ? rig.calendars.events : rig.calendars.reminders) = c.status;
        PermissionsManager& manager = rig.start();
        const int checksBefore = rig.accessibility.checks;

        c.entity == Entity::events ? manager.requestCalendar() : manager.requestReminders();
        EXPECT_EQ(rig.openedTabs, c.tabsAtOnce);
        EXPECT_EQ(rig.calendars.requested.size(), c.prompts ? 1 : 0);
        EXPECT_EQ(rig.activations, c.prompts ? 1 : 0);
        // These rows leave no tab and no prompt behind, so the accessibility counter is the
        // evidence that the request did something: a refresh reads that flag once.
        if (!c.prompts && c.tabsAtOnce.isEmpty()) {
            EXPECT_EQ(rig.accessibility.checks, checksBefore + 1) << "a decided status only refreshes";
        }
        if (c.status != S::granted) {
            EXPECT_FALSE(c.entity == Entity::events ? manager.calendarGranted() : manager.remindersGranted());
        }
        // Five seconds lie well beyond the 1.5 s check, so a timer started by mistake for a
        // decided status would show up as an extra tab.
        rig.clock.advance(5s);
        if (!c.prompts) {
            EXPECT_EQ(rig.openedTabs, c.tabsAtOnce) << "nothing more happens later";
        }
    }
}

TEST_F(PermissionsManagerTest, CalendarPromptAnsweredInTimeOpensNothing)
{
    auto manager = makeManager();
    manager->requestCalendar();
    ASSERT_EQ(calendars.completions.size(), 1);
    // The status has to change before the completion runs, because the manager reads the status
    // again at that moment.
    calendars.events = S::granted;
    calendars.completions.first()(true);
    EXPECT_TRUE(manager->calendarGranted()) << "the completion refreshes";
    clock.advance(1500ms);
    EXPECT_TRUE(openedTabs.isEmpty());
}

TEST_F(PermissionsManagerTest, CalendarPromptLeftUnansweredOpensThePage)
{
    auto manager = makeManager();
    manager->requestReminders();
    // The completion is stored but not called, and the status stays undecided, so the check at 1.5
    // s opens the page.
    clock.advance(1500ms);
    EXPECT_EQ(openedTabs, QStringList {remindersTab});
    EXPECT_EQ(calendars.requested, QList<Entity> {Entity::reminders});
}

// Both a stored completion and the timers of two requests can outlive the manager. Running the
// completion and then the clock after reset() must reach no deleted object and open no page, and
// no timer may be left in the clock.
TEST_F(PermissionsManagerTest, LateAnswersAfterTheManagerIsGoneAreHarmless)
{
    auto manager = makeManager();
    manager->requestCalendar();
    manager->requestLocation();
    manager.reset();
    calendars.completions.first()(true);
    clock.advance(5s);
    EXPECT_TRUE(openedTabs.isEmpty());
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST_F(PermissionsManagerTest, OpenTakesOnlyUrls)
{
    auto manager = makeManager();
    // Four calls leave two tabs. The text without a scheme and the empty string are dropped, while
    // a settings link with nothing after the slash still counts as a link and is posted with an
    // empty tab.
    manager->open(SystemSettingsLinks::accessibility);
    manager->open(QStringLiteral("not a link"));
    manager->open(QString());
    manager->open(QStringLiteral("kivo://settings/"));
    EXPECT_EQ(openedTabs, (QStringList {QStringLiteral("privacy-accessibility"), QString()}));
}

// The tab is what follows the slash, provided that both the scheme and the host match. Changing
// either one, as in the two rows with other/wallpaper and https, gives an empty result, and so
// does a bare tab name.
TEST(SystemSettingsLinks, TabOfLink)
{
    struct Case {
        QString link;
        QString tab;
    };
    const Case cases[] = {
        {SystemSettingsLinks::accessibility, QStringLiteral("privacy-accessibility")},
        {SystemSettingsLinks::location, QStringLiteral("privacy-location")},
        {SystemSettingsLinks::calendars, QStringLiteral("privacy-calendars")},
        {SystemSettingsLinks::reminders, QStringLiteral("privacy-reminders")},
        {QStringLiteral("kivo://settings/wallpaper"), QStringLiteral("wallpaper")},
        {QStringLiteral("kivo://other/wallpaper"), QString()},
        {QStringLiteral("https://settings/wallpaper"), QString()},
        {QStringLiteral("privacy-location"), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SystemSettingsLinks::tabOf(c.link), c.tab) << c.link.toStdString();
}
