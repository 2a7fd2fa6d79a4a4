/*
 * Checks which widget kinds reach the desktop and the notch, and in what order. The fixture joins
 * a model, a preferences store and a table of content tests, and the catalog reads them anew on
 * each call, so a test changes a placement, the layout mode or a content test and simply asks
 * again. A kind is listed when its placement names the surface and its content test passes. The
 * survivors come in render order, or in manual mode with the kinds of the stored order first. The
 * last two tests call the sorting functions directly, without any stores.
 */
#include "Surface/WidgetLayoutCatalog.h"
#include "Platform/Defaults.h"
#include "Platform/NotificationCenter.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"
#include "Surface/WidgetContentTests.h"
#include "support/AppTestPrinters.h"
#include "support/WaitingWidgets.h"
#include "support/WidgetKindPrinters.h"

#include <QTimeZone>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using Kinds = std::vector<WidgetKind>;

// A fixed local date and hour for the model, so that no result depends on when the tests run.
const QDateTime kNow(QDate(2025, 5, 15), QTime(15, 0), QTimeZone::systemTimeZone());

// These kinds have content even with an empty model, so when one is missing from a surface, its
// placement is the reason.
const Kinds& kAlwaysShown = waitingWidgetKinds();

QString raw(WidgetKind kind)
{
    return WidgetKinds::rawValue(kind);
}

// A real model and a real preferences store over in-memory defaults, with a
// private notification centre and a private table of content tests in which
// the waiting widgets always have content, as their modules register them.
class WidgetLayoutCatalogTest : public ::testing::Test
{
protected:
    // Kinds outside the waiting set have no entry in the table, and so no content, until a test
    // adds one.
    WidgetLayoutCatalogTest() { registerWaitingWidgets(m_contentTests); }

    Kinds desktop() const
    {
        return WidgetLayoutCatalog::orderedKinds(m_state, m_prefs, WidgetSurface::desktop, m_contentTests);
    }
    Kinds notch() const
    {
        return WidgetLayoutCatalog::orderedKinds(m_state, m_prefs, WidgetSurface::notch, m_contentTests);
    }
    // No surface is passed here, so a content test that cares where its kind is placed has to read
    // that from the preferences.
    bool hasContent(WidgetKind kind) const
    {
        return WidgetLayoutCatalog::hasContent(kind, m_state, m_prefs, m_contentTests);
    }

    // Every kind off except the ones given.
    void placeOnly(std::initializer_list<std::pair<WidgetKind, WidgetPlacement>> placements)
    {
        // Fresh preferences already place many kinds, and a test may call this several times, so
        // whatever was placed before has to be cleared first.
        for (const WidgetKind kind : WidgetKinds::allCases())
            m_prefs.set(kind, WidgetPlacement::off);
        // The sequence of the pairs has no influence on the result: clock given before weather
        // still comes out after it in render order.
        for (const auto& [kind, placement] : placements)
            m_prefs.set(kind, placement);
    }

    void placeAll(WidgetPlacement placement)
    {
        for (const WidgetKind kind : WidgetKinds::allCases())
            m_prefs.set(kind, placement);
    }

    // Every kind has something to show.
    void fillEverything()
    {
        // Replaces the tests of the waiting kinds too, so placement alone decides what is listed
        // afterwards.
        for (const WidgetKind kind : WidgetKinds::allCases())
            m_contentTests.setTest(kind, &WidgetContentTests::always);
    }

    // The order of these members matters: the preferences store is built from the defaults and the
    // centre, so both must be declared before it, which also makes them outlive it.
    Defaults m_defaults {QString()};
    NotificationCenter m_center;
    PreferencesStore m_prefs {m_defaults, m_center};
    AppState m_state {kNow};
    WidgetContentTests m_contentTests;
};

// ---- placement and surfaces ----

TEST_F(WidgetLayoutCatalogTest, EverythingOffGivesEmptySurfaces)
{
    // With content everywhere, an empty surface can only come from the placement.
    fillEverything();
    placeAll(WidgetPlacement::off);
    EXPECT_THAT(desktop(), IsEmpty());
    EXPECT_THAT(notch(), IsEmpty());
}

