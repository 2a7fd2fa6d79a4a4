#pragma once

#include "Platform/WindowActivation.h"

typedef struct _XDisplay Display;
class X11Connection;

// Activation by EWMH: the window is put on the current desktop
// (_NET_WM_DESKTOP) and activated with _NET_ACTIVE_WINDOW carrying a fresh
// server timestamp, also written as the window's _NET_WM_USER_TIME. Qt's
// own request carries the time of the last X event the program saw, which
// is long past when the request comes from a second launch or a socket, so
// window managers that prevent focus stealing would only mark the window as
// wanting attention.
class X11WindowActivation : public WindowActivation
{
public:
    explicit X11WindowActivation(X11Connection& x11);
    ~X11WindowActivation() override;

    void bringForward(QWidget* window) override;

    // The X server's current time, from a property change on a window of a
    // private connection (a round trip).
    unsigned long serverTime();

private:
    void activate(QWidget* window);

    X11Connection& m_x11;
    Display* m_timeDisplay = nullptr;
    unsigned long m_timeWindow = 0;
};
