#pragma once

#include "Platform/PanelWindowing.h"

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QRegion>

class X11Connection;

// Floating panels on an X11 display with an EWMH window manager: the
// notification window type, above, sticky, skip-taskbar and skip-pager
// states on every desktop, no input focus (the input hint off and no
// WM_TAKE_FOCUS, so neither the map nor a click moves the focus), and input
// and visible regions set with XFixes on the live window.
//
// A window manager that reparents gives its frame its own input region
// (openbox does not copy the window's), so every frame around a panel gets
// the panel's input region too, each time it is set and whenever the window
// is reparented.
//
// The compositing manager's selection is watched, so the visible regions
// follow it the moment it comes or goes.
class X11PanelWindowing : public PanelWindowing, public QAbstractNativeEventFilter
{
public:
    explicit X11PanelWindowing(X11Connection& connection);
    ~X11PanelWindowing() override;

    bool canBlend() const override;
    void setInputRegion(QWidget* widget, const QRegion& region) override;
    void setVisibleRegion(QWidget* widget, const QRegion& outline, const QRegion& blendRoom) override;
    void raise(QWidget* widget) override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

protected:
    void applyNativeProperties(QWindow* window) override;

private:
    void writeTypeAndStates(QWindow* window);
    void askForStatesAndDesktop(unsigned long window);
    void dropTakeFocus(unsigned long window);
    void applyInputRegion(unsigned long window, const QRegion& region);
    void applyVisibleRegion(unsigned long window);

    // What a panel may show, in device pixels.
    struct Visible {
        QRegion outline;
        QRegion blendRoom;
        // Made with an alpha channel (while a compositing manager ran).
        bool seeThrough = false;
        QRegion applied;
        bool hasApplied = false;
    };

    X11Connection& m_connection;
    // Each panel's input region in device pixels, to give its frames again
    // when it is reparented.
    QHash<unsigned long, QRegion> m_inputRegions;
    QHash<unsigned long, Visible> m_visible;
    bool m_compositing = false;
    int m_fixesEventBase = -1;
};
