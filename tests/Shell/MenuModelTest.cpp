/*
 * Checks the menu's contents as text: fixture tests set preferences, stored defaults or provider
 * callbacks, have a fresh MenuModel build its items, and mostly compare their outline with
 * expected lines. In an outline ">" marks a submenu, "[x]" a check mark, "(disabled)" an entry
 * that can't be chosen and "---" a separator. Where text is not enough, tests index into the item
 * list; those indexes count separators and headings too, so they shift when an entry is added
 * above them. The last two tests call the static text helpers directly.
 */
#include "Shell/MenuModel.h"

#include "Platform/Defaults.h"
#include "Platform/NotificationCenter.h"
#include "State/PreferencesStore.h"
#include "Surface/MenuProviders.h"
#include "support/MenuTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Titles are compared whole, so three typed dots in an expected line would not match.
const QString E = QString(QChar(0x2026)); // the one-character ellipsis

// Plays an entry contributed by another part of the program: it has a callback but no action name,
// and the menu must pass it on that way.
MenuItem providerItem(const QString& title)
{
    MenuItem item;
    item.title = title;
    item.action = [](const MenuItem&) {};
    return item;
}

class MenuModelTest : public ::testing::Test
{
protected:
    // Each helper makes a new MenuModel, so a test can change a preference or provider and call
    // again to see the effect. The AppState passed here is null, so provider callbacks in these
    // tests must not use their argument.
    QList<MenuItem> build() const { return MenuModel(preferences, defaults, providers).build(nullptr, now); }
    QList<MenuItem> wallpaper() const { return MenuModel(preferences, defaults, providers).wallpaperSubmenu(); }
    MenuItem timer() const { return MenuModel(preferences, defaults, providers).timerMenuItem(now); }

    // Replaces the whole timers provider. The list is captured by value: changing it afterwards
    // has no effect until this is called again. The other four callbacks stay empty, which is
    // enough as long as no timer entry is carried out.
    void registerTimers(const QList<MenuProviders::Timer>& running)
    {
        providers.timers = MenuProviders::Timers {[running] { return running; }, {}, {}, {}, {}};
    }

    // The end time is counted from the same fixed "now" that timer() and build() hand to the
    // model, so the time left comes out as exactly msLeft however slowly the test runs.
    MenuProviders::Timer runningTimer(const QString& label, qint64 msLeft) const
    {
        // The id is new on each call, so a test that compares ids has to keep the returned timer.
        return {QUuid::createUuid(), label, now.addMSecs(msLeft)};
    }

    // Members are constructed in the order declared: defaults and center must stay above
    // preferences, which is built from them.
    Defaults defaults {QString()};
    NotificationCenter center;
    PreferencesStore preferences {defaults, center};
    MenuProviders providers;
    QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(9, 0));
};

} // namespace

// With no providers set, the Timer, sticky note and wellbeing entries are absent, and their
// absence leaves no doubled separators.
TEST_F(MenuModelTest, WithNothingRegisteredOnlyTheMenusOwnEntriesShow)
{
    preferences.setPetEnabled(false);
    const QStringList expected = {
        "Kivo (disabled)",
        "---",
        "Wallpaper >",
        "Desktop Pet",
        "---",
        "Settings & Permissions" + E + " ^,",
        "Take the tour" + E,
        "Check for Updates" + E,
        "---",
        "Your activity stays on your computer (disabled)",
        "---",
        "Quit Kivo ^q",
    };
    EXPECT_EQ(outline(build()), expected);
}

TEST_F(MenuModelTest, RegisteredEntriesTakeTheirPlaces)
{
    preferences.setPetEnabled(true);
    providers.wellbeingItems = [] { return QList<MenuItem> {providerItem("Focus"), providerItem("Log water")}; };
    // This list brings its own closing separator, and the expected menu has just one "---" between
    // "Share my day" and the settings entry.
    providers.connectedItems = [](AppState*) {
        return QList<MenuItem> {providerItem("Share my day" + E), MenuItem::separator()};
    };
    providers.showStickyNoteEditor = [] {};
    // Registering is enough for the Timer entry to appear; no timer has to be running.
    registerTimers({});

    const QStringList expected = {
        "Kivo (disabled)",
        "---",
        "Wallpaper >",
        "Timer >",
        "Write a sticky note" + E,
        "Focus",
        "Log water",
        "---",
        "Desktop Pet [x]",
        "---",
        "Share my day" + E,
        "---",
        "Settings & Permissions" + E + " ^,",
        "Take the tour" + E,
        "Check for Updates" + E,
        "---",
        "Your activity stays on your computer (disabled)",
        "---",
        "Quit Kivo ^q",
    };
    const QList<MenuItem> menu = build();
    EXPECT_EQ(outline(menu), expected);
    EXPECT_EQ(menu[3].symbol, "timer");
    EXPECT_EQ(menu[4].symbol, "note.text");
    EXPECT_EQ(menu[8].symbol, "pawprint");
    EXPECT_TRUE(menu[5].action) << "other parts' entries keep their own action";
    EXPECT_TRUE(menu[5].actionName.isEmpty());
}

