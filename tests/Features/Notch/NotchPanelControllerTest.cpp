/*
 * Drives a NotchPanelController through its life with fake screens, pointer, drags and windows on
 * a virtual clock. PanelRig wires these together; a test sets the inputs, moves the pointer or
 * posts a notification, advances the clock and reads phase, window and toast state. The same
 * timings recur: a 110 ms dwell turns a peek into an open panel, a 220 ms grace (550 ms while a
 * drop is still being dragged) delays closing, content is torn down 500 ms after that, and held
 * toasts wait another 500 ms. Tests often stop 1 ms before such a limit and then cross it.
 */
#include "Features/Notch/NotchPanelController.h"
#include "Core/NotificationNames.h"
#include "Features/Notch/FakeNotchSurface.h"
#include "Features/Notch/NotchToastCenter.h"
#include "Features/Notch/NotchToastModel.h"
#include "Platform/NotificationCenter.h"
#include "support/FakeFileDragProbe.h"
#include "support/FakePointerSource.h"
#include "support/FakeScreens.h"
#include "support/LogCapture.h"
#include "support/VirtualClock.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using Phase = NotchPanelModel::Phase;

namespace {

// One 1920 x 1080 screen: the virtual notch is 190 x 24, centred at x 960,
// hanging from y 0 (from the work area's top when a top panel is given).
struct PanelRig {
    explicit PanelRig(int topPanel = 0)
    {
        screens.setScreens(
            {FakeScreens::make(QStringLiteral("A"), QRect(0, 0, 1920, 1080), QMargins(0, topPanel, 0, 0), true)});
    }

    NotchPanelController& controller()
    {
        // Built on first use, so a test can change screens, content or drop settings before the
        // controller exists. The two flags are read through this whenever the controller asks, so
        // later changes take effect too.
        if (!panel) {
            panel = std::make_unique<NotchPanelController>(NotchPanelController::Services {
                clock,
                screens,
                pointer,
                drags,
                toasts,
                center,
                [this] { return hasContent; },
                [this] { return acceptsDrops; },
                [this](NotchPanelModel&, const QRect& frame) -> std::unique_ptr<NotchSurface> {
                    auto surface = std::make_unique<FakeNotchSurface>(frame, &panelSurfaces);
                    lastSurface = surface.get();
                    return surface;
                },
            });
        }
        return *panel;
    }
    // Dereferences the model without a check, so it needs a started controller with a screen;
    // tests of the empty state read controller().model() instead.
    NotchPanelModel& model() { return *controller().model(); }
    Phase phase() { return model().phase(); }
    FakeNotchSurface& surface() { return *lastSurface; }
    double top() { return model().geometry().top; }

    void moveTo(double x, double y) { pointer.moveTo(QPointF(x, y)); }
    // Over the middle of the notch.
    void hover() { moveTo(960, top() + 10); }
    void leave() { moveTo(200, 700); }
    void openByHover()
    {
        hover();
        // Exactly the dwell: 109 ms would still be a peek.
        clock.advance(110ms);
    }
    // A file dragged to just below the notch, the button still held.
    void dragFileBelowTheNotch()
    {
        pointer.press();
        drags.beginDrag(true);
        // Without a top panel, y 60 lies below the hot zone, which ends at 26, and above the drop
        // zone's end at 94, so a hover alone would not react here.
        moveTo(960, 60);
    }
    void post(const QString& title)
    {
        NotchToastItem item;
        item.id = QUuid::createUuid();
        item.icon = QStringLiteral("timer");
        item.title = title;
        toasts.enqueue(item);
    }

