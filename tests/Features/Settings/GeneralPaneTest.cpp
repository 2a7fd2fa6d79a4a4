#include "Features/Settings/GeneralPane.h"
#include "Core/NotificationNames.h"
#include "Features/Settings/DesktopsCard.h"
#include "Features/Settings/DisplaysCard.h"
#include "Sampling/CalendarMonitor.h"
#include "SettingsRig.h"
#include "Surface/Settings/ChoiceRow.h"
#include "Surface/Settings/CompactSegments.h"
#include "Surface/Settings/SettingsToggleRow.h"
#include "Surface/Settings/ToggleSwitch.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

// Records the notifications the preferences post.
struct Posts {
    QStringList names;
    explicit Posts(NotificationCenter& center)
    {
        // The lambda holds this, so the recorder must not move and has to live as long as posts
        // can arrive.
        QObject::connect(&center, &NotificationCenter::posted, [this](const Notification& n) { names << n.name; });
    }
};

// Clicks the real switch, so the row's own handling runs as it does for a user. A null row ends
// only this helper, not the calling test, because ASSERT returns from the function it stands in.
void flip(SettingsToggleRow* row)
{
    ASSERT_NE(row, nullptr);
    row->toggle()->click();
}

struct GeneralFixture {
    SettingsRig rig;
    std::unique_ptr<GeneralPane> pane;
    // Kept apart from construction so that a test can change the rig first, for example to take
    // away the icon support.
    void build() { pane = std::make_unique<GeneralPane>(rig.context); }
};

TEST(GeneralPane, EachSwitchWritesItsSettingAndShowsTheStoredValue)
{
    GeneralFixture f;
    f.build();
    Posts posts(f.rig.center);

    flip(f.pane->clockRow());
    EXPECT_TRUE(f.rig.prefs.use24HourClock());
    EXPECT_EQ(f.rig.defaults.boolValue(PreferencesStore::use24HourClockKey), true);
    EXPECT_TRUE(f.pane->clockRow()->isOn());

    flip(f.pane->numbersRow());
    EXPECT_TRUE(f.rig.prefs.useSystemNumberFormat());
    EXPECT_EQ(f.rig.defaults.boolValue(PreferencesStore::useSystemNumberFormatKey), true);

    flip(f.pane->meetingTitlesRow());
    // This setting is kept under CalendarMonitor's key, so it is looked up in the defaults
    // directly.
    EXPECT_EQ(f.rig.defaults.boolValue(CalendarMonitor::titlesKey), true);
    EXPECT_TRUE(f.pane->meetingTitlesRow()->isOn());

    // Three switches were flipped but only two announcements are expected: the meeting titles
    // setting does not post this one.
    EXPECT_EQ(posts.names.count(NotificationNames::zeltPreferencesChanged), 2);

    // A change made elsewhere shows at once.
    f.rig.prefs.setUse24HourClock(false);
    EXPECT_FALSE(f.pane->clockRow()->isOn());
}

TEST(GeneralPane, UnitsSegmentsStoreTheSystemAtOnce)
{
    GeneralFixture f;
    f.build();
    CompactSegments* units = f.pane->unitsControl();
    // US English starts imperial.
    EXPECT_EQ(units->selection(), QVariant(int(UnitSystem::imperial)));
    // The first segment is metric. The choice is stored as the word "metric", while the control
    // itself carries the enum's number.
    units->segment(0)->click();
    EXPECT_EQ(f.rig.prefs.unitSystem(), UnitSystem::metric);
    EXPECT_EQ(f.rig.defaults.stringValue(PreferencesStore::unitSystemKey), QStringLiteral("metric"));
    EXPECT_EQ(units->selection(), QVariant(int(UnitSystem::metric)));
}

