/*
 * Checks DesktopHostPolicy::choose() as a table: facts about the session, whether the icons are
 * hidden and whether a wait is already over go in; a way, a level and a reason come out. The rows
 * cover X11 and Wayland sessions, with and without a program that draws icons.
 */
#include "State/DesktopHostPolicy.h"

#include <gtest/gtest.h>

namespace {

// The defaults describe an X11 session whose window manager knows desktop windows and where no
// icon program is expected, so a row names only what departs from that.
DesktopHostFacts facts(
    QString iconProgram, QString setting, bool wayland = false, bool desktopWindows = true, QString expected = {})
{
    DesktopHostFacts f;
    f.iconProgram = std::move(iconProgram);
    f.wallpaperSetting = std::move(setting);
    f.wayland = wayland;
    f.desktopWindows = desktopWindows;
    f.expectedIconProgram = std::move(expected);
    return f;
}

} // namespace

TEST(DesktopHostPolicy, TheWallpaperNeverCoversTheIconsNorTheUsersWork)
{
    using Way = DesktopHostPolicy::Way;
    using Level = DesktopHostPolicy::Level;
    struct Case {
        const char* name;
        DesktopHostFacts facts;
        bool iconsHidden;
        bool waited;
        Way way;
        Level level;
    };
    // Several rows come in pairs that differ in one input. With xfdesktop still expected, the
    // answer is to wait; once waited is true, the same facts give a live wallpaper.
    const Case cases[] = {
        {"a bare window manager", facts({}, {}), false, false, Way::live, Level::desktop},
        {"xfdesktop with its icons", facts("xfdesktop", "xfconf"), false, false, Way::feed, Level::desktop},
        {"xfdesktop with its icons hidden", facts("xfdesktop", "xfconf"), true, false, Way::live,
            Level::aboveDesktopProgram},
        {"pcmanfm-qt", facts("pcmanfm-qt", "pcmanfm-qt"), false, false, Way::feed, Level::desktop},
        // Its wallpaper cannot be set from outside: covering it would hide
        // the icons, so no wallpaper rather than no icons.
        {"an icon program without a setting", facts("pcmanfm", {}), false, false, Way::refuse, Level::desktop},
        {"an icon program without a setting, icons hidden", facts("pcmanfm", {}), true, false, Way::refuse,
            Level::desktop},
        {"an Xfce session before xfdesktop", facts({}, {}, false, true, "xfdesktop"), false, false, Way::wait,
            Level::desktop},
        {"xfdesktop never came", facts({}, {}, false, true, "xfdesktop"), false, true, Way::live, Level::desktop},
        {"sway", facts({}, "sway", true, false), false, false, Way::feed, Level::desktop},
        {"GNOME on Wayland, even where its X11 manager knows desktop windows", facts({}, "gnome", true, true), false,
            false, Way::feed, Level::desktop},
        {"KWin's Wayland session", facts({}, {}, true, true), false, false, Way::live, Level::desktop},
        {"weston", facts({}, {}, true, false), false, false, Way::refuse, Level::desktop},
        {"X11 whose window manager knows no desktop windows", facts({}, {}, false, false), false, false, Way::refuse,
            Level::desktop},
    };
    for (const Case& c : cases) {
        const DesktopHostPolicy::Choice choice = DesktopHostPolicy::choose(c.facts, c.iconsHidden, c.waited);
        // Comparing names instead of enum values makes a failure readable.
        EXPECT_EQ(DesktopHostPolicy::wayName(choice.way), DesktopHostPolicy::wayName(c.way)) << c.name;
        EXPECT_EQ(int(choice.level), int(c.level)) << c.name;
        EXPECT_FALSE(choice.reason.isEmpty()) << c.name;
        // When an icon program is the reason for not going live, the text has to name it: the
        // refused pcmanfm row must mention "pcmanfm". Live rows are exempt, even with a program
        // present.
        if (!c.facts.iconProgram.isEmpty() && choice.way != Way::live) {
            EXPECT_TRUE(choice.reason.contains(c.facts.iconProgram)) << c.name << ": " << qPrintable(choice.reason);
        }
    }
}
