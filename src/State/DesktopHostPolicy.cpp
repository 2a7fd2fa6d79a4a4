/*
 * Picks how the wallpaper is shown by testing the desktop's facts in a fixed order, where the
 * first match returns with its reason. The Wayland branch returns in each of its cases, so the
 * tests after it deal only with other sessions. There a running icon program is looked at first,
 * then one that is still expected, then the window manager. Nothing is stored, so the same
 * arguments give the same choice.
 */
#include "State/DesktopHostPolicy.h"

DesktopHostPolicy::Choice DesktopHostPolicy::choose(const DesktopHostFacts& facts, bool iconsHidden, bool waited)
{
    const QString program = facts.iconProgram;
    if (facts.wayland) {
        // The compositor (or the desktop program) draws the background of a
        // Wayland session; an X11 window would be an ordinary window there,
        // unless the window manager for X11 programs knows desktop windows.
        if (!facts.wallpaperSetting.isEmpty()) {
            return {Way::feed, Level::desktop,
                QStringLiteral("a Wayland session whose wallpaper is the %1 setting: Kivo hands it a still picture")
                    .arg(facts.wallpaperSetting)};
        }
        // An icon program rules out the live window here, whether its icons are hidden or not:
        // iconsHidden is not consulted in a Wayland session.
        if (facts.desktopWindows && program.isEmpty()) {
            return {Way::live, Level::desktop,
                QStringLiteral("a Wayland session whose window manager for X11 programs keeps desktop windows "
                               "beneath the others")};
        }
        return {Way::refuse, Level::desktop,
            QStringLiteral("This Wayland session shows X11 programs only as ordinary windows, and Kivo knows no "
                           "wallpaper setting of it, so its wallpaper would cover your work. Kivo shows no "
                           "wallpaper here.")};
    }
    if (!program.isEmpty()) {
        // Tested before iconsHidden, so a program without a known wallpaper setting leads to a
        // refusal even when its icons are hidden.
        if (facts.wallpaperSetting.isEmpty()) {
            return {Way::refuse, Level::desktop,
                QStringLiteral("%1 draws your desktop's icons over a wallpaper of its own that Kivo cannot set, so "
                               "Kivo shows no wallpaper: your icons stay in sight and in reach.")
                    .arg(program)};
        }
        if (iconsHidden) {
            return {Way::live, Level::aboveDesktopProgram,
                QStringLiteral("%1's icons are hidden, so the live wallpaper lies above its window").arg(program)};
        }
        return {Way::feed, Level::desktop,
            QStringLiteral("%1 draws the desktop's icons, so the wallpaper goes through its %2 setting as a still "
                           "picture")
                .arg(program, facts.wallpaperSetting)};
    }
    // No icon program is running at this point. Once the caller passes waited as true, the same
    // facts fall through to the window manager test instead of waiting again.
    if (!facts.expectedIconProgram.isEmpty() && !waited) {
        return {Way::wait, Level::desktop,
            QStringLiteral("waiting for %1, which this desktop starts for its icons").arg(facts.expectedIconProgram)};
    }
    if (!facts.desktopWindows) {
        return {Way::refuse, Level::desktop,
            QStringLiteral("The window manager does not keep desktop windows beneath the others, so Kivo's "
                           "wallpaper would cover your work. Kivo shows no wallpaper here.")};
    }
    return {Way::live, Level::desktop, QStringLiteral("nothing else draws on the desktop")};
}

QString DesktopHostPolicy::wayName(Way way)
{
    switch (way) {
    case Way::live:
        return QStringLiteral("live");
    case Way::feed:
        return QStringLiteral("feed");
    case Way::wait:
        return QStringLiteral("wait");
    case Way::refuse:
        return QStringLiteral("refuse");
    }
    // Reached only by a value outside the enum; it gives an empty string.
    return {};
}
