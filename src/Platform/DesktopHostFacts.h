#pragma once

#include <QString>

// What the session's desktop is made of, as far as the wallpaper is
// concerned: whether a program of the desktop draws file icons over a
// wallpaper of its own (so no window of ours can lie between the two),
// which of the desktop's wallpaper settings can show a picture of ours, and
// whether the window manager keeps desktop-level windows where they belong.
struct DesktopHostFacts {
    // The running program that draws the desktop's icons ("xfdesktop",
    // "pcmanfm-qt", "pcmanfm", "plasmashell", "caja", "nemo-desktop",
    // "desktop-icons" for GNOME's extension); empty when none.
    QString iconProgram;
    // The icon program the session starts but which is not running yet (at
    // login Kivo may start first); empty when none is expected.
    QString expectedIconProgram;
    // The desktop's wallpaper setting that takes a picture file ("xfconf",
    // "pcmanfm-qt", "pcmanfm", "plasma", "gnome", "cinnamon", "mate",
    // "sway"); empty when there is none to feed.
    QString wallpaperSetting;
    // A Wayland session, whatever Kivo runs on (its X server is XWayland).
    bool wayland = false;
    // The Wayland compositor when known ("gnome-shell", "sway", "kwin").
    QString compositor;
    // The window manager keeps windows of the desktop type beneath every
    // other window (it lists the type among what it supports).
    bool desktopWindows = false;
    // How the facts were found, for the log.
    QString evidence;

    bool operator==(const DesktopHostFacts&) const = default;
};
