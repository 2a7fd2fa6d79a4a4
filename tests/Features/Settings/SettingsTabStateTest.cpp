/*
 * Checks the object that holds the selected settings tab: what it shows, what it writes under the
 * stored key, what it reports to analytics, when it asks for a refresh and which anchor a request
 * leads to. A fixture wires that object to the rig's defaults and analytics and collects its
 * signals, refresh calls and returned anchors. Table cases then drive it through appear(),
 * select() and followStoredTab() and compare the end state. The remaining tests resolve request
 * names directly and check the tabs' raw names and groups.
 */
#include "Features/Settings/SettingsTabState.h"
#include "SettingsRig.h"
#include "Surface/Settings/SettingsAnchors.h"

#include <gtest/gtest.h>

namespace {

using Target = SettingsTabState::Target;

// Member order matters: state is built from rig, and its callback increments refreshes, so both
// have to be initialised before it.
struct Fixture {
    SettingsRig rig;
    int refreshes = 0;
    SettingsTabState state {rig.defaults, rig.analytics, [this] { ++refreshes; }};
    QList<bool> animations;
    QStringList anchors;

    // The slot holds this fixture's address, so a fixture has to stay where it was built.
    Fixture()
    {
        QObject::connect(
            &state, &SettingsTabState::tabChanged, [this](SettingsTab, bool animated) { animations << animated; });
    }
    // Only writes the key; the state reads it when appear() or followStoredTab() is called
    // afterwards.
    void store(const QString& text) { rig.defaults.setString(SettingsTabState::storedTabKey, text); }
    void appear()
    {
        if (const auto anchor = state.appear())
            anchors << *anchor;
    }
    // The text goes into the store first because followStoredTab() takes no argument and has only
    // the stored key to go by.
    void request(const QString& text)
    {
        store(text);
        if (const auto anchor = state.followStoredTab())
            anchors << *anchor;
    }
    // Keeps order and repeats, so a tab reported twice makes the comparison fail.
    QStringList viewedTabs() const
    {
        QStringList tabs;
        for (const FakeAnalyticsClient::Event& event : rig.analyticsClient.events) {
            if (event.name == QLatin1String("settings_tab_viewed"))
                tabs << event.properties.value(QStringLiteral("tab"));
        }
        return tabs;
    }
};

struct MemoryCase {
    const char* name;
    // None skips the write, while an empty QString writes an empty value; the empty-name case
    // depends on that difference.
    std::optional<QString> stored; // before the window is built
    std::function<void(Fixture&)> steps;
    SettingsTab tab;
    QStringList viewed; // "settings_tab_viewed" tabs, in order
    std::optional<QString> storedAfter; // none: the key stays absent
    // One entry per tabChanged signal, so an empty list also proves that no change was signalled.
    QList<bool> animations;
};

TEST(SettingsTabState, MemoryAndEventsFollowTheWindowsRules)
{
    const std::vector<MemoryCase> cases = {
        {"first opening without a stored tab shows Widgets, reports nothing", std::nullopt,
            [](Fixture& f) { f.appear(); }, SettingsTab::display, {}, std::nullopt, {}},
        {"a stored tab opens at once and counts as one change", QStringLiteral("wallpaper"),
            [](Fixture& f) { f.appear(); }, SettingsTab::wallpaper, {QStringLiteral("wallpaper")},
            QStringLiteral("wallpaper"), {false}},
        {"another capitalisation names no tab", QStringLiteral("Wallpaper"), [](Fixture& f) { f.appear(); },
            SettingsTab::display, {}, QStringLiteral("Wallpaper"), {}},
        {"a trailing space names no tab", QStringLiteral("general "), [](Fixture& f) { f.appear(); },
            SettingsTab::display, {}, QStringLiteral("general "), {}},
        {"an empty name names no tab", QString(), [](Fixture& f) { f.appear(); }, SettingsTab::display, {}, QString(),
            {}},
        {"a bad stored name is replaced at the next change", QStringLiteral("sidebar"),
            [](Fixture& f) {
                // appear() stays on the Widgets tab and leaves "sidebar" in the store; only the
                // select() after it overwrites the name. The single true in the animations shows
                // that appear() signalled nothing.
                f.appear();
                f.state.select(SettingsTab::about, true);
            },
            SettingsTab::about, {QStringLiteral("about")}, QStringLiteral("about"), {true}},
        {"the first click on another tab reports and stores it", std::nullopt,
            [](Fixture& f) {
                f.appear();
                f.state.select(SettingsTab::pet, true);
            },
            SettingsTab::pet, {QStringLiteral("pet")}, QStringLiteral("pet"), {true}},
        {"clicking the tab already shown changes nothing", QStringLiteral("general"),
            [](Fixture& f) {
                // appear() has already moved to general, which gives the one event and the one
                // false; select() must add neither a second event nor a true.
                f.appear();
                f.state.select(SettingsTab::general, true);
            },
            SettingsTab::general, {QStringLiteral("general")}, QStringLiteral("general"), {false}},
        {"a request for the tab shown changes nothing", std::nullopt,
            [](Fixture& f) {
                // The request itself writes "display", so the key is present afterwards although
                // the tab never changed.
                f.appear();
                f.request(QStringLiteral("display"));
            },
            SettingsTab::display, {}, QStringLiteral("display"), {}},
        {"a request for another tab fades to it", std::nullopt,
            [](Fixture& f) {
                f.appear();
                f.request(QStringLiteral("wallpaper"));
            },
            SettingsTab::wallpaper, {QStringLiteral("wallpaper")}, QStringLiteral("wallpaper"), {true}},
        {"a request naming no tab is ignored while the window shows", QStringLiteral("about"),
            [](Fixture& f) {
                // An ignored request is not written back: the tab stays about while the store
                // keeps "nope".
                f.appear();
                f.request(QStringLiteral("nope"));
            },
            SettingsTab::about, {QStringLiteral("about")}, QStringLiteral("nope"), {false}},
        {"a pane's own switch changes without the fade but is stored and reported", std::nullopt,
            [](Fixture& f) {
                f.appear();
                f.state.select(SettingsTab::integrations, false);
            },
            SettingsTab::integrations, {QStringLiteral("integrations")}, QStringLiteral("integrations"), {false}},
        {"reopening keeps the tab and reports nothing new", std::nullopt,
            [](Fixture& f) {
                // By the second appear() the store holds "about", the tab already shown, so the
                // event and the signal from select() stay the only ones.
                f.appear();
                f.state.select(SettingsTab::about, true);
                f.appear();
            },
            SettingsTab::about, {QStringLiteral("about")}, QStringLiteral("about"), {true}},
        {"a permission page opens the permissions tab and is remembered as it", std::nullopt,
            [](Fixture& f) {
                // The request stores "privacy-location", and the tab change then overwrites it
                // with the tab's own name, "permissions".
                f.appear();
                f.request(QStringLiteral("privacy-location"));
            },
            SettingsTab::permissions, {QStringLiteral("permissions")}, QStringLiteral("permissions"), {true}},
    };
    for (const MemoryCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // Has to come before the steps, which begin with appear() and so read the key.
        if (c.stored)
            f.store(*c.stored);
        c.steps(f);
        EXPECT_EQ(f.state.tab(), c.tab);
        EXPECT_EQ(f.viewedTabs(), c.viewed);
        // Both sides are optionals, so an absent key and a stored empty text do not compare equal.
        EXPECT_EQ(f.rig.defaults.stringValue(SettingsTabState::storedTabKey), c.storedAfter);
        EXPECT_EQ(f.animations, c.animations);
    }
}

TEST(SettingsTabState, ComingOnScreenReadsThePermissionsAgain)
{
    Fixture f;
    f.appear();
    // The second appear() changes no tab and still refreshes, whereas the request below changes
    // the tab and does not.
    f.appear();
    EXPECT_EQ(f.refreshes, 2);
    f.request(QStringLiteral("general"));
    EXPECT_EQ(f.refreshes, 2);
}

TEST(SettingsTabState, PermissionPagesLeadToTheirRows)
{
    namespace A = SettingsAnchors;
    // An empty optional means the text names no tab; a Target without an anchor means the tab is
    // known but no row in it is singled out.
    const std::vector<std::pair<QString, std::optional<Target>>> cases = {
        {QStringLiteral("privacy"), Target {SettingsTab::permissions, A::permHelp}},
        {QStringLiteral("privacy-accessibility"), Target {SettingsTab::permissions, A::permAccessibility}},
        {QStringLiteral("privacy-location"), Target {SettingsTab::permissions, A::permLocation}},
        {QStringLiteral("privacy-calendars"), Target {SettingsTab::permissions, A::permCalendar}},
        {QStringLiteral("privacy-reminders"), Target {SettingsTab::permissions, A::permReminders}},
        {QStringLiteral("permissions"), Target {SettingsTab::permissions, std::nullopt}},
        {QStringLiteral("privacy-photos"), std::nullopt},
        {QStringLiteral("Privacy"), std::nullopt},
    };
    for (const auto& [request, target] : cases)
        EXPECT_EQ(SettingsTabState::resolve(request), target) << request.toStdString();

    Fixture f;
    // Nothing is stored yet, so this call returns no anchor and the list below holds only the one
    // from the request.
    f.appear();
    f.request(QStringLiteral("privacy-reminders"));
    EXPECT_EQ(f.anchors, QStringList {A::permReminders});
}

TEST(SettingsTab, RawValuesAreExactAndGroupsCoverEveryTabOnce)
{
    for (const SettingsTab tab : allCasesOf<SettingsTab>())
        EXPECT_EQ(fromRawValue<SettingsTab>(rawValue(tab)), tab);
    EXPECT_FALSE(fromRawValue<SettingsTab>(QStringLiteral("Display")).has_value());
    EXPECT_FALSE(fromRawValue<SettingsTab>(QString()).has_value());

    QList<SettingsTab> grouped;
    QStringList titles;
    for (const SettingsTabs::Group& group : SettingsTabs::groups()) {
        titles << group.title;
        for (const SettingsTab tab : group.tabs)
            grouped << tab;
    }
    EXPECT_EQ(
        titles, (QStringList {QStringLiteral("Your desktop"), QStringLiteral("Your day"), QStringLiteral("Kivo")}));
    // Comparing ordered lists proves three things at once: no tab is missing, none is in two
    // groups, and the groups follow the order of the enum.
    EXPECT_EQ(grouped, QList<SettingsTab>(allCasesOf<SettingsTab>().begin(), allCasesOf<SettingsTab>().end()));
}

} // namespace
