/*
 * Checks the notch panel window against a live X server: its shape, window-manager properties,
 * stacking states and pointer behaviour, plus the drag probe and pointer source that work beside
 * it. Properties, shapes and the window under the pointer are read back from the server, through
 * the shared helpers and xwininfo, rather than from the Qt objects. Two small Xlib clients stand
 * in for other programs, each on its own connection, so their selection changes reach the tested
 * code as a foreign client's would. Since the server, the window manager and the tested code react
 * at their own pace, expectations are mostly polled with waitFor, and a step that depends on an
 * earlier one waits for it first.
 */
#include "Features/Notch/NotchWindow.h"
#include "Platform/Linux/X11FileDragProbe.h"
#include "Platform/Linux/X11PointerSource.h"
#include "Platform/PanelWindowing.h"
#include "X11TestSupport.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <memory>
#include <signal.h>

using namespace X11TestSupport;

namespace {

class NotchX11Test : public X11DesktopTest
{
protected:
    // A notch window over the top centre of the first screen, shown.
    std::unique_ptr<NotchWindow> showPanel()
    {
        // The panel is 300 wide and starts 150 left of the screen's centre, so it is centred, 40
        // below the top edge. Tests that need its position read it back from the window.
        const QRect screen = QGuiApplication::screens().first()->geometry();
        auto content = new QWidget;
        content->setStyleSheet(QStringLiteral("background: black"));
        auto window = std::make_unique<NotchWindow>(
            PanelWindowing::system(), content, QRect(screen.center().x() - 150, screen.top() + 40, 300, 120));
        // The region is in window coordinates and covers the full 300 x 120, so the shape cuts
        // nothing away in tests that are not about the outline.
        window->setVisibleRegion(QRegion(0, 0, 300, 120));
        window->orderFront();
        // An ASSERT cannot be used in a function that returns a value, so a panel that is never
        // managed records a failure here and the calling test still goes on.
        EXPECT_TRUE(waitFor([&] { return isManaged(window->winId()); }));
        return window;
    }
};

// A drag source of our own on a separate connection: takes the XDND
// selection the way a program starting a drag does.
struct FakeDragSource {
    // Leaves the display null when no connection can be opened; tests check it before calling
    // begin, which uses it unguarded.
    FakeDragSource() { display = XOpenDisplay(nullptr); }
    ~FakeDragSource()
    {
        if (display)
            XCloseDisplay(display);
    }
    // With `typeList` the types go into the window's XdndTypeList, as
    // sources with many types do; without it only an answer to TARGETS
    // tells them (an empty list: the request is refused).
    void begin(const QList<const char*>& types, bool typeList)
    {
        // A new window for each drag, so the selection gets a new owner each time even though the
        // client stays the same. It is never mapped, and closing the connection removes it.
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        atoms.clear();
        for (const char* type : types)
            atoms.push_back(XInternAtom(display, type, False));
        // Xlib takes 32-bit property data as an array of longs, which is what Atom is, so the
        // vector can be handed over without conversion.
        if (typeList)
            XChangeProperty(display, window, XInternAtom(display, "XdndTypeList", False), XA_ATOM, 32, PropModeReplace,
                reinterpret_cast<const unsigned char*>(atoms.data()), int(atoms.size()));
        XSetSelectionOwner(display, XInternAtom(display, "XdndSelection", False), window, CurrentTime);
        // Waits until the server has handled the requests, so the new owner is in place when begin
        // returns.
        XSync(display, False);
    }
    // Answers the selection requests that arrived.
    void answer()
    {
        // XPending does not block, so the loop ends once the queue is empty. That lets a waitFor
        // condition call this on every poll.
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != SelectionRequest)
                continue;
            const XSelectionRequestEvent& request = event.xselectionrequest;
            XSelectionEvent reply {};
            reply.type = SelectionNotify;
            reply.requestor = request.requestor;
            reply.selection = request.selection;
            reply.target = request.target;
            reply.time = request.time;
            // A reply whose property is None tells the requestor that the conversion was refused.
            // It stays so for any target other than TARGETS, and for an empty type list.
            reply.property = None;
            if (!atoms.empty() && request.target == XInternAtom(display, "TARGETS", False)) {
                // The list is written to the requestor's window before the notification goes out,
                // so the data is there when the requestor is told to read it.
                XChangeProperty(display, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(atoms.data()), int(atoms.size()));
                reply.property = request.property;
            }
            XSendEvent(display, request.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
            XFlush(display);
        }
    }
    Display* display = nullptr;
    Window window = 0;
    // Filled by begin and read again by answer, so a later TARGETS request gets the types of the
    // current drag.
    std::vector<Atom> atoms;
};

