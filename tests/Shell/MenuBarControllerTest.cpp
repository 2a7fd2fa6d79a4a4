/*
 * Tests the tray menu from the user's side: a fake status item holds the menu the controller sets,
 * and choose() opens it, finds an entry by its titles and runs its action. Effects are read from
 * the preferences, from lists of recorded calls and from the analytics client, which keeps events
 * instead of sending them. The fixture builds the controller on the first call of controller(), so
 * a test arranges providers and switches before that call. Time comes from a virtual clock, which
 * makes the remaining times in menu titles exact.
 */
#include "Shell/MenuBarController.h"

#include "Core/NotificationNames.h"
#include "Platform/AnalyticsClient.h"
#include "Platform/Defaults.h"
#include "Platform/NotificationCenter.h"
#include "Platform/StatusItem.h"
#include "Platform/Updater.h"
#include "Platform/WakeNotifier.h"
#include "Shell/MenuModel.h"
#include "Shell/WindowOpener.h"
#include "State/Analytics.h"
#include "State/PreferencesStore.h"
#include "Surface/MenuProviders.h"
#include "support/VirtualClock.h"

#include "support/MenuTestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QSvgRenderer>
#include <gtest/gtest.h>

namespace {

const QString kEllipsis = QString(QChar(0x2026));

// Keeps the last menu and counts how often one was set. A pointer found in menu belongs to that
// list, so it must be looked up again after the menu is set anew.
class FakeStatusItem : public StatusItem
{
public:
    void setImage(const QString& path, const QString& description, bool isTemplate) override
    {
        imagePath = path;
        imageDescription = description;
        imageIsTemplate = isTemplate;
    }
    void setMenu(const QList<MenuItem>& items) override
    {
        menu = items;
        ++menuSets;
    }
    bool isAvailable() const override { return true; }

    // What the user does: open the menu, then pick the entry at path.
    void open() { Q_EMIT menuAboutToShow(); }
    // Opens first because the controller refills the menu on menuAboutToShow, and only then looks
    // up the entry, so titles that depend on the present state can be matched. False means that
    // the path led nowhere, or that the entry is disabled or has no action. The entry passes
    // itself to its action, which is how the action learns which timer or wallpaper is meant.
    bool choose(const QStringList& path)
    {
        open();
        const MenuItem* item = findItem(menu, path);
        if (!item || !item->isEnabled() || !item->action)
            return false;
        item->action(*item);
        return true;
    }

    QString imagePath;
    QString imageDescription;
    bool imageIsTemplate = false;
    QList<MenuItem> menu;
    int menuSets = 0;
};

// Keeps events in the order they were sent, with their properties, so a test can compare the whole
// list and also notice an event too many.
class RecordingAnalyticsClient : public AnalyticsClient
{
public:
    void initialize(const QString&) override { }
    void trackEvent(const QString& name, const Properties& properties) override { events.append({name, properties}); }
    QList<QPair<QString, Properties>> events;
};

class FakeUpdater : public Updater
{
public:
    bool canCheckForUpdates() const override { return true; }
    void startAutomaticChecks() override { }
    void checkForUpdates() override { ++checks; }
    int checks = 0;
};

// The same list also receives "persist" from the callback given to the controller, so the order of
// saving and quitting can be checked.
class RecordingWindows : public WindowOpener
{
public:
    void showSettingsWindow() override { steps.append(QStringLiteral("settings")); }
    void terminate() override { steps.append(QStringLiteral("terminate")); }
    QStringList steps;
};

// Members are public because the case table's lambdas reach them through a MenuBarControllerTest
// reference, which protected access from the class made by TEST_F would not allow.
class MenuBarControllerTest : public ::testing::Test
{
public:
    MenuBarControllerTest()
    {
        preferences.setPetEnabled(false);
        preferences.setBackgroundMode(BackgroundMode::live);
        preferences.setLiveWallpaper(LiveWallpaperID::jellies);
        analytics.start();
        center.observe(NotificationNames::zeltShowTour, &center, [this](const Notification&) { ++tourPosts; });
        // The callbacks write down what they were asked to do. The first returns the timers member
        // at the time of the call, so a test may change that list after the controller is built.
        providers.timers = MenuProviders::Timers {
            [this] { return timers; },
            [this](int minutes) { calls.append(QStringLiteral("start %1").arg(minutes)); },
            [this](const QUuid& id) { calls.append("addMinute " + id.toString()); },
            [this](const QUuid& id) { calls.append("cancel " + id.toString()); },
            [this] { calls.append(QStringLiteral("askForCustom")); },
        };
        providers.showStickyNoteEditor = [this] { calls.append(QStringLiteral("sticky")); };
    }

