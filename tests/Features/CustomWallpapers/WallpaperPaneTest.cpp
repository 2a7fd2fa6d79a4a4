/*
 * Drives the wallpaper settings pane, the section for the user's own wallpapers, the card of other
 * backgrounds and the AI prompt through their public methods and signals. Tests that need state
 * build a rig, change a preference or act on a widget, then read the result back from the
 * preferences, the store or the widget's text. Several of them run the event loop between the
 * change and the check, so that queued updates arrive first. The static helpers for wording,
 * filtering and addresses are checked with plain inputs and need no pane.
 */
#include "Features/CustomWallpapers/WallpaperPane.h"
#include "Core/BackgroundMode.h"
#include "Features/CustomWallpapers/AIWallpaperPrompt.h"
#include "Features/CustomWallpapers/CustomWallpapersSection.h"
#include "Features/CustomWallpapers/ModeTile.h"
#include "Features/CustomWallpapers/OtherBackgroundsCard.h"
#include "Features/CustomWallpapers/SceneCard.h"
#include "WallpaperRig.h"
#include "support/FolderPermissions.h"
#include "support/PngBytes.h"

#include <QUrlQuery>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>

namespace {

// The pane as the settings window builds it.
struct PaneRig : WallpaperRig {
    // The base struct is complete before this member is built, so the references and store() are
    // already usable here. The picker reads `picked` when it is called, not now, which lets a test
    // change the answer between two calls.
    WallpaperPane::Services services {rig.state, rig.prefs, rig.defaults, rig.analytics, store(), resolver, backgrounds,
        views, files, nullptr, {}, BackgroundJobs::pool(), [this](QWidget*) { return picked; }};
};

// Keeps the order of the list, so a comparison checks the order of the scenes as well as which
// ones are there.
QStringList rawValues(const QList<LiveWallpaperID>& scenes)
{
    QStringList out;
    for (const LiveWallpaperID scene : scenes)
        out.append(rawValue(scene));
    return out;
}

} // namespace

