/*
 * Feeds made-up observations of a session to DesktopHostRecognition and checks the facts it
 * derives, with no display or bus needed. Small builders give a typical X11 or XWayland session,
 * and a case changes only what sets it apart. A single table then holds the expected icon program,
 * wallpaper setting, awaited icon program and two flags, so a new desktop is covered by adding a
 * row.
 */
#include "Platform/Linux/DesktopHostRecognition.h"

#include <gtest/gtest.h>

namespace {

using Seen = DesktopHostRecognition::Observations;
using Window = DesktopHostRecognition::DesktopWindow;

// An X11 session with an EWMH window manager that knows desktop windows.
Seen x11(QList<Window> desktopWindows = {}, QString currentDesktop = {})
{
    // Fields not set here keep their defaults, so this session has no bus names, processes or sign
    // of Wayland unless a case adds them.
    Seen seen;
    seen.desktopWindows = std::move(desktopWindows);
    seen.currentDesktop = std::move(currentDesktop);
    seen.windowManager = true;
    seen.supportsDesktopType = true;
    return seen;
}

// A Wayland session seen through XWayland.
Seen xwayland(bool supportsDesktopType)
{
    // Leaves waylandEnvironment alone: the XWayland flag by itself must be enough to recognise
    // Wayland. Whether desktop windows are supported differs between compositors, so the caller
    // says.
    Seen seen;
    seen.xwayland = true;
    seen.windowManager = true;
    seen.supportsDesktopType = supportsDesktopType;
    return seen;
}

// Works on its own copy and returns it, which lets a table row describe a changed session in one
// expression.
Seen with(Seen seen, std::function<void(Seen&)> change)
{
    change(seen);
    return seen;
}

} // namespace

TEST(DesktopHostRecognition, TellsWhoDrawsTheIconsAndWhichSettingTakesThePicture)
{
    // Three names that can be empty independently. For pcmanfm the icon program is known but no
    // setting takes the picture; for sway it is the other way round. The expected name is filled
    // when the session should have an icon program that has not been seen yet, as with Xfce before
    // xfdesktop is up.
    struct Case {
        const char* name;
        Seen seen;
        QString iconProgram;
        QString setting;
        QString expected;
        bool wayland;
        bool desktopWindows;
    };
    const Case cases[] = {
        {"openbox alone", x11(), {}, {}, {}, false, true},
        {"xfdesktop by its window class", x11({{"xfdesktop", "Xfdesktop", {}, {}}}), "xfdesktop", "xfconf", {}, false,
            true},
        {"pcmanfm-qt by its process", x11({{{}, {}, "pcmanfm-qt", {"pcmanfm-qt", "--desktop"}}}), "pcmanfm-qt",
            "pcmanfm-qt", {}, false, true},
        {"plasmashell on X11", x11({{"plasmashell", "plasmashell", "plasmashell", {}}}), "plasmashell", "plasma", {},
            false, true},
        {"caja's desktop window", x11({{"desktop_window", "Caja", "caja", {}}}), "caja", "mate", {}, false, true},
        {"nemo-desktop", x11({{"nemo-desktop", "Nemo-desktop", {}, {}}}), "nemo-desktop", "cinnamon", {}, false, true},
        {"GNOME's icons by their window's process",
            x11({{"gjs", "Gjs", "gjs",
                {"gjs", "/usr/share/gnome-shell/extensions/ding@rastersoft.com/ding.js", "-P", "/x"}}}),
            "desktop-icons", "gnome", {}, false, true},
        {"GNOME's icons by their bus name alone",
            with(x11(), [](Seen& s) { s.busNames.insert(QStringLiteral("com.rastersoft.ding")); }), "desktop-icons",
            "gnome", {}, false, true},
        // A desktop-type window of another kind (conky, a video wallpaper)
        // draws no icons: Kivo's own window still serves.
        {"conky's desktop window", x11({{"conky", "Conky", "conky", {}}}), {}, {}, {}, false, true},
        {"pcmanfm (GTK), which takes no picture from outside", x11({{"pcmanfm", "Pcmanfm", "pcmanfm", {}}}), "pcmanfm",
            {}, {}, false, true},
        {"an Xfce session before xfdesktop is up", x11({}, "XFCE"), {}, {}, "xfdesktop", false, true},
        {"Budgie on GNOME's base names no icon program", x11({}, "Budgie:GNOME"), {}, {}, {}, false, true},
        {"a Cinnamon session before nemo-desktop", x11({}, "X-Cinnamon"), {}, {}, "nemo-desktop", false, true},
        {"sway through XWayland, DISPLAY alone",
            with(xwayland(false), [](Seen& s) { s.swaySocket = QStringLiteral("/run/user/1/sway-ipc.1.2.sock"); }), {},
            "sway", {}, true, false},
        {"GNOME on Wayland",
            with(xwayland(true), [](Seen& s) { s.busNames.insert(QStringLiteral("org.gnome.Shell")); }), {}, "gnome",
            {}, true, true},
        {"GNOME on Wayland with its desktop icons",
            with(xwayland(true),
                [](Seen& s) {
                    // The shell's bus name selects the gnome setting. The icon program comes from
                    // the process: gjs is only the interpreter, so the script path among its
                    // arguments has to identify it.
                    s.busNames.insert(QStringLiteral("org.gnome.Shell"));
                    s.processes.append({QStringLiteral("gjs"),
                        {QStringLiteral("gjs"), QStringLiteral("/x/ding@rastersoft.com/app/ding.js")}});
                }),
            "desktop-icons", "gnome", {}, true, true},
        {"KWin's Wayland session without a desktop shell",
            with(xwayland(true), [](Seen& s) { s.busNames.insert(QStringLiteral("org.kde.KWin")); }), {}, {}, {}, true,
            true},
        {"Plasma on Wayland",
            with(xwayland(true),
                [](Seen& s) {
                    // The compositor's name alone yields neither program nor setting, as the row
                    // above shows. It is the plasmashell name that brings both.
                    s.busNames.insert(QStringLiteral("org.kde.KWin"));
                    s.busNames.insert(QStringLiteral("org.kde.plasmashell"));
                }),
            "plasmashell", "plasma", {}, true, true},
        {"weston's XWayland", xwayland(false), {}, {}, {}, true, false},
        {"a Wayland session named only by its variables", with(x11(), [](Seen& s) { s.waylandEnvironment = true; }), {},
            {}, {}, true, true},
    };
    for (const Case& c : cases) {
        const DesktopHostFacts facts = DesktopHostRecognition::recognise(c.seen);
        // The case name is printed on failure, and EXPECT lets the remaining rows run.
        EXPECT_EQ(facts.iconProgram, c.iconProgram) << c.name;
        EXPECT_EQ(facts.wallpaperSetting, c.setting) << c.name;
        EXPECT_EQ(facts.expectedIconProgram, c.expected) << c.name;
        EXPECT_EQ(facts.wayland, c.wayland) << c.name;
        // Follows supportsDesktopType in these rows: weston lacks it and gets false, GNOME on
        // Wayland has it and gets true.
        EXPECT_EQ(facts.desktopWindows, c.desktopWindows) << c.name;
        // Evidence is required only where an icon program was found; the other rows leave it open.
        if (!c.iconProgram.isEmpty()) {
            EXPECT_FALSE(facts.evidence.isEmpty()) << c.name << ": the log says how it was found";
        }
    }
}
