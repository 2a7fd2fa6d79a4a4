/*
 * Runs SessionSupport::refusal over a table of sessions and checks which are turned away and how
 * the refusal is worded. An empty result means the program may run; otherwise the text must open
 * with the session's own reason.
 */
#include "Shell/SessionSupport.h"

#include <gtest/gtest.h>

TEST(SessionSupport, RunsOnlyWhereTheWallpaperNeverCoversTheWindows)
{
    using Way = DesktopHostPolicy::Way;
    struct Case {
        const char* name;
        SessionSupport::Session session;
        bool runs;
    };
    // The plugin name alone does not decide for "xcb": with Way::refuse it runs when the second
    // field is false and is refused when it is true. The native Wayland rows are refused even with
    // Way::feed or Way::live, while offscreen runs despite Way::refuse.
    const Case cases[] = {
        {"X11 with a desktop-level window manager", {"xcb", false, Way::live, {}}, true},
        {"X11 whose desktop program draws the icons", {"xcb", false, Way::feed, {}}, true},
        // Tray, notch and reminders still work; the notice says why no wallpaper shows.
        {"X11 with no way for the wallpaper", {"xcb", false, Way::refuse, QStringLiteral("No way.")}, true},
        {"XWayland whose window manager knows the desktop type", {"xcb", true, Way::live, {}}, true},
        {"XWayland under a compositor with a wallpaper setting", {"xcb", true, Way::feed, {}}, true},
        // Weston's window manager for X11 programs, and no setting to feed.
        {"XWayland framing desktop windows as ordinary ones", {"xcb", true, Way::refuse, QStringLiteral("No way.")},
            false},
        {"native Wayland", {"wayland", true, Way::feed, {}}, false},
        {"native Wayland, EGL plugin", {"wayland-egl", true, Way::live, {}}, false},
        {"offscreen", {"offscreen", false, Way::refuse, {}}, true},
        {"offscreen inside a Wayland session", {"offscreen", true, Way::refuse, {}}, true},
    };
    for (const Case& c : cases) {
        const std::optional<QString> refusal = SessionSupport::refusal(c.session);
        EXPECT_EQ(!refusal.has_value(), c.runs) << c.name;
        if (refusal) {
            EXPECT_TRUE(refusal->contains(QLatin1String("does not run here"))) << c.name;
            EXPECT_TRUE(refusal->startsWith(c.session.reason)) << c.name << ": the reason comes first";
        }
    }
}
