/*
 * Checks the Widgets tab from the whole pane down to single rows: placement, size, options, search
 * and filter, jumps, the notch card, the arrange mode and the note about a missing connection.
 * Tests press the real controls, then read the preferences, the posted notifications and what the
 * widgets show. Pane, rows and desktop view share the rig's preferences, which is how a press in
 * one reaches the others. Rows are built over several event-loop turns, so a test has to wait for
 * a complete pane before it presses one. Options panels must be registered before the rows exist,
 * while a connection hint may be set later and is asked again when a placement or the integrations
 * change.
 */
#include "Catalogue/WidgetKindInfo.h"
#include "Core/NotificationNames.h"
#include "Features/Settings/ArrangeWidgetsView.h"
#include "Features/Settings/DisplayPane.h"
#include "Features/Settings/NotchWidgetsCard.h"
#include "Features/Settings/SettingsSearchField.h"
#include "Features/Settings/WidgetPlacementRow.h"
#include "SettingsRig.h"
#include "Surface/Settings/ClampedText.h"
#include "Surface/Settings/CompactSegments.h"
#include "Surface/Settings/SettingsButton.h"
#include "Surface/Settings/SettingsGroup.h"
#include "Surface/Settings/SymbolView.h"
#include "Surface/WallpaperContentView.h"
#include "Surface/WidgetContentTests.h"
#include "Surface/WidgetLayoutEditorView.h"
#include "Surface/WidgetOptions.h"
#include "Surface/WidgetSlot.h"
#include "Surface/WidgetViewFactory.h"
#include "Ui/WidgetView.h"
#include "support/WaitUntil.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

// A widget view of a fixed size, so the desktop has something to lay out.
class BlockView : public WidgetView
{
public:
    QSize sizeHint() const override { return QSize(200, 80); }

protected:
    // The temporary painter is gone at the end of the statement, so painting has ended before the
    // handler returns.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::gray); }
};

// Records the names posted from its construction on, in order and with repeats. Tests create it
// after their setup, so the posts of the setup are not counted. The slot holds this object's
// address, so it must not move.
struct WidgetsTabPosts {
    QStringList names;
    explicit WidgetsTabPosts(NotificationCenter& center)
    {
        QObject::connect(&center, &NotificationCenter::posted, [this](const Notification& n) { names << n.name; });
    }
};

// The pane is declared after the rig, so it is destroyed first, while the preferences and the
// registry it works on still exist.
struct WidgetsFixture {
    SettingsRig rig;
    std::unique_ptr<DisplayPane> pane;

    // registerPanels fills the rig's options registry before the rows are
    // built.
    explicit WidgetsFixture(const std::function<void(WidgetOptions&)>& registerPanels = {})
    {
        // A known start: nothing placed anywhere.
        for (const WidgetKind kind : WidgetKinds::allCases())
            rig.prefs.set(kind, WidgetPlacement::off);
        // An empty std::function converts to false, so tests that need no panels pass nothing.
        if (registerPanels)
            registerPanels(rig.registry.options());
        // Built only after the placements are reset and the panels registered, so the rows start
        // from both.
        pane = std::make_unique<DisplayPane>(rig.context);
        // The rows come a section per event-loop turn.
        EXPECT_TRUE(waitUntil([this] { return pane->isComplete(); }, 5000));
    }

    // Presses the segment whose index is the placement's integer value, so the segments have to
    // keep the order of the enum. The kind must have a row, and not each kind has one: those that
    // no section lists have none.
    void place(WidgetKind kind, WidgetPlacement placement)
    {
        pane->row(kind)->placementControl()->segment(int(placement))->click();
    }
    // Goes through the catalogue, so the result is in catalogue order and not in the order on
    // screen. Kinds without a section never appear in it.
    QStringList listedKinds() const
    {
        QStringList kinds;
        for (const WidgetKind kind : WidgetKinds::allCases()) {
            if (pane->isListed(kind))
                kinds << WidgetKinds::rawValue(kind);
        }
        return kinds;
    }
};