    // Builds the controller once and returns the same one afterwards, so calling it in each round
    // of a loop is harmless. Its construction already fills the menu, so providers that should
    // count for that first menu have to be set before.
    MenuBarController& controller()
    {
        if (!m_controller) {
            MenuBarController::Services services {preferences, defaults, center, analytics, clock, providers, windows,
                updater, [this] { windows.steps.append("persist"); }};
            m_controller = std::make_unique<MenuBarController>(nullptr, statusItem, services);
        }
        return *m_controller;
    }

    QStringList eventNames() const
    {
        QStringList names;
        for (const auto& event : client.events)
            names.append(event.first);
        return names;
    }

    Defaults defaults {QString()};
    NotificationCenter center;
    PreferencesStore preferences {defaults, center};
    VirtualClock clock;
    WakeNotifier wake;
    RecordingAnalyticsClient client;
    Analytics analytics {defaults, client, clock, wake};
    FakeUpdater updater;
    RecordingWindows windows;
    FakeStatusItem statusItem;
    MenuProviders providers;
    QList<MenuProviders::Timer> timers;
    QStringList calls;
    int tourPosts = 0;

private:
    // Declared last so that it is destroyed first, while the services it was given still exist.
    std::unique_ptr<MenuBarController> m_controller;
};

} // namespace

TEST_F(MenuBarControllerTest, SetsUpTheTrayIconAndFillsTheMenuOnce)
{
    controller();
    EXPECT_EQ(statusItem.imagePath, ":/icons/tray.svg");
    EXPECT_EQ(statusItem.imageDescription, "Kivo");
    EXPECT_TRUE(statusItem.imageIsTemplate);
    EXPECT_TRUE(QFile::exists(statusItem.imagePath)) << "the icon is bundled with the library";
    EXPECT_TRUE(QSvgRenderer(statusItem.imagePath).isValid());
    // One menu is set on construction, before any opening, so the tray has something to show at
    // once.
    EXPECT_EQ(statusItem.menuSets, 1);
    EXPECT_EQ(statusItem.menu.first().title, "Kivo");
}

TEST_F(MenuBarControllerTest, EveryOpeningShowsTheCurrentState)
{
    controller();
    preferences.setPetEnabled(true);
    // 90 seconds ahead on the virtual clock, hence "1m 30s left" below. The "5 min" is only the
    // timer's label and takes no part in that sum.
    timers = {{QUuid::createUuid(), "5 min", clock.now().addSecs(90)}};
    statusItem.open();
    EXPECT_EQ(statusItem.menuSets, 2);
    EXPECT_NE(findItem(statusItem.menu, {"Desktop Pet"}), nullptr);
    EXPECT_TRUE(findItem(statusItem.menu, {"Desktop Pet"})->checked);
    EXPECT_NE(findItem(statusItem.menu, {"Timer (1 running)", "5 min timer, 1m 30s left"}), nullptr);

    // 90 - 31 = 59 seconds, just under a minute, so this also checks that the minutes part
    // disappears from the title.
    clock.advance(std::chrono::seconds(31));
    statusItem.open();
    EXPECT_NE(findItem(statusItem.menu, {"Timer (1 running)", "5 min timer, 59s left"}), nullptr)
        << "remaining times are measured when the menu opens";
}

