#pragma once

#include "Platform/DesktopWindowing.h"

#include <QAbstractNativeEventFilter>
#include <QHash>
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
// Some desktops draw a desktop window of their own (a file manager's icons
// over the wallpaper: xfdesktop, pcmanfm-qt --desktop, plasmashell). Ours
// cover it, so its icons cannot be seen; letting clicks through would make
// every one of them an invisible click target. While such a window exists
// ours take the clicks instead, and they are kept above it: a desktop that
// raises its window (on a click, or when it starts after us) would
// otherwise hide ours for good.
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
    void clearInputShape(unsigned long window);
    void clearBoundingShape(unsigned long window);
    // Empty while no other program's desktop window lies beneath, the
    // whole window otherwise; on the window and its frames.
    void applyInputShape(unsigned long window);
    // Whether a compositing manager runs on the default screen.
    bool hasCompositor() const;
    bool canShowOverlays() const override { return hasCompositor(); }
    QList<unsigned long> framesAround(unsigned long window) const;
    // Looks for other programs' desktop windows in the window manager's
    // stacking list, switches the input shapes and raises ours over them.
    void reviewForeignDesktops();
    bool isDesktopType(unsigned long window);

    X11Connection& m_connection;
    QMetaObject::Connection m_rootWatch;
    // The native windows made desktop-level, to recognise their reparenting.
    QSet<unsigned long> m_windows;
    // Whether another program's desktop window is there (ours take clicks).
    bool m_takeClicks = false;
    // Window types of the managed windows seen so far: a window's type is
    // read once, not at every change of the stacking.
    QHash<unsigned long, bool> m_desktopTypes;
};