    VirtualClock clock;
    FakeScreens screens;
    FakePointerSource pointer;
    FakeFileDragProbe drags;
    // Declared before toasts, whose surfaces decrement it when they are destroyed; members go in
    // reverse order.
    int toastSurfaces = 0;
    NotchToastCenter toasts {clock, clock, screens, [this](NotchToastModel&, const QRect& frame) {
                                 return std::make_unique<FakeNotchSurface>(frame, &toastSurfaces);
                             }};
    NotificationCenter center;
    bool hasContent = true;
    bool acceptsDrops = false;
    int panelSurfaces = 0;
    // Borrowed from the panel and replaced whenever a new panel surface is made. It stops being
    // valid once the panel drops its window, so tests check panelSurfaces after a stop.
    FakeNotchSurface* lastSurface = nullptr;
    // Last member, so it is destroyed first, while the clock, the toasts and the other services it
    // refers to still exist.
    std::unique_ptr<NotchPanelController> panel;
};

struct HoverCase {
    const char* name;
    double dx; // from the notch's left edge (negative: to its left) or right edge (positive)
    double y; // below the hanging edge
    bool fromRight;
    bool peeks;
};

// The states a panel can be met in, for the cases that must hold from each.
struct Start {
    const char* name;
    // A plain function pointer, so the lambdas below must capture nothing.
    void (*reach)(PanelRig&);
    Phase phase;
};
const Start kIdle {"idle", [](PanelRig&) {}, Phase::closed};
const Start kPeeking {"peeking, dwell pending", [](PanelRig& rig) { rig.hover(); }, Phase::peek};
const Start kOpen {"open", [](PanelRig& rig) { rig.openByHover(); }, Phase::open};
const Start kClosing {"closing, teardown pending",
    [](PanelRig& rig) {
        rig.openByHover();
        rig.leave();
        // The grace closes the panel, then 100 of the 500 ms before teardown pass, so the phase
        // reads closed while the content is still mounted.
        rig.clock.advance(220ms + 100ms);
    },
    Phase::closed};

} // namespace

TEST(NotchPanelController, PeeksOnlyWithinTenPointsBesideAndTwoBelowTheNotch)
{
    // The hot zone is x 855 to 1065 and y 0 to 26. 9 left lands at 856 and 9 right at 1063, both
    // inside; 11 left lands at 854 and 11 right at 1065, both out.
    const HoverCase cases[] = {
        {"9 left", -9, 10, false, true},
        {"11 left", -11, 10, false, false},
        {"9 right", 9, 10, true, true},
        {"11 right", 11, 10, true, false},
        {"1 below", 0, 25, false, true},
        {"3 below", 0, 27, false, false},
        {"top edge", 20, 0, false, true},
    };
    for (const HoverCase& c : cases) {
        PanelRig rig;
        rig.controller().start();
        // The notch spans x 865 to 1055 (exclusive) and y 0 to 24.
        const double x = c.fromRight ? 1055 + c.dx - 1 : 865 + c.dx;
        rig.moveTo(x, c.y);
        EXPECT_EQ(rig.phase() == Phase::peek, c.peeks) << c.name;
    }
}

TEST(NotchPanelController, HangsBelowATopPanelButAnswersThePointerAtTheScreensEdge)
{
    // A 32-pixel top panel: the notch hangs from y 32, but the pointer
    // thrown against the top of the screen still finds it.
    const HoverCase cases[] = {
        {"screen's top edge", 95, 0, false, true},
        {"over the panel", 95, 16, false, true},
        {"panel's last row", 95, 31, false, true},
        {"notch's first row", 95, 32, false, true},
        {"1 below the notch", 95, 32 + 25, false, true},
        {"3 below the notch", 95, 32 + 27, false, false},
        {"11 left, at the edge", -11, 0, false, false},
        {"9 right, at the edge", 9, 0, true, true},
    };
    // The strip from y 0 to 58 answers the pointer: 32 of top panel, 24 of notch and 2 below, so
    // 57 peeks and 59 does not.
    for (const HoverCase& c : cases) {
        PanelRig rig(32);
        rig.controller().start();
        EXPECT_EQ(rig.top(), 32) << c.name;
        EXPECT_EQ(rig.surface().frame().top(), 32) << c.name << ": the panel opens below the top panel";
        const double x = c.fromRight ? 1055 + c.dx - 1 : 865 + c.dx;
        rig.moveTo(x, c.y);
        EXPECT_EQ(rig.phase() == Phase::peek, c.peeks) << c.name;
        if (!c.peeks)
            continue;
        rig.clock.advance(110ms);
        EXPECT_EQ(rig.phase(), Phase::open) << c.name << ": resting there opens it";
        EXPECT_EQ(rig.model().openRectOnScreen().top(), 32) << c.name;
    }
}

