/*
 * Checks that applying a persona rewrites the whole desk: widget placements, live wallpaper,
 * background mode and pet. The expected desks stand in a table of their own, and expected() turns
 * a row into the placement of one widget kind, which is compared with what Personas::apply() left
 * in the preferences. Other tests count the notifications sent through the center, check which
 * user settings survive, and read the stored persona name back from Defaults. Analytics has to be
 * started before a persona is applied, as the rigs do here, since the tests look for its event.
 */
#include "State/Persona.h"

#include "Core/NotificationNames.h"
#include "support/FeatureRig.h"

#include <gtest/gtest.h>

namespace {

using K = WidgetKind;

// One persona with its desk. Kinds in desktop are expected at always, kinds in notch at notch, and
// a kind in neither list has to be switched off, so leaving one out of a row is a statement as
// well.
struct PersonaCase {
    Persona persona;
    LiveWallpaperID scene;
    bool pet;
    std::vector<WidgetKind> desktop;
    std::vector<WidgetKind> notch;
};

// The desk each persona installs, written out independently of the table
// in the code.
const std::vector<PersonaCase>& cases()
{
    static const std::vector<PersonaCase> table = {
        {Persona::student, LiveWallpaperID::lumen, true,
            {K::clock, K::weather, K::hourly, K::agenda, K::focus, K::water, K::wordOfDay, K::progress},
            {K::nowPlaying, K::timers}},
        {Persona::creative, LiveWallpaperID::bloom, true,
            {K::clock, K::weather, K::memories, K::moon, K::mood, K::onThisDay, K::stickyNote},
            {K::nowPlaying, K::fileShelf, K::agenda}},
        {Persona::developer, LiveWallpaperID::aurora, false,
            {K::clock, K::weather, K::agenda, K::focus, K::currentApp, K::rhythm, K::machine, K::github,
                K::githubGraph},
            {K::nowPlaying, K::clipboard, K::timers}},
        {Persona::founder, LiveWallpaperID::nightfall, false,
            {K::clock, K::weather, K::meeting, K::topApp, K::revenue, K::chartmogul, K::lemonsqueezy, K::dodo,
                K::gumroad, K::polar, K::trustmrr, K::analytics, K::github, K::openai, K::claude, K::countdowns,
                K::customAPIs, K::rss, K::ahrefs, K::coingecko, K::currency, K::producthunt, K::bluesky, K::hackernews,
                K::reddit, K::vercel, K::netlify},
            {K::nowPlaying, K::agenda, K::timers}},
        {Persona::calm, LiveWallpaperID::breathe, false,
            {K::clock, K::weather, K::focus, K::water, K::mood, K::screenTime, K::sun, K::moon},
            {K::nowPlaying, K::timers}},
    };
    return table;
}

// Looks in the desktop list first, so a kind entered in both lists would count as desktop. Agenda,
// for example, gives always for the student, notch for the creative and off for calm.
WidgetPlacement expected(const PersonaCase& row, WidgetKind kind)
{
    if (std::find(row.desktop.begin(), row.desktop.end(), kind) != row.desktop.end())
        return WidgetPlacement::always;
    if (std::find(row.notch.begin(), row.notch.end(), kind) != row.notch.end())
        return WidgetPlacement::notch;
    return WidgetPlacement::off;
}

class PersonaTest : public ::testing::Test
{
protected:
    // The counters run from construction on and include posts made while a test sets itself up.
    // Tests that compare them set them back to zero just before the step they measure.
    PersonaTest()
    {
        rig.analytics.start();
        rig.center.observe(
            NotificationNames::zeltPreferencesChanged, &observer, [this](const Notification&) { ++preferencePosts; });
        rig.center.observe(
            NotificationNames::zeltNotchWidgetsChanged, &observer, [this](const Notification&) { ++notchPosts; });
    }

    void apply(Persona persona) { Personas::apply(persona, rig.prefs, rig.defaults, rig.analytics); }

    FeatureRig rig;
    QObject observer;
    int preferencePosts = 0;
    int notchPosts = 0;
};

} // namespace