TEST_F(WidgetLayoutCatalogTest, EveryKindWithContentFollowsTheRenderOrderOnItsSurface)
{
    fillEverything();
    placeAll(WidgetPlacement::always);
    EXPECT_THAT(desktop(), ElementsAreArray(WidgetKinds::renderOrder()));
    EXPECT_THAT(notch(), IsEmpty());

    // A kind holds one placement at a time, so sending all of them to the notch must also clear
    // the desktop.
    placeAll(WidgetPlacement::notch);
    EXPECT_THAT(notch(), ElementsAreArray(WidgetKinds::renderOrder()));
    EXPECT_THAT(desktop(), IsEmpty());
}

// A kind shows on exactly the surface its placement names.
TEST_F(WidgetLayoutCatalogTest, PlacementPicksTheSurface)
{
    const struct {
        WidgetPlacement placement;
        bool onDesktop;
        bool inNotch;
    } cases[] = {
        {WidgetPlacement::off, false, false},
        {WidgetPlacement::always, true, false},
        {WidgetPlacement::notch, false, true},
    };
    // Only kinds with content are tried, since any other kind would be missing from both surfaces
    // whatever its placement.
    for (const WidgetKind kind : kAlwaysShown) {
        for (const auto& c : cases) {
            placeOnly({{kind, c.placement}});
            const std::string label = raw(kind).toStdString() + " placed " + rawValue(c.placement).toStdString();
            // Two checks per surface: the first alone would also accept a wrong kind where none is
            // expected. For a kind that is off, the list must differ from {kind} and be empty as
            // well.
            EXPECT_EQ(desktop() == Kinds {kind}, c.onDesktop) << label;
            EXPECT_EQ(notch() == Kinds {kind}, c.inNotch) << label;
            EXPECT_EQ(desktop().empty(), !c.onDesktop) << label;
            EXPECT_EQ(notch().empty(), !c.inNotch) << label;
        }
    }
}

// Nothing is placed by the test, so the starting placements of the preferences decide. None of the
// waiting kinds starts in the notch, which is why that surface is empty.
TEST_F(WidgetLayoutCatalogTest, FreshInstallWithEmptyModelShowsTheWaitingWidgetsWithClockLast)
{
    EXPECT_THAT(desktop(),
        ElementsAre(WidgetKind::appRanking, WidgetKind::rhythm, WidgetKind::machine, WidgetKind::progress,
            WidgetKind::topApp, WidgetKind::currentApp, WidgetKind::meeting, WidgetKind::sun, WidgetKind::airQuality,
            WidgetKind::weather, WidgetKind::clock));
    EXPECT_THAT(notch(), IsEmpty());
}

TEST_F(WidgetLayoutCatalogTest, SurfacesSplitAMixedPlacement)
{
    // topApp has content but is off, while devices is on but has no content: each condition alone
    // is enough to keep a kind out.
    placeOnly({{WidgetKind::clock, WidgetPlacement::always}, {WidgetKind::weather, WidgetPlacement::always},
        {WidgetKind::meeting, WidgetPlacement::notch}, {WidgetKind::sun, WidgetPlacement::notch},
        {WidgetKind::topApp, WidgetPlacement::off}, {WidgetKind::devices, WidgetPlacement::always}});
    // devices is placed but has no batteries to show.
    EXPECT_THAT(desktop(), ElementsAre(WidgetKind::weather, WidgetKind::clock));
    EXPECT_THAT(notch(), ElementsAre(WidgetKind::meeting, WidgetKind::sun));
}

// ---- content tests ----

