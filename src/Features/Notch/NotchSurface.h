#pragma once

#include <QRect>

// A window of the notch surfaces as their owners drive it: a floating,
// never-focused window above the normal ones on every desktop that lets the
// pointer through unless told otherwise. The program's is NotchWindow;
// tests use a recording stand-in.
class NotchSurface
{
public:
    virtual ~NotchSurface() = default;

    // Moves and resizes the window (global device-independent pixels).
    virtual void setFrame(const QRect& frame) = 0;
    virtual QRect frame() const = 0;
    // Shows it in front of the normal windows without activating anything.
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
    virtual bool isOnScreen() const = 0;
    // Whether clicks pass through to what lies beneath.
    virtual void setIgnoresMouse(bool ignores) = 0;
    virtual bool ignoresMouse() const = 0;
};