TEST(NotchPanelController, ABrushShorterThanTheDwellPeeksAndTucksBackWithoutOpening)
{
    PanelRig rig;
    rig.controller().start();
    rig.hover();
    EXPECT_EQ(rig.phase(), Phase::peek);
    EXPECT_TRUE(rig.model().contentMounted());
    EXPECT_TRUE(rig.surface().isOnScreen());
    EXPECT_TRUE(rig.surface().ignoresMouse());
    rig.clock.advance(60ms);
    // A peek closes the moment the pointer leaves; the 220 ms grace belongs to open panels.
    rig.leave();
    EXPECT_EQ(rig.phase(), Phase::closed);
    // Brings the time since the hover to 160 ms, past the 110 ms dwell.
    rig.clock.advance(100ms);
    EXPECT_EQ(rig.phase(), Phase::closed) << "the dwell must not open a panel that closed";
    EXPECT_TRUE(rig.model().contentMounted()) << "the content stays through the close animation";
    // 100 + 400 = 500 ms since the close, when the teardown unmounts the content and hides the
    // window.
    rig.clock.advance(400ms);
    EXPECT_FALSE(rig.model().contentMounted());
    EXPECT_FALSE(rig.surface().isOnScreen());
}

TEST(NotchPanelController, OpensAfterTheDwellAndTakesClicksOnlyOverItsOwnRectangle)
{
    PanelRig rig;
    rig.controller().start();
    rig.hover();
    rig.clock.advance(109ms);
    EXPECT_EQ(rig.phase(), Phase::peek);
    rig.clock.advance(1ms);
    EXPECT_EQ(rig.phase(), Phase::open);
    EXPECT_TRUE(rig.surface().ignoresMouse()) << "the pointer is over the notch strip, still inside: no move yet";
    rig.moveTo(960, 60); // inside the open rectangle (at least 88 deep)
    EXPECT_FALSE(rig.surface().ignoresMouse());
    // The unmeasured panel is 310 + 2 * 12 = 334 wide, so its right side is at 1127 and the margin
    // ends at 1141; x 1150 is beyond both.
    rig.moveTo(960 + 190, 60); // beside it, within the 14-point margin? no: well outside the rectangle
    EXPECT_TRUE(rig.surface().ignoresMouse());
}

TEST(NotchPanelController, LeavingForLessThanTheGraceKeepsItOpen)
{
    PanelRig rig;
    rig.controller().start();
    rig.openByHover();
    const QRectF open = rig.model().openRectOnScreen();
    rig.leave();
    rig.clock.advance(200ms);
    // Back within the rectangle enlarged by 14 points.
    rig.moveTo(open.right() + 10, open.center().y());
    // Waiting well past the grace shows that coming back cancelled the pending close rather than
    // delaying it.
    rig.clock.advance(1000ms);
    EXPECT_EQ(rig.phase(), Phase::open);

    // The second exit gets a full 220 ms; nothing of the first 200 ms is carried over.
    rig.leave();
    rig.clock.advance(219ms);
    EXPECT_EQ(rig.phase(), Phase::open);
    rig.clock.advance(1ms);
    EXPECT_EQ(rig.phase(), Phase::closed);
}

TEST(NotchPanelController, TheGraceCountsFromTheFirstExit)
{
    PanelRig rig;
    rig.controller().start();
    rig.openByHover();
    rig.leave();
    rig.clock.advance(150ms);
    // Still outside, 150 ms into the grace. If this move restarted the count, the panel would
    // still be open at 150 + 70 = 220 ms.
    rig.moveTo(300, 800);
    rig.clock.advance(70ms);
    EXPECT_EQ(rig.phase(), Phase::closed);
}

TEST(NotchPanelController, TheWatchdogClosesAPanelThePointerLeftWithoutReportedMotion)
{
    PanelRig rig;
    rig.controller().start();
    rig.openByHover();
    rig.pointer.at = QPointF(100, 900); // moved while no event came through
    // Up to 150 ms until the watchdog looks at the pointer, then the ordinary grace.
    rig.clock.advance(150ms + 220ms);
    EXPECT_EQ(rig.phase(), Phase::closed);
}

TEST(NotchPanelController, RefusesToPeekWithNothingToShow)
{
    PanelRig rig;
    rig.hasContent = false;
    LogCapture log;
    rig.controller().start();
    rig.hover();
    EXPECT_EQ(rig.phase(), Phase::closed);
    bool logged = false;
    // The text names the three things a peek needs, and the zero shows that content was the
    // missing one.
    for (const auto& entry : log.entries())
        logged = logged || entry.text == QStringLiteral("peek skipped (model 1, window 1, content 0)");
    EXPECT_TRUE(logged);
}

