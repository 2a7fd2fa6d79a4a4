/*
 * Builds the wellbeing menu on top of the shared rig and operates it the way a user would, by
 * calling the action of an entry. The menu is asked for its items again after each change, because
 * a list that was already returned is a snapshot of titles, symbols and check marks. Two counters
 * stand in for the breathing session and the line window, whose opening is delayed, so those tests
 * move the clock before they expect a call.
 */
#include "Features/Wellbeing/WellbeingMenu.h"
#include "WellbeingRig.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

struct MenuRig : WellbeingRig {
    // The callbacks capture this and touch counters declared after menu. That works because they
    // are called from menu actions, once the whole rig exists.
    MenuRig()
        : menu(WellbeingMenu::Services {
            clock, clock, *focus, *water, *mood, *settings, [this] { ++breaths; }, [this] { ++lines; }})
    {
    }

    QList<MenuItem> items() { return menu.items(); }

    static QStringList titles(const QList<MenuItem>& items)
    {
        QStringList list;
        for (const MenuItem& item : items)
            list.append(item.isSeparator() ? QStringLiteral("---") : item.title);
        return list;
    }

    // The result points into the list that was passed in, so that list has to stay alive and
    // unchanged while the pointer is used. Without a match it is null.
    static const MenuItem* find(const QList<MenuItem>& items, const QString& title)
    {
        for (const MenuItem& item : items) {
            if (item.title == title)
                return &item;
        }
        return nullptr;
    }

    WellbeingMenu menu;
    int breaths = 0;
    int lines = 0;
};

} // namespace

TEST(WellbeingMenu, FocusLengthsIncludeTheUsersOwnOnce)
{
    // The lengths 25 and 50 are fixed. The user's own is sorted in among them, so 15 comes first
    // and 90 last, and it is left out when it equals one of the two.
    EXPECT_EQ(WellbeingMenu::focusLengths(15), (QList<int> {15, 25, 50}));
    EXPECT_EQ(WellbeingMenu::focusLengths(25), (QList<int> {25, 50}));
    EXPECT_EQ(WellbeingMenu::focusLengths(50), (QList<int> {25, 50}));
    EXPECT_EQ(WellbeingMenu::focusLengths(90), (QList<int> {25, 50, 90}));
}

TEST(WellbeingMenu, TheFourEntriesFollowTheStores)
{
    MenuRig rig;
    QList<MenuItem> items = rig.items();
    EXPECT_EQ(MenuRig::titles(items),
        (QStringList {"Focus", "Log a glass of water (0 of 8)", "Breathe for a minute", "Check in"}));
    EXPECT_EQ(MenuRig::titles(items[0].submenu), (QStringList {"15 minutes", "25 minutes", "50 minutes"}));
    EXPECT_EQ(items[3].symbol, QStringLiteral("face.smiling"));
    EXPECT_EQ(MenuRig::titles(items[3].submenu),
        (QStringList {"Great", "Good", "Okay", "Low", "Rough", "---", "Write today's line\u2026"}));

    // Start 25 minutes from its entry; 10 s before the end it reads 1 min left.
    const MenuItem& length = items[0].submenu[1];
    length.action(length);
    rig.clock.advance(25min - 10s);
    items = rig.items();
    EXPECT_EQ(items[0].title, QStringLiteral("Focusing, 1 min left"));
    EXPECT_EQ(MenuRig::titles(items[0].submenu), (QStringList {"Pause", "Add 5 minutes", "---", "Stop focus"}));
    items[0].submenu[0].action(items[0].submenu[0]);
    EXPECT_EQ(rig.items()[0].title, QStringLiteral("Focus paused, 1 min left"));

    const MenuItem& water = items[1];
    water.action(water);
    EXPECT_EQ(rig.items()[1].title, QStringLiteral("Log a glass of water (1 of 8)"));
    // A goal of 0 is shown as 1, so the glass already logged now meets it.
    rig.settings->setWaterGoalGlasses(0);
    EXPECT_EQ(rig.items()[1].title, QStringLiteral("Log a glass of water (1 of 1)"));
    EXPECT_EQ(rig.items()[1].symbol, QStringLiteral("drop.fill"));

    const QList<MenuItem> moods = rig.items()[3].submenu;
    moods[1].action(moods[1]);
    items = rig.items();
    EXPECT_EQ(items[3].title, QStringLiteral("Check in (good)"));
    EXPECT_EQ(items[3].symbol, QStringLiteral("sun.max"));
    EXPECT_TRUE(items[3].submenu[1].checked);
    // The action reads the mood from the tag of the item it is given, so a copied entry with a
    // changed tag reaches the range check. Valid tags run from 1 to 5, and 0 and 6 are the nearest
    // values outside.
    MenuItem stray = moods[0];
    for (const int tag : {0, 6}) {
        stray.tag = tag;
        stray.action(stray);
    }
    EXPECT_EQ(rig.mood->todayEntry()->mood, MoodLevel::good) << "tags outside 1...5 change nothing";
}

TEST(WellbeingMenu, TheTallyLineAndTheLineEntry)
{
    MenuRig rig;
    rig.focus->start(25);
    rig.clock.advance(25min);
    const QList<MenuItem> focus = rig.items()[0].submenu;
    // The first three entries are the session lengths, so mid(3) leaves the separator and the
    // tally.
    EXPECT_EQ(MenuRig::titles(focus).mid(3), (QStringList {"---", "1 done today \u00B7 25m"}));
    EXPECT_FALSE(focus.last().isEnabled());

    rig.mood->setLine(QStringLiteral("Tea in the sun"));
    const QList<MenuItem> items = rig.items();
    EXPECT_EQ(items[3].title, QStringLiteral("Check in")) << "a line without a mood";
    const MenuItem* edit = MenuRig::find(items[3].submenu, QStringLiteral("Edit today's line\u2026"));
    ASSERT_TRUE(edit);
    edit->action(*edit);
    EXPECT_EQ(rig.lines, 0) << "the window opens once the menu has closed";
    // Moving the clock by the smallest step runs the delayed call that the action left behind.
    rig.clock.advance(1ms);
    EXPECT_EQ(rig.lines, 1);

    const MenuItem breathe = items[2];
    breathe.action(breathe);
    // Breathing starts 150 ms after the click, so 149 ms must not be enough and one more must be.
    rig.clock.advance(149ms);
    EXPECT_EQ(rig.breaths, 0);
    rig.clock.advance(1ms);
    EXPECT_EQ(rig.breaths, 1);
}
