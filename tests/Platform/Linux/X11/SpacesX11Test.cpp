/*
 * Checks SpacesManager against a running window manager: its snapshot, its signal for a changed
 * desktop, and the pinning of windows to desktops. Tests pin a window, switch desktops with
 * outside tools, and then poll two things: the window's _NET_WM_DESKTOP and its map state in the X
 * server. Changes arrive asynchronously, so results are awaited with waitFor. Two numberings meet
 * here: pin() and the trace messages count desktops from 1, while X properties, switchDesktop()
 * and currentDesktop() count from 0.
 */
#include "Platform/DesktopWindowing.h"
#include "Platform/Scheduler.h"
#include "Platform/SpacesBackend.h"
#include "State/SpacesManager.h"
#include "X11TestSupport.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QWidget>

using namespace X11TestSupport;

namespace {

// The _NET_WM_DESKTOP value that stands for "on all desktops" in EWMH; xprop prints it as
// 4294967295.
constexpr qulonglong All = 0xFFFFFFFFull;

class SpacesX11Test : public X11DesktopTest
{
protected:
    // Empty while the property is not set, so a comparison with a one-element list then fails and
    // waitFor keeps polling.
    QList<qulonglong> desktopOf(const QWidget& widget) { return numbers(property(widget.winId(), "_NET_WM_DESKTOP")); }

    // Built anew with the fixture for each test, and before SetUp() switches to the first desktop.
    SpacesManager manager {SpacesBackend::system(), Scheduler::system()};
};

} // namespace

TEST_F(SpacesX11Test, SnapshotMatchesTheWindowManager)
{
    // Index 2 is the third desktop. A current desktop other than the first shows that the snapshot
    // reads it instead of assuming a default.
    ASSERT_TRUE(switchDesktop(2));
    const SpacesManager::Snapshot snapshot = manager.snapshot();
    const qulonglong count = numbers(rootProperty("_NET_NUMBER_OF_DESKTOPS")).value(0);
    ASSERT_GT(count, 1u);
    ASSERT_EQ(qulonglong(snapshot.desktops.size()), count);

    QStringList names;
    // xprop prints the names as a quoted, comma-separated list; each match captures the text
    // between one pair of quotes.
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]*)\""));
    auto it = quoted.globalMatch(rootProperty("_NET_DESKTOP_NAMES"));
    while (it.hasNext())
        names.append(it.next().captured(1));

    for (qsizetype i = 0; i < snapshot.desktops.size(); ++i) {
        const DesktopSpace& space = snapshot.desktops[i];
        EXPECT_EQ(space.index, i + 1);
        // The index counts from 1 and the id from 0: the third desktop has index 3 and id 2.
        EXPECT_EQ(space.id, quint64(i));
        EXPECT_EQ(space.isCurrent, i == 2);
        // A window manager may publish fewer names than it has desktops, so only those present are
        // compared.
        if (i < names.size()) {
            EXPECT_EQ(snapshot.names.value(space.id), names[i]);
        }
    }
    EXPECT_EQ(snapshot.activeByDisplay.value(QString()), 2u);
}

TEST_F(SpacesX11Test, PinsAnOrdinaryWindow)
{
    // One window through every mode in turn; desktop 1 is current.
    QWidget widget;
    widget.setGeometry(300, 300, 200, 150);
    widget.show();
    ASSERT_TRUE(waitFor([&] { return isManaged(widget.winId()); }));

    struct Row {
        const char* name;
        // Counted from 1; nullopt stands for every desktop. The desktop field below counts from 0,
        // so {2} goes with 1.
        std::optional<QSet<int>> desktops;
        bool shown;
        qulonglong desktop; // _NET_WM_DESKTOP while shown
    };
    const Row rows[] = {
        {"desktop 2", QSet<int> {2}, true, 1},
        {"desktop 4", QSet<int> {4}, true, 3},
        {"every desktop", std::nullopt, true, All},
        // Several desktops: on all of them, hidden while desktop 1 shows.
        {"desktops 2 and 3", QSet<int> {2, 3}, false, All},
        {"desktop 1", QSet<int> {1}, true, 0},
        {"desktops 1 and 4", QSet<int> {1, 4}, true, All},
        {"desktop 3", QSet<int> {3}, true, 2},
    };
    // The rows share one window, so order matters: each starts from the state the last one left.
    // "desktop 1" comes right after the hidden row and so also checks that a hidden window is
    // shown again.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        manager.pin(widget.windowHandle(), row.desktops, std::nullopt);
        if (row.shown) {
            // Shown by us; the window manager itself keeps it off the other
            // desktops.
            EXPECT_TRUE(waitFor([&] { return desktopOf(widget) == QList<qulonglong> {row.desktop}; }))
                << "desktop " << (desktopOf(widget).isEmpty() ? -1 : qlonglong(desktopOf(widget).first()));
            EXPECT_TRUE(widget.isVisible());
        } else {
            // Qt's view and the X server's must agree, since a window can be hidden in one and not
            // yet in the other.
            EXPECT_TRUE(waitFor([&] { return !widget.isVisible() && mapState(widget.winId()) == "IsUnMapped"; }));
        }
    }
}

