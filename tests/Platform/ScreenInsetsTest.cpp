#include "Platform/ScreenInsets.h"

#include <gtest/gtest.h>

namespace {

// The layout the tests mostly use: a 1920x1080 screen at the origin and a
// 1280x800 one to its right, top-aligned, on a 3200x1080 root.
const QRect Left(0, 0, 1920, 1080);
const QRect Right(1920, 0, 1280, 800);
const QSize Root(3200, 1080);

PanelStrut bottomStrut(int thickness, int startX, int endX)
{
    PanelStrut strut;
    strut.bottom = thickness;
    strut.bottomStartX = startX;
    strut.bottomEndX = endX;
    return strut;
}

PanelStrut topStrut(int thickness, int startX, int endX)
{
    PanelStrut strut;
    strut.top = thickness;
    strut.topStartX = startX;
    strut.topEndX = endX;
    return strut;
}

PanelStrut leftStrut(int thickness, int startY, int endY)
{
    PanelStrut strut;
    strut.left = thickness;
    strut.leftStartY = startY;
    strut.leftEndY = endY;
    return strut;
}

PanelStrut rightStrut(int thickness, int startY, int endY)
{
    PanelStrut strut;
    strut.right = thickness;
    strut.rightStartY = startY;
    strut.rightEndY = endY;
    return strut;
}

} // namespace

TEST(ScreenInsets, FromWorkArea)
{
    struct Case {
        const char* name;
        QRect screen;
        QRect workArea;
        QMargins expected; // left, top, right, bottom
    };
    const Case cases[] = {
        {"bottom panel", QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1010), QMargins(0, 0, 0, 70)},
        {"left panel", QRect(0, 0, 1920, 1080), QRect(70, 0, 1850, 1080), QMargins(70, 0, 0, 0)},
        {"top bar and right dock", QRect(0, 0, 1920, 1080), QRect(0, 24, 1850, 1056), QMargins(0, 24, 70, 0)},
        {"no panels", QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1080), QMargins()},
        {"work area wider than the screen", Right, QRect(0, 0, 3200, 1048), QMargins()},
        {"screen off the origin", QRect(1920, 0, 1280, 800), QRect(1920, 30, 1280, 770), QMargins(0, 30, 0, 0)},
        {"work area misses the screen", Right, QRect(0, 0, 1920, 1080), QMargins()},
        {"empty work area", Left, QRect(), QMargins()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScreenInsets::fromWorkArea(c.screen, c.workArea), c.expected) << c.name;
}

