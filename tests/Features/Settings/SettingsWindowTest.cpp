/*
 * Drives a whole settings window through its sidebar, search field and detail area and checks that
 * they agree on one tab. A click on a tab row, a jump to a search hit or a stored request selects
 * the tab, and the detail area then holds that tab's pane, which the tests recognise by its object
 * name or class. Which tabs and hits are offered depends on the panes and cards in the rig's
 * registry. After a change the tests let the event loop settle before they look at the pane.
 */
#include "Features/Settings/SettingsWindow.h"
#include "Features/Settings/DisplayPane.h"
#include "Features/Settings/SearchResultsList.h"
#include "Features/Settings/SettingsDetailArea.h"
#include "Features/Settings/SettingsSearchField.h"
#include "Features/Settings/SettingsSearchIndex.h"
#include "Features/Settings/SettingsSidebar.h"
#include "Features/Settings/SettingsTabState.h"
#include "Features/Settings/SettingsView.h"
#include "Features/Settings/SidebarTabList.h"
#include "Features/Settings/WidgetPlacementRow.h"
#include "Render/Icons.h"
#include "SettingsRig.h"
#include "Surface/Settings/ChoiceRow.h"
#include "Surface/Settings/FlashRingOverlay.h"
#include "Surface/Settings/IconTile.h"
#include "Surface/Settings/SettingsAnchors.h"
#include "Surface/Settings/SymbolView.h"
#include "support/ProgramSearchIndex.h"
#include "support/WaitUntil.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The window is declared after the rig, so it is destroyed first, while the services and the
// registry it was built from still exist.
struct WindowFixture {
    SettingsRig rig;
    std::unique_ptr<SettingsWindow> window;

    explicit WindowFixture(const std::optional<QString>& storedTab = std::nullopt)
    {
        // The key has to be written before the window is shown, since coming on screen is when the
        // remembered tab is read.
        if (storedTab)
            rig.defaults.setString(SettingsTabState::storedTabKey, *storedTab);
        window = std::make_unique<SettingsWindow>(rig.services, rig.registry);
        window->show();
        SettingsRig::settle();
    }
    SettingsView* view() const { return window->view(); }
    // Asks for the pane anew on each call, because a tab change replaces it and a kept pointer
    // would go stale.
    QString paneName() const { return view()->detail()->pane()->objectName(); }
    void type(const QString& text) { view()->sidebar()->searchField()->setText(text); }
    // sendEvent() delivers the press before it returns and straight to the line edit, so the test
    // does not depend on which widget has the focus.
    void key(int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(view()->sidebar()->searchField()->edit(), &press);
    }
};

TEST(SettingsWindow, OpensOnTheRememberedTab)
{
    WindowFixture fresh;
    EXPECT_EQ(fresh.view()->tab(), SettingsTab::display);
    EXPECT_EQ(fresh.paneName(), QStringLiteral("displayPane"));
    // Opening on the default tab is not a tab change, so nothing may be reported for it.
    EXPECT_FALSE(fresh.rig.events().contains(QStringLiteral("settings_tab_viewed")));
    EXPECT_EQ(fresh.window->windowTitle(), QStringLiteral("Kivo"));
    EXPECT_GE(fresh.window->minimumSizeHint().width(), 900);

    // A second window with a rig of its own, so nothing the first one stored can reach it.
    WindowFixture general(QStringLiteral("general"));
    EXPECT_EQ(general.paneName(), QStringLiteral("generalPane"));
    EXPECT_EQ(general.view()->sidebar()->tabList()->current(), SettingsTab::general);
}

TEST(SettingsWindow, TabRowsSwitchThePaneAndRebuildIt)
{
    WindowFixture f;
    auto* before = qobject_cast<DisplayPane*>(f.view()->detail()->pane());
    ASSERT_NE(before, nullptr);
    // The search text marks this pane: were the pane kept instead of rebuilt, "moon" would still
    // be there after the trip to the about tab. The pointer must not be used once another tab has
    // been clicked.
    before->setSearch(QStringLiteral("moon"));
    f.view()->sidebar()->tabList()->row(SettingsTab::about)->click();
    SettingsRig::settle();
    EXPECT_EQ(f.paneName(), QStringLiteral("aboutPane"));
    EXPECT_EQ(f.rig.defaults.stringValue(SettingsTabState::storedTabKey), QStringLiteral("about"));
    f.view()->sidebar()->tabList()->row(SettingsTab::display)->click();
    SettingsRig::settle();
    auto* after = qobject_cast<DisplayPane*>(f.view()->detail()->pane());
    ASSERT_NE(after, nullptr);
    // The pane's own state starts afresh.
    EXPECT_TRUE(after->search().isEmpty());
}