// The switch shows the status reported after the attempt and not simply the click. In the refused
// case it starts off, one registration is tried and fails, and it ends off with the reason in the
// row's second line.
TEST(GeneralPane, OpenAtLoginEndsOnWhatTheSessionReports)
{
    LogCapture log; // the refused registration is reported
    struct Case {
        const char* name;
        LoginItem::Status before;
        QString failure;
        bool shownBefore;
        bool shownAfter;
        int registers;
        int unregisters;
        // What the row's second line says afterwards.
        QString detail;
    };
    const QString usual = QStringLiteral("Kivo comes back on its own after a restart or logout.");
    // The columns are the status before, the failure to report, the switch before and after, the
    // calls to register and unregister, and the final detail text.
    const Case cases[] = {
        {"registering works", LoginItem::Status::NotRegistered, QString(), false, true, 1, 0, usual},
        {"a refused registration leaves the switch off and says why", LoginItem::Status::NotRegistered,
            QStringLiteral("cannot create /home/u/.config/autostart"), false, false, 1, 0,
            QStringLiteral("Could not change this: cannot create /home/u/.config/autostart")},
        {"an entry switched off elsewhere reads as off and registers again", LoginItem::Status::Disabled, QString(),
            false, true, 1, 0, usual},
        {"turning it off unregisters", LoginItem::Status::Enabled, QString(), true, false, 0, 1, usual},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GeneralFixture f;
        // Status and failure are set before build(), since the row's starting position is checked
        // before anything is clicked.
        f.rig.loginItem.current = c.before;
        f.rig.loginItem.failure = c.failure;
        f.build();
        EXPECT_EQ(f.pane->loginRow()->isOn(), c.shownBefore);
        flip(f.pane->loginRow());
        EXPECT_EQ(f.pane->loginRow()->isOn(), c.shownAfter);
        // Each case has its own rig, so the counts start at zero and also show that the opposite
        // call was not made.
        EXPECT_EQ(f.rig.loginItem.registerCalls, c.registers);
        EXPECT_EQ(f.rig.loginItem.unregisterCalls, c.unregisters);
        EXPECT_EQ(f.pane->loginRow()->detail(), c.detail);
    }
    EXPECT_FALSE(log.warnings().isEmpty());
}

TEST(GeneralPane, OpenAtLoginFromACopyNotInstalledIsOffUnusableAndSaysWhy)
{
    GeneralFixture f;
    f.rig.loginItem.installed = false;
    f.rig.loginItem.failure = QStringLiteral("Kivo is not installed");
    f.build();
    EXPECT_FALSE(f.pane->loginRow()->isOn());
    // With the switch disabled, clicking cannot start an attempt that is bound to fail; the detail
    // text explains why instead.
    EXPECT_FALSE(f.pane->loginRow()->toggle()->isEnabled()) << "a switch that can only flip back";
    EXPECT_TRUE(f.pane->loginRow()->detail().contains(QStringLiteral("once it is installed")))
        << qPrintable(f.pane->loginRow()->detail());
}

TEST(GeneralPane, HidingDesktopFilesStoresTheWishBeforeAskingTheDesktop)
{
    GeneralFixture f;
    // Stays empty if the desktop is never asked, so the later check covers both that the call
    // happened and what was stored by then.
    std::optional<bool> storedWhenAsked;
    f.rig.icons.onSet
        = [&f, &storedWhenAsked] { storedWhenAsked = f.rig.defaults.boolValue(DesktopIconsManager::hideIconsKey); };
    f.build();
    ASSERT_NE(f.pane->hideFilesRow(), nullptr);
    EXPECT_FALSE(f.pane->hideFilesRow()->isOn());
    flip(f.pane->hideFilesRow());
    SettingsRig::settle();
    EXPECT_EQ(storedWhenAsked, true);
    // The desktop is told whether icons are shown, so hiding them sends false while the stored
    // wish is true. The list also proves that it was asked only once.
    EXPECT_EQ(f.rig.icons.sets, QList<bool> {false});
    EXPECT_TRUE(f.pane->hideFilesRow()->isOn());
}