// A compositing manager as far as the panels can tell: another client that
// owns the screen's compositing-manager selection, and gives it up.
struct FakeCompositor {
    FakeCompositor() { display = XOpenDisplay(nullptr); }
    ~FakeCompositor()
    {
        if (display)
            XCloseDisplay(display);
    }
    void arrive()
    {
        // A tiny window that is never mapped, needed only because a selection must be owned by a
        // window. Each arrival makes a new one.
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0, 0);
        XSetSelectionOwner(display, selection(), window, CurrentTime);
        XSync(display, False);
    }
    void leave()
    {
        // Destroying the owner window makes the server reset the selection to no owner, just as
        // when a compositing manager exits.
        XDestroyWindow(display, window);
        XSync(display, False);
    }
    Atom selection()
    {
        // The selection is named per screen: on screen 0 this gives _NET_WM_CM_S0.
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(display));
        return XInternAtom(display, name.constData(), False);
    }
    // The size of a window's bounding shape, as xwininfo reads it back.
    static QSize shape(WId id)
    {
        const QString text
            = run(QStringLiteral("xwininfo"), {QStringLiteral("-shape"), QStringLiteral("-id"), hex(id)});
        static const QRegularExpression extents(QStringLiteral("Window shape extents:\\s+(\\d+)x(\\d+)"));
        const QRegularExpressionMatch match = extents.match(text);
        // Without a match the size is invalid (-1 x -1), which equals none of the expected sizes,
        // so a failed read cannot pass for a shape.
        return match.hasMatch() ? QSize(match.captured(1).toInt(), match.captured(2).toInt()) : QSize();
    }
    Display* display = nullptr;
    Window window = 0;
};

} // namespace

TEST_F(NotchX11Test, ShowsOnlyItsOutlineWheneverNothingBlendsTheRest)
{
    // Outline 100 x 40; the shadow's room adds 10 on every side.
    const QRegion outline(100, 0, 100, 40);
    const QSize outlineSize(100, 40);
    // 100 + 10 + 10 wide and 40 + 10 + 10 high: the outline with the shadow's room on both sides.
    const QSize withRoom(120, 60);
    // A window without an outline is expected to be cut down to a single pixel.
    const QSize nothing(1, 1);
    struct Case {
        const char* name;
        bool compositorAtBuild;
    };
    const Case cases[] = {
        {"made while a compositing manager ran", true},
        {"made without one", false},
    };
    for (const Case& c : cases) {
        FakeCompositor compositor;
        ASSERT_NE(compositor.display, nullptr);
        if (c.compositorAtBuild) {
            compositor.arrive();
            // The window must be built after the platform has noticed the compositing manager,
            // because what is known at that moment decides which shape is expected later.
            ASSERT_TRUE(waitFor([] { return PanelWindowing::system().canBlend(); })) << c.name;
        } else {
            ASSERT_FALSE(PanelWindowing::system().canBlend()) << "a compositing manager runs on the test desktop";
        }
        const QRect screen = QGuiApplication::screens().first()->geometry();
        auto* content = new QWidget;
        NotchWindow window(
            PanelWindowing::system(), content, QRect(screen.center().x() - 150, screen.top() + 40, 300, 120));
        window.setShadowRoom(QMargins(10, 10, 10, 10));
        EXPECT_EQ(FakeCompositor::shape(window.winId()), nothing) << c.name << ": nothing before an outline is set";
        window.setVisibleRegion(outline);
        window.orderFront();
        ASSERT_TRUE(waitFor([&] { return isManaged(window.winId()); })) << c.name;
        // Room for the shadow is expected only around a window built while blending was possible:
        // 120 x 60 in the first case, 100 x 40 in the second.
        const QSize blended = c.compositorAtBuild ? withRoom : outlineSize;
        EXPECT_TRUE(waitFor([&] { return FakeCompositor::shape(window.winId()) == blended; }))
            << c.name << ": " << FakeCompositor::shape(window.winId()).width() << "x"
            << FakeCompositor::shape(window.winId()).height();

        // The compositing manager leaves (or comes): a see-through window
        // keeps only its outline, since nothing blends the rest any more.
        if (c.compositorAtBuild)
            compositor.leave();
        else
            compositor.arrive();
        EXPECT_TRUE(waitFor([&] { return FakeCompositor::shape(window.winId()) == outlineSize; }))
            << c.name << ": " << FakeCompositor::shape(window.winId()).width() << "x"
            << FakeCompositor::shape(window.winId()).height();
        // Only the window built under a compositing manager gets its shadow room back: 120 x 60,
        // then 100 x 40, then 120 x 60 again. The other one is expected to stay at its outline
        // even with a manager running.
        if (c.compositorAtBuild) {
            compositor.arrive();
            EXPECT_TRUE(waitFor([&] { return FakeCompositor::shape(window.winId()) == withRoom; })) << c.name;
        }
        window.setVisibleRegion(QRegion());
        EXPECT_TRUE(waitFor([&] { return FakeCompositor::shape(window.winId()) == nothing; })) << c.name;
        // Both cases reach this point with the fake manager present, so one departure ends either
        // of them.
        compositor.leave();
        // The next case starts by asserting that nothing can blend, so the departure must have
        // been noticed before the loop goes round.
        ASSERT_TRUE(waitFor([] { return !PanelWindowing::system().canBlend(); })) << c.name;
    }
}