// A tab whose feature registered no pane, and a feature card nobody
// registered, are neither listed in the sidebar nor found by the search; a
// stored tab naming one opens the Widgets tab. Once registered, both are.
TEST(SettingsWindow, OffersOnlyTheTabsAndCardsThatAreRegistered)
{
    const auto ids = [](const QList<SettingsSearchEntry>& entries) {
        QStringList list;
        for (const SettingsSearchEntry& entry : entries)
            list << entry.id;
        return list;
    };
    struct Case {
        const char* query;
        QString hiddenId; // found by the whole index, not offered by the rig
    };
    const Case cases[] = {
        {"Water reminders", QStringLiteral("wellbeing.water")},
        {"aurora", QStringLiteral("scene.aurora")},
        {"Stripe", QStringLiteral("integration.Stripe")},
        {"pet", QStringLiteral("pet.enable")},
        {"Start from a preset", QStringLiteral("widgets.persona")},
        {"Photo folders", QStringLiteral("perm.photoFolders")},
    };

    // The store names a tab for which the rig has no pane, so the window has to fall back to the
    // Widgets tab.
    WindowFixture f(QStringLiteral("wellbeing"));
    EXPECT_EQ(f.view()->tab(), SettingsTab::display);
    SidebarTabList* tabs = f.view()->sidebar()->tabList();
    for (const SettingsTab tab :
        {SettingsTab::wallpaper, SettingsTab::pet, SettingsTab::wellbeing, SettingsTab::integrations}) {
        EXPECT_EQ(tabs->row(tab), nullptr) << rawValue(tab).toStdString();
    }
    EXPECT_NE(tabs->row(SettingsTab::general), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        // Proves first that the query does find the entry in the whole index. Without this a
        // renamed entry would make the absence check below pass for the wrong reason.
        ASSERT_TRUE(ids(programSearchIndex().search(QString::fromUtf8(c.query))).contains(c.hiddenId));
        f.type(QString::fromUtf8(c.query));
        const QList<SettingsSearchEntry> shown = f.view()->sidebar()->results()->entries();
        EXPECT_FALSE(ids(shown).contains(c.hiddenId));
        // The other hits are checked too: none of them may belong to a tab without a pane.
        for (const SettingsSearchEntry& entry : shown)
            EXPECT_TRUE(f.rig.registry.hasPane(entry.tab)) << entry.id.toStdString();
    }
    // Return never leads to a tab that is not offered.
    f.type(QStringLiteral("Water reminders"));
    f.key(Qt::Key_Return);
    EXPECT_NE(f.view()->tab(), SettingsTab::wellbeing);

    // The features arrive: their tab and card are offered from the next time
    // the window comes on screen.
    for (const SettingsTab tab :
        {SettingsTab::wallpaper, SettingsTab::pet, SettingsTab::wellbeing, SettingsTab::integrations}) {
        f.rig.registry.registerPane(tab, [](const SettingsPaneContext&) { return new QWidget; });
    }
    const auto card = [](const SettingsPaneContext&) { return new QWidget; };
    f.rig.registry.registerCard(SettingsAnchors::widgetsPersona, card);
    f.rig.registry.registerCard(SettingsAnchors::permPhotoFolders, card);
    f.type(QString());
    // Called by hand in place of the window coming on screen again, which is when the sidebar
    // takes up new registrations.
    f.view()->appear();
    SettingsRig::settle();
    // The pointer was fetched before the panes were registered, so appear() has to update this
    // same list rather than put another in its place.
    EXPECT_NE(tabs->row(SettingsTab::wellbeing), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        f.type(QString::fromUtf8(c.query));
        EXPECT_TRUE(ids(f.view()->sidebar()->results()->entries()).contains(c.hiddenId));
    }
    f.type(QStringLiteral("Water reminders"));
    // The same query and key as before the registration; now they lead to the wellbeing tab.
    f.key(Qt::Key_Return);
    EXPECT_EQ(f.view()->tab(), SettingsTab::wellbeing);
}