// mid(2, 3) skips the heading and its separator. Wellbeing entries otherwise end with a separator
// before "Desktop Pet"; an empty list must not leave that separator behind.
TEST_F(MenuModelTest, EmptyWellbeingListAddsNoSeparator)
{
    providers.wellbeingItems = [] { return QList<MenuItem>(); };
    const QStringList lines = outline(build());
    EXPECT_EQ(lines.mid(2, 3), (QStringList {"Wallpaper >", "Desktop Pet", "---"}));
}

// The call count goes into the title, so a list kept from the first build would still read "Round
// 1" in the second.
TEST_F(MenuModelTest, ProvidersAreAskedAgainOnEveryBuild)
{
    int wellbeingCalls = 0;
    providers.wellbeingItems = [&] {
        ++wellbeingCalls;
        return QList<MenuItem> {providerItem(QStringLiteral("Round %1").arg(wellbeingCalls))};
    };
    build();
    const QList<MenuItem> second = build();
    EXPECT_NE(findItem(second, {"Round 2"}), nullptr);
}

// Any non-empty string counts as a note, without trimming; a stored value of another type reads
// like a missing one. With no timers registered the sticky note entry is at index 3, right after
// "Wallpaper".
TEST_F(MenuModelTest, StickyNoteTitleFollowsTheStoredText)
{
    providers.showStickyNoteEditor = [] {};
    struct Case {
        const char* name;
        std::function<void(Defaults&)> store;
        QString title;
    };
    const Case cases[] = {
        {"absent", [](Defaults& d) { d.remove(MenuModel::stickyTextKey); }, "Write a sticky note" + E},
        {"empty", [](Defaults& d) { d.setString(MenuModel::stickyTextKey, ""); }, "Write a sticky note" + E},
        {"spaces count as text", [](Defaults& d) { d.setString(MenuModel::stickyTextKey, "   "); },
            "Edit sticky note" + E},
        {"text", [](Defaults& d) { d.setString(MenuModel::stickyTextKey, "Buy milk"); }, "Edit sticky note" + E},
        {"not a string", [](Defaults& d) { d.setBool(MenuModel::stickyTextKey, true); }, "Write a sticky note" + E},
    };
    for (const Case& c : cases) {
        c.store(defaults);
        const QList<MenuItem> menu = build();
        // Stops the test before menu[3] could read past the end of a shorter list.
        ASSERT_GE(menu.size(), 4);
        EXPECT_EQ(menu[3].title, c.title) << c.name;
        EXPECT_EQ(menu[3].actionName, MenuModel::editStickyNoteAction);
    }
}

TEST_F(MenuModelTest, WallpaperSubmenuListsEveryScene)
{
    preferences.setBackgroundMode(BackgroundMode::live);
    preferences.setLiveWallpaper(LiveWallpaperID::jellies);
    preferences.setLiveWallpaperMotion(true);
    const QStringList expected = {
        "Aurora",
        "Lumen",
        "Tide",
        "Dunes",
        "Nightfall",
        "Fireflies",
        "Snowfall",
        "Ripple",
        "Orbit",
        "Bloom",
        "Breathe",
        "Jellyfish [x]",
        "Mist",
        "Rain",
        "---",
        "Create your own with AI" + E,
        "---",
        "Motion [x]",
    };
    const QList<MenuItem> menu = wallpaper();
    EXPECT_EQ(outline(menu), expected) << "an empty library shows no \"Yours\" section";
    // The stored names differ from the titles in places: "Jellyfish" is represented by "jellies".
    // Both lists must keep the same order, as they are matched by index.
    const QStringList raw = {"aurora", "lumen", "tide", "dunes", "nightfall", "fireflies", "snowfall", "ripple",
        "orbit", "bloom", "breathe", "jellies", "mist", "rain"};
    for (int i = 0; i < raw.size(); ++i) {
        EXPECT_EQ(menu[i].representedObject, QVariant(raw[i]));
        EXPECT_EQ(menu[i].actionName, MenuModel::pickWallpaperAction);
    }
    // Fourteen scenes fill 0 to 13 and a separator is at 14, which puts the AI entry at 15 and
    // "Motion" at 17.
    EXPECT_EQ(menu[15].actionName, MenuModel::openWallpaperSettingsAction);
    EXPECT_EQ(menu[17].actionName, MenuModel::toggleMotionAction);

    preferences.setLiveWallpaperMotion(false);
    EXPECT_EQ(outline(wallpaper()).last(), "Motion");
}