TEST_F(NotchX11Test, PanelsFloatOnEveryDesktopOutOfTaskBarsAndNeverTakeTheFocus)
{
    // Read before the panel exists, so the comparison at the end covers its first showing as well
    // as the later raise.
    const QString activeBefore = rootProperty(QStringLiteral("_NET_ACTIVE_WINDOW"));
    auto window = showPanel();
    const WId id = window->winId();
    struct Row {
        const char* property;
        QStringList mustContain;
        QStringList mustLack;
    };
    // 4294967295 is 0xFFFFFFFF, the desktop number that stands for all desktops. An empty list
    // passes its half of the check, so a row can demand parts, forbid them, or both.
    const Row rows[] = {
        {"_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_NOTIFICATION"}, {}},
        {"_NET_WM_DESKTOP", {"4294967295"}, {}},
        {"_NET_WM_STATE", {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}, {}},
        {"WM_HINTS", {"Client accepts input or input focus: False"}, {}},
        {"WM_PROTOCOLS", {}, {"WM_TAKE_FOCUS"}},
    };
    for (const Row& row : rows) {
        const auto read = [&] { return run("xprop", {"-id", hex(id), QString::fromLatin1(row.property)}); };
        EXPECT_TRUE(waitFor([&] {
            const QString value = read();
            return std::all_of(row.mustContain.begin(), row.mustContain.end(), [&](const QString& part) {
                return value.contains(part);
            }) && std::none_of(row.mustLack.begin(), row.mustLack.end(), [&](const QString& part) {
                return value.contains(part);
            });
        })) << row.property
            << ": " << read().toStdString();
    }
    // Shown and raised: the focus stays where it was.
    window->orderFront();
    // The condition is never true, so this simply lets the whole time limit pass. A stolen focus
    // would show up late, and comparing at once could miss it.
    waitFor([] { return false; }, 300);
    EXPECT_EQ(rootProperty(QStringLiteral("_NET_ACTIVE_WINDOW")), activeBefore);
}

