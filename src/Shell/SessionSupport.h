#pragma once

#include "State/DesktopHostPolicy.h"

#include <QString>
#include <optional>

class DesktopHostProbe;
class DesktopNotifier;

// Whether Kivo can run in this session. Its wallpaper must sit beneath the
// user's windows, or go through the desktop's own wallpaper setting; where
// neither is possible in a Wayland session (the display server would show
// every window of ours as an ordinary window over the user's work), Kivo
// says so and does not start.
//
// Wayland compositors give ordinary programs no desktop level. Through
// XWayland some do (their window manager for X11 programs knows the
// desktop type), so Kivo asks for X11 wherever it is offered.
class SessionSupport
{
public:
    struct Session {
        QString platform; // Qt's platform plugin: "xcb", "wayland", ...
        bool wayland = false; // a Wayland session, whatever Kivo runs on
        // Where the wallpaper would go, and why.
        DesktopHostPolicy::Way way = DesktopHostPolicy::Way::live;
        QString reason;
    };

    // Before the application object exists: X11 (XWayland) rather than
    // native Wayland wherever an X display is offered and nobody chose a
    // platform.
    static void preferX11();

    // What to tell the user when Kivo cannot run; nullopt when it can.
    // Sessions without a screen (the offscreen platform of tests and
    // headless runs) and X11 sessions always can.
    static std::optional<QString> refusal(const Session& session);

    // The session Kivo runs in. In a Wayland session the X11 window manager
    // starts with XWayland, on the first X11 connection; it is waited for
    // a few seconds.
    static Session current(DesktopHostProbe& probe);

    // Checks the session; when Kivo cannot run, says why in the log and as
    // a desktop notice and returns false.
    static bool check(DesktopHostProbe& probe, DesktopNotifier& notifier);
};