TEST(GeneralPane, WithoutADesktopSettingForIconsTheSwitchIsAbsent)
{
    GeneralFixture f;
    f.rig.icons.supported = false;
    f.build();
    // The row does not exist at all in this case, so code using hideFilesRow() has to allow for
    // null; the other rows are still built.
    EXPECT_EQ(f.pane->hideFilesRow(), nullptr);
    EXPECT_NE(f.pane->meetingTitlesRow(), nullptr);
}

TEST(DisplaysCard, ListsScreensAndStoresTheOneChosen)
{
    SettingsRig rig;
    rig.screens.setScreens({FakeScreens::make(QStringLiteral("A"), QRect(0, 0, 1920, 1080), {}, true),
        FakeScreens::make(QStringLiteral("B"), QRect(1920, 0, 1280, 800))});
    Posts posts(rig.center);
    std::unique_ptr<DisplaysCard> card(DisplaysCard::forWallpaper(rig.prefs, rig.screens));
    EXPECT_EQ(card->allRow()->detail(), QStringLiteral("2 monitors"));
    ASSERT_EQ(card->screenRows().size(), 2);
    // The character between the numbers is the multiplication sign, not the letter x.
    EXPECT_EQ(card->screenRows().at(1)->detail(), QStringLiteral("1280\u00D7800"));
    EXPECT_TRUE(card->allRow()->isTicked());

    // Picking a single screen while all are chosen replaces "all" with that screen, and the choice
    // is stored under the screen's name.
    card->screenRows().at(1)->click();
    EXPECT_EQ(rig.prefs.displaySelection(), DisplaySelection::screen(QStringLiteral("B")));
    EXPECT_EQ(rig.defaults.stringValue(PreferencesStore::displaySelectionKey), QStringLiteral("B"));
    EXPECT_TRUE(posts.names.contains(NotificationNames::zeltDisplaySelectionChanged));
    EXPECT_FALSE(card->allRow()->isTicked());
    EXPECT_TRUE(card->screenRows().at(1)->isTicked());

    // One screen left: no count beside "All displays", and a choice naming
    // a screen that is gone ticks nothing.
    rig.screens.setScreens({FakeScreens::make(QStringLiteral("A"), QRect(0, 0, 2560, 1440), {}, true)});
    EXPECT_TRUE(card->allRow()->detail().isEmpty());
    ASSERT_EQ(card->screenRows().size(), 1);
    EXPECT_EQ(card->screenRows().at(0)->detail(), QStringLiteral("2560\u00D71440"));
    EXPECT_FALSE(card->allRow()->isTicked());
    EXPECT_FALSE(card->screenRows().at(0)->isTicked());
    // The choice of B survived the loss of its screen, so the user needs a way back; clicking the
    // first row gives it.
    card->allRow()->click();
    EXPECT_TRUE(rig.prefs.displaySelection().isAll());
}

TEST(DisplaysCard, SizesAreTruncatedNotRounded)
{
    EXPECT_EQ(DisplaysCard::dimensions(QSizeF(1728.5, 1117)), QStringLiteral("1728\u00D71117"));
    // Rounding would give 983 here; the fraction is simply dropped.
    EXPECT_EQ(DisplaysCard::dimensions(QSizeF(1512, 982.9)), QStringLiteral("1512\u00D7982"));
}

