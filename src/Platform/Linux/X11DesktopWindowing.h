#pragma once

#include "Platform/DesktopWindowing.h"

#include <QAbstractNativeEventFilter>
#include <QList>
#include <QObject>
#include <QSet>

class X11Connection;

// Desktop-level windows on an X11 display with an EWMH window manager: the
// desktop window type, skip-taskbar, skip-pager and below states, no input
// focus and an empty input shape so every click reaches what lies beneath.
//
// Window managers that reparent put the window in a frame of their own, and
// not all of them give the frame the window's input shape (openbox does
// not); such a frame would still catch every click. So the frame gets an
// empty input shape too, each time the window is reparented, which is why
// this watches Qt's X events.
//
// A window made above a desktop program's own window (Level::aboveDesktop)
// is an ordinary window in the "below" layer instead: window managers stack
// that layer over desktop windows and under every other window, so it
// stays above the program's window however the program raises it, and the
// program never sees a second desktop window.
class X11DesktopWindowing : public DesktopWindowing, public QAbstractNativeEventFilter
{
public:
    explicit X11DesktopWindowing(X11Connection& connection);
    ~X11DesktopWindowing() override;

    // Whether the window manager knows the desktop type (it lists it among
    // what it supports). The window managers some Wayland compositors run
    // for X11 programs do not, and frame our windows as ordinary ones over
    // the user's work. With no window manager, windows stay where they are
    // put; in a Wayland session one is still to come.
    bool isAvailable() const override;
    void setDesktop(QWindow* window, quint32 desktop) override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

protected:
    void applyNativeProperties(QWindow* window, quint32 desktop) override;

private:
    // The type and states, written while the window is withdrawn.
    void writeTypeAndStates(QWindow* window);
    void clearBoundingShape(unsigned long window);
    // An empty input shape, on the window and its frames.
    void applyInputShape(unsigned long window);
    // Whether a compositing manager runs on the default screen.
    bool hasCompositor() const;
    bool canShowOverlays() const override { return hasCompositor(); }
    QList<unsigned long> framesAround(unsigned long window) const;

    X11Connection& m_connection;
    // The native windows made desktop-level, to recognise their reparenting.
    QSet<unsigned long> m_windows;
};