TEST_F(NotchX11Test, PanelsShownAgainWhileTheWindowManagerLagsKeepTheirStates)
{
    // A busy window manager handles the hide after the panel was shown
    // again, and clears the states the panel had written before its map.
    const qint64 windowManager = qEnvironmentVariableIntValue("KIVO_WINDOW_MANAGER_PID");
    if (windowManager <= 0)
        GTEST_SKIP() << "the desktop does not say which process manages its windows";
    auto window = showPanel();
    const WId id = window->winId();
    const auto states = [&] { return property(id, QStringLiteral("_NET_WM_STATE")); };
    const QStringList wanted = {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"};
    const auto hasAll = [&] {
        const QString value = states();
        return std::all_of(wanted.begin(), wanted.end(), [&](const QString& state) { return value.contains(state); });
    };
    // The states must be complete before the hide, or their absence afterwards would prove
    // nothing.
    ASSERT_TRUE(waitFor(hasAll)) << states().toStdString();

    // While stopped, the window manager handles nothing, so the hide and the show below pile up
    // and reach it together on waking. No check that could leave the test stands between the stop
    // and the continue, as that would leave the desktop frozen.
    ASSERT_EQ(::kill(pid_t(windowManager), SIGSTOP), 0);
    window->orderOut();
    window->orderFront();
    waitFor([] { return false; }, 200);
    ::kill(pid_t(windowManager), SIGCONT);
    ASSERT_TRUE(waitFor([&] { return isManaged(id); }));
    // Gives the woken window manager time to clear the states. Checked straight away, the old
    // values might still be there and pass.
    waitFor([] { return false; }, 300);
    EXPECT_TRUE(waitFor(hasAll)) << states().toStdString();
    EXPECT_TRUE(waitFor([&] { return property(id, QStringLiteral("_NET_WM_DESKTOP")).contains("4294967295"); }))
        << "on every desktop: " << property(id, QStringLiteral("_NET_WM_DESKTOP")).toStdString();
}

TEST_F(NotchX11Test, ClicksPassThroughUntilTheInputRegionLetsThemIn)
{
    auto window = showPanel();
    const QRect frame = window->geometry();
    run("xdotool", {"mousemove", QString::number(frame.center().x()), QString::number(frame.center().y())});
    // Collected once and used for all three checks, so a click kept by the window manager's frame
    // counts the same as one kept by the panel.
    const QList<qulonglong> ours = windowAndFrames(window->winId());
    EXPECT_TRUE(waitFor([&] { return !ours.contains(windowUnderPointer()); }))
        << "an ignoring window (and its frame) must let the pointer through";
    window->setIgnoresMouse(false);
    EXPECT_TRUE(waitFor([&] { return ours.contains(windowUnderPointer()); }));
    window->setIgnoresMouse(true);
    EXPECT_TRUE(waitFor([&] { return !ours.contains(windowUnderPointer()); }));
    // Letting clicks in and out must work on the mapped window; this confirms it is still viewable
    // after both switches.
    EXPECT_EQ(mapState(window->winId()), QStringLiteral("IsViewable")) << "never remapped";
}

TEST_F(NotchX11Test, TheDragProbeSeesEachNewDragAndWhetherItCarriesFiles)
{
    X11FileDragProbe probe;
    ASSERT_TRUE(probe.start());
    FakeDragSource source;
    ASSERT_NE(source.display, nullptr);
    struct Case {
        const char* name;
        QList<const char*> types;
        bool typeList;
        bool files;
    };
    // The types reach the probe in two ways, through the window's type list or through an answer
    // to TARGETS, each with and without text/uri-list. The last case offers neither, and must
    // still count as a drag, but one without files.
    const Case cases[] = {
        {"many types with files", {"text/plain", "UTF8_STRING", "text/uri-list", "x-special/gnome-copied-files"}, true,
            true},
        {"many types, text only", {"text/plain", "UTF8_STRING", "TEXT", "STRING"}, true, false},
        {"few types with files, told through TARGETS", {"text/uri-list", "text/plain"}, false, true},
        {"few types, text only", {"UTF8_STRING"}, false, false},
        {"a source that refuses TARGETS", {}, false, false},
    };
    quint64 count = probe.changeCount();
    for (const Case& c : cases) {
        source.begin(c.types, c.typeList);
        EXPECT_TRUE(waitFor([&] {
            // The source replies only when asked to, so the wait itself has to drive it; otherwise
            // a TARGETS request would stay unanswered.
            source.answer();
            // Exactly one step per drag: a probe that counted the same drag twice would go past
            // this value and fail.
            return probe.changeCount() == count + 1;
        })) << c.name;
        // Taken afresh from the probe, so one miscounted case does not make the following ones
        // fail too.
        count = probe.changeCount();
        EXPECT_EQ(probe.carriesFiles(), c.files) << c.name;
    }
}

TEST_F(NotchX11Test, ThePointerSourceReportsMotionAndTheLeftButton)
{
    X11PointerSource pointer;
    ASSERT_TRUE(pointer.start());
    int moved = 0;
    int pressed = 0;
    int released = 0;
    QObject::connect(&pointer, &PointerSource::moved, [&moved] { ++moved; });
    QObject::connect(&pointer, &PointerSource::leftButtonPressed, [&pressed] { ++pressed; });
    QObject::connect(&pointer, &PointerSource::leftButtonReleased, [&released] { ++released; });
    // A warp makes no raw motion; the relative step (XTest) does, as a
    // mouse would.
    run("xdotool", {"mousemove", "320", "233", "mousemove_relative", "1", "1"});
    EXPECT_TRUE(waitFor([&] { return moved > 0; }));
    // 320,233 from the warp plus the step of 1,1.
    EXPECT_EQ(pointer.position(), QPointF(321, 234));
    run("xdotool", {"mousemove_relative", "1", "1", "mousedown", "1"});
    // An EXPECT rather than an ASSERT, so that a missed press still goes on to the mouseup below
    // and the button is not left held down for later tests.
    EXPECT_TRUE(waitFor([&] { return pressed > 0; }));
    EXPECT_TRUE(pointer.leftButtonDown());
    run("xdotool", {"mouseup", "1"});
    EXPECT_TRUE(waitFor([&] { return released > 0; }));
    EXPECT_FALSE(pointer.leftButtonDown());
    pointer.stop();
    EXPECT_FALSE(pointer.isRunning());
}