TEST(NotchPanelController, AFileDragTowardsTheNotchOpensItAtOnce)
{
    PanelRig rig;
    rig.hasContent = false; // a drop-open does not ask for content
    rig.acceptsDrops = true;
    rig.controller().start();
    rig.moveTo(400, 500);
    rig.pointer.press();
    rig.drags.beginDrag(true);
    // The zone starts at x 775 and ends at y 94, so (776, 93) is one point inside both edges.
    rig.moveTo(960 - 95 - 89, 24 + 69); // inside the drop zone's corner
    EXPECT_EQ(rig.phase(), Phase::open);
    // Unlike a hover, a drop-open takes the mouse at once, because the window has to receive the
    // drag without another move.
    EXPECT_FALSE(rig.surface().ignoresMouse());
    EXPECT_TRUE(rig.model().contentMounted());
    EXPECT_EQ(rig.toasts.panelBusy(), true);

    // Leaving while the drag goes on: the longer grace.
    rig.moveTo(200, 900);
    // 550 ms in total, against 220 without a drag.
    rig.clock.advance(500ms);
    EXPECT_EQ(rig.phase(), Phase::open);
    rig.clock.advance(50ms);
    EXPECT_EQ(rig.phase(), Phase::closed);
}

TEST(NotchPanelController, AFileDragThatComesToRestAtTheNotchUnreportedOpensIt)
{
    // The drag source holds the pointer, and a pointer moved under that
    // grab (warped, or through some input servers) may come to rest at the
    // notch without one report of the move.
    PanelRig rig;
    // With no content a hover cannot peek, so an open panel here can come from the drag alone.
    rig.hasContent = false;
    rig.acceptsDrops = true;
    rig.controller().start();
    rig.moveTo(400, 500);
    rig.pointer.press();
    rig.drags.beginDrag(true);
    rig.moveTo(420, 480);
    // Setting at directly changes the position without reporting a move, so one drag poll has to
    // find it.
    rig.pointer.at = QPointF(960, rig.top() + 5);
    rig.clock.advance(std::chrono::milliseconds(NotchPanelController::kDragPollMs));
    EXPECT_EQ(rig.phase(), Phase::open);

    // Without a drag, a pointer at rest is not asked after.
    PanelRig still;
    still.controller().start();
    still.moveTo(400, 500);
    still.pointer.at = QPointF(960, still.top() + 5);
    still.clock.advance(1s);
    EXPECT_EQ(still.phase(), Phase::closed);
}