TEST_F(SpacesX11Test, DesktopWindowOnSeveralDesktopsShowsOnlyOnThem)
{
    QWidget widget;
    DesktopWindowing::system().makeDesktopWindow(&widget, QGuiApplication::screens().first()->geometry());
    widget.show();
    ASSERT_TRUE(waitFor([&] { return isManaged(widget.winId()); }));
    manager.pin(widget.windowHandle(), QSet<int> {2, 3}, std::nullopt);
    // Desktop 1 is current after SetUp() and is not in the set, so the window has to disappear
    // before the first switch.
    ASSERT_TRUE(waitFor([&] { return !widget.isVisible(); }));

    struct Step {
        const char* tool;
        int desktop; // from 0
        bool shown;
    };
    // Switches come from two different tools. The list has shown to shown (2 to 3), shown to
    // hidden (3 to 4), hidden to hidden (4 to 1) and hidden to shown (1 to 3).
    const Step steps[]
        = {{"wmctrl", 1, true}, {"xdotool", 2, true}, {"wmctrl", 3, false}, {"xdotool", 0, false}, {"wmctrl", 2, true}};
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.tool) + " to desktop " + std::to_string(step.desktop + 1));
        ASSERT_TRUE(switchDesktop(step.desktop, QString::fromLatin1(step.tool)));
        const QString state = step.shown ? "IsViewable" : "IsUnMapped";
        EXPECT_TRUE(waitFor([&] { return widget.isVisible() == step.shown && mapState(widget.winId()) == state; }))
            << qPrintable(mapState(widget.winId()));
        if (step.shown) {
            // _NET_WM_DESKTOP holds one desktop or the value for all, so a set of two can only be
            // expressed as all, with hiding for the rest.
            EXPECT_EQ(desktopOf(widget), QList<qulonglong> {All});
        }
    }
}

TEST_F(SpacesX11Test, DesktopWindowOnOneDesktopShowsOnlyThere)
{
    // Window managers tend to keep desktop-type windows on every desktop,
    // whatever is asked; the window must still show on desktop 2 only.
    QWidget widget;
    DesktopWindowing::system().makeDesktopWindow(&widget, QGuiApplication::screens().first()->geometry());
    widget.show();
    ASSERT_TRUE(waitFor([&] { return isManaged(widget.winId()); }));
    manager.pin(widget.windowHandle(), QSet<int> {2}, std::nullopt);

    // The first step asks for the desktop that is already current, which checks that pinning alone
    // hides the window. Desktop 2 is visited twice to see it come back after being hidden.
    const std::pair<int, bool> steps[] = {{0, false}, {1, true}, {2, false}, {1, true}, {3, false}};
    for (const auto& [desktop, shown] : steps) {
        SCOPED_TRACE("desktop " + std::to_string(desktop + 1));
        ASSERT_TRUE(switchDesktop(desktop));
        EXPECT_TRUE(waitFor([&] { return mapState(widget.winId()) == (shown ? "IsViewable" : "IsUnMapped"); }))
            << qPrintable(mapState(widget.winId()));
    }
}

TEST_F(SpacesX11Test, TheActiveSpaceSignalFollowsTheWindowManager)
{
    // The desktop current at each signal.
    QList<int> seen;
    // A missing current desktop is recorded as -1, which matches none of the indexes awaited
    // below.
    QObject::connect(&manager, &SpacesManager::activeSpaceChanged, &manager,
        [&] { seen.append(SpacesBackend::system().currentDesktop().value_or(-1)); });
    ASSERT_TRUE(switchDesktop(1));
    // Only the last entry is compared, so additional signals on the way to the new desktop do no
    // harm.
    EXPECT_TRUE(waitFor([&] { return !seen.isEmpty() && seen.last() == 1; }));
    ASSERT_TRUE(switchDesktop(3, "xdotool"));
    EXPECT_TRUE(waitFor([&] { return !seen.isEmpty() && seen.last() == 3; }));
}

TEST_F(SpacesX11Test, ADesktopWindowWhoseDesktopIsRemovedShowsEverywhere)
{
    // Pinned to desktop 4, then the user (or GNOME's dynamic workspaces)
    // takes the desktops down to two: the window must not stay hidden.
    QWidget widget;
    DesktopWindowing::system().makeDesktopWindow(&widget, QGuiApplication::screens().first()->geometry());
    widget.show();
    ASSERT_TRUE(waitFor([&] { return isManaged(widget.winId()); }));
    manager.pin(widget.windowHandle(), QSet<int> {4}, std::nullopt);
    ASSERT_TRUE(waitFor([&] { return mapState(widget.winId()) == "IsUnMapped"; }));

    // Kept as text, ready to be handed back to wmctrl. A failed read would give "0".
    const QString before = QString::number(numbers(rootProperty("_NET_NUMBER_OF_DESKTOPS")).value(0));
    run("wmctrl", {"-n", "2"});
    // The result is stored, not asserted, so that the desktop count is restored before a failed
    // check can end the test; the session is shared with the tests that follow.
    const bool shown = waitFor([&] { return mapState(widget.winId()) == "IsViewable"; });
    run("wmctrl", {"-n", before});
    ASSERT_TRUE(
        waitFor([&] { return QString::number(numbers(rootProperty("_NET_NUMBER_OF_DESKTOPS")).value(0)) == before; }));
    EXPECT_TRUE(shown) << qPrintable(mapState(widget.winId()));
    EXPECT_TRUE(waitFor([&] { return desktopOf(widget) == QList<qulonglong> {All}; }));

    // The desktop is back: the window goes back to it alone.
    EXPECT_TRUE(waitFor([&] { return mapState(widget.winId()) == "IsUnMapped"; }));
}