// The preferences post comes with every press, even one that changes nothing. The notch post
// follows it when the placement before or after the press is the notch: always to notch gives
// both, off to always only the first.
TEST(WidgetPlacementRow, EveryPressStoresThePlacementAndTellsTheNotchWhenItIsInvolved)
{
    struct Case {
        const char* name;
        WidgetPlacement before;
        WidgetPlacement pressed;
        QStringList posts;
    };
    const QString prefs = NotificationNames::zeltPreferencesChanged;
    const QString notch = NotificationNames::zeltNotchWidgetsChanged;
    const Case cases[] = {
        {"hidden to desktop", WidgetPlacement::off, WidgetPlacement::always, {prefs}},
        {"desktop to notch", WidgetPlacement::always, WidgetPlacement::notch, {prefs, notch}},
        {"notch to desktop", WidgetPlacement::notch, WidgetPlacement::always, {prefs, notch}},
        {"desktop again", WidgetPlacement::always, WidgetPlacement::always, {prefs}},
        {"notch again", WidgetPlacement::notch, WidgetPlacement::notch, {prefs, notch}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WidgetsFixture f;
        // Set directly in the store and before the recorder exists, so the recorder sees the press
        // alone.
        f.rig.prefs.set(WidgetKind::weather, c.before);
        WidgetsTabPosts posts(f.rig.center);
        f.place(WidgetKind::weather, c.pressed);
        EXPECT_EQ(f.rig.prefs.placement(WidgetKind::weather), c.pressed);
        // The quotes are part of the search, so a longer key that merely contains the word would
        // not match.
        EXPECT_TRUE(f.rig.defaults.dataValue(PreferencesStore::key)->contains("\"weather\""));
        EXPECT_EQ(posts.names, c.posts);
        // Holds for a repeated press as well: pressing the selected segment must not clear the
        // selection.
        EXPECT_EQ(f.pane->row(WidgetKind::weather)->placementControl()->selection(), QVariant(int(c.pressed)));
    }
}

TEST(WidgetPlacementRow, SizesShowForPlacedWidgetsThatHaveThem)
{
    WidgetsFixture f;
    WidgetPlacementRow* weather = f.pane->row(WidgetKind::weather);
    ASSERT_NE(weather->sizeControl(), nullptr);
    // The control exists from the start and is only hidden while the widget is off; that differs
    // from the kinds below, which have no control at all.
    EXPECT_TRUE(weather->sizeControl()->isHidden());
    f.place(WidgetKind::weather, WidgetPlacement::always);
    EXPECT_FALSE(weather->sizeControl()->isHidden());
    EXPECT_EQ(weather->sizeControl()->selection(), QVariant(int(WidgetSizeOption::small)));
    // Created after the placement press, so the list holds only what the size press posts. A size
    // change on the desktop does not concern the notch.
    WidgetsTabPosts posts(f.rig.center);
    weather->sizeControl()->segment(2)->click();
    EXPECT_EQ(f.rig.prefs.size(WidgetKind::weather), WidgetSizeOption::large);
    EXPECT_EQ(posts.names, QStringList {NotificationNames::zeltPreferencesChanged});

    for (const WidgetKind kind : {WidgetKind::trustmrr, WidgetKind::ahrefs, WidgetKind::coingecko,
             WidgetKind::hackernews, WidgetKind::reddit, WidgetKind::producthunt, WidgetKind::bluesky,
             WidgetKind::currency, WidgetKind::gumroad, WidgetKind::polar}) {
        f.place(kind, WidgetPlacement::always);
        // Null even though the widget is now placed: these kinds have no sizes to choose from, so
        // there is nothing to show or hide.
        EXPECT_EQ(f.pane->row(kind)->sizeControl(), nullptr) << WidgetKinds::rawValue(kind).toStdString();
    }
}

// Compares each row with the catalogue entry of its kind, so a new kind is covered without a
// change here.
TEST(WidgetPlacementRow, EveryKindOffersTheSizesAndOptionsOfItsCatalogueRow)
{
    SettingsRig rig;
    for (const WidgetKindInfo& info : WidgetKindInfo::all()) {
        if (info.traits.options != OptionsPanel::none)
            rig.registry.options().registerPanel(info.kind, [] { return new QWidget; });
    }
    for (const WidgetKindInfo& info : WidgetKindInfo::all()) {
        SCOPED_TRACE(info.rawValue);
        // Built directly and not through the pane, so kinds that no section lists are checked too.
        const WidgetPlacementRow row(info.kind, rig.prefs, rig.center, rig.registry, false);
        QList<QVariant> offered;
        // A row without a size control leaves the list empty, which then has to match a catalogue
        // entry without sizes.
        if (row.sizeControl()) {
            for (const CompactSegments::Option& option : row.sizeControl()->options())
                offered << option.value;
        }
        QList<QVariant> expected;
        for (const WidgetSizeOption size : info.sizes())
            expected << QVariant(int(size));
        EXPECT_EQ(offered, expected);
        EXPECT_EQ(row.optionsButton() != nullptr, info.traits.options != OptionsPanel::none);
    }
}

TEST(WidgetPlacementRow, OptionsOpenTheRegisteredPanelAtItsWidth)
{
    // The panel goes in through the constructor's callback because a row settles whether it has an
    // options button when it is built.
    WidgetsFixture f([](WidgetOptions& options) {
        options.registerPanel(WidgetKind::stickyNote, [] {
            auto* panel = new QWidget;
            panel->setObjectName(QStringLiteral("stickyPanel"));
            return panel;
        });
    });
    WidgetPlacementRow* sticky = f.pane->row(WidgetKind::stickyNote);
    ASSERT_NE(sticky->optionsButton(), nullptr);
    // Kinds with options whose panel is not there yet offer no button.
    EXPECT_EQ(f.pane->row(WidgetKind::sports)->optionsButton(), nullptr);
    EXPECT_EQ(f.pane->row(WidgetKind::weather)->optionsButton(), nullptr);
    f.pane->show();
    sticky->optionsButton()->click();
    ASSERT_NE(sticky->optionsPopup(), nullptr);
    EXPECT_EQ(sticky->optionsPopup()->width(), WidgetOptions::kPanelWidth);
    // findChild() searches below the popup, so it finds the panel only if the popup has taken it
    // in as a descendant.
    EXPECT_NE(sticky->optionsPopup()->findChild<QWidget*>(QStringLiteral("stickyPanel")), nullptr);
    // The popup goes with its row.
    QPointer<QWidget> popup = sticky->optionsPopup();
    // The rows go with the pane, so the sticky pointer is invalid from here on. The QPointer turns
    // null by itself when the popup is deleted, which makes the check possible.
    f.pane.reset();
    EXPECT_TRUE(popup.isNull());
}

TEST(ArrangeWidgetsView, TheModeSwitchStoresTheModeAndShowsTheEditorInCustomMode)
{
    WidgetsFixture f;
    // Two mode switches are in play: this one on the pane changes from choosing to arranging,
    // while the one on the arrange view changes from automatic to custom order.
    f.pane->modeControl()->segment(1)->click();
    ArrangeWidgetsView* arrange = f.pane->arrangeView();
    ASSERT_NE(arrange, nullptr);
    EXPECT_EQ(arrange->group()->footer(), ArrangeWidgetsView::footerFor(false));
    // In automatic mode there is no editor at all, not merely a hidden one.
    EXPECT_EQ(arrange->editor(), nullptr);

    WidgetsTabPosts posts(f.rig.center);
    arrange->modeControl()->segment(1)->click();
    EXPECT_EQ(f.rig.prefs.layoutMode(), WidgetLayoutMode::manual);
    EXPECT_EQ(f.rig.defaults.stringValue(PreferencesStore::layoutModeKey), QStringLiteral("manual"));
    // One press must post exactly once, although it stores the mode and also rebuilds part of the
    // view.
    EXPECT_EQ(posts.names.count(NotificationNames::zeltPreferencesChanged), 1);
    EXPECT_EQ(arrange->group()->footer(), ArrangeWidgetsView::footerFor(true));
    EXPECT_NE(arrange->editor(), nullptr);

    arrange->modeControl()->segment(0)->click();
    EXPECT_EQ(f.rig.prefs.layoutMode(), WidgetLayoutMode::automatic);
    // The editor is there right after the switch to custom, but its removal is checked only once
    // the event loop has settled.
    SettingsRig::settle();
    EXPECT_EQ(arrange->editor(), nullptr);

    // Leaving the arrange mode and coming back shows the stored mode.
    f.rig.prefs.setLayoutMode(WidgetLayoutMode::manual);
    // The mode was changed in the store behind the view's back, so the arrange view has to read it
    // when it is opened again. It is fetched anew below because the earlier pointer may no longer
    // be the current view.
    f.pane->setMode(DisplayPane::Mode::choose);
    f.pane->setMode(DisplayPane::Mode::arrange);
    EXPECT_EQ(f.pane->arrangeView()->modeControl()->selection(), QVariant(int(WidgetLayoutMode::manual)));
}

// What the desktop shows follows the tab's controls: placement, size,
// layout mode and order.
TEST(WidgetsTab, TheDesktopFollowsTheControls)
{
    WidgetsFixture f;
    WidgetContentTests tests;
    // The factory knows just these three kinds, each with a block as its view and a content test
    // named always. The third is never placed, so it must not turn up on the desktop.
    WidgetViewFactory factory(tests);
    for (const WidgetKind kind : {WidgetKind::weather, WidgetKind::machine, WidgetKind::currentApp})
        factory.registerKind(
            kind, [](const WidgetViewContext&) { return new BlockView; }, &WidgetContentTests::always);
    WallpaperContentView desktop(
        f.rig.state, f.rig.prefs, WallpaperContentView::Style::wallpaper, std::nullopt, factory);
    // The desktop needs an area to lay widgets out in before it can show any.
    desktop.setAvailable(QSize(1600, 900));
    // Settles the event loop first, since the desktop follows a change in a later turn. The kinds
    // come back in the desktop's own order, which the order checks below rely on.
    const auto shown = [&desktop] {
        SettingsRig::settle();
        QStringList kinds;
        for (const WidgetKind kind : desktop.kinds())
            kinds << WidgetKinds::rawValue(kind);
        return kinds;
    };
    EXPECT_TRUE(shown().isEmpty());

    f.place(WidgetKind::weather, WidgetPlacement::always);
    f.place(WidgetKind::machine, WidgetPlacement::always);
    const QStringList builtIn = shown();
    // Compared as a set because the test does not prescribe the automatic order; the list itself
    // is kept as the reference for the checks below.
    EXPECT_EQ(QSet<QString>(builtIn.begin(), builtIn.end()),
        (QSet<QString> {QStringLiteral("weather"), QStringLiteral("machine")}));

    f.pane->row(WidgetKind::machine)->sizeControl()->segment(2)->click();
    // Called only to let the desktop catch up with the new size; the result is not needed.
    shown();
    ASSERT_NE(desktop.sizedWidget(WidgetKind::machine), nullptr);
    EXPECT_DOUBLE_EQ(
        desktop.sizedWidget(WidgetKind::machine)->scale(), WallpaperContentView::scaleFor(WidgetSizeOption::large));

    // Custom order through the arrange view's editor.
    f.pane->setMode(DisplayPane::Mode::arrange);
    f.pane->arrangeView()->modeControl()->segment(1)->click();
    WidgetLayoutEditorView* editor = f.pane->arrangeView()->editor();
    ASSERT_NE(editor, nullptr);
    SettingsRig::settle();
    ASSERT_EQ(editor->shownKinds().size(), 2u);
    // Moves the entry at index 1 to position 0, so a list of weather and machine, in whichever
    // order, comes out reversed.
    editor->move({1}, 0);
    const QStringList reversed {builtIn.at(1), builtIn.at(0)};
    EXPECT_EQ(shown(), reversed);

    // Back to automatic: the built-in order again.
    f.pane->arrangeView()->modeControl()->segment(0)->click();
    EXPECT_EQ(shown(), builtIn);

    f.pane->setMode(DisplayPane::Mode::choose);
    // The widget leaves the desktop as it moves to the notch, so only the other one remains.
    f.place(WidgetKind::weather, WidgetPlacement::notch);
    EXPECT_EQ(shown(), QStringList {QStringLiteral("machine")});
}

TEST(WidgetChooser, ListsBySearchAndFilter)
{
    // Serves the plain state here and the clear button at the end; each case in between gets a
    // fixture of its own.
    WidgetsFixture f;
    // Plain: the two cards and all 54 rows in their twelve sections.
    EXPECT_FALSE(f.pane->notchCard()->isHidden());
    EXPECT_EQ(f.listedKinds().size(), 54);
    EXPECT_FALSE(f.pane->showsEmptyState());

    // The list and the message are read together. A filled list means exactly those kinds; both
    // empty means all 54 rows; only a message means that nothing is listed and this text shows
    // instead.
    struct Case {
        const char* name;
        const char* search;
        DisplayPane::Filter filter;
        std::function<void(PreferencesStore&)> placements;
        QStringList listed; // empty with an empty message below
        bool cards;
        QString emptyMessage;
    };
    const auto none = [](PreferencesStore&) {};
    // Spaces at the ends do not take part in matching, yet they count as typed text: one space
    // lists everything and hides the cards, and two spaces in an empty notch appear in the
    // message. The words are matched as one string, so "time and" does not find the title "Time &
    // date".
    const std::vector<Case> cases = {
        {"a space alone lists everything but hides the cards", " ", DisplayPane::Filter::all, none, {}, false, {}},
        {"pomodoro finds focus through its search terms", "pomodoro", DisplayPane::Filter::all, none,
            {QStringLiteral("focus")}, false, {}},
        {"capitals list the same", "POMODORO", DisplayPane::Filter::all, none, {QStringLiteral("focus")}, false, {}},
        {"several words match as one string", "time and", DisplayPane::Filter::all, none, {}, false,
            QStringLiteral("No widget matches \u201Ctime and\u201D.")},
        {"the desktop filter lists what is there", "", DisplayPane::Filter::desktop,
            [](PreferencesStore& p) { p.set(WidgetKind::moon, WidgetPlacement::always); }, {QStringLiteral("moon")},
            false, {}},
        {"an empty notch says how to fill it", "", DisplayPane::Filter::notch, none, {}, false,
            QStringLiteral("Nothing in the notch yet. Set a widget to Notch to put it there.")},
        {"an empty desktop", "", DisplayPane::Filter::desktop, none, {}, false,
            QStringLiteral("Nothing on the desktop right now.")},
        {"nothing hidden", "", DisplayPane::Filter::hidden,
            [](PreferencesStore& p) {
                for (const WidgetKind kind : WidgetKinds::allCases())
                    p.set(kind, WidgetPlacement::always);
            },
            {}, false, QStringLiteral("Nothing here.")},
        {"spaces with nothing left keep them in the message", "  ", DisplayPane::Filter::notch, none, {}, false,
            QStringLiteral("No widget matches \u201C  \u201D.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WidgetsFixture g;
        // Changes the store directly; the chooser has to notice before the filter is applied.
        c.placements(g.rig.prefs);
        g.pane->setFilter(c.filter);
        g.pane->setSearch(QString::fromUtf8(c.search));
        const QStringList listed = g.listedKinds();
        if (!c.listed.isEmpty() || c.emptyMessage.isEmpty()) {
            if (!c.listed.isEmpty()) {
                EXPECT_EQ(listed, c.listed);
            } else {
                EXPECT_EQ(listed.size(), 54);
            }
            EXPECT_FALSE(g.pane->showsEmptyState());
        } else {
            EXPECT_TRUE(listed.isEmpty());
            EXPECT_TRUE(g.pane->showsEmptyState());
            EXPECT_EQ(g.pane->emptyMessageText(), c.emptyMessage);
        }
        // The table expects hidden cards throughout, since each case has a search text or a filter
        // other than all. The visible state is checked on the outer fixture.
        EXPECT_EQ(!g.pane->notchCard()->isHidden(), c.cards);
    }

    // Clearing the search brings the cards back.
    f.pane->setSearch(QStringLiteral("moon"));
    EXPECT_TRUE(f.pane->notchCard()->isHidden());
    // Uses the field's own button, so the way from the field to the list and the cards is tested
    // along with the result.
    f.pane->searchField()->clearButton()->click();
    EXPECT_FALSE(f.pane->notchCard()->isHidden());
}

TEST(WidgetChooser, CountsCoverTheWholeCatalogue)
{
    WidgetsFixture f;
    // In the filter control index 1 is the desktop and index 2 the notch; their labels carry the
    // counts.
    EXPECT_EQ(f.pane->filterControl()->options().at(1).label, QStringLiteral("Desktop 0"));
    // A kind in no section still counts.
    f.rig.prefs.set(WidgetKind::analytics, WidgetPlacement::always);
    // This kind has a row and can be pressed; the one above has none, so it had to be set in the
    // store.
    f.place(WidgetKind::timers, WidgetPlacement::notch);
    EXPECT_EQ(f.pane->filterControl()->options().at(1).label, QStringLiteral("Desktop 1"));
    EXPECT_EQ(f.pane->filterControl()->options().at(2).label, QStringLiteral("Notch 1"));
    f.pane->setFilter(DisplayPane::Filter::desktop);
    // The label says Desktop 1 and the list is empty: the count covers the catalogue, while the
    // list can only show kinds that have a row.
    EXPECT_TRUE(f.listedKinds().isEmpty());
}

TEST(WidgetChooser, JumpsSetModeFilterAndSearchOncePerJump)
{
    struct Case {
        const char* name;
        QString anchor;
        DisplayPane::Mode mode;
        DisplayPane::Filter filter;
        QString search;
    };
    const Case cases[] = {
        {"a widget row", QStringLiteral("widget.clock"), DisplayPane::Mode::choose, DisplayPane::Filter::all,
            QStringLiteral("Time & date")},
        {"a row that names no kind", QStringLiteral("widget.nothing"), DisplayPane::Mode::choose,
            DisplayPane::Filter::all, QString()},
        {"the notch card", QStringLiteral("widgets.notch"), DisplayPane::Mode::choose, DisplayPane::Filter::all,
            QString()},
        {"arranging leaves filter and search", QStringLiteral("widgets.arrange"), DisplayPane::Mode::arrange,
            DisplayPane::Filter::hidden, QStringLiteral("moon")},
        {"another tab's anchor is left alone", QStringLiteral("perm.location"), DisplayPane::Mode::arrange,
            DisplayPane::Filter::hidden, QStringLiteral("moon")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WidgetsFixture f;
        // The starting filter, search and mode differ from what a widget jump sets, so a value the
        // jump failed to touch shows up.
        f.pane->setFilter(DisplayPane::Filter::hidden);
        f.pane->setSearch(QStringLiteral("moon"));
        f.pane->setMode(DisplayPane::Mode::arrange);
        // The pane answers the jump at once, with no event-loop turn in between. For
        // "widget.clock" it goes to the chooser, sets the filter to all and searches for the
        // widget's title and not its raw name. An anchor that names no kind ends with an empty
        // search.
        f.rig.navigator.jump(c.anchor);
        EXPECT_EQ(f.pane->mode(), c.mode);
        EXPECT_EQ(f.pane->filter(), c.filter);
        EXPECT_EQ(f.pane->search(), c.search);
        // The same jump again changes nothing, even after the user typed.
        f.pane->setSearch(QStringLiteral("typed"));
        // The navigator still holds the jump already taken, so applying it again must leave the
        // typed text alone.
        f.pane->applyJump();
        EXPECT_EQ(f.pane->search(), QStringLiteral("typed"));
    }
}

TEST(WidgetChooser, APaneBuiltForAJumpTakesItWhenItComesOnScreen)
{
    SettingsRig rig;
    // Replaced by the next jump before a pane exists; only the latest one may count.
    rig.navigator.jump(QStringLiteral("widget.pomodoro-is-no-kind"));
    rig.navigator.jump(QStringLiteral("widget.water"));
    DisplayPane pane(rig.context);
    // Nothing is shown and no wait takes place before this check, so the pane has to take the jump
    // while it is being constructed.
    EXPECT_EQ(pane.search(), QStringLiteral("Water"));
    EXPECT_TRUE(pane.isListed(WidgetKind::water));
}

TEST(NotchWidgetsCard, SummaryCountsTheNotchAndNamesWhereToPoint)
{
    struct Case {
        int count;
        bool hasNotch;
        QString text;
    };
    // The count chooses the sentence: none has a text of its own, 1 takes the singular, and more
    // take the plural. The flag chooses whether to point at the notch or at the top middle of the
    // screen.
    const Case cases[] = {
        {0, true,
            QStringLiteral("Set any widget below to Notch and it moves there, out of sight until you want it. Point at "
                           "the notch to open it.")},
        {1, false,
            QStringLiteral("1 widget in the notch. Point at the top middle of your screen and they open beneath it; "
                           "move away and they tuck back in.")},
        {3, true,
            QStringLiteral("3 widgets in the notch. Point at the notch and they open beneath it; move away and they "
                           "tuck back in.")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NotchWidgetsCard::summary(c.count, c.hasNotch), c.text) << c.count;

    WidgetsFixture f;
    auto* showMe = f.pane->notchCard()->showMeButton();
    // With an empty notch there is nothing to preview, so the button is disabled.
    EXPECT_FALSE(showMe->isEnabled());
    // Kinds that no section lists count too.
    f.rig.prefs.set(WidgetKind::analytics, WidgetPlacement::notch);
    // The change went to the store without a row being pressed, so the card has to follow the
    // preferences themselves.
    EXPECT_TRUE(showMe->isEnabled());
    EXPECT_TRUE(f.pane->notchCard()->summaryText().startsWith(QStringLiteral("1 widget in the notch.")));
    WidgetsTabPosts posts(f.rig.center);
    showMe->click();
    // A second press must post again; the preview is a request each time and not a switch.
    showMe->click();
    EXPECT_EQ(posts.names, (QStringList {NotificationNames::zeltNotchPreview, NotificationNames::zeltNotchPreview}));
}

TEST(WidgetPlacementRow, TheConnectionNoteShowsForPlacedWidgetsWaitingForTheirService)
{
    WidgetsFixture f;
    bool ready = false;
    // Holds ready by reference, so a later change of the flag shows the next time a row asks.
    f.rig.registry.setConnectionHint([&ready](WidgetKind kind) { return kind == WidgetKind::revenue && !ready; });
    WidgetPlacementRow* revenue = f.pane->row(WidgetKind::revenue);
    EXPECT_TRUE(revenue->connectionHint()->isHidden()); // hidden widgets never show it
    f.place(WidgetKind::revenue, WidgetPlacement::always);
    EXPECT_FALSE(revenue->connectionHint()->isHidden());
    // The flag alone tells the row nothing; the notification below makes it ask again.
    ready = true;
    f.rig.center.post(NotificationNames::zeltIntegrationsChanged);
    EXPECT_TRUE(revenue->connectionHint()->isHidden());
}

} // namespace

namespace {

// A placed widget whose service has no ready connection shows nothing on the
// desktop: its row says it is not available, its link opens the
// Integrations tab, and the desktop count leaves it out until a connection
// is ready.
TEST(WidgetsTab, WidgetsWaitingForAConnectionAreNotAvailableNorCounted)
{
    // The shared fixture would build its pane at once. Here the hint and the Integrations pane are
    // registered first, so the rows know both from the start.
    SettingsRig rig;
    for (const WidgetKind kind : WidgetKinds::allCases())
        rig.prefs.set(kind, WidgetPlacement::off);
    // The hint reads this set by reference, so adding a kind later stands for a connection
    // becoming ready.
    QSet<WidgetKind> connected;
    const QSet<WidgetKind> needConnection {WidgetKind::revenue, WidgetKind::github, WidgetKind::customAPIs};
    // As the integrations feature answers: only placed kinds wait.
    rig.registry.setConnectionHint([&](WidgetKind kind) {
        return rig.prefs.placement(kind) != WidgetPlacement::off && needConnection.contains(kind)
            && !connected.contains(kind);
    });
    rig.registry.registerPane(SettingsTab::integrations, [](const SettingsPaneContext&) { return new QWidget; });
    DisplayPane pane(rig.context);
    ASSERT_TRUE(waitUntil([&pane] { return pane.isComplete(); }, 5000));
    const auto desktopLabel = [&pane] { return pane.filterControl()->options().at(1).label; };
    const auto place = [&pane](WidgetKind kind, WidgetPlacement placement) {
        pane.row(kind)->placementControl()->segment(int(placement))->click();
    };

    place(WidgetKind::moon, WidgetPlacement::always);
    place(WidgetKind::revenue, WidgetPlacement::always);
    place(WidgetKind::github, WidgetPlacement::always);
    place(WidgetKind::customAPIs, WidgetPlacement::notch);
    // Three widgets are on the desktop, but two of them wait for a connection, so only the moon is
    // counted.
    EXPECT_EQ(desktopLabel(), QStringLiteral("Desktop 1"));
    // The notch count does not leave waiting widgets out: the one placed there waits and is still
    // counted.
    EXPECT_EQ(pane.filterControl()->options().at(2).label, QStringLiteral("Notch 1"));

    struct Case {
        WidgetKind kind;
        bool available;
    };
    // The last kind is not placed anywhere, which shows that a widget counts as available while it
    // is off.
    for (const Case& c : {Case {WidgetKind::moon, true}, Case {WidgetKind::revenue, false},
             Case {WidgetKind::github, false}, Case {WidgetKind::customAPIs, false}, Case {WidgetKind::rss, true}}) {
        SCOPED_TRACE(WidgetKinds::rawValue(c.kind).toStdString());
        WidgetPlacementRow* row = pane.row(c.kind);
        EXPECT_EQ(row->isAvailable(), c.available);
        // Note and hint are hidden exactly when the widget is available, so one flag serves for
        // both checks.
        EXPECT_EQ(row->unavailableNote()->isHidden(), c.available);
        EXPECT_EQ(row->connectionHint()->isHidden(), c.available);
    }

    WidgetPlacementRow* revenue = pane.row(WidgetKind::revenue);
    // Enabled because a pane for the Integrations tab is registered; the next test covers the
    // opposite.
    ASSERT_TRUE(revenue->connectionLink()->isEnabled());
    revenue->connectionLink()->click();
    EXPECT_EQ(rig.selectedTabs, QList<SettingsTab> {SettingsTab::integrations});

    // A ready connection arrives.
    connected.insert(WidgetKind::revenue);
    rig.center.post(NotificationNames::zeltIntegrationsChanged);
    // The moon and the newly connected widget make 2; the other desktop widget still waits.
    EXPECT_EQ(desktopLabel(), QStringLiteral("Desktop 2"));
    EXPECT_TRUE(revenue->isAvailable());
    EXPECT_TRUE(revenue->connectionHint()->isHidden());
    EXPECT_FALSE(pane.row(WidgetKind::github)->isAvailable());

    // Hidden again, a widget waits for nothing.
    place(WidgetKind::github, WidgetPlacement::off);
    EXPECT_TRUE(pane.row(WidgetKind::github)->isAvailable());
    // The widget just hidden was waiting and so never counted; the number stays at 2.
    EXPECT_EQ(desktopLabel(), QStringLiteral("Desktop 2"));
}

// Without an Integrations tab the note still shows, but its link leads
// nowhere rather than to a tab that does not exist.
TEST(WidgetsTab, TheConnectionLinkNeedsTheIntegrationsTab)
{
    WidgetsFixture f;
    // Set after the pane was built, so the row learns of it with the placement press that follows.
    f.rig.registry.setConnectionHint([](WidgetKind kind) { return kind == WidgetKind::revenue; });
    f.place(WidgetKind::revenue, WidgetPlacement::always);
    WidgetPlacementRow* revenue = f.pane->row(WidgetKind::revenue);
    EXPECT_FALSE(revenue->connectionHint()->isHidden());
    EXPECT_FALSE(revenue->connectionLink()->isEnabled());
    // Pressing the disabled link must not ask for any tab.
    revenue->connectionLink()->click();
    EXPECT_TRUE(f.rig.selectedTabs.isEmpty());
}

// In the chooser's cards every row has one height, and its texts fit in it:
// a short summary, a long one, and a summary beside the connection note.
TEST(WidgetsTab, RowsShareOneHeightAndTheirTextsFitInIt)
{
    WidgetsFixture f;
    f.rig.registry.setConnectionHint([](WidgetKind kind) { return kind == WidgetKind::revenue; });
    // Gives one row the connection note, so the heights below include a row with the note beside
    // its summary.
    f.place(WidgetKind::revenue, WidgetPlacement::always);
    f.pane->resize(712, 900);
    f.pane->show();
    // Heights and positions are final only after the layout has run.
    SettingsRig::settle();
    QSet<int> heights;
    for (const WidgetKind kind : WidgetKinds::allCases()) {
        WidgetPlacementRow* row = f.pane->row(kind);
        // Kinds that no section lists have no row to measure.
        if (!row)
            continue;
        SCOPED_TRACE(WidgetKinds::rawValue(kind).toStdString());
        heights.insert(row->height());
        ASSERT_NE(row->summary(), nullptr);
        // An available widget may use two lines for its summary; one that waits has a single line,
        // because the connection note needs the space below.
        EXPECT_LE(row->summary()->shownLines().size(), row->isAvailable() ? 2 : 1);
        // Mapped into the row's coordinates, so it can be compared with the row even if the label
        // sits inside an inner widget.
        const QRect summary(row->summary()->mapTo(row, QPoint()), row->summary()->size());
        EXPECT_GE(summary.top(), 0);
        EXPECT_LE(summary.bottom(), row->height());
        if (!row->connectionHint()->isHidden()) {
            const QRect hint(row->connectionHint()->mapTo(row, QPoint()), row->connectionHint()->size());
            // The note has to start below the summary, not on top of it.
            EXPECT_GE(hint.top(), summary.bottom());
            EXPECT_LE(hint.bottom(), row->height());
        }
    }
    // Exactly one distinct height. An empty set would fail too, so the test cannot pass without
    // having measured a row.
    EXPECT_EQ(heights.size(), 1u);
}

// The chooser's header: the search field at the left edge, the filter
// against the right one, whatever the width.
TEST(WidgetsTab, TheHeaderHoldsTheSearchLeftAndTheFilterRight)
{
    WidgetsFixture f;
    f.pane->show();
    for (const int width : {640, 712, 900}) {
        SCOPED_TRACE(width);
        f.pane->resize(width, 900);
        // The new width reaches the children only when the layout has run, so the positions are
        // read after that.
        SettingsRig::settle();
        // Both controls are mapped into the search field's parent, which gives them a common left
        // edge at 0.
        QWidget* chooser = f.pane->searchField()->parentWidget();
        const QRect search(f.pane->searchField()->mapTo(chooser, QPoint()), f.pane->searchField()->size());
        const QRect filter(f.pane->filterControl()->mapTo(chooser, QPoint()), f.pane->filterControl()->size());
        EXPECT_EQ(search.left(), 0);
        EXPECT_LE(search.width(), 240);
        // QRect::right() is left + width - 1, so in a chooser 600 wide a filter that touches the
        // edge ends at 599.
        EXPECT_EQ(filter.right(), chooser->width() - 1);
        // Keeps a gap between the two at the narrowest width as well, where they come closest.
        EXPECT_GE(filter.left() - search.right(), 8);
    }
}

} // namespace
