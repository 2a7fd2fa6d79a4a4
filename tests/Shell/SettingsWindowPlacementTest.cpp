/*
 * Checks where the settings window is put and how large its content may be. One function places a
 * frame at the right of a work area with a 24-pixel gap, centred vertically; another shrinks the
 * content until the frame around it fits. The size has to be fitted first and the margins added
 * back, because the position is worked out from the outer frame.
 */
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
    // First case: x is 0 + 1920 - 24 - 980 = 916, and y is 25 + (1055 - 680) / 2 = 212.5, expected
    // as 213, so a half pixel rounds down the screen.
    const Case cases[] = {
        {"below a top panel", QRect(0, 25, 1920, 1055), QSize(980, 680), QPoint(916, 213)},
        {"a second screen to the right", QRect(1920, 0, 1280, 1024), QSize(980, 680), QPoint(2196, 172)},
        {"exactly as tall as the work area", QRect(0, 0, 1280, 680), QSize(980, 680), QPoint(276, 0)},
    };
    for (const Case& c : cases) {
        const QPoint topLeft = SettingsWindowPlacement::topLeft(c.workArea, c.window);
        EXPECT_EQ(topLeft, c.topLeft) << c.name;
        // QRect::right() is left + width - 1, so the 1 is added back to get the true edge.
        EXPECT_EQ(topLeft.x() + c.window.width(), c.workArea.right() + 1 - 24) << c.name;
    }
}

TEST(SettingsWindowPlacement, StaysInsideTheWorkAreaOrAtItsTopLeftOnSmallAndScaledScreens)
{
    // A 32-pixel task bar at the bottom, as device pixels; at a scale
    // factor the window sees the work area in device-independent pixels.
    // The frame: the content 980 x 680 with a 4-pixel border and a
    // 24-pixel title bar.
    const QSize frame(980 + 8, 680 + 28);
    struct Case {
        QSize screen;
        int scale;
        bool fits;
    };
    // The frame is 988 x 708. At 1280 x 720 the bar leaves 688 rows, too few; 2732 x 1536 at scale
    // 2 leaves 1366 x 752, enough.
    const Case cases[] = {
        {QSize(1920, 1080), 1, true},
        {QSize(1366, 768), 1, true},
        {QSize(1280, 720), 1, false},
        {QSize(1920, 1080), 2, false},
        {QSize(2732, 1536), 2, true},
        {QSize(1280, 720), 2, false},
    };
    for (const Case& c : cases) {
        const QString name = QStringLiteral("%1x%2 at %3").arg(c.screen.width()).arg(c.screen.height()).arg(c.scale);
        // A second screen to the left, so nothing holds by accident at 0.
        const QRect workArea(1920 / c.scale, 0, c.screen.width() / c.scale, (c.screen.height() - 32) / c.scale);
        const QPoint topLeft = SettingsWindowPlacement::topLeft(workArea, frame);
        const QRect placed(topLeft, frame);
        EXPECT_GE(placed.left(), workArea.left()) << qPrintable(name);
        EXPECT_GE(placed.top(), workArea.top()) << qPrintable(name) << ": the title bar and search field on screen";
        EXPECT_EQ(workArea.contains(placed), c.fits) << qPrintable(name);
        if (c.fits) {
            EXPECT_EQ(placed.right() + 1, workArea.right() + 1 - 24) << qPrintable(name);
            // An odd leftover height cannot be split evenly, so the two gaps may differ by one
            // pixel.
            EXPECT_LE(std::abs((placed.top() - workArea.top()) - (workArea.bottom() - placed.bottom())), 1)
                << qPrintable(name) << ": centred vertically";
        }
        if (frame.height() > workArea.height()) {
            EXPECT_EQ(placed.top(), workArea.top()) << qPrintable(name);
        }
        // Without room for frame and gap, 1012 pixels together, the left edge wins: on a 960-pixel
        // area the gap would put the window 52 pixels outside.
        if (frame.width() + 24 > workArea.width()) {
            EXPECT_EQ(placed.left(), workArea.left()) << qPrintable(name);
        }
    }
}

TEST(SettingsWindowPlacement, ShrinksToTheWorkAreaWithTheFrameAround)
{
    // A 4-pixel border and a 24-pixel title bar.
    const QMargins frame(4, 24, 4, 4);
    struct Case {
        const char* name;
        QRect workArea;
        QSize fitted;
    };
    // The margins add 8 to the width and 28 to the height, so 690 rows leave 662 for content and
    // 900 columns leave 892.
    const Case cases[] = {
        {"1920 x 1080 with a top panel", QRect(0, 25, 1920, 1055), QSize(980, 680)},
        {"1280 x 720 with a 30-pixel panel", QRect(0, 0, 1280, 690), QSize(980, 662)},
        {"a narrow portrait screen", QRect(0, 0, 900, 1600), QSize(892, 680)},
    };
    for (const Case& c : cases) {
        const QSize fitted = SettingsWindowPlacement::fittedContentSize(c.workArea, QSize(980, 680), frame);
        EXPECT_EQ(fitted, c.fitted) << c.name;
        const QSize frameSize = fitted.grownBy(frame);
        EXPECT_TRUE(c.workArea.contains(QRect(SettingsWindowPlacement::topLeft(c.workArea, frameSize), frameSize)))
            << c.name << ": the whole window on the work area";
    }
}