TEST_F(PersonaTest, EachPersonaWritesExactlyItsDeskOnAFreshInstall)
{
    for (const PersonaCase& row : cases()) {
        SCOPED_TRACE(rawValue(row.persona).toStdString());
        // A new rig per row, so that a desk is not judged on top of the one before it.
        FeatureRig fresh;
        fresh.analytics.start();
        // Pet and background start at values the persona has to change. A pet flag that already
        // matched would pass even if apply() did not write it.
        fresh.prefs.setPetEnabled(!row.pet);
        fresh.prefs.setBackgroundMode(BackgroundMode::solid);
        Personas::apply(row.persona, fresh.prefs, fresh.defaults, fresh.analytics);

        const QMap<QString, WidgetPlacement> entries = fresh.prefs.placements();
        // The count is needed beside the loop below, because QMap::value() returns a default value
        // for a missing key and could hide an absent entry. For calm, 8 desktop and 2 notch kinds
        // leave 51 of the 61 as explicit off entries.
        EXPECT_EQ(entries.size(), 61) << "every kind gets an explicit entry";
        for (const WidgetKind kind : WidgetKinds::allCases())
            EXPECT_EQ(entries.value(WidgetKinds::rawValue(kind)), expected(row, kind))
                << WidgetKinds::rawValue(kind).toStdString();
        EXPECT_EQ(fresh.prefs.liveWallpaper(), row.scene);
        EXPECT_EQ(fresh.prefs.backgroundMode(), BackgroundMode::live);
        EXPECT_EQ(fresh.prefs.petEnabled(), row.pet);
        EXPECT_EQ(fresh.defaults.stringValue(Personas::storedKey), rawValue(row.persona));
        ASSERT_FALSE(fresh.analyticsClient.events.isEmpty());
        EXPECT_EQ(fresh.analyticsClient.events.last(),
            (FakeAnalyticsClient::Event {
                QStringLiteral("persona_applied"), {{QStringLiteral("persona"), rawValue(row.persona)}}}));
    }
}

TEST_F(PersonaTest, ApplyingTheSameDeskAgainAnnouncesOnlyTheWallpaperAndMode)
{
    apply(Persona::calm);
    // The first apply() moved widgets and posted for them. Clearing the counters and the events
    // leaves just the second one to be measured.
    preferencePosts = 0;
    notchPosts = 0;
    rig.analyticsClient.events.clear();

    apply(Persona::calm);
    EXPECT_EQ(preferencePosts, 2) << "scene and background mode only; no placement changed";
    EXPECT_EQ(notchPosts, 0);
    EXPECT_EQ(rig.analyticsClient.eventNames(), QStringList {QStringLiteral("persona_applied")});
}

TEST_F(PersonaTest, ChangesMoveUserPlacementsAndThePet)
{
    rig.prefs.set(WidgetKind::focus, WidgetPlacement::notch);
    rig.prefs.set(WidgetKind::stocks, WidgetPlacement::always);
    rig.prefs.setPetEnabled(true);
    rig.prefs.setPetKind(PetKind::fox);
    // The set-up itself put a widget into the notch, so its posts are dropped before the persona
    // is applied.
    notchPosts = 0;

    apply(Persona::developer);
    EXPECT_EQ(rig.prefs.placement(WidgetKind::focus), WidgetPlacement::always) << "from the notch to the desktop";
    EXPECT_EQ(rig.prefs.placement(WidgetKind::stocks), WidgetPlacement::off);
    EXPECT_FALSE(rig.prefs.petEnabled());
    EXPECT_EQ(rig.prefs.petKind(), PetKind::fox) << "the animal is the user's";
    EXPECT_GT(notchPosts, 0) << "the notch gained and lost widgets";
}

TEST(PersonaStored, ReadsOnlyAKnownName)
{
    // The left side is what Defaults holds, where nullopt means that the key is not written at
    // all; the right side is the persona read back. The match is exact, so Founder with a capital
    // letter gives nothing.
    const std::pair<std::optional<QString>, std::optional<Persona>> table[] = {
        {std::nullopt, std::nullopt},
        {QStringLiteral("founder"), Persona::founder},
        {QStringLiteral("Founder"), std::nullopt},
        {QStringLiteral("zen"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto& [stored, persona] : table) {
        Defaults defaults {QString()};
        if (stored)
            defaults.setString(Personas::storedKey, *stored);
        EXPECT_EQ(Personas::stored(defaults), persona) << stored.value_or(QStringLiteral("<absent>")).toStdString();
    }
    Defaults wrongType {QString()};
    // A value of another type under the same key has to read as no persona, not be converted into
    // a name.
    wrongType.setBool(Personas::storedKey, true);
    EXPECT_EQ(Personas::stored(wrongType), std::nullopt);
}
