#pragma once

#include "Platform/DesktopHostFacts.h"

#include <QObject>

// Watches what the desktop is made of (DesktopHostFacts): reads it at start
// and again whenever a desktop program appears or leaves, so the wallpaper
// can move between a window of its own and the desktop's own setting.
class DesktopHostProbe : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual DesktopHostFacts facts() const = 0;

    // The session's probe: the X11 display, the session bus and the
    // processes of this user; a probe of a plain window manager elsewhere.
    static DesktopHostProbe& system();

signals:
    // The facts differ from what they were at the last signal.
    void changed();
};