TEST(NotchPanelController, AFileDragReadBeforeItsPressStillOpensIt)
{
    // The drag and the pointer are heard on separate channels: on a busy
    // machine the drag's start can be read before the press that began it.
    // By the session's clock the drag began after that press, so it is that
    // press's drag; a drag from before a press stays an old one.
    struct Case {
        const char* name;
        quint32 pressTime;
        quint32 dragTime;
        Phase expected;
    };
    // Times are compared across the 32-bit wrap: from 0xfffffff0 to 0x10 is 0x20 forward, so the
    // drag is later although its number is smaller. Equal times also count as the same press.
    const Case cases[] = {
        {"drag after the press", 1000, 1040, Phase::open},
        {"drag at the press", 1000, 1000, Phase::open},
        {"across the clock's wrap", 0xffff'fff0u, 0x10u, Phase::open},
        {"drag before the press", 1000, 900, Phase::closed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PanelRig rig;
        rig.hasContent = false;
        rig.acceptsDrops = true;
        rig.controller().start();
        rig.moveTo(400, 500);
        // Sets the held state without the press report, which follows after the drag below.
        rig.pointer.left = true; // held, the press not read yet
        rig.drags.time = c.dragTime;
        rig.drags.beginDrag(true);
        rig.pointer.time = c.pressTime;
        rig.pointer.press();
        rig.moveTo(420, 480);
        rig.moveTo(960, rig.top() + 5);
        EXPECT_EQ(rig.phase(), c.expected);
    }
}

TEST(NotchPanelController, AfterTheButtonIsReleasedTheShortGraceApplies)
{
    PanelRig rig;
    rig.acceptsDrops = true;
    rig.controller().start();
    rig.dragFileBelowTheNotch();
    ASSERT_EQ(rig.phase(), Phase::open);
    rig.pointer.release();
    // The panel was opened by a drag, but with the button up the 550 ms grace no longer applies.
    rig.moveTo(200, 900);
    rig.clock.advance(220ms);
    EXPECT_EQ(rig.phase(), Phase::closed);
}

TEST(NotchPanelController, DragsThatAreNotFilesForTheShelfNeverOpenIt)
{
    struct Case {
        const char* name;
        bool newDrag;
        bool files;
        bool shelf;
    };
    // The last row has the probe set to files with no new drag begun, so the held button and the
    // file flag together are not enough.
    const Case cases[] = {
        {"text drag", true, false, true},
        {"files without the shelf in the notch", true, true, false},
        {"plain click-drag, no drag session", false, true, true},
    };
    for (const Case& c : cases) {
        PanelRig rig;
        rig.hasContent = false;
        rig.acceptsDrops = c.shelf;
        rig.drags.files = c.files;
        rig.controller().start();
        rig.pointer.press();
        if (c.newDrag)
            rig.drags.beginDrag(c.files);
        rig.moveTo(960, 60);
        EXPECT_EQ(rig.phase(), Phase::closed) << c.name;
    }
}

TEST(NotchPanelController, AFileDragOpensAtOnceFromIdlePeekingOrClosing)
{
    // Peeking leaves a dwell pending and closing leaves a teardown with 400 ms to run; the 1000 ms
    // wait below outlasts both.
    for (const Start& c : {kIdle, kPeeking, kClosing}) {
        PanelRig rig;
        rig.acceptsDrops = true;
        rig.controller().start();
        c.reach(rig);
        ASSERT_EQ(rig.phase(), c.phase) << c.name;
        rig.dragFileBelowTheNotch(); // below the hot zone, inside the drop zone
        EXPECT_EQ(rig.phase(), Phase::open) << c.name;
        EXPECT_FALSE(rig.surface().ignoresMouse()) << c.name;
        EXPECT_TRUE(rig.toasts.panelBusy()) << c.name;
        // Neither the dwell nor the teardown of the earlier state may act
        // on the panel the drag opened.
        rig.clock.advance(1000ms);
        EXPECT_EQ(rig.phase(), Phase::open) << c.name;
        EXPECT_TRUE(rig.model().contentMounted()) << c.name;
        EXPECT_TRUE(rig.surface().isOnScreen()) << c.name;
    }
}

TEST(NotchPanelController, APanelBuiltAgainForgetsItWasOpenedForADrop)
{
    struct Case {
        const char* name;
        std::function<void(PanelRig&)> rebuild;
    };
    // Both rebuilds replace the model; screen B has the same size as A, so the hover and leave
    // positions stay valid.
    const Case cases[] = {
        {"stopped and started",
            [](PanelRig& rig) {
                rig.controller().stop();
                rig.controller().start();
            }},
        {"another screen",
            [](PanelRig& rig) {
                rig.screens.setScreens(
                    {FakeScreens::make(QStringLiteral("B"), QRect(0, 0, 1920, 1080), QMargins(), true)});
                rig.controller().screensChanged();
            }},
    };
    for (const Case& c : cases) {
        PanelRig rig;
        rig.acceptsDrops = true;
        rig.controller().start();
        rig.dragFileBelowTheNotch();
        ASSERT_EQ(rig.phase(), Phase::open) << c.name;
        // Ends the first drag, so the press further down starts a separate one.
        rig.pointer.release();
        c.rebuild(rig);
        // Opened by hover this time; then a file is dragged out of it.
        rig.openByHover();
        ASSERT_EQ(rig.phase(), Phase::open) << c.name;
        rig.pointer.press();
        rig.drags.beginDrag(true);
        rig.leave();
        // If the drop-open mark survived the rebuild, the 550 ms grace would apply and the panel
        // would still be open here.
        rig.clock.advance(220ms);
        EXPECT_EQ(rig.phase(), Phase::closed) << c.name << ": the drop grace is only for a panel a drag opened";
    }
}

TEST(NotchPanelController, APreviewActsOnThePhaseItFinds)
{
    struct Case {
        const char* name;
        Start start;
        Phase right; // just after the request
        Phase afterDwell;
    };
    const Case cases[] = {
        {"closed: peeks, the dwell opens it", kIdle, Phase::peek, Phase::open},
        {"peeking: opens at once", kPeeking, Phase::open, Phase::open},
        {"open: stays open", kOpen, Phase::open, Phase::open},
    };
    for (const Case& c : cases) {
        PanelRig rig;
        rig.controller().start();
        c.start.reach(rig);
        rig.center.post(NotificationNames::zeltNotchPreview);
        EXPECT_EQ(rig.phase(), c.right) << c.name;
        // The pointer wanders off: a preview keeps the panel out anyway.
        rig.leave();
        rig.clock.advance(110ms);
        EXPECT_EQ(rig.phase(), c.afterDwell) << c.name;
        // The 2.8 s count from the request, whatever the phase was then: 110 + 2689 + 1 = 2800.
        rig.clock.advance(2800ms - 110ms - 1ms);
        EXPECT_EQ(rig.phase(), Phase::open) << c.name;
        rig.clock.advance(1ms);
        EXPECT_EQ(rig.phase(), Phase::closed) << c.name;
    }
}

TEST(NotchPanelController, APreviewPeeksOpensAndClosesAfterTwoPointEightSeconds)
{
    PanelRig rig;
    rig.controller().start();
    rig.center.post(NotificationNames::zeltNotchPreview);
    EXPECT_EQ(rig.phase(), Phase::peek);
    EXPECT_TRUE(rig.controller().previewing());
    rig.clock.advance(110ms);
    EXPECT_EQ(rig.phase(), Phase::open) << "the dwell opens a preview though the pointer is elsewhere";
    rig.clock.advance(2689ms);
    EXPECT_EQ(rig.phase(), Phase::open);
    rig.clock.advance(1ms);
    EXPECT_EQ(rig.phase(), Phase::closed);
}

TEST(NotchPanelController, APreviewStaysOpenWhenThePointerIsInside)
{
    PanelRig rig;
    rig.controller().start();
    rig.center.post(NotificationNames::zeltNotchPreview);
    rig.clock.advance(110ms);
    rig.moveTo(960, 60);
    EXPECT_FALSE(rig.controller().previewing()) << "moving into the open panel ends the preview";
    // Past the 2.8 s limit, so the preview's own timer must not close a panel the pointer has
    // entered.
    rig.clock.advance(5000ms);
    EXPECT_EQ(rig.phase(), Phase::open);
}

TEST(NotchPanelController, ASecondPreviewIsNotClosedByTheFirstOnesTimer)
{
    PanelRig rig;
    rig.controller().start();
    rig.center.post(NotificationNames::zeltNotchPreview);
    rig.clock.advance(2000ms);
    // Replaces the first request's deadline instead of adding a second one: the first would have
    // fired at 2800 ms, and the check below is at 2900.
    rig.center.post(NotificationNames::zeltNotchPreview);
    rig.clock.advance(900ms); // past the first request's 2.8 s
    EXPECT_EQ(rig.phase(), Phase::open);
    rig.clock.advance(1900ms); // 2.8 s after the second
    EXPECT_EQ(rig.phase(), Phase::closed);
}

TEST(NotchPanelController, APreviewWhileStoppedDoesNothing)
{
    PanelRig rig;
    // Constructs the controller without starting it; otherwise nothing would exist to hear the
    // notification.
    rig.controller();
    rig.center.post(NotificationNames::zeltNotchPreview);
    EXPECT_EQ(rig.controller().model(), nullptr);
    EXPECT_EQ(rig.panelSurfaces, 0);
}

TEST(NotchPanelController, TheTeardownWaitsWhileTheLeftButtonIsHeld)
{
    PanelRig rig;
    rig.controller().start();
    rig.openByHover();
    rig.post(QStringLiteral("held"));
    // Changes the button state the controller reads, without reporting a press.
    rig.pointer.left = true; // e.g. dragging something out of the panel
    rig.leave();
    // The grace runs normally and the phase closes; the teardown due 500 ms later finds the button
    // held and puts itself off.
    rig.clock.advance(220ms + 500ms);
    EXPECT_EQ(rig.phase(), Phase::closed);
    EXPECT_TRUE(rig.model().contentMounted());
    rig.clock.advance(900ms);
    EXPECT_TRUE(rig.model().contentMounted());
    EXPECT_TRUE(rig.surface().isOnScreen());
    EXPECT_TRUE(rig.toasts.panelBusy()) << "the toasts wait for the teardown that really happens";
    rig.pointer.left = false;
    // The next teardown attempt falls at the end of these 300 ms. If it came sooner, the toast's
    // 500 ms would start sooner and the 499 ms check below would fail.
    rig.clock.advance(300ms);
    EXPECT_FALSE(rig.model().contentMounted());
    EXPECT_FALSE(rig.surface().isOnScreen());
    EXPECT_FALSE(rig.toasts.panelBusy());
    rig.clock.advance(499ms);
    EXPECT_FALSE(rig.toasts.showing());
    rig.clock.advance(1ms);
    EXPECT_TRUE(rig.toasts.showing());
}

TEST(NotchPanelController, StoppingWhileInUseRemovesTheWindowAtOnceAndResumesToasts)
{
    // kIdle is absent because an idle panel does not hold the toasts back, so the checks on the
    // held toast would not fit.
    for (const Start& c : {kPeeking, kOpen, kClosing}) {
        PanelRig rig;
        rig.controller().start();
        c.reach(rig);
        ASSERT_EQ(rig.phase(), c.phase) << c.name;
        rig.post(QStringLiteral("held"));
        EXPECT_FALSE(rig.toasts.showing()) << c.name;
        rig.controller().stop();
        // Counted through the surface's destructor, so this proves the window is gone and not
        // merely hidden.
        EXPECT_EQ(rig.panelSurfaces, 0) << c.name;
        EXPECT_EQ(rig.controller().model(), nullptr) << c.name;
        EXPECT_FALSE(rig.pointer.running) << c.name;
        EXPECT_FALSE(rig.toasts.panelBusy()) << c.name;
        rig.clock.advance(499ms);
        EXPECT_FALSE(rig.toasts.showing()) << c.name;
        rig.clock.advance(1ms);
        ASSERT_TRUE(rig.toasts.showing()) << c.name;
        EXPECT_EQ(rig.toasts.showing()->title, QStringLiteral("held")) << c.name;

        // Started again, the new panel is idle: nothing left over fires on it.
        rig.controller().start();
        // Longer than the dwell, grace and teardown together, so a timer surviving the stop would
        // show.
        rig.clock.advance(5000ms);
        EXPECT_EQ(rig.phase(), Phase::closed) << c.name;
        EXPECT_FALSE(rig.model().contentMounted()) << c.name;
        EXPECT_FALSE(rig.toasts.panelBusy()) << c.name;
    }
}

TEST(NotchPanelController, StartAndStopAreSafeToRepeat)
{
    PanelRig rig;
    rig.controller().stop();
    EXPECT_EQ(rig.panelSurfaces, 0);
    rig.controller().start();
    rig.controller().start();
    EXPECT_EQ(rig.panelSurfaces, 1);
    EXPECT_EQ(rig.pointer.startCalls, 1);
    rig.controller().stop();
    rig.controller().stop();
    EXPECT_EQ(rig.panelSurfaces, 0);
}

TEST(NotchPanelController, WithoutAScreenItStartsEmptyAndBuildsWhenOneAppears)
{
    PanelRig rig;
    // Replaces the rig's default screen before the controller is first built.
    rig.screens.setScreens({});
    LogCapture log;
    rig.controller().start();
    EXPECT_EQ(rig.controller().model(), nullptr);
    rig.moveTo(960, 10);
    // Two moves, one log entry: the message is not repeated for every report.
    rig.moveTo(961, 10);
    int noModel = 0;
    for (const auto& entry : log.entries())
        noModel += entry.text == QStringLiteral("cursor moved but there is no panel model");
    EXPECT_EQ(noModel, 1);
    rig.screens.setScreens({FakeScreens::make(QStringLiteral("B"), QRect(0, 0, 1280, 800), QMargins(), true)});
    rig.controller().screensChanged();
    ASSERT_NE(rig.controller().model(), nullptr);
    EXPECT_EQ(rig.model().geometry().centerX, 640);
}

TEST(NotchPanelController, AnotherTargetScreenRebuildsThePanelAndReleasesTheToasts)
{
    PanelRig rig;
    rig.controller().start();
    rig.openByHover();
    rig.post(QStringLiteral("held"));
    NotchPanelModel* before = rig.controller().model();
    // A different id, B instead of A, is what makes this a new panel; a new size under the same id
    // keeps the old one.
    rig.screens.setScreens({FakeScreens::make(QStringLiteral("B"), QRect(0, 0, 1280, 800), QMargins(), true)});
    rig.controller().screensChanged();
    EXPECT_NE(rig.controller().model(), before);
    EXPECT_EQ(rig.phase(), Phase::closed);
    EXPECT_FALSE(rig.surface().isOnScreen());
    // The old window was destroyed, not left behind beside the new one.
    EXPECT_EQ(rig.panelSurfaces, 1);
    EXPECT_FALSE(rig.toasts.panelBusy());
    rig.clock.advance(499ms);
    EXPECT_FALSE(rig.toasts.showing());
    rig.clock.advance(1ms);
    EXPECT_TRUE(rig.toasts.showing());
}

TEST(NotchPanelController, ANewResolutionOfTheSameScreenOnlyMovesTheWindow)
{
    PanelRig rig;
    rig.controller().start();
    rig.openByHover();
    NotchPanelModel* before = rig.controller().model();
    FakeNotchSurface* surface = rig.lastSurface;
    // Same id with a larger frame: model, window and open phase survive, and the geometry is
    // measured again.
    rig.screens.setScreens({FakeScreens::make(QStringLiteral("A"), QRect(0, 0, 2560, 1440), QMargins(), true)});
    rig.controller().screensChanged();
    EXPECT_EQ(rig.controller().model(), before);
    EXPECT_EQ(rig.lastSurface, surface);
    EXPECT_EQ(rig.phase(), Phase::open);
    EXPECT_EQ(surface->frame(), NotchPanelController::windowFrame(rig.model().geometry()));
    EXPECT_EQ(rig.model().geometry().centerX, 1280);
}

TEST(NotchPanelController, ToastsHeldByThePanelResumeHalfASecondAfterTheTeardown)
{
    PanelRig rig;
    rig.controller().start();
    rig.post(QStringLiteral("first"));
    rig.clock.advance(1000ms);
    rig.hover(); // peeks 1 s after the toast appeared
    EXPECT_FALSE(rig.toasts.showing());
    EXPECT_TRUE(rig.toasts.panelBusy());
    rig.clock.advance(110ms);
    rig.leave();
    rig.clock.advance(220ms); // closes
    // Back before the teardown: the queue stays held.
    rig.hover();
    // Long enough for the dwell to reopen the panel, so the next exit has to wait out the grace
    // again.
    rig.clock.advance(300ms);
    EXPECT_TRUE(rig.toasts.panelBusy());
    rig.leave();
    rig.clock.advance(220ms + 500ms); // grace, then teardown
    EXPECT_FALSE(rig.toasts.panelBusy());
    EXPECT_FALSE(rig.toasts.showing());
    rig.clock.advance(499ms);
    EXPECT_FALSE(rig.toasts.showing());
    rig.clock.advance(1ms);
    ASSERT_TRUE(rig.toasts.showing());
    // The toast the panel cut short after 1 s is shown again, not lost.
    EXPECT_EQ(rig.toasts.showing()->title, QStringLiteral("first"));
}

TEST(NotchPanelController, DestroyingAPanelThatHoldsTheToastsReleasesThem)
{
    PanelRig rig;
    rig.controller().start();
    rig.hover();
    ASSERT_TRUE(rig.toasts.panelBusy());
    // toasts outlives the panel in the rig, so the destructor can still release it.
    rig.panel.reset();
    EXPECT_FALSE(rig.toasts.panelBusy());
}

TEST(NotchPanelController, HearsOfTheDistantPointerLessOften)
{
    PanelRig rig;
    rig.controller().start();
    struct Case {
        const char* name;
        QPointF at;
        int interval;
    };
    // The drop zone spans x 775 to 1145 and y 0 to 94.
    const Case cases[] = {
        {"inside the drop zone", {960, 60}, 30},
        {"just below it", {960, 94 + 80}, 30},
        {"mid-screen", {960, 94 + 600}, 150},
        {"far corner", {0, 1079}, 250},
    };
    // None of these points is in the hot zone, so the panel stays closed and distance alone sets
    // the interval.
    for (const Case& c : cases) {
        rig.moveTo(c.at.x(), c.at.y());
        EXPECT_EQ(rig.pointer.interval, c.interval) << c.name;
    }
    rig.openByHover();
    // 906 below the drop zone, farther than the mid-screen row that gets 150, so the short
    // interval comes from the pending close.
    rig.moveTo(960, 1000); // leaving the open panel: its grace needs prompt news
    EXPECT_EQ(rig.pointer.interval, NotchPanelController::kNearReportMs);
}