TEST_F(WidgetLayoutCatalogTest, AKindWithoutARegisteredTestHasNoContent)
{
    // The fixture registered the waiting kinds and nothing else, so membership in that list
    // predicts the answer for each kind.
    for (const WidgetKind kind : WidgetKinds::allCases()) {
        const auto& waiting = waitingWidgetKinds();
        const bool registered = std::find(waiting.begin(), waiting.end(), kind) != waiting.end();
        EXPECT_EQ(hasContent(kind), registered) << raw(kind).toStdString();
    }
    // Removing the entry takes the content away, and an explicit desktop placement does not bring
    // the kind back.
    m_contentTests.removeTest(WidgetKind::clock);
    EXPECT_FALSE(hasContent(WidgetKind::clock));
    placeOnly({{WidgetKind::clock, WidgetPlacement::always}});
    EXPECT_THAT(desktop(), IsEmpty());
}

TEST_F(WidgetLayoutCatalogTest, RegisteredTestDecidesAndSeesTheCallersStores)
{
    // Like the quick timers: content while timers run, else only in the notch.
    bool timersRunning = false;
    // The flag is captured by reference, so flipping it changes the next answer without
    // registering again. The placement is read through the argument, which shows that the catalog
    // hands over the caller's own store.
    m_contentTests.setTest(WidgetKind::timers, [&](const AppState&, const PreferencesStore& prefs) {
        return timersRunning || prefs.placement(WidgetKind::timers) == WidgetPlacement::notch;
    });
    EXPECT_TRUE(m_contentTests.hasTest(WidgetKind::timers));

    // No timers run yet, so the notch placement alone makes the test pass. The same kind placed on
    // the desktop then has nothing to show until the flag is set.
    placeOnly({{WidgetKind::timers, WidgetPlacement::notch}});
    EXPECT_THAT(notch(), ElementsAre(WidgetKind::timers));
    placeOnly({{WidgetKind::timers, WidgetPlacement::always}});
    EXPECT_THAT(desktop(), IsEmpty());
    timersRunning = true;
    EXPECT_THAT(desktop(), ElementsAre(WidgetKind::timers));

    // An empty test removes the entry, and the kind has no content again.
    m_contentTests.setTest(WidgetKind::timers, {});
    EXPECT_FALSE(m_contentTests.hasTest(WidgetKind::timers));
    EXPECT_THAT(desktop(), IsEmpty());
}

// ---- custom order ----

TEST_F(WidgetLayoutCatalogTest, ManualModeAppliesTheCustomOrder)
{
    // Each case runs over the same four placed kinds, whose render order is meeting, sun, weather,
    // clock. With the order "sun", "clock", "sun", sun ranks 0 and clock 1, the second "sun"
    // changes nothing, and meeting and weather follow as unnamed kinds. Names of kinds that are
    // not placed add no entries.
    const struct {
        const char* name;
        WidgetLayoutMode mode;
        QStringList order;
        Kinds expected;
    } cases[] = {
        {"automatic ignores the order", WidgetLayoutMode::automatic, {"clock", "weather"},
            {WidgetKind::meeting, WidgetKind::sun, WidgetKind::weather, WidgetKind::clock}},
        {"manual with empty order", WidgetLayoutMode::manual, {},
            {WidgetKind::meeting, WidgetKind::sun, WidgetKind::weather, WidgetKind::clock}},
        {"named kinds first", WidgetLayoutMode::manual, {"clock", "weather"},
            {WidgetKind::clock, WidgetKind::weather, WidgetKind::meeting, WidgetKind::sun}},
        {"repeated name counts at its first place", WidgetLayoutMode::manual, {"sun", "clock", "sun"},
            {WidgetKind::sun, WidgetKind::clock, WidgetKind::meeting, WidgetKind::weather}},
        {"unknown and wrong-case names ignored", WidgetLayoutMode::manual, {"bogus", "Clock", "", "weather"},
            {WidgetKind::weather, WidgetKind::meeting, WidgetKind::sun, WidgetKind::clock}},
        {"only unplaced kinds named", WidgetLayoutMode::manual, {"stocks", "nasa", "topApp"},
            {WidgetKind::meeting, WidgetKind::sun, WidgetKind::weather, WidgetKind::clock}},
        {"every placed kind named", WidgetLayoutMode::manual, {"weather", "clock", "sun", "meeting"},
            {WidgetKind::weather, WidgetKind::clock, WidgetKind::sun, WidgetKind::meeting}},
    };
    placeOnly({{WidgetKind::clock, WidgetPlacement::always}, {WidgetKind::weather, WidgetPlacement::always},
        {WidgetKind::meeting, WidgetPlacement::always}, {WidgetKind::sun, WidgetPlacement::always}});
    // Mode and order are both overwritten on every pass, so no case inherits them from the one
    // before.
    for (const auto& c : cases) {
        m_prefs.setLayoutMode(c.mode);
        m_prefs.setCustomOrder(c.order);
        EXPECT_THAT(desktop(), ElementsAreArray(c.expected)) << c.name;
    }
}