// toggled() works from the current choice and the clicked number alone. It is not told how many
// desktops exist, which is why {1, 2} plus 3 stays a set, and why 2 can be removed from {2, 5}
// even when desktop 5 has no row.
TEST(DesktopsCard, TogglingFollowsTheLastOneStaysRule)
{
    struct Case {
        const char* name;
        DesktopSelection before;
        int number;
        DesktopSelection after;
    };
    const auto set = [](QSet<int> s) { return DesktopSelection::desktops(s); };
    const Case cases[] = {
        {"from all, ticking 2 picks 2 alone", DesktopSelection::all(), 2, set({2})},
        {"ticking 3 adds it", set({2}), 3, set({2, 3})},
        {"unticking 2 leaves 3", set({2, 3}), 2, set({3})},
        {"the last one stays", set({3}), 3, set({3})},
        {"numbers beyond the rows count", set({2, 5}), 2, set({5})},
        {"every number stays a set, not all", set({1, 2}), 3, set({1, 2, 3})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DesktopsCard::toggled(c.before, c.number), c.after) << c.name;
}

TEST(DesktopsCard, RowsFollowTheWindowManagersDesktops)
{
    SettingsRig rig;
    rig.spacesBackend.count = 3;
    // The window manager counts from 0 while stored numbers start at 1. Current desktop 1 is
    // therefore the second row, and clicking that row stores "2".
    rig.spacesBackend.current = 1;
    std::unique_ptr<DesktopsCard> card(DesktopsCard::forWallpaper(rig.prefs, rig.spaces, rig.spacesBackend));
    EXPECT_EQ(card->allRow()->detail(), QStringLiteral("3 desktops"));
    ASSERT_EQ(card->desktopRows().size(), 3);
    EXPECT_EQ(card->desktopRows().at(1)->detail(), QStringLiteral("current"));
    EXPECT_TRUE(card->desktopRows().at(0)->detail().isEmpty());

    card->desktopRows().at(1)->click();
    EXPECT_EQ(rig.prefs.desktopSelection(), DesktopSelection::desktops({2}));
    EXPECT_EQ(rig.defaults.stringValue(PreferencesStore::desktopSelectionKey), QStringLiteral("2"));
    // Clicking the last ticked one again stores nothing new.
    Posts posts(rig.center);
    card->desktopRows().at(1)->click();
    EXPECT_TRUE(posts.names.isEmpty());

    // Another desktop shown: "current" moves.
    rig.spacesBackend.switchTo(2);
    EXPECT_EQ(card->desktopRows().at(2)->detail(), QStringLiteral("current"));

    // One desktop: the note instead of rows; "All desktops" resets.
    rig.spacesBackend.count = 1;
    rig.spacesBackend.current = 0;
    // The fields above were changed directly, so the signal is sent by hand to make the card read
    // them again.
    Q_EMIT rig.spacesBackend.desktopsChanged();
    EXPECT_TRUE(card->desktopRows().isEmpty());
    EXPECT_TRUE(card->showsSingleDesktopText());
    card->allRow()->click();
    EXPECT_TRUE(rig.prefs.desktopSelection().isAll());
}

TEST(DesktopsCard, AbsentWithoutAWindowManagerThatManagesDesktops)
{
    SettingsRig rig;
    rig.spacesBackend.available = false;
    QWidget host;
    // The host becomes the card's parent and owns it, so a plain pointer is enough here.
    auto* card = DesktopsCard::forWallpaper(rig.prefs, rig.spaces, rig.spacesBackend, &host);
    // Qt calls a child visible only when its ancestors are shown too. Without this line the check
    // below would hold for any card.
    host.show();
    EXPECT_FALSE(card->isVisible());
}

TEST(DisplaysAndDesktopsCards, ThePetsCopiesEditOnlyThePetsChoice)
{
    SettingsRig rig;
    rig.screens.setScreens({FakeScreens::make(QStringLiteral("A"), QRect(0, 0, 1920, 1080), {}, true),
        FakeScreens::make(QStringLiteral("B"), QRect(1920, 0, 1280, 800))});
    PreferencesStore& prefs = rig.prefs;
    // The same card class edits another setting through the getter and setter it is given. The
    // lambdas hold a reference to prefs, which lives in the rig and outlasts the card.
    DisplaysCard pet(QStringLiteral("Show the pet on"), QStringLiteral("One monitor, or let it roam every display."),
        {[&prefs] { return prefs.petDisplaySelection(); },
            [&prefs](const DisplaySelection& s) { prefs.setPetDisplaySelection(s); }},
        prefs, rig.screens);
    pet.screenRows().at(0)->click();
    EXPECT_EQ(prefs.petDisplaySelection(), DisplaySelection::screen(QStringLiteral("A")));
    // The wallpaper's choice is untouched, so the card wrote only through its own setter.
    EXPECT_TRUE(prefs.displaySelection().isAll());
}

} // namespace