TEST(SettingsWindow, SearchListsHitsInPlaceOfTheTabs)
{
    WindowFixture f;
    SettingsSidebar* sidebar = f.view()->sidebar();
    f.type(QStringLiteral("   "));
    // Spaces alone keep the tabs, yet offer the clear button.
    EXPECT_FALSE(sidebar->showsResults());
    EXPECT_FALSE(sidebar->searchField()->clearButton()->isHidden());

    f.type(QStringLiteral("water"));
    EXPECT_TRUE(sidebar->showsResults());
    const QList<SearchResultRow*> rows = sidebar->results()->rows();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_TRUE(rows.first()->isFirst());
    // The first row is also the hit that Return takes, so its identity matters as much as its
    // being found.
    EXPECT_EQ(rows.first()->entry().id, QStringLiteral("widget.water"));

    f.type(QStringLiteral("zzzz"));
    EXPECT_TRUE(sidebar->results()->showsEmptyState());
    f.key(Qt::Key_Return); // no hit: nothing happens
    // The token goes up by one with each jump, so 0 shows that this window has not jumped at all.
    EXPECT_EQ(f.view()->navigator().token(), 0);

    // Escape empties the query, and the empty query is what brings the tabs back.
    f.key(Qt::Key_Escape);
    EXPECT_TRUE(f.view()->query().isEmpty());
    EXPECT_FALSE(sidebar->showsResults());
}

TEST(SettingsWindow, ReturnJumpsToTheFirstHitScrollsItIntoViewAndRingsIt)
{
    WindowFixture f;
    // The scroll check below needs a page taller than the view; in a window large enough for the
    // whole page the scroll bar would stay at 0.
    f.window->resize(980, 680);
    f.type(QStringLiteral("meeting titles"));
    f.key(Qt::Key_Return);
    SettingsRig::settle();
    EXPECT_EQ(f.view()->tab(), SettingsTab::general);
    EXPECT_EQ(f.paneName(), QStringLiteral("generalPane"));
    // The search is reported first, then the tab change it causes.
    const QList<FakeAnalyticsClient::Event>& events = f.rig.analyticsClient.events;
    ASSERT_GE(events.size(), 2);
    // Counts from the end, so events reported earlier do not shift the two that matter here.
    const FakeAnalyticsClient::Event used = events.at(events.size() - 2);
    EXPECT_EQ(used.name, QStringLiteral("settings_search_used"));
    EXPECT_EQ(used.properties.value(QStringLiteral("result")), QStringLiteral("general.meetingTitles"));
    EXPECT_EQ(events.last().name, QStringLiteral("settings_tab_viewed"));
    EXPECT_EQ(events.last().properties.value(QStringLiteral("tab")), QStringLiteral("general"));
    // The query stays.
    EXPECT_EQ(f.view()->query(), QStringLiteral("meeting titles"));

    // The jump is stepped by hand: 180 ms on the rig's clock, then a wait until the scroll has
    // stopped, then another 170 ms before the ring is looked for. Checking for the ring right
    // after the first step would be too early.
    f.rig.clock.advance(180ms);
    EXPECT_TRUE(waitUntil([&] { return !f.view()->detail()->isScrolling(); }, 2000));
    EXPECT_GT(f.view()->detail()->verticalScrollBar()->value(), 0);
    f.rig.clock.advance(170ms);
    EXPECT_EQ(f.view()->detail()->ringOverlay()->highlight(), QStringLiteral("general.meetingTitles"));
    // Exactly one rectangle: none would mean that the highlighted id has nothing on the page to
    // ring.
    EXPECT_EQ(f.view()->detail()->ringOverlay()->ringRects(QStringLiteral("general.meetingTitles")).size(), 1);
}