// Each row names an entry, the effect its action must have and the exact events it reports. An
// empty event list is a check as well: motion, the tour or quitting must send nothing.
TEST_F(MenuBarControllerTest, ActionsChangeSettingsAndReportEvents)
{
    using Props = AnalyticsClient::Properties;
    struct Case {
        const char* name;
        QStringList path;
        std::function<void(MenuBarControllerTest&)> check;
        QList<QPair<QString, Props>> events;
    };
    const Case cases[] = {
        {"a scene", {"Wallpaper", "Tide"},
            [](MenuBarControllerTest& t) {
                EXPECT_EQ(t.preferences.liveWallpaper(), LiveWallpaperID::tide);
                EXPECT_EQ(t.preferences.backgroundMode(), BackgroundMode::live);
            },
            {{"wallpaper_picked", Props {{"wallpaper", "tide"}, {"from", "menu"}}}}},
        {"motion", {"Wallpaper", "Motion"},
            [](MenuBarControllerTest& t) { EXPECT_FALSE(t.preferences.liveWallpaperMotion()); }, {}},
        {"pet on", {"Desktop Pet"}, [](MenuBarControllerTest& t) { EXPECT_TRUE(t.preferences.petEnabled()); },
            {{"pet_toggled", Props {{"enabled", "yes"}}}}},
        {"a preset timer", {"Timer", MenuModel::presetTitle(25)},
            [](MenuBarControllerTest& t) { EXPECT_EQ(t.calls, QStringList {"start 25"}); },
            {{"timer_started", Props {{"minutes", "25"}, {"from", "menu"}}}}},
        {"a timer of the user's own length", {"Timer", "Custom" + kEllipsis},
            [](MenuBarControllerTest& t) { EXPECT_EQ(t.calls, QStringList {"askForCustom"}); }, {}},
        {"timers on the desktop", {"Timer", "Show timers on the desktop"},
            [](MenuBarControllerTest& t) {
                EXPECT_EQ(t.preferences.placement(WidgetKind::timers), WidgetPlacement::always);
            },
            {}},
        {"the tour", {"Take the tour" + kEllipsis}, [](MenuBarControllerTest& t) { EXPECT_EQ(t.tourPosts, 1); }, {}},
        {"updates", {"Check for Updates" + kEllipsis}, [](MenuBarControllerTest& t) { EXPECT_EQ(t.updater.checks, 1); },
            {}},
        {"settings", {"Settings & Permissions" + kEllipsis},
            [](MenuBarControllerTest& t) { EXPECT_EQ(t.windows.steps, QStringList {"settings"}); },
            {{"settings_opened", Props {}}}},
        {"quit saves today's totals first", {"Quit Kivo"},
            [](MenuBarControllerTest& t) {
                EXPECT_EQ(t.windows.steps, (QStringList {"persist", "terminate"}));
            },
            {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuBarControllerTest& t = *this;
        // Put back before each case, since all cases share one controller and one set of
        // preferences. The toggles need a known start: motion is on so that choosing it gives
        // false, the pet is off so that choosing it gives true.
        preferences.set(WidgetKind::timers, WidgetPlacement::off);
        preferences.setLiveWallpaperMotion(true);
        preferences.setPetEnabled(false);
        // Cleared after the preferences are reset, so nothing the reset may have caused counts for
        // the case.
        client.events.clear();
        calls.clear();
        windows.steps.clear();
        tourPosts = 0;
        updater.checks = 0;
        controller();

        // Asserted, as the checks below would say little if the entry was not found or was
        // disabled.
        ASSERT_TRUE(statusItem.choose(c.path));
        c.check(t);
        EXPECT_EQ(client.events, c.events);
    }
}

TEST_F(MenuBarControllerTest, PickingASceneReplacesAnImportedWallpaper)
{
    // Set before controller() is called, so the first menu already has the imported wallpaper.
    providers.customWallpapers = [] { return QList<MenuProviders::CustomWallpaper> {{"id-1", "Beach"}}; };
    controller();
    ASSERT_TRUE(statusItem.choose({"Wallpaper", "Beach"}));
    EXPECT_EQ(preferences.backgroundMode(), BackgroundMode::custom);
    EXPECT_EQ(preferences.customWallpaperID(), QStringLiteral("id-1"));
    EXPECT_TRUE(client.events.isEmpty()) << "an imported wallpaper sends no event";

    ASSERT_TRUE(statusItem.choose({"Wallpaper", "Aurora"}));
    // Opened again because choose() refreshed the menu before the action ran. Without this, the
    // check marks would still show the state before Aurora was picked.
    statusItem.open();
    EXPECT_TRUE(findItem(statusItem.menu, {"Wallpaper", "Aurora"})->checked);
    EXPECT_FALSE(findItem(statusItem.menu, {"Wallpaper", "Beach"})->checked);
}

TEST_F(MenuBarControllerTest, PetToggledOffReportsNo)
{
    preferences.setPetEnabled(true);
    controller();
    ASSERT_TRUE(statusItem.choose({"Desktop Pet"}));
    EXPECT_FALSE(preferences.petEnabled());
    // value(0) gives an empty pair when no event was sent, so a missing event fails the comparison
    // instead of reading past the end of the list.
    EXPECT_EQ(client.events.value(0).second.value("enabled"), "no");
}

TEST_F(MenuBarControllerTest, TimerEntriesCarryTheirTimer)
{
    const QUuid id = QUuid::createUuid();
    // 1499 seconds are 24 minutes and 59 seconds, as the titles below say. The clock stands still,
    // so the same path fits both choices.
    timers = {{id, "25 min", clock.now().addSecs(1499)}};
    controller();
    ASSERT_TRUE(statusItem.choose({"Timer (1 running)", "25 min timer, 24m 59s left", "Add a minute"}));
    ASSERT_TRUE(statusItem.choose({"Timer (1 running)", "25 min timer, 24m 59s left", "Cancel"}));
    // Both calls must carry the id of this timer, which shows that entries are bound to a timer by
    // id and not by title or position.
    EXPECT_EQ(calls, (QStringList {"addMinute " + id.toString(), "cancel " + id.toString()}));
}

// Actions go by the name and object of the sender they are given, so a sender with an unusable
// object must change nothing. Solid is chosen as the background because a pick that got through
// would switch it to live or custom, which the loop would notice.
TEST_F(MenuBarControllerTest, SendersOfTheWrongKindDoNothing)
{
    controller();
    preferences.setBackgroundMode(BackgroundMode::solid);
    struct Case {
        const char* name;
        QString actionName;
        QVariant object;
    };
    // The kind of the value has to be checked, not just whether it can be converted: QVariant
    // would turn the number 7 into the text "7", which could pass for a wallpaper id. In the same
    // way a timer id given as text is refused, although it spells a valid id.
    const Case cases[] = {
        {"scene title instead of raw value", MenuModel::pickWallpaperAction, QStringLiteral("Aurora")},
        {"empty scene", MenuModel::pickWallpaperAction, QString()},
        {"scene as a number", MenuModel::pickWallpaperAction, 3},
        {"no scene", MenuModel::pickWallpaperAction, QVariant()},
        {"wallpaper id as a number", MenuModel::pickCustomWallpaperAction, 7},
        {"no wallpaper id", MenuModel::pickCustomWallpaperAction, QVariant()},
        {"timer id as text", MenuModel::addTimerMinuteAction, QUuid::createUuid().toString()},
        {"no timer id", MenuModel::cancelTimerAction, QVariant()},
    };
    statusItem.open();
    // Serves only as a way into the controller: its action is called with other senders, so what
    // runs depends on the sender and not on the pet entry.
    const MenuItem* bound = findItem(statusItem.menu, {"Desktop Pet"});
    ASSERT_NE(bound, nullptr);
    for (const Case& c : cases) {
        MenuItem sender;
        sender.actionName = c.actionName;
        sender.representedObject = c.object;
        bound->action(sender);
        EXPECT_EQ(preferences.backgroundMode(), BackgroundMode::solid) << c.name;
    }
    // Checked once after the loop, as a call or event from any of the rows would still be in these
    // lists.
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(client.events.isEmpty());
    EXPECT_FALSE(preferences.customWallpaperID().has_value());
}

TEST_F(MenuBarControllerTest, StickyNoteEditorOpensOneTurnLater)
{
    controller();
    ASSERT_TRUE(statusItem.choose({"Write a sticky note" + kEllipsis}));
    EXPECT_TRUE(calls.isEmpty()) << "the menu closes before the editor opens";
    // Runs the queued call. Before it the list has to be empty, after it there must be exactly one
    // entry.
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, QStringList {"sticky"});
}

TEST_F(MenuBarControllerTest, CreateYourOwnOpensTheWallpaperTab)
{
    controller();
    ASSERT_TRUE(statusItem.choose({"Wallpaper", "Create your own with AI" + kEllipsis}));
    // The tab is handed over through the defaults, not as an argument, since showSettingsWindow()
    // takes none.
    EXPECT_EQ(defaults.stringValue(MenuBarController::settingsTabKey), QStringLiteral("wallpaper"));
    EXPECT_EQ(windows.steps, QStringList {"settings"});
    EXPECT_EQ(eventNames(), QStringList {"settings_opened"});
}

TEST_F(MenuBarControllerTest, OpenTabNotificationStoresOnlyTextTabs)
{
    controller();
    struct Case {
        const char* name;
        QVariantMap userInfo;
        std::optional<QString> storedTab;
    };
    const Case cases[] = {
        {"a tab", {{"tab", QStringLiteral("privacy-location")}}, QStringLiteral("privacy-location")},
        {"no tab", {}, std::nullopt},
        {"a number", {{"tab", 4}}, std::nullopt},
    };
    for (const Case& c : cases) {
        // Removed for each case, or the tab stored by the first one would still be there and hide
        // that the others store nothing.
        defaults.remove(MenuBarController::settingsTabKey);
        windows.steps.clear();
        // A number such as 4 could be converted to the text "4", so the value has to be refused
        // for its type. The window opens all the same.
        center.post(NotificationNames::zeltOpenSettingsTab, c.userInfo);
        EXPECT_EQ(defaults.stringValue(MenuBarController::settingsTabKey), c.storedTab) << c.name;
        EXPECT_EQ(windows.steps, QStringList {"settings"}) << c.name << ": the window opens in every case";
    }
}

TEST_F(MenuBarControllerTest, EventsStayBehindTheUsersSwitch)
{
    // Switched off after the fixture has already called analytics.start(), so the switch has to
    // count for later events too and not only at the start.
    defaults.setBool(Analytics::enabledKey, false);
    controller();
    ASSERT_TRUE(statusItem.choose({"Desktop Pet"}));
    EXPECT_TRUE(preferences.petEnabled()) << "the action itself still works";
    EXPECT_TRUE(client.events.isEmpty());
}

TEST_F(MenuBarControllerTest, OtherPartsEntriesRunTheirOwnAction)
{
    QList<QString> seen;
    // The item brings its own action and a tag. "breathe 7" in the result shows that the
    // controller left the action in place and passed on a sender with the tag intact.
    providers.wellbeingItems = [&] {
        MenuItem item;
        item.title = QStringLiteral("Breathe for a minute");
        item.tag = 7;
        item.action = [&](const MenuItem& sender) { seen.append(QStringLiteral("breathe %1").arg(sender.tag)); };
        return QList<MenuItem> {item};
    };
    providers.connectedItems = [&](AppState* state) {
        // The fixture builds the controller without a state, and the provider must be handed
        // exactly that null pointer.
        EXPECT_EQ(state, nullptr);
        MenuItem item;
        item.title = "Share my day" + kEllipsis;
        item.action = [&](const MenuItem&) { seen.append(QStringLiteral("share")); };
        return QList<MenuItem> {item, MenuItem::separator()};
    };
    controller();
    ASSERT_TRUE(statusItem.choose({"Breathe for a minute"}));
    ASSERT_TRUE(statusItem.choose({"Share my day" + kEllipsis}));
    EXPECT_EQ(seen, (QStringList {"breathe 7", "share"}));
}

TEST_F(MenuBarControllerTest, WithoutATimerProviderTimerEntriesAreAbsent)
{
    // Undoes what the fixture's constructor filled in, before the controller reads it. Timers
    // without a value and an empty editor callback both mean that the entry is left out, not shown
    // disabled.
    providers.timers.reset();
    providers.showStickyNoteEditor = nullptr;
    controller();
    statusItem.open();
    // With no timer running the entry would be called plain "Timer", without a count, so this is
    // the title to look for.
    EXPECT_EQ(findItem(statusItem.menu, {"Timer"}), nullptr);
    EXPECT_EQ(findItem(statusItem.menu, {"Write a sticky note" + kEllipsis}), nullptr);
}