TEST(WallpaperPaneTest, StatusLineFollowsTheDecision)
{
    using Source = WallpaperResolver::Source;
    struct Case {
        Source source;
        std::optional<QString> because;
        std::optional<QString> line;
    };
    // A picked scene has no line at all, which differs from an empty one. Only the adaptive source
    // uses the reason, and it falls back to "it suits the moment" without one; focus drops a
    // reason even when it is given.
    const QList<Case> cases {
        {Source::pick, std::nullopt, std::nullopt},
        {Source::adaptive, QStringLiteral("it's raining"), QStringLiteral("Showing Rain, because it's raining.")},
        {Source::adaptive, std::nullopt, QStringLiteral("Showing Rain, because it suits the moment.")},
        {Source::focus, QStringLiteral("ignored"), QStringLiteral("Showing Rain while you focus.")},
        {Source::waiting, std::nullopt, QStringLiteral("Waiting for the weather. Showing Rain until then.")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WallpaperPane::statusLine({LiveWallpaperID::rain, c.source, c.because, QString()}), c.line);
}

TEST(WallpaperPaneTest, FilterAndOpacityLabel)
{
    EXPECT_EQ(rawValues(WallpaperPane::visibleScenes(QStringLiteral("unwind"))),
        QStringList({"tide", "ripple", "breathe", "jellies", "mist", "rain"}));
    // Filters match by exact spelling: "Unwind" with a capital is unknown, and an unknown or null
    // filter shows all 14 scenes rather than none.
    for (const QString& filter : {QStringLiteral("all"), QStringLiteral("Unwind"), QString()})
        EXPECT_EQ(WallpaperPane::visibleScenes(filter).size(), 14);
    // Halves round up: 0.125 is 12.5 percent and reads "13%". NaN counts as no value and gives
    // "Auto" like nullopt.
    const struct {
        std::optional<double> backing;
        const char* label;
    } labels[] = {{std::nullopt, "Auto"}, {0.34, "34%"}, {0.125, "13%"}, {0.9, "90%"},
        {std::numeric_limits<double>::quiet_NaN(), "Auto"}};
    for (const auto& l : labels)
        EXPECT_EQ(WallpaperPane::backingLabel(l.backing), QString::fromLatin1(l.label));
}

// Choosing a scene stores it, switches to the live mode and turns the
// adaptive choice off; outside the live mode no card is selected.
TEST(WallpaperPaneTest, ChoosingAndHoveringScenes)
{
    PaneRig p;
    PreferencesStore& prefs = p.rig.prefs;
    // Start with the wrong mode and the adaptive choice on, so that choose() has to change both
    // for the checks below to pass.
    prefs.setBackgroundMode(BackgroundMode::solid);
    prefs.setLiveWallpaperAdaptive(true);
    WallpaperPane pane(p.services);
    EXPECT_EQ(pane.eyebrow(), QStringLiteral("LIVE SCENES ARE OFF"));
    for (SceneCard* card : pane.sceneCards())
        EXPECT_FALSE(card->isSelected());

    pane.choose(LiveWallpaperID::orbit);
    // Lets updates queued by the choice reach the pane before its eyebrow, title and cards are
    // read.
    QCoreApplication::processEvents();
    EXPECT_EQ(prefs.liveWallpaper(), LiveWallpaperID::orbit);
    EXPECT_EQ(prefs.backgroundMode(), BackgroundMode::live);
    EXPECT_FALSE(prefs.liveWallpaperAdaptive());
    EXPECT_EQ(pane.eyebrow(), QStringLiteral("NOW SHOWING"));
    EXPECT_EQ(pane.heroTitle(), title(LiveWallpaperID::orbit));
    for (SceneCard* card : pane.sceneCards())
        EXPECT_EQ(card->isSelected(), card->scene() == LiveWallpaperID::orbit);

    // Only the card under the pointer plays, and only with motion on.
    SceneCard* tide = pane.sceneCards()[2];
    // The rest of the test relies on this position, so a new order of scenes stops here instead of
    // failing in confusing ways later.
    ASSERT_EQ(tide->scene(), LiveWallpaperID::tide);
    Q_EMIT tide->pointerEntered();
    EXPECT_TRUE(tide->isAnimating());
    EXPECT_FALSE(pane.sceneCards()[0]->isAnimating());
    // The next card's enter before this one's leave keeps the next one.
    Q_EMIT pane.sceneCards()[3]->pointerEntered();
    Q_EMIT tide->pointerLeft();
    // Card 3 is dunes. A leave that cleared the hover without asking which card sent it would lose
    // dunes here.
    EXPECT_EQ(pane.hovered(), LiveWallpaperID::dunes);
    // The pointer is still on card 3, so this shows that switching motion off stops a card that is
    // already playing.
    prefs.setLiveWallpaperMotion(false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(pane.sceneCards()[3]->isAnimating());

    // Setting the filter both stores it and narrows the cards; 6 is the size of the "unwind" list
    // in the filter test.
    pane.setFilter(QStringLiteral("unwind"));
    EXPECT_EQ(p.rig.defaults.stringValue(WallpaperPane::filterKey), QStringLiteral("unwind"));
    EXPECT_EQ(pane.sceneCards().size(), 6);
}

TEST(WallpaperPaneTest, AdaptiveSwitchShowsWhy)
{
    PaneRig p;
    p.rig.prefs.setBackgroundMode(BackgroundMode::solid);
    WallpaperPane pane(p.services);
    EXPECT_TRUE(pane.statusText().isEmpty());
    pane.setAdaptive(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(p.rig.prefs.backgroundMode(), BackgroundMode::live);
    // No weather yet: waiting, on the stored scene.
    EXPECT_EQ(pane.statusText(),
        QStringLiteral("Waiting for the weather. Showing Jellies until then.")
            .replace(QStringLiteral("Jellies"), title(LiveWallpaperID::jellies)));
    // Switching the adaptive choice off does not bring back the solid mode from before; the live
    // mode stays.
    pane.setAdaptive(false);
    EXPECT_EQ(p.rig.prefs.backgroundMode(), BackgroundMode::live);
}

// An import makes the file the background at once; a failure says why and
// changes nothing.
TEST(WallpaperPaneTest, SectionImportsAndSelects)
{
    PaneRig p;
    CustomWallpapersSection section(p.services);
    // PNG bytes under an .svg name: the name alone would pass, so the refusal has to come from the
    // content.
    p.picked = p.source(QStringLiteral("fake.svg"), pngBytes(4, 4));
    section.pickFile();
    EXPECT_EQ(section.error(), QStringLiteral("That doesn't look like an SVG file."));
    EXPECT_EQ(p.rig.prefs.backgroundMode(), BackgroundMode::live);

    // Uses the same section again, so a successful import must also clear the error left by the
    // failed one.
    p.picked = p.source(QStringLiteral("meadow.png"), pngBytes(8, 8));
    section.pickFile();
    EXPECT_TRUE(section.error().isEmpty());
    ASSERT_EQ(p.store().wallpapers().size(), 1);
    EXPECT_EQ(p.rig.prefs.customWallpaperID(), p.store().wallpapers()[0].id);
    EXPECT_EQ(p.rig.prefs.backgroundMode(), BackgroundMode::custom);

    // An empty path is what a cancelled file dialog answers: nothing is added and the earlier
    // import stays.
    p.picked.clear();
    section.pickFile();
    EXPECT_EQ(p.store().wallpapers().size(), 1);
}

// An import the library cannot write shows at once, and the section says it
// is not kept yet, until the library is written.
TEST(WallpaperPaneTest, SectionSaysWhenTheLibraryIsNotSaved)
{
    // Root can write a file whatever its mode, so the failed save provoked below needs an account
    // that file permissions bind.
    EXPECT_PASSES_WHERE_FOLDER_PERMISSIONS_HOLD([] {
        PaneRig p;
        CustomWallpapersSection section(p.services);
        p.picked = p.source(QStringLiteral("first.png"), pngBytes(8, 8));
        section.pickFile();
        // The first import has to be saved cleanly, so that the library file exists for chmod and
        // the message below can only come from the second import.
        ASSERT_TRUE(section.message().isEmpty());
        const QByteArray library = p.store().libraryPath().toLocal8Bit();
        ASSERT_EQ(::chmod(library.constData(), 0444), 0);
        p.picked = p.source(QStringLiteral("second.png"), pngBytes(8, 8));
        section.pickFile();
        ASSERT_EQ(p.store().wallpapers().size(), 2);
        // The new wallpaper becomes the background although the library could not be written, and
        // it sits at the front of the list.
        EXPECT_EQ(p.rig.prefs.customWallpaperID(), p.store().wallpapers()[0].id);
        // A failed save is a message, not an error: the error is for a file that was refused, and
        // this one was accepted.
        EXPECT_TRUE(section.error().isEmpty());
        EXPECT_EQ(section.message(), p.store().saveProblem());
        EXPECT_TRUE(section.message().contains(QStringLiteral("couldn't save")));
        // The file must be writable before the clock moves, because the retry runs while the clock
        // advances. The clock is virtual, so no real time passes.
        ASSERT_EQ(::chmod(library.constData(), 0644), 0);
        p.rig.clock.advance(std::chrono::milliseconds(CustomWallpaperStore::kSaveRetryMs));
        EXPECT_TRUE(section.message().isEmpty());
    });
}

TEST(WallpaperPaneTest, OtherBackgroundsFollowTheMode)
{
    PaneRig p;
    PreferencesStore& prefs = p.rig.prefs;
    OtherBackgroundsCard card(prefs);
    // The rig starts in the live mode, which none of these tiles stands for, so nothing is
    // selected and the colour controls stay hidden.
    EXPECT_FALSE(card.showsColorControls());
    for (const ModeTile* tile : card.tiles())
        EXPECT_FALSE(tile->isSelected());
    prefs.setBackgroundMode(BackgroundMode::custom);
    EXPECT_EQ(
        card.description(), QStringLiteral("You're using your own wallpaper. Pick one of these to use it instead."));

    // No event loop runs between the click and the checks, so the card has to update its tiles
    // directly.
    card.tiles()[1]->click();
    EXPECT_EQ(prefs.backgroundMode(), BackgroundMode::automatic);
    EXPECT_TRUE(card.tiles()[1]->isSelected());

    // A colour that does not read: the picker starts from the deep blue.
    prefs.setBackgroundHex(QStringLiteral("teal"));
    // QColor itself knows "teal" as a colour name, so the fallback appears only as long as the
    // stored text is read strictly as hex.
    EXPECT_EQ(card.pickerColor(), QColor::fromRgbF(0.05f, 0.06f, 0.12f));
    card.pickColor(QColor(0x12, 0xab, 0xef));
    // The colour is stored as upper-case hex with a leading #, and picking one also moves the mode
    // from automatic to solid.
    EXPECT_EQ(prefs.backgroundHex(), QStringLiteral("#12ABEF"));
    EXPECT_EQ(prefs.backgroundMode(), BackgroundMode::solid);
    EXPECT_TRUE(card.showsColorControls());
}

TEST(WallpaperPaneTest, PromptAndChatAddress)
{
    // An idea of nothing but spaces and line breaks counts as blank and gets the default wish.
    const QString blank = AIWallpaperPrompt::text(QStringLiteral("  \n "));
    EXPECT_TRUE(blank.contains(QStringLiteral("What I'd like: something calm and beautiful\n\n")));
    EXPECT_TRUE(blank.startsWith(QStringLiteral("Please design a desktop wallpaper for my computer")));
    EXPECT_TRUE(blank.endsWith(QStringLiteral("I'll add it to Kivo under Settings, Wallpaper, Your wallpapers.")));
    EXPECT_EQ(blank.count(QStringLiteral("\n- ")), 7);
    // Only the outer whitespace is trimmed; a line break inside the idea is kept.
    EXPECT_TRUE(AIWallpaperPrompt::text(QStringLiteral(" a\nb ")).contains(QStringLiteral("What I'd like: a\nb\n")));

    // Each of these signs means something in an address: a raw & would start a second query item,
    // # would cut off the rest as a fragment, and + may be read as a space. The checks below would
    // catch each of these.
    const QString idea = QStringLiteral("sun & moon + stars = 1? #yes");
    for (const auto service : {AIWallpaperPrompt::Service::chatgpt, AIWallpaperPrompt::Service::claude}) {
        const QUrl url(AIWallpaperPrompt::chatUrl(service, idea));
        ASSERT_TRUE(url.isValid());
        EXPECT_EQ(
            url.path(), service == AIWallpaperPrompt::Service::claude ? QStringLiteral("/new") : QStringLiteral("/"));
        EXPECT_TRUE(url.fragment().isEmpty());
        const QUrlQuery query(url);
        EXPECT_EQ(query.queryItems().size(), 1);
        EXPECT_EQ(query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), AIWallpaperPrompt::text(idea));
        EXPECT_FALSE(url.toString(QUrl::FullyEncoded).contains(QLatin1Char(' ')));
    }

    WallpaperRig w;
    AIWallpaperPrompt::open(
        AIWallpaperPrompt::Service::claude, idea, nullptr,
        [&w](const QString& url) {
            w.urls.append(url);
            return true;
        },
        w.rig.analytics);
    EXPECT_EQ(w.urls.size(), 1);
    // The event names only the chosen service; the text of the idea is not part of it.
    EXPECT_EQ(w.rig.analyticsClient.events.last(),
        (FakeAnalyticsClient::Event {
            QStringLiteral("ai_wallpaper_prompt"), {{QStringLiteral("service"), QStringLiteral("claude")}}}));
}