// A scene and an imported wallpaper are both selected throughout, so the mode alone decides which
// one, if either, is checked.
TEST_F(MenuModelTest, CheckMarksFollowTheBackgroundMode)
{
    const QString chosenId = QStringLiteral("6B1D2C0E-1111-4A4A-9C9C-000000000001");
    providers.customWallpapers = [=] {
        return QList<MenuProviders::CustomWallpaper> {
            {chosenId, "Beach"}, {"6B1D2C0E-1111-4A4A-9C9C-000000000002", "Hills"}};
    };
    preferences.setLiveWallpaper(LiveWallpaperID::tide);
    preferences.setCustomWallpaperID(chosenId);

    struct Case {
        BackgroundMode mode;
        QStringList checked;
    };
    const Case cases[] = {
        {BackgroundMode::live, {"Tide"}},
        {BackgroundMode::custom, {"Beach"}},
        {BackgroundMode::solid, {}},
        {BackgroundMode::automatic, {}},
        {BackgroundMode::transparent, {}},
    };
    for (const Case& c : cases) {
        preferences.setBackgroundMode(c.mode);
        // "Motion" carries a check mark of its own when on and would end up in the collected
        // titles.
        preferences.setLiveWallpaperMotion(false);
        QStringList checked;
        for (const MenuItem& item : wallpaper()) {
            if (item.checked)
                checked.append(item.title);
        }
        EXPECT_EQ(checked, c.checked) << rawValue(c.mode).toStdString();
    }
}

TEST_F(MenuModelTest, ImportedWallpapersFollowTheScenes)
{
    providers.customWallpapers = [] {
        return QList<MenuProviders::CustomWallpaper> {{"id-1", "Beach"}, {"id-2", "Tom & Jerry"}};
    };
    preferences.setBackgroundMode(BackgroundMode::custom);
    preferences.setCustomWallpaperID(QStringLiteral("id-2"));
    const QList<MenuItem> menu = wallpaper();
    // Starts at "Rain", the last scene, so "Beach" at index 16 is the first entry under "Yours".
    // The ampersand stays single in the model's title, not doubled as Qt action text would need
    // it.
    EXPECT_EQ(outline(menu).mid(13),
        (QStringList {"Rain", "---", "Yours (disabled)", "Beach", "Tom & Jerry [x]", "---",
            "Create your own with AI" + E, "---", "Motion [x]"}));
    EXPECT_EQ(menu[16].representedObject, QVariant(QStringLiteral("id-1")));
    EXPECT_EQ(menu[16].actionName, MenuModel::pickCustomWallpaperAction);

    // The mode is still custom here, but without a chosen id no imported wallpaper may be checked.
    preferences.setCustomWallpaperID(std::nullopt);
    for (const MenuItem& item : wallpaper())
        EXPECT_FALSE(item.checked && item.actionName == MenuModel::pickCustomWallpaperAction);
}

TEST_F(MenuModelTest, TimerSubmenuWithoutRunningTimers)
{
    registerTimers({});
    // The entry for showing timers on the desktop is offered while the widget is off; other tests
    // place the widget to keep that line out of their lists.
    preferences.set(WidgetKind::timers, WidgetPlacement::off);
    const MenuItem item = timer();
    EXPECT_EQ(item.title, "Timer");
    const QStringList expected = {
        "Start a timer (disabled)",
        "1 min",
        "3 min",
        "5 min",
        "10 min",
        "15 min",
        "25 min",
        "30 min",
        "45 min",
        "1 hour",
        "Custom" + E,
        "---",
        "Show timers on the desktop",
    };
    EXPECT_EQ(outline(item.submenu), expected);
    // Tags hold the length in minutes, so "1 hour" has tag 60. Index 0 is the disabled heading,
    // hence the offset of one.
    const int tags[] = {1, 3, 5, 10, 15, 25, 30, 45, 60};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(item.submenu[1 + i].tag, tags[i]);
        EXPECT_EQ(item.submenu[1 + i].indentationLevel, 1);
        EXPECT_EQ(item.submenu[1 + i].actionName, MenuModel::startTimerAction);
    }
    EXPECT_EQ(item.submenu[10].indentationLevel, 1);
    EXPECT_EQ(item.submenu[10].actionName, MenuModel::startCustomTimerAction);
    EXPECT_EQ(item.submenu[12].actionName, MenuModel::showTimersWidgetAction);
}

