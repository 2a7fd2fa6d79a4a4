#include "Shell/SessionSupport.h"

#include <gtest/gtest.h>

TEST(SessionSupport, RunsOnlyWhereTheWallpaperStaysBeneathTheWindows)
{
    struct Case {
        const char* name;
        SessionSupport::Session session;
        bool runs;
    };
    const Case cases[] = {
        {"X11 with a desktop-level window manager", {"xcb", false, true}, true},
        // No window manager, or one without the desktop type: as before.
        {"X11 without the desktop level", {"xcb", false, false}, true},
        {"XWayland whose window manager knows the desktop type", {"xcb", true, true}, true},
        // Weston's and wlroots' window managers for X11 programs.
        {"XWayland framing desktop windows as ordinary ones", {"xcb", true, false}, false},
        {"native Wayland", {"wayland", true, false}, false},
        {"native Wayland, EGL plugin", {"wayland-egl", true, false}, false},
        {"offscreen", {"offscreen", false, false}, true},
        {"offscreen inside a Wayland session", {"offscreen", true, false}, true},
    };
    for (const Case& c : cases) {
        const std::optional<QString> refusal = SessionSupport::refusal(c.session);
        EXPECT_EQ(!refusal.has_value(), c.runs) << c.name;
        if (refusal) {
            EXPECT_TRUE(refusal->contains(QLatin1String("does not run here"))) << c.name;
        }
    }
}
