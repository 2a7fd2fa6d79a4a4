#include "Platform/DesktopWindowing.h"
#include "support/FakeDesktopWindowing.h"

#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

// The portable half of a desktop-level window: what every platform gets
// before its native part runs.
TEST(DesktopWindowing, WidgetGetsFlagsGeometryAndANativeWindowBeforeTheNativePart)
{
    struct Case {
        const char* name;
        bool shownBefore;
        quint32 desktop;
    };
    const Case cases[] = {
        {"fresh widget, every desktop", false, DesktopWindowing::AllDesktops},
        {"fresh widget, desktop 2", false, 1},
        // Window managers read the type only at map time: a visible widget
        // must be hidden while the native part runs and shown again after.
        {"widget already shown", true, DesktopWindowing::AllDesktops},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDesktopWindowing windowing;
        QWidget widget;
        if (c.shownBefore)
            widget.show();
        const QRect geometry(1920, 0, 1280, 800);

        windowing.makeDesktopWindow(&widget, geometry, c.desktop);

        ASSERT_EQ(windowing.made.size(), 1);
        const FakeDesktopWindowing::Made& made = windowing.made.first();
        EXPECT_EQ(made.window, widget.windowHandle());
        EXPECT_TRUE(made.hadNativeWindow);
        EXPECT_FALSE(made.wasVisible);
        EXPECT_EQ(made.desktop, c.desktop);
        EXPECT_EQ(made.geometry, geometry);
        EXPECT_EQ(widget.isVisible(), c.shownBefore);
        EXPECT_EQ(widget.geometry(), geometry);

        const Qt::WindowFlags flags = widget.windowFlags();
        for (Qt::WindowType flag : {Qt::FramelessWindowHint, Qt::WindowDoesNotAcceptFocus,
                 Qt::WindowTransparentForInput, Qt::WindowStaysOnBottomHint})
            EXPECT_TRUE(flags.testFlag(flag)) << flag;
        EXPECT_TRUE(widget.testAttribute(Qt::WA_TranslucentBackground));
        EXPECT_TRUE(widget.testAttribute(Qt::WA_ShowWithoutActivating));
        EXPECT_FALSE(widget.testAttribute(Qt::WA_DeleteOnClose));
    }
}

TEST(DesktopWindowing, BareWindowIsCreatedBeforeTheNativePart)
{
    FakeDesktopWindowing windowing;
    QWindow window;
    window.show();
    windowing.makeDesktopWindow(&window, QRect(0, 0, 640, 480), 2);

    ASSERT_EQ(windowing.made.size(), 1);
    EXPECT_TRUE(windowing.made.first().hadNativeWindow);
    EXPECT_FALSE(windowing.made.first().wasVisible);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.flags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_EQ(window.geometry(), QRect(0, 0, 640, 480));
}

TEST(DesktopWindowing, NullArgumentsAreIgnored)
{
    FakeDesktopWindowing windowing;
    windowing.makeDesktopWindow(static_cast<QWidget*>(nullptr), QRect(0, 0, 10, 10));
    windowing.makeDesktopWindow(static_cast<QWindow*>(nullptr), QRect(0, 0, 10, 10));
    EXPECT_TRUE(windowing.made.isEmpty());
}

TEST(DesktopWindowing, SystemInstanceOffscreenIsTheFallback)
{
    // The tests run offscreen: no desktop level, yet a usable object.
    DesktopWindowing& windowing = DesktopWindowing::system();
    EXPECT_FALSE(windowing.isAvailable());
    QWidget widget;
    windowing.makeDesktopWindow(&widget, QRect(0, 0, 320, 200));
    windowing.setDesktop(widget.windowHandle(), 1);
    EXPECT_EQ(widget.geometry(), QRect(0, 0, 320, 200));
}
