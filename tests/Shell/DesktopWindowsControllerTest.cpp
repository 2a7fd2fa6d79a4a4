/*
 * Checks how wallpaper and pet windows follow the screens, the preferences and the virtual
 * desktops. The fixture gives the controller fake screens, windowing and desktops, and view
 * factories that count their calls, so a test can tell a kept window from a rebuilt one. A test
 * changes screens or preferences first and then calls rebuildDesktopWindows(), a repin method or
 * updateInsets(); switching the pet on or off takes effect without such a call. The two rule tests
 * at the top need no window, as they call static functions with plain values.
 */
#include "Shell/DesktopWindowsController.h"
#include "Platform/Defaults.h"
#include "Platform/NotificationCenter.h"
#include "Shell/DesktopWindow.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"
#include "State/SpacesManager.h"
#include "support/FakeDesktopWindowing.h"
#include "support/FakeScreens.h"
#include "support/FakeSpacesBackend.h"
#include "support/VirtualClock.h"

#include <QCoreApplication>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// Starts with one primary screen, A, whose panel takes 32 pixels at the bottom. The wallpaper
// factory names each view after its screen, so a test can see which screen a window's content was
// made for.
class WindowsFixture : public ::testing::Test
{
protected:
    WindowsFixture()
        : prefs(defaults, center)
        , spaces(backend, clock)
        , controller(
              state, prefs, screens, windowing, spaces,
              [this](const ScreenInfo& screen) {
                  ++wallpaperViewsMade;
                  auto* view = new QWidget;
                  view->setObjectName(QStringLiteral("wallpaper ") + screen.id);
                  return view;
              },
              [this](const ScreenInfo&) {
                  ++petViewsMade;
                  return new QWidget;
              })
    {
        screens.setScreens(
            {FakeScreens::make(QStringLiteral("A"), QRect(0, 0, 1920, 1080), QMargins(0, 0, 0, 32), true)});
    }

    // Keeps the order of the windows, so one comparison checks both which screens are covered and
    // in what order.
    QStringList windowScreens(const QList<DesktopWindow*>& windows) const
    {
        QStringList ids;
        for (DesktopWindow* window : windows)
            ids << window->targetScreen().id;
        return ids;
    }

    Defaults defaults;
    NotificationCenter center;
    PreferencesStore prefs;
    AppState state;
    FakeScreens screens;
    FakeDesktopWindowing windowing;
    FakeSpacesBackend backend;
    VirtualClock clock;
    SpacesManager spaces;
    int wallpaperViewsMade = 0;
    int petViewsMade = 0;
    // Last member, as it is built from the ones above and must be destroyed before them.
    DesktopWindowsController controller;
};

} // namespace