TEST(SettingsWindow, AJumpToAWidgetFiltersTheChooserToIt)
{
    WindowFixture f(QStringLiteral("about"));
    // value(0) gives a default entry when there is no hit, so a failed search ends at the
    // assertion below instead of reading past the end of the list.
    const SettingsSearchEntry water = programSearchIndex().search(QStringLiteral("Water")).value(0);
    ASSERT_EQ(water.id, QStringLiteral("widget.water"));
    f.view()->jump(water);
    SettingsRig::settle();
    auto* pane = qobject_cast<DisplayPane*>(f.view()->detail()->pane());
    ASSERT_NE(pane, nullptr);
    // The jump fills the chooser's search with the widget's title, and that text is what keeps the
    // clock off the list.
    EXPECT_EQ(pane->search(), QStringLiteral("Water"));
    EXPECT_TRUE(pane->isListed(WidgetKind::water));
    EXPECT_FALSE(pane->isListed(WidgetKind::clock));
    // Choosing the same hit again, on the tab shown, is a new jump.
    const int token = f.view()->navigator().token();
    f.view()->jump(water);
    // The token counts jumps and not tab changes, so it must rise even though the tab stays the
    // same.
    EXPECT_EQ(f.view()->navigator().token(), token + 1);
}

TEST(SettingsWindow, AnOpenTabRequestWhileShownFadesToIt)
{
    WindowFixture f;
    f.rig.defaults.setString(SettingsTabState::storedTabKey, QStringLiteral("permissions"));
    f.view()->followStoredTab();
    SettingsRig::settle();
    EXPECT_EQ(f.paneName(), QStringLiteral("permissionsPane"));
    // This page lies in the permissions tab already shown, so no tab changes; the request must
    // still leave its anchor pending with the navigator.
    f.rig.defaults.setString(SettingsTabState::storedTabKey, QStringLiteral("privacy-location"));
    f.view()->followStoredTab();
    EXPECT_EQ(f.view()->navigator().pendingAnchor(), QStringLiteral("perm.location"));
}

// Every symbol the window draws maps to an icon the program bundles.
TEST(SettingsWindow, EverySymbolItDrawsIsBundled)
{
    WindowFixture f;
    QStringList symbols;
    // Walks the whole widget tree below root. findChildren() also returns hidden widgets, so their
    // symbols are checked as well.
    const auto collect = [&symbols](QWidget* root) {
        for (IconTile* tile : root->findChildren<IconTile*>())
            symbols << tile->symbol();
        for (SymbolView* view : root->findChildren<SymbolView*>())
            symbols << view->symbol();
        for (SymbolButton* button : root->findChildren<SymbolButton*>())
            symbols << button->symbol();
        for (ChoiceRow* row : root->findChildren<ChoiceRow*>()) {
            // A choice row has one mark when ticked and another when not. Both are collected by
            // switching it, and the tick it had is put back afterwards.
            const bool ticked = row->isTicked();
            row->setTicked(true);
            symbols << row->markSymbol();
            row->setTicked(false);
            symbols << row->markSymbol();
            row->setTicked(ticked);
        }
        for (WidgetPlacementRow* row : root->findChildren<WidgetPlacementRow*>())
            symbols << WidgetKinds::icon(row->kind());
    };
    for (const SettingsTab tab : allCasesOf<SettingsTab>()) {
        f.view()->tabState().select(tab, false);
        SettingsRig::settle();
        // The rows of this pane are built over several event-loop turns; collecting before it is
        // complete would miss the icons of the later ones.
        if (auto* display = qobject_cast<DisplayPane*>(f.view()->detail()->pane())) {
            EXPECT_TRUE(waitUntil([display] { return display->isComplete(); }, 5000));
        }
        collect(f.window.get());
    }
    // A query puts search hits in the sidebar, so the icons of their rows are collected too.
    f.type(QStringLiteral("a"));
    collect(f.window.get());
    // Added by hand, so it is checked whether or not a collected widget carries it.
    symbols << QStringLiteral("return");
    symbols.removeDuplicates();
    // Guards the loop below, which would pass without checking anything if the collecting found no
    // symbols.
    EXPECT_GT(symbols.size(), 60);
    for (const QString& symbol : std::as_const(symbols))
        EXPECT_TRUE(Icons::isMapped(symbol)) << symbol.toStdString();
}

} // namespace