TEST(ScreenInsets, FromStruts)
{
    struct Case {
        const char* name;
        QRect screen;
        QList<PanelStrut> struts;
        QMargins expected;
    };
    const Case cases[] = {
        {"bottom panel on the left screen", Left, {bottomStrut(32, 0, 1919)}, QMargins(0, 0, 0, 32)},
        {"that panel leaves the right screen alone", Right, {bottomStrut(32, 0, 1919)}, QMargins()},
        // The shorter screen's bottom lies 280 above the root's, so its panel
        // reserves 280 + 32 from the root's edge.
        {"bottom panel on the shorter screen", Right, {bottomStrut(312, 1920, 3199)}, QMargins(0, 0, 0, 32)},
        {"and not on the taller one", Left, {bottomStrut(312, 1920, 3199)}, QMargins()},
        {"top bar across both, left", Left, {topStrut(24, 0, 3199)}, QMargins(0, 24, 0, 0)},
        {"top bar across both, right", Right, {topStrut(24, 0, 3199)}, QMargins(0, 24, 0, 0)},
        {"left dock", Left, {leftStrut(70, 0, 1079)}, QMargins(70, 0, 0, 0)},
        {"left dock reaches no further right", Right, {leftStrut(70, 0, 1079)}, QMargins()},
        {"right dock on the right screen", Right, {rightStrut(48, 0, 799)}, QMargins(0, 0, 48, 0)},
        {"right dock below the right screen", Right, {rightStrut(48, 900, 1079)}, QMargins()},
        // Inclusive ends: a strut ending at x 1919 does not touch a screen at 1920.
        {"strut ending one pixel short", Right, {topStrut(24, 0, 1919)}, QMargins()},
        {"strut starting on the last column", Left, {topStrut(24, 1919, 3199)}, QMargins(0, 24, 0, 0)},
        {"deepest strut on an edge wins", Left, {bottomStrut(32, 0, 1919), bottomStrut(48, 0, 1919)},
            QMargins(0, 0, 0, 48)},
        {"struts on every edge", Left,
            {topStrut(24, 0, 3199), bottomStrut(32, 0, 1919), leftStrut(70, 0, 1079), rightStrut(10, 0, 1079)},
            QMargins(70, 24, 0, 32)},
        {"strut deeper than the screen is clamped", Left, {bottomStrut(5000, 0, 1919)}, QMargins(0, 0, 0, 1080)},
        {"zero-thickness strut", Left, {bottomStrut(0, 0, 1919)}, QMargins()},
        {"reversed range", Left, {bottomStrut(32, 1919, 0)}, QMargins()},
        {"no struts", Left, {}, QMargins()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScreenInsets::fromStruts(c.screen, Root, c.struts), c.expected) << c.name;
}

TEST(ScreenInsets, CombineTrustsTheWorkAreaOnlyForALoneScreen)
{
    const QSize soloRoot(1920, 1080);
    struct Case {
        const char* name;
        QRect screen;
        int screenCount;
        QSize root;
        std::optional<QRect> workArea;
        QList<PanelStrut> struts;
        QMargins expected;
    };
    const Case cases[] = {
        {"lone screen, work area only", Left, 1, soloRoot, QRect(0, 24, 1920, 986), {}, QMargins(0, 24, 0, 70)},
        // The window manager's own margin shows only in the work area.
        {"lone screen, work area beyond the strut", Left, 1, soloRoot, QRect(0, 0, 1920, 1040),
            {bottomStrut(32, 0, 1919)}, QMargins(0, 0, 0, 40)},
        {"lone screen, struts only", Left, 1, soloRoot, std::nullopt, {bottomStrut(32, 0, 1919)},
            QMargins(0, 0, 0, 32)},
        // One rectangle for both screens: the bottom 32 of the left screen's
        // panel says nothing about the right screen.
        {"two screens, struts decide (left)", Left, 2, Root, QRect(0, 0, 3200, 1048), {bottomStrut(32, 0, 1919)},
            QMargins(0, 0, 0, 32)},
        {"two screens, struts decide (right)", Right, 2, Root, QRect(0, 0, 3200, 1048), {bottomStrut(32, 0, 1919)},
            QMargins()},
        {"two screens, no struts: work area", Left, 2, Root, QRect(0, 30, 3200, 1050), {}, QMargins(0, 30, 0, 0)},
        {"nothing known", Left, 2, Root, std::nullopt, {}, QMargins()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScreenInsets::combine(c.screen, c.screenCount, c.workArea, c.root, c.struts), c.expected) << c.name;
}

TEST(ScreenInsets, StrutValues)
{
    const auto partial = PanelStrut::fromPartial({0, 0, 0, 32, 0, 0, 0, 0, 0, 0, 0, 1919});
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->bottom, 32);
    EXPECT_EQ(partial->bottomEndX, 1919);
    EXPECT_EQ(ScreenInsets::fromStruts(Left, Root, {*partial}), QMargins(0, 0, 0, 32));

    // The old four-value form spans the whole root edge.
    const auto full = PanelStrut::fromFull({0, 0, 24, 0}, Root);
    ASSERT_TRUE(full);
    EXPECT_EQ(ScreenInsets::fromStruts(Right, Root, {*full}), QMargins(0, 24, 0, 0));

    EXPECT_FALSE(PanelStrut::fromPartial({0, 0, 0, 32}));
    EXPECT_FALSE(PanelStrut::fromPartial({}));
    EXPECT_FALSE(PanelStrut::fromFull({0, 0, 0, 32, 0, 0, 0, 0, 0, 0, 0, 1919}, Root));

    // A value past INT_MAX must not wrap into a negative thickness.
    const auto huge = PanelStrut::fromPartial({0, 0, 0, 0xFFFFFFF0u, 0, 0, 0, 0, 0, 0, 0, 1919});
    ASSERT_TRUE(huge);
    EXPECT_GT(huge->bottom, 0);
    EXPECT_EQ(ScreenInsets::fromStruts(Left, Root, {*huge}), QMargins(0, 0, 0, 1080));
}

TEST(ScreenInsets, ToLogicalAndShrink)
{
    EXPECT_EQ(ScreenInsets::toLogical(QMargins(0, 48, 0, 64), 2.0), QMargins(0, 24, 0, 32));
    // Rounded up, so a panel is never partly covered.
    EXPECT_EQ(ScreenInsets::toLogical(QMargins(0, 0, 0, 45), 1.5), QMargins(0, 0, 0, 30));
    EXPECT_EQ(ScreenInsets::toLogical(QMargins(0, 0, 0, 46), 1.5), QMargins(0, 0, 0, 31));
    EXPECT_EQ(ScreenInsets::toLogical(QMargins(1, 2, 3, 4), 1.0), QMargins(1, 2, 3, 4));
    EXPECT_EQ(ScreenInsets::toLogical(QMargins(1, 2, 3, 4), 0.0), QMargins(1, 2, 3, 4));

    EXPECT_EQ(ScreenInsets::shrink(Right, QMargins(0, 24, 48, 32)), QRect(1920, 24, 1232, 744));
    EXPECT_EQ(ScreenInsets::shrink(Left, QMargins(1000, 0, 1000, 0)).width(), 0);
}