// Windows are matched to screens by position, so the lists must be equal in order as well as in
// content, and the window count must fit too. With A and B built but only 1 window left, moving
// windows would leave a screen bare.
TEST(DesktopWindowsControllerRules, RetargetOnlyForTheSameScreensInTheSameOrder)
{
    struct Row {
        QStringList built;
        qsizetype windows;
        QStringList now;
        bool retarget;
    };
    const Row rows[] = {
        {{"A"}, 1, {"A"}, true},
        {{"A", "B"}, 2, {"A", "B"}, true},
        {{"A", "B"}, 2, {"B", "A"}, false}, // rearranged
        {{"A"}, 1, {"A", "B"}, false}, // a screen was added
        {{"A", "B"}, 1, {"A", "B"}, false}, // a window went missing
        {{}, 0, {}, true}, // nothing before, nothing now
        {{}, 0, {"A"}, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(DesktopWindowsController::canRetarget(row.built, row.windows, row.now), row.retarget)
            << row.built.join(',').toStdString() << " -> " << row.now.join(',').toStdString();
}

// Insets are listed as top, leading, bottom, trailing. In the first row the work area starts at 24
// and is 986 tall, so it ends at 1010 and leaves 1080 - 1010 = 70 at the bottom. In the third, the
// offset of the second screen must cancel out: the screen ends at 3200, the work area at 3152,
// which gives 48 at the trailing edge.
TEST(DesktopWindowsControllerRules, InsetsAreWhatPanelsTakeFromEachEdge)
{
    struct Row {
        QRect frame, workArea;
        EdgeInsets expected;
    };
    const Row rows[] = {
        // Panel at the bottom, 70 tall, and a top bar of 24.
        {QRect(0, 0, 1920, 1080), QRect(0, 24, 1920, 1080 - 24 - 70), {24, 0, 70, 0}},
        // Panel on the left.
        {QRect(0, 0, 1920, 1080), QRect(70, 24, 1850, 1056), {24, 70, 0, 0}},
        // Second screen to the right, panel on its right edge.
        {QRect(1920, 0, 1280, 800), QRect(1920, 0, 1232, 800), {0, 0, 0, 48}},
        // A work area reaching beyond the screen never gives negative insets.
        {QRect(0, 0, 1920, 1080), QRect(-10, -10, 3200, 1200), {0, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        const EdgeInsets insets = DesktopWindowsController::insets(row.frame, row.workArea);
        EXPECT_EQ(insets, row.expected) << insets.top << "," << insets.leading << "," << insets.bottom << ","
                                        << insets.trailing;
    }
}

// Two screens with a wallpaper and a pet window each make the 4 windows that windowing has to see.
// Screen B lies at x = 1920, so its geometry also proves that windows are placed in the
// coordinates of the whole desktop.
TEST_F(WindowsFixture, OneWallpaperAndOnePetWindowPerScreenAtItsGeometry)
{
    screens.setScreens({FakeScreens::make(QStringLiteral("A"), QRect(0, 0, 1920, 1080), {}, true),
        FakeScreens::make(QStringLiteral("B"), QRect(1920, 0, 1280, 800))});
    prefs.setPetEnabled(true);
    controller.rebuildDesktopWindows();
    ASSERT_EQ(controller.desktopWindows().size(), 2);
    ASSERT_EQ(controller.petWindows().size(), 2);
    EXPECT_EQ(controller.builtScreenIDs(), (QStringList {"A", "B"}));
    EXPECT_EQ(controller.desktopWindows()[1]->geometry(), QRect(1920, 0, 1280, 800));
    EXPECT_EQ(controller.desktopWindows()[1]->content()->objectName(), QStringLiteral("wallpaper B"));
    EXPECT_EQ(windowing.made.size(), 4) << "every window goes through the desktop-level setup";
    for (DesktopWindow* window : controller.desktopWindows())
        EXPECT_TRUE(window->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(WindowsFixture, ResizeRetargetsTheSameWindowsButANewScreenRebuilds)
{
    controller.rebuildDesktopWindows();
    DesktopWindow* first = controller.desktopWindows().value(0);
    ASSERT_NE(first, nullptr);

    screens.setScreens({FakeScreens::make(QStringLiteral("A"), QRect(0, 0, 2560, 1440), {}, true)});
    controller.rebuildDesktopWindows();
    // The same pointer together with an unchanged factory count proves that the window was moved
    // and resized, not replaced by a new one of the right size.
    EXPECT_EQ(controller.desktopWindows().value(0), first) << "same screen: the window is kept";
    EXPECT_EQ(first->geometry(), QRect(0, 0, 2560, 1440));
    EXPECT_EQ(wallpaperViewsMade, 1);

    screens.setScreens({FakeScreens::make(QStringLiteral("A"), QRect(0, 0, 2560, 1440), {}, true),
        FakeScreens::make(QStringLiteral("B"), QRect(2560, 0, 1280, 800))});
    controller.rebuildDesktopWindows();
    EXPECT_EQ(windowScreens(controller.desktopWindows()), (QStringList {"A", "B"}));
    // One view from the first build plus two from the rebuild: A gets a new view as well, not only
    // the added B.
    EXPECT_EQ(wallpaperViewsMade, 3) << "a new screen rebuilds every wallpaper window";
}

// B is the primary screen although it comes second, so a fallback to the first in the list would
// give A and fail.
TEST_F(WindowsFixture, SelectionOfAMissingScreenFallsBackToThePrimary)
{
    screens.setScreens({FakeScreens::make(QStringLiteral("A"), QRect(0, 0, 1920, 1080)),
        FakeScreens::make(QStringLiteral("B"), QRect(1920, 0, 1280, 800), {}, true)});
    prefs.setDisplaySelection(DisplaySelection::screen(QStringLiteral("A")));
    prefs.setPetEnabled(true);
    controller.rebuildDesktopWindows();
    EXPECT_EQ(windowScreens(controller.desktopWindows()), (QStringList {"A"}));

    prefs.setDisplaySelection(DisplaySelection::screen(QStringLiteral("unplugged")));
    controller.rebuildDesktopWindows();
    EXPECT_EQ(windowScreens(controller.desktopWindows()), (QStringList {"B"}));
    EXPECT_EQ(windowScreens(controller.petWindows()), (QStringList {"A", "B"})) << "the pet has its own selection";
}

TEST_F(WindowsFixture, PetWindowsExistOnlyWhileThePetIsOn)
{
    // A window over the whole screen costs the X server work under every
    // frame of the wallpaper, even when it shows nothing.
    prefs.setPetEnabled(false);
    controller.rebuildDesktopWindows();
    EXPECT_TRUE(controller.petWindows().isEmpty());
    // No rebuild is called from here on: the controller has to act on the change of the preference
    // by itself.
    prefs.setPetEnabled(true);
    EXPECT_EQ(controller.petWindows().size(), controller.desktopWindows().size());
    prefs.setPetEnabled(false);
    EXPECT_TRUE(controller.petWindows().isEmpty());
}

TEST_F(WindowsFixture, WithoutACompositorThePetWalksInsideTheWallpaperWindows)
{
    screens.setScreens({FakeScreens::make(QStringLiteral("A"), QRect(0, 0, 1920, 1080), {}, true),
        FakeScreens::make(QStringLiteral("B"), QRect(1920, 0, 1280, 800))});
    // Set before the windows are built, as it decides whether the pet gets windows of its own or a
    // layer inside a wallpaper window.
    windowing.compositing = false;
    prefs.setPetDisplaySelection(DisplaySelection::screen(QStringLiteral("B")));
    prefs.setPetEnabled(true);
    controller.rebuildDesktopWindows();

    // No see-through window, which would show black; one layer, on the pet's screen.
    EXPECT_TRUE(controller.petWindows().isEmpty());
    ASSERT_EQ(controller.petLayers().size(), 1);
    QWidget* layer = controller.petLayers().first();
    EXPECT_EQ(layer->parentWidget(), controller.desktopWindows()[1]);
    // A child widget is placed relative to its parent, so the layer starts at 0, 0 although screen
    // B starts at x = 1920.
    EXPECT_EQ(layer->geometry(), QRect(0, 0, 1280, 800));
    EXPECT_TRUE(layer->testAttribute(Qt::WA_TransparentForMouseEvents));

    prefs.setPetEnabled(false);
    // Deferred deletes are run by hand, as no event loop spins in this test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(controller.petLayers().isEmpty());

    // A compositing manager that has come meanwhile gets pet windows again.
    windowing.compositing = true;
    // The state of compositing has to be asked again when the pet is switched on. An answer kept
    // from the first build would give a layer here.
    prefs.setPetEnabled(true);
    EXPECT_TRUE(controller.petLayers().isEmpty());
    EXPECT_EQ(windowScreens(controller.petWindows()), (QStringList {"B"}));
}

TEST_F(WindowsFixture, WithoutACompositorThePetLayerShowsOnlyOnThePetsDesktops)
{
    // The layer lives in the wallpaper window, which stays on the wallpaper's
    // desktops; the pet's own choice decides whether the layer shows.
    windowing.compositing = false;
    prefs.setPetEnabled(true);
    backend.current = 0;
    controller.rebuildDesktopWindows();
    ASSERT_EQ(controller.petLayers().size(), 1);
    QWidget* layer = controller.petLayers().first();
    EXPECT_FALSE(layer->isHidden());

    struct Row {
        DesktopSelection selection;
        int current;
        bool shown;
    };
    // A selection counts desktops from 1, the backend from 0: desktops({2}) therefore shows the
    // layer when current is 1 and hides it when current is 0. A selection that is empty or names
    // no existing desktop must not make the pet vanish, so it counts as all.
    const Row rows[] = {
        {DesktopSelection::desktops({2}), 0, false},
        {DesktopSelection::desktops({2}), 1, true},
        {DesktopSelection::desktops({1, 3}), 2, true},
        {DesktopSelection::desktops({1, 3}), 1, false},
        {DesktopSelection::desktops({}), 3, true}, // empty pins like all
        {DesktopSelection::desktops({9}), 1, true}, // no such desktop: all
        {DesktopSelection::all(), 2, true},
    };
    for (const Row& row : rows) {
        prefs.setPetDesktopSelection(row.selection);
        // Each row tries both triggers: a new selection through the repin, then a switch of
        // desktop, after which the layer must be right without another call.
        controller.repinPetWindows();
        backend.switchTo(row.current);
        EXPECT_EQ(!layer->isHidden(), row.shown)
            << row.selection.storageValue().toStdString() << " on desktop " << row.current + 1;
    }

    // A rebuilt layer starts as the choice says.
    prefs.setPetDesktopSelection(DesktopSelection::desktops({4}));
    // Index 0 is desktop 1 and the pet is pinned to desktop 4, so the layer built by switching the
    // pet off and on must be hidden from the start, without waiting for a desktop switch.
    backend.switchTo(0);
    prefs.setPetEnabled(false);
    prefs.setPetEnabled(true);
    ASSERT_EQ(controller.petLayers().size(), 1);
    EXPECT_TRUE(controller.petLayers().first()->isHidden());
}

TEST_F(WindowsFixture, DockInsetsFollowTheFirstWallpaperScreen)
{
    controller.rebuildDesktopWindows();
    // The margin of 32 at the bottom is the third value here, because insets run top, leading,
    // bottom, trailing.
    EXPECT_EQ(state.dockInsets(), (EdgeInsets {0, 0, 32, 0}));
    // QMargins begins with the left edge and EdgeInsets with the top, so the 48 moves from first
    // to second place. A mix-up of the two orders would show here.
    screens.setInsets(0, QMargins(48, 0, 0, 0));
    controller.updateInsets();
    EXPECT_EQ(state.dockInsets(), (EdgeInsets {0, 48, 0, 0}));
}

TEST_F(WindowsFixture, DesktopSelectionPinsEveryWallpaperWindow)
{
    controller.rebuildDesktopWindows();
    prefs.setDesktopSelection(DesktopSelection::desktops({2}));
    controller.repinDesktopWindows();
    for (DesktopWindow* window : controller.desktopWindows()) {
        // Pins are looked up by native window, and the answer has three forms: no value when none
        // is known for the window, an empty set for all desktops, and otherwise the chosen
        // desktops.
        const auto intent = spaces.intent(window->windowHandle());
        ASSERT_TRUE(intent.has_value());
        EXPECT_EQ(intent->size(), 1) << "pinned to one desktop";
    }
    // An empty set pins like "all".
    prefs.setDesktopSelection(DesktopSelection::desktops({}));
    controller.repinDesktopWindows();
    // Compared with an empty set, not with a missing value: going back to all desktops must
    // replace the earlier pin on desktop 2, not just leave the window out.
    for (DesktopWindow* window : controller.desktopWindows())
        EXPECT_EQ(spaces.intent(window->windowHandle()), QSet<quint64>());
}
