/*
 * Checks the settings list in which the user reorders widgets: which kinds it lists, how a move
 * rearranges them and what is then stored. The listed kinds are those placed on either surface
 * with something to show, minus the clock, sorted by the custom order and then by render order. A
 * move rearranges the shown rows and merges them into the stored order, so entries that are not
 * shown at the moment survive. An open editor catches up with outside changes through the event
 * loop, so tests wait after such a change, while its own moves and resets take effect at once.
 */
#include "Surface/Settings/SettingsButton.h"
#include "Surface/WidgetLayoutEditorView.h"
#include "support/EditingFixture.h"
#include "support/WaitUntil.h"

#include <QLabel>
#include <QListWidget>
#include <gtest/gtest.h>

namespace {

using Editor = WidgetLayoutEditorView;
using K = WidgetKind;

// The protected base lends each test the stores, the content tests and the place and names
// helpers.
class LayoutEditor : public testing::Test, protected EditingFixture
{
protected:
    // Computed straight from the stores without an editor, so a change shows in the next call and
    // needs no waiting.
    QStringList listed() const { return names(Editor::orderedKinds(state, prefs, contentTests)); }
};

TEST_F(LayoutEditor, WithoutACustomOrderEveryShowingWidgetIsListedInRenderOrderButNeverTheClock)
{
    for (const WidgetKind kind : WidgetKinds::allCases())
        prefs.set(kind, WidgetPlacement::always);
    const QStringList list = listed();
    ASSERT_FALSE(list.isEmpty());
    // memories (no store running) and nasa (no picture) have nothing to show.
    EXPECT_EQ(list.first(), QStringLiteral("wordOfDay"));
    // Clock follows weather in render order, so weather can be last only because clock is left out
    // although it is placed.
    EXPECT_EQ(list.last(), QStringLiteral("weather"));
    EXPECT_FALSE(list.contains(QStringLiteral("clock")));
    EXPECT_FALSE(list.contains(QStringLiteral("nasa")));
}

TEST_F(LayoutEditor, NotchWidgetsAreListedWithTheDesktopOnesAndOffWidgetsAreNot)
{
    // Clock is placed here too and still missing from the result. topApp lands between the two
    // desktop kinds because the list is sorted as a whole, not one surface after the other.
    place({K::weather, K::moon, K::clock});
    place({K::topApp}, WidgetPlacement::notch);
    EXPECT_EQ(listed(), (QStringList {"moon", "topApp", "weather"}));
}

TEST_F(LayoutEditor, AWidgetWithNothingToShowIsLeftOut)
{
    bool timersRunning = false;
    // The captured flag stands in for running timers, so the kind can gain content while its
    // placement stays the same.
    contentTests.setTest(K::timers, [&](const AppState&, const PreferencesStore&) { return timersRunning; });
    place({K::timers, K::moon});
    EXPECT_EQ(listed(), (QStringList {"moon"}));
    timersRunning = true;
    EXPECT_EQ(listed(), (QStringList {"timers", "moon"}));
}

TEST_F(LayoutEditor, CustomOrderRanksNamedKindsFirstIgnoringUnknownNamesAndRepeats)
{
    place({K::stickyNote, K::moon, K::sun, K::weather});
    // "nothing" matches no kind and the second "weather" is ignored, so weather, sun and
    // stickyNote lead in that order. moon is not named and comes last, although it precedes sun in
    // render order.
    prefs.setCustomOrder({"weather", "nothing", "sun", "weather", "stickyNote"});
    EXPECT_EQ(listed(), (QStringList {"weather", "sun", "stickyNote", "moon"}));
}

TEST_F(LayoutEditor, AKindSwitchedOnLaterFollowsTheOrderedOnesWhateverItsRenderPlace)
{
    // Calls to place add up: the later one switches stickyNote on and leaves these three where
    // they are.
    place({K::moon, K::sun, K::weather});
    prefs.setCustomOrder({"weather", "sun", "moon"});
    place({K::stickyNote}); // first in render order of the four
    EXPECT_EQ(listed(), (QStringList {"weather", "sun", "moon", "stickyNote"}));
}

// The destination is a gap counted in the list before anything is taken out. Moving row 0 to 2
// puts moon in front of weather, the old row 2, which makes it the second row. Several sources
// keep their relative order and land together: rows 1 and 3 moved to 0 give sun, topApp, moon,
// weather.
TEST(LayoutEditorMove, MovesFollowTheListMoveRule)
{
    const std::vector<WidgetKind> abcd {K::moon, K::sun, K::weather, K::topApp};
    struct Case {
        QList<int> sources;
        int destination;
        QStringList expected;
    };
    const Case cases[] = {
        {{0}, 2, {"sun", "moon", "weather", "topApp"}}, {{0}, 4, {"sun", "weather", "topApp", "moon"}},
        {{3}, 0, {"topApp", "moon", "sun", "weather"}}, {{1, 3}, 0, {"sun", "topApp", "moon", "weather"}},
        {{0, 2}, 4, {"sun", "topApp", "moon", "weather"}},
        {{2}, 2, {"moon", "sun", "weather", "topApp"}}, // onto itself
        {{2}, 3, {"moon", "sun", "weather", "topApp"}}, // just below itself
        {{7}, 0, {"moon", "sun", "weather", "topApp"}}, // no such row
        {{1}, 99, {"moon", "weather", "topApp", "sun"}}, // past the end: the end
    };
    // The failure label reads the first source, so each case needs at least one.
    for (const Case& c : cases)
        EXPECT_EQ(EditingFixture::names(Editor::moving(abcd, c.sources, c.destination)), c.expected)
            << c.sources.first() << " -> " << c.destination;
}

// An entry that is not listed hangs on the nearest listed kind before it in the stored order and
// travels with it. From "moon", "timers", "sun", "weather" with weather, moon, sun listed, timers
// moves along behind moon. Dropping such entries instead would lose the place of a widget that is
// off or has no content for now.
TEST(LayoutEditorMerge, UnlistedEntriesKeepTheirPlaceNextToTheKindBeforeThem)
{
    struct Case {
        QStringList stored;
        std::vector<WidgetKind> listed;
        QStringList expected;
    };
    const Case cases[] = {
        {{}, {K::sun, K::moon}, {"sun", "moon"}},
        // "timers" is off: it stays right after moon, which it followed.
        {{"moon", "timers", "sun", "weather"}, {K::weather, K::moon, K::sun}, {"weather", "moon", "timers", "sun"}},
        // Entries before every listed kind stay in front, in their order.
        {{"timers", "clock", "moon", "sun"}, {K::sun, K::moon}, {"timers", "clock", "sun", "moon"}},
        // Several after one kind keep their order; unknown names are kept too.
        {{"sun", "timers", "later", "moon"}, {K::moon, K::sun}, {"moon", "sun", "timers", "later"}},
        // A repeated name counts once, at its first place.
        {{"moon", "timers", "moon", "sun", "timers"}, {K::sun, K::moon}, {"sun", "moon", "timers"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Editor::mergedOrder(c.stored, c.listed), c.expected) << c.stored.join(',').toStdString();
}

TEST_F(LayoutEditor, ADragKeepsThePlaceOfAWidgetThatHasNothingToShowForTheMoment)
{
    bool timersRunning = true;
    contentTests.setTest(K::timers, [&](const AppState&, const PreferencesStore&) { return timersRunning; });
    place({K::timers, K::moon, K::sun, K::weather});
    Editor editor(state, prefs, contentTests);
    ASSERT_EQ(names(editor.shownKinds()), (QStringList {"timers", "moon", "sun", "weather"}));

    // Row 3 is weather. The whole list is stored, timers included, which gives timers an entry to
    // keep once it disappears from the rows.
    editor.move({3}, 0);
    EXPECT_EQ(prefs.customOrder(), (QStringList {"weather", "timers", "moon", "sun"}));

    timersRunning = false;
    state.setUptimeSeconds(61); // any model change makes the editor look again
    ASSERT_TRUE(waitUntil([&] { return editor.shownKinds().size() == 3; }));
    // The rows are now weather, moon, sun, so row 2 is sun. In the stored order timers follows
    // weather, and the merge keeps it there.
    editor.move({2}, 0); // sun to the top
    EXPECT_EQ(prefs.customOrder(), (QStringList {"sun", "weather", "timers", "moon"}));

    // Back with something to show: where the user had put it, not last.
    timersRunning = true;
    EXPECT_EQ(listed(), (QStringList {"sun", "weather", "timers", "moon"}));
}

TEST_F(LayoutEditor, ResetWithNoOrderStoredStillRemovesTheKeyAndPostsTheChange)
{
    place({K::moon, K::sun});
    Editor editor(state, prefs, contentTests);
    int posted = 0;
    QObject context;
    center.observe(NotificationNames::zeltPreferencesChanged, &context, [&](const Notification&) { ++posted; });
    // Written past the preferences store, so the key exists while the order it holds is empty. A
    // reset that stopped at an empty order would leave the key behind and post nothing.
    defaults.setData(PreferencesStore::customOrderKey, QByteArray("[]"));

    editor.resetButton()->click();
    EXPECT_EQ(posted, 1);
    EXPECT_FALSE(defaults.dataValue(PreferencesStore::customOrderKey).has_value());
    EXPECT_EQ(names(editor.shownKinds()), (QStringList {"moon", "sun"}));
}

TEST_F(LayoutEditor, ResetReturnsToRenderOrder)
{
    place({K::moon, K::sun});
    prefs.setCustomOrder({"sun", "moon"});
    Editor editor(state, prefs, contentTests);
    ASSERT_EQ(names(editor.shownKinds()), (QStringList {"sun", "moon"}));
    // The rows are checked right after the click, so the reset has to update the list before it
    // returns.
    editor.resetButton()->click();
    EXPECT_TRUE(prefs.customOrder().isEmpty());
    EXPECT_EQ(names(editor.shownKinds()), (QStringList {"moon", "sun"}));
}

TEST(LayoutEditorTexts, CountLine)
{
    EXPECT_EQ(Editor::countLine(0), QStringLiteral("0 widgets · drag to reorder"));
    EXPECT_EQ(Editor::countLine(1), QStringLiteral("1 widget · drag to reorder"));
    EXPECT_EQ(Editor::countLine(12), QStringLiteral("12 widgets · drag to reorder"));
}

TEST_F(LayoutEditor, NothingListedShowsTheNoteInsteadOfTheList)
{
    Editor editor(state, prefs, contentTests);
    // The editor itself is never shown, so isVisible would be false for everything in it. isHidden
    // tells whether the widget was explicitly hidden.
    EXPECT_TRUE(editor.list()->isHidden());
    EXPECT_FALSE(editor.emptyNote()->isHidden());
    EXPECT_EQ(editor.countLabel()->text(), QStringLiteral("0 widgets · drag to reorder"));
    EXPECT_FALSE(editor.resetButton()->isHidden());

    place({K::moon});
    // The placement changes while the editor is already open, so the row appears only once events
    // have run.
    ASSERT_TRUE(waitUntil([&] { return editor.list()->count() == 1; }));
    EXPECT_FALSE(editor.list()->isHidden());
    EXPECT_TRUE(editor.emptyNote()->isHidden());
    EXPECT_EQ(editor.countLabel()->text(), QStringLiteral("1 widget · drag to reorder"));
}

TEST_F(LayoutEditor, ADropInTheListStoresTheNewOrder)
{
    place({K::moon, K::sun, K::weather});
    Editor editor(state, prefs, contentTests);
    ASSERT_EQ(editor.list()->count(), 3);
    // What a drop on the list does to its rows: weather to the top.
    ASSERT_TRUE(editor.list()->model()->moveRow(QModelIndex(), 2, QModelIndex(), 0));
    // The order is not expected to be stored within the row move itself. It starts out empty, so
    // the first non-empty value marks the moment the drop was taken over.
    ASSERT_TRUE(waitUntil([&] { return !prefs.customOrder().isEmpty(); }));
    EXPECT_EQ(prefs.customOrder(), (QStringList {"weather", "moon", "sun"}));
    EXPECT_EQ(names(editor.shownKinds()), (QStringList {"weather", "moon", "sun"}));
    // Every row has its row view again after the list was rebuilt.
    for (int i = 0; i < editor.list()->count(); ++i)
        EXPECT_NE(editor.list()->itemWidget(editor.list()->item(i)), nullptr);
}

TEST_F(LayoutEditor, TheEditorNeverChangesTheLayoutMode)
{
    place({K::moon, K::sun});
    // The mode is set explicitly, so the final check does not depend on the starting value. Both
    // ways the editor writes the order are tried.
    prefs.setLayoutMode(WidgetLayoutMode::automatic);
    Editor editor(state, prefs, contentTests);
    editor.move({1}, 0);
    editor.resetOrder();
    EXPECT_EQ(prefs.layoutMode(), WidgetLayoutMode::automatic);
}

} // namespace