// Either placement counts as shown. The separator above the entry goes with it, leaving "Custom"
// last.
TEST_F(MenuModelTest, TimersWidgetShownHidesItsEntry)
{
    registerTimers({});
    for (const WidgetPlacement placement : {WidgetPlacement::always, WidgetPlacement::notch}) {
        preferences.set(WidgetKind::timers, placement);
        EXPECT_EQ(outline(timer().submenu).last(), "Custom" + E) << rawValue(placement).toStdString();
    }
}

TEST_F(MenuModelTest, RunningTimersAreListedWithTheirTimeLeft)
{
    // 1499 s is 24 × 60 + 59, so "24m 59s"; 3600 s stays "60m 0s", as minutes don't roll over into
    // hours.
    const MenuProviders::Timer first = runningTimer("25 min", 1499 * 1000);
    const MenuProviders::Timer second = runningTimer("1 hr", 3600 * 1000);
    registerTimers({first, second});
    preferences.set(WidgetKind::timers, WidgetPlacement::always);
    const MenuItem item = timer();
    EXPECT_EQ(item.title, "Timer (2 running)");
    EXPECT_EQ(outline(item.submenu).mid(0, 4),
        (QStringList {"25 min timer, 24m 59s left >", "1 hr timer, 60m 0s left >", "---", "Start a timer (disabled)"}));
    const MenuItem& entry = item.submenu[0];
    EXPECT_TRUE(entry.actionName.isEmpty() && !entry.action) << "the timer line itself has no action";
    EXPECT_EQ(outline(entry.submenu), (QStringList {"Add a minute", "Cancel"}));
    EXPECT_EQ(entry.submenu[0].actionName, MenuModel::addTimerMinuteAction);
    EXPECT_EQ(entry.submenu[1].actionName, MenuModel::cancelTimerAction);
    // Both entries carry the id of the timer they act on, as labels may repeat.
    EXPECT_EQ(entry.submenu[0].representedObject, QVariant::fromValue(first.id));
    EXPECT_EQ(entry.submenu[1].representedObject, QVariant::fromValue(first.id));
}

TEST_F(MenuModelTest, FiveRunningTimersDisableStarting)
{
    QList<MenuProviders::Timer> running;
    for (int i = 0; i < 5; ++i)
        running.append(runningTimer("5 min", (i + 1) * 60 * 1000));
    registerTimers(running);
    preferences.set(WidgetKind::timers, WidgetPlacement::always);
    const MenuItem item = timer();
    EXPECT_EQ(item.title, "Timer (5 running)");
    const QStringList lines = outline(item.submenu);
    // Five timers take 0 to 4, then come a separator and the heading, so the presets start at 7.
    // Running to the end of the list also shows that nothing follows "Custom".
    EXPECT_EQ(lines.mid(7),
        (QStringList {
            "1 min (disabled)",
            "3 min (disabled)",
            "5 min (disabled)",
            "10 min (disabled)",
            "15 min (disabled)",
            "25 min (disabled)",
            "30 min (disabled)",
            "45 min (disabled)",
            "1 hour (disabled)",
            "Custom" + E + " (disabled)",
        }));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(outline(item.submenu[i].submenu), (QStringList {"Add a minute", "Cancel"}));
    }

    running.removeLast();
    registerTimers(running);
    // One timer fewer moves "1 min" from 7 to 6.
    EXPECT_EQ(outline(timer().submenu)[6], "1 min") << "four running timers leave room for one more";
}

TEST(MenuModelTexts, RemainingTime)
{
    struct Case {
        qint64 msLeft;
        QString text;
    };
    // Part seconds round up: 59200 ms counts as 60 s and gives "1m 0s", and 1 ms still shows "1s".
    // Zero is shown only once the time is up, and negative values are held at zero.
    const Case cases[] = {
        {1499 * 1000, "24m 59s left"},
        {61 * 1000, "1m 1s left"},
        {59200, "1m 0s left"},
        {59000, "59s left"},
        {60 * 1000, "1m 0s left"},
        {400, "1s left"},
        {1, "1s left"},
        {0, "0s left"},
        {-5000, "0s left"},
        {7200 * 1000, "120m 0s left"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MenuModel::remainingText(c.msLeft), c.text) << c.msLeft;
}

TEST(MenuModelTexts, PresetTitles)
{
    EXPECT_EQ(MenuModel::presetTitle(1), "1 min");
    EXPECT_EQ(MenuModel::presetTitle(45), "45 min");
    EXPECT_EQ(MenuModel::presetTitle(60), "1 hour");
}