TEST_F(WidgetLayoutCatalogTest, CustomOrderAppliesToTheNotchToo)
{
    // Both surfaces share one stored order. In the notch "sun" moves ahead of meeting, and "clock"
    // has no effect there because clock is placed on the desktop.
    placeOnly({{WidgetKind::meeting, WidgetPlacement::notch}, {WidgetKind::sun, WidgetPlacement::notch},
        {WidgetKind::clock, WidgetPlacement::always}});
    m_prefs.setLayoutMode(WidgetLayoutMode::manual);
    m_prefs.setCustomOrder({"sun", "clock"});
    EXPECT_THAT(notch(), ElementsAre(WidgetKind::sun, WidgetKind::meeting));
    EXPECT_THAT(desktop(), ElementsAre(WidgetKind::clock));
}

// Kinds the order does not name fall back to render order whatever order
// they arrive in.
TEST(WidgetLayoutCatalogOrder, ApplyingCustomOrderSortsUnnamedKindsByRenderOrder)
{
    // The function sorts what it is given and looks at neither placement nor content. With
    // "weather", "clock" those two lead, and memories and revenue tie as unnamed, so render order
    // settles them. Names never add a kind, so an empty input stays empty.
    const Kinds shuffled = {WidgetKind::clock, WidgetKind::memories, WidgetKind::weather, WidgetKind::revenue};
    EXPECT_THAT(WidgetLayoutCatalog::applyingCustomOrder(shuffled, {}),
        ElementsAre(WidgetKind::memories, WidgetKind::revenue, WidgetKind::weather, WidgetKind::clock));
    EXPECT_THAT(WidgetLayoutCatalog::applyingCustomOrder(shuffled, {"weather", "clock"}),
        ElementsAre(WidgetKind::weather, WidgetKind::clock, WidgetKind::memories, WidgetKind::revenue));
    EXPECT_THAT(WidgetLayoutCatalog::applyingCustomOrder({}, {"clock"}), IsEmpty());
}

// Ranks compare as pairs: first the place in the custom order, then the place in the render order.
// Clock under "weather", "clock" gives {1, 60}. An unnamed kind gets the largest qint64 as its
// first number and so sorts behind every named one. The match is case-sensitive, so "Weather"
// leaves weather unnamed. The second numbers move when a kind is inserted earlier in the render
// order.
TEST(WidgetLayoutCatalogOrder, RankPairsOrderPositionWithRenderPosition)
{
    constexpr qint64 unnamed = std::numeric_limits<qint64>::max();
    const struct {
        WidgetKind kind;
        QStringList order;
        std::pair<qint64, qint64> expected;
    } cases[] = {
        {WidgetKind::clock, {}, {unnamed, 60}},
        {WidgetKind::memories, {}, {unnamed, 0}},
        {WidgetKind::clock, {"weather", "clock"}, {1, 60}},
        {WidgetKind::sun, {"sun", "clock", "sun"}, {0, 57}},
        {WidgetKind::weather, {"Weather"}, {unnamed, 59}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WidgetLayoutCatalog::rank(c.kind, c.order), c.expected) << raw(c.kind).toStdString();
}

} // namespace
