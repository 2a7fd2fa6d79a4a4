#pragma once

#include "Platform/DesktopHostFacts.h"

#include <QString>

// Where the wallpaper goes on this desktop, decided from what the desktop is
// made of and what the user wants of its icons:
//   live  - Kivo's own click-through windows: beneath every window, and
//           either at the desktop level (nothing else draws there) or just
//           above the desktop program's window (its icons are hidden, so
//           nothing of it is covered);
//   feed  - a still picture handed to the desktop's own wallpaper setting,
//           so its icons, their clicks and its menu stay the desktop's;
//   wait  - the session starts a desktop program that is not there yet (at
//           login Kivo may come first): nothing is shown until it comes or
//           the wait is over;
//   refuse - no way shows the wallpaper without covering the user's work or
//           icons: none is shown, and the user is told why.
class DesktopHostPolicy
{
public:
    enum class Way { live, feed, wait, refuse };
    enum class Level { desktop, aboveDesktopProgram };
    struct Choice {
        Way way = Way::live;
        Level level = Level::desktop;
        // Why, in words for the log and for the user.
        QString reason;
        bool operator==(const Choice&) const = default;
    };

    // iconsHidden: the user wants the desktop's icons hidden and the
    // desktop's own setting can hide them. waited: the wait for an expected
    // desktop program is over.
    static Choice choose(const DesktopHostFacts& facts, bool iconsHidden, bool waited);

    static QString wayName(Way way);
};
