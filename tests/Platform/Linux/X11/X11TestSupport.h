#pragma once

#include <QString>
#include <QStringList>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

// Helpers for tests against a real X server with a window manager. The test
// executable runs under scripts/with-desktop (an X server, openbox with four
// desktops, the tint2 panel); raw window properties are read back with the
// ordinary X tools, not with our own code.
namespace X11TestSupport {

// Whether the application runs on an X11 display with an EWMH window manager.
bool desktopAvailable();

// Runs a tool and returns its standard output (empty on failure).
QString run(const QString& program, const QStringList& arguments);

// xprop's line for one property of a window, e.g.
// "_NET_WM_DESKTOP(CARDINAL) = 4294967295"; empty when it is not set.
QString property(WId window, const QString& name);
QString rootProperty(const QString& name);
// The numbers of a CARDINAL or WINDOW property.
QList<qulonglong> numbers(const QString& xpropLine);

// "IsViewable", "IsUnMapped" or "IsUnviewable", from xwininfo.
QString mapState(WId window);
// The window's on-screen rectangle, from xwininfo.
QRect geometry(WId window);

// Asks the window manager to show desktop `index` (from 0) with `tool`
// ("wmctrl" or "xdotool") and waits until it is current.
bool switchDesktop(int index, const QString& tool = QStringLiteral("wmctrl"));

// Processes events until `condition` holds or the time is up; the result is
// the condition's last value. Waiting, not timing: the limit only ends a
// test that would otherwise hang.
bool waitFor(const std::function<bool()>& condition, int limitMs = 5000);

// The window and the windows it sits in (the window manager's frame), up
// to but not including the root.
QList<qulonglong> windowAndFrames(WId window);
// The top-level window (or frame) that the pointer is in, as the X server
// finds it; input shapes count.
qulonglong windowUnderPointer();

// Whether the window manager manages the window (it is in the client list).
bool isManaged(WId window);

QString hex(WId window);

} // namespace X11TestSupport

// Skips unless a desktop session is there; returns to desktop 1 first.
class X11DesktopTest : public ::testing::Test
{
protected:
    void SetUp() override;
};
