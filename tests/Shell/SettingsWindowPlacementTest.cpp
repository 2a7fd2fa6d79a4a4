#include "Shell/SettingsWindowPlacement.h"

#include <gtest/gtest.h>

TEST(SettingsWindowPlacement, RightEdgeAndVerticalCentre)
{
    struct Case {
        const char* name;
        QRect workArea;
        QSize window;
        QPoint topLeft;
    };
    const Case cases[] = {
        {"below a top panel", QRect(0, 25, 1920, 1055), QSize(980, 680), QPoint(916, 213)},
        {"a second screen to the right", QRect(1920, 0, 1280, 1024), QSize(980, 680), QPoint(2196, 172)},
        {"exactly as tall as the work area", QRect(0, 0, 1280, 680), QSize(980, 680), QPoint(276, 0)},
        {"taller than the work area sits on its bottom edge", QRect(0, 25, 1366, 743), QSize(980, 800),
            QPoint(362, -32)},
    };
    for (const Case& c : cases) {
        const QPoint topLeft = SettingsWindowPlacement::topLeft(c.workArea, c.window);
        EXPECT_EQ(topLeft, c.topLeft) << c.name;
        EXPECT_EQ(topLeft.x() + c.window.width(), c.workArea.right() + 1 - 24) << c.name;
    }
}
