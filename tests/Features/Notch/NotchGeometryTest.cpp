/*
 * Checks the side of the notch panel that is plain calculation: measured sizes, the choice of
 * screen, panel and toast shapes, spring curves and pointer zones. Geometry is measured from plain
 * rectangles, handed to a model or a static function, and the result compared with literal
 * numbers, so no window, clock or pointer is needed. Many table rows sit at the limits of a rule,
 * so a changed constant shows up as a specific failing row.
 */
#include "Features/Notch/NotchGeometry.h"
#include "Features/Notch/NotchMotion.h"
#include "Features/Notch/NotchPanelController.h"
#include "Features/Notch/NotchPanelModel.h"
#include "Features/Notch/NotchScreens.h"
#include "Features/Notch/NotchShape.h"
#include "Features/Notch/NotchToastModel.h"
#include "support/FakeScreens.h"

#include <gtest/gtest.h>

using Phase = NotchPanelModel::Phase;

namespace {

NotchGeometry virtualNotch(double width = 1512, double height = 982)
{
    return NotchGeometry::measure(QRect(0, 0, int(width), int(height)), QRect(0, 0, int(width), int(height)));
}

NotchGeometry withMaxHeight(double maxHeight)
{
    NotchGeometry g = virtualNotch();
    g.maxPanelSize.setHeight(maxHeight);
    return g;
}

} // namespace

TEST(NotchGeometry, MeasuresTheVirtualNotchAndThePanelsRoom)
{
    struct Case {
        QRect frame;
        QRect workArea;
        double centerX;
        double top;
        QSizeF maxPanel;
    };
    // Unclamped limits are 0.66 of the screen's width and 0.72 of its height: 1512 gives 997.92
    // and 982 gives 707.04. The 800 x 300 row hits the lower bounds (528 becomes 560, 216 becomes
    // 260), and 2560 hits the upper width bound, 1180. The row with side panels still yields 844.8
    // = 0.66 * 1280, so the share is taken of the screen, not the work area.
    const Case cases[] = {
        {QRect(0, 0, 1512, 982), QRect(0, 0, 1512, 982), 756, 0, QSizeF(997.92, 707.04)},
        {QRect(0, 0, 800, 300), QRect(0, 0, 800, 300), 400, 0, QSizeF(560, 260)},
        {QRect(0, 0, 2560, 1440), QRect(0, 0, 2560, 1440), 1280, 0, QSizeF(1180, 1036.8)},
        // Below a top panel, beside a left one: hangs from the work area,
        // centred on the screen.
        {QRect(1920, 0, 1280, 800), QRect(1968, 32, 1232, 768), 2560, 32, QSizeF(844.8, 576)},
        // A work area of another screen never moves the notch off this one.
        {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 800), 960, 0, QSizeF(1180, 777.6)},
    };
    for (const Case& c : cases) {
        const NotchGeometry g = NotchGeometry::measure(c.frame, c.workArea);
        EXPECT_FALSE(g.hasNotch);
        EXPECT_EQ(g.notchSize, QSizeF(190, 24));
        EXPECT_DOUBLE_EQ(g.centerX, c.centerX);
        EXPECT_DOUBLE_EQ(g.top, c.top);
        EXPECT_NEAR(g.maxPanelSize.width(), c.maxPanel.width(), 1e-9);
        EXPECT_NEAR(g.maxPanelSize.height(), c.maxPanel.height(), 1e-9);
    }
}

TEST(NotchScreens, TargetsThePrimaryScreenByItsStableIdentifier)
{
    FakeScreens screens;
    EXPECT_FALSE(NotchScreens::target(screens));
    // The primary screen is listed second, so picking the first entry would fail.
    screens.setScreens({FakeScreens::make(QStringLiteral("DEL-1"), QRect(0, 0, 1920, 1080)),
        FakeScreens::make(QStringLiteral("LG-2"), QRect(1920, 0, 1280, 800), QMargins(), true)});
    ASSERT_TRUE(NotchScreens::target(screens));
    EXPECT_EQ(NotchScreens::id(*NotchScreens::target(screens)), QStringLiteral("LG-2"));
    EXPECT_EQ(NotchScreens::id(ScreenInfo {}), QStringLiteral("main"));
}

TEST(NotchPanelModel, DerivesSizesRadiiAndTheOpenRectangle)
{
    NotchPanelModel model(virtualNotch());
    // Closed without a notch: nothing to draw.
    EXPECT_EQ(model.shapeSize(), QSizeF(133, 0));
    EXPECT_EQ(model.topRadius(), 0);
    EXPECT_EQ(model.bottomRadius(), 0);
    const NotchShape closed {model.topRadius(), model.bottomRadius()};
    EXPECT_TRUE(closed.path(QRectF(QPointF(), model.shapeSize())).isEmpty());
    // Peeking adds 30 to the notch's 190 width and 7 to its 24 height.
    EXPECT_EQ(model.shapeSize(Phase::peek), QSizeF(220, 31));
    EXPECT_EQ(model.topRadius(Phase::peek), 7);
    EXPECT_EQ(model.bottomRadius(Phase::peek), 13);
    // Not measured yet: the smallest open size.
    EXPECT_EQ(model.fitScale(), 1);
    EXPECT_EQ(model.openSize(), QSizeF(310, 88));
    EXPECT_EQ(model.topRadius(Phase::open), 12);
    EXPECT_EQ(model.bottomRadius(Phase::open), 30);

    model.setContentSize(QSizeF(400, 300));
    EXPECT_EQ(model.fitScale(), 1);
    EXPECT_EQ(model.openSize(), QSizeF(400, 300));
    // The on-screen rectangle includes the two top flares: 400 + 2 * 12 = 424, centred on x 756.
    const QRectF open = model.openRectOnScreen();
    EXPECT_EQ(open.width(), 424);
    EXPECT_EQ(open.height(), 300);
    EXPECT_EQ(open.left(), 756 - 212);
    EXPECT_EQ(open.top(), 0);

    // With a real notch the closed shape covers it exactly.
    NotchGeometry real = virtualNotch();
    real.hasNotch = true;
    real.notchSize = QSizeF(200, 32);
    NotchPanelModel housing(real);
    EXPECT_EQ(housing.shapeSize(), QSizeF(200, 32));
    EXPECT_EQ(housing.topRadius(), 4);
    EXPECT_EQ(housing.bottomRadius(), 9);
}

TEST(NotchPanelModel, ScalesTallContentDownButNeverBelowSixTenths)
{
    struct Case {
        double maxHeight;
        QSizeF content;
        double scale;
    };
    // The scale is the height limit over the content height, held between 0.6 and 1: 707.04 / 800
    // is about 0.884, while 707.04 / 1500 is about 0.47 and is raised to 0.6. Zero height must
    // give 1 rather than a division by zero.
    const Case cases[] = {
        {707.04, QSizeF(500, 800), 707.04 / 800},
        {707.04, QSizeF(500, 1500), 0.6},
        {707.04, QSizeF(500, 707.04), 1},
        {707.04, QSizeF(5000, 100), 1}, // width plays no part
        {707.04, QSizeF(0, 0), 1},
    };
    for (const Case& c : cases) {
        NotchPanelModel model(withMaxHeight(c.maxHeight));
        model.setContentSize(c.content);
        EXPECT_NEAR(model.fitScale(), c.scale, 1e-9) << c.content.height();
    }
    NotchPanelModel model(withMaxHeight(707.04));
    model.setContentSize(QSizeF(500, 800));
    EXPECT_NEAR(model.openSize().height(), 707.04, 1e-9);
    // Width shrinks by the same factor, to about 441.9, so the content keeps its proportions.
    EXPECT_NEAR(model.openSize().width(), 500 * 707.04 / 800, 1e-9);
}

TEST(NotchToastModel, GrowsWithItsContentWithinLimits)
{
    NotchToastModel model(virtualNotch());
    EXPECT_EQ(model.shapeSize(false), QSizeF(133, 0));
    EXPECT_EQ(model.topRadius(false), 0);
    // Both content sizes fall outside the limits: this one is raised to the minimum 286 x 64, the
    // next is cut to the maximum 560 x 120.
    model.setContentSize(QSizeF(100, 20));
    EXPECT_EQ(model.shapeSize(true), QSizeF(286, 64));
    model.setContentSize(QSizeF(900, 300));
    EXPECT_EQ(model.shapeSize(true), QSizeF(560, 120));
    EXPECT_EQ(model.topRadius(true), 10);
    EXPECT_EQ(model.bottomRadius(true), 22);
}

TEST(NotchShape, ClampsItsRadiiToTheRectangle)
{
    struct Case {
        QSizeF size;
        NotchShape shape;
        double top;
        double bottom;
    };
    // Radii give way when the shape is too small: 5 is a quarter of the 20 width in the first row
    // and half of the 10 height in the second. Larger shapes keep theirs, and negative radii
    // become 0.
    const Case cases[] = {
        {QSizeF(20, 100), {12, 30}, 5, 5},
        {QSizeF(100, 10), {12, 30}, 5, 5},
        {QSizeF(424, 300), {12, 30}, 12, 30},
        {QSizeF(234, 31), {7, 13}, 7, 13},
        {QSizeF(10, 10), {-3, -3}, 0, 0},
    };
    for (const Case& c : cases) {
        const NotchShape::Radii r = c.shape.effectiveRadii(c.size);
        EXPECT_DOUBLE_EQ(r.top, c.top) << c.size.width() << "x" << c.size.height();
        EXPECT_DOUBLE_EQ(r.bottom, c.bottom) << c.size.width() << "x" << c.size.height();
    }
    const NotchShape open {12, 30};
    EXPECT_TRUE(open.path(QRectF(0, 0, 0, 50)).isEmpty());
    EXPECT_TRUE(open.path(QRectF(0, 0, 50, 0)).isEmpty());
}

TEST(NotchShape, FlaresIntoTheTopEdgeAndRoundsTheBottom)
{
    const QPainterPath path = NotchShape {12, 30}.path(QRectF(0, 0, 424, 300));
    EXPECT_EQ(path.boundingRect(), QRectF(0, 0, 424, 300));
    // The flares: a concave sliver along the top edge, 12 points out.
    EXPECT_TRUE(path.contains(QPointF(6, 0.5)));
    // Halfway along the 12-point flare the sliver is already thinner than 3, and the straight side
    // starts at x 12, so (14, 8) is inside.
    EXPECT_FALSE(path.contains(QPointF(6, 3)));
    EXPECT_FALSE(path.contains(QPointF(3, 8)));
    EXPECT_TRUE(path.contains(QPointF(14, 8)));
    // The rounded bottom corners leave their corner empty.
    EXPECT_FALSE(path.contains(QPointF(13, 299)));
    EXPECT_TRUE(path.contains(QPointF(212, 299)));
}

TEST(NotchMotion, SpringsSettleOnTheirTargetAndOvershootOnlyWhenUnderdamped)
{
    using Kind = NotchMotion::Kind;
    for (const Kind kind : {Kind::peekSpring, Kind::openSpring, Kind::closeSpring, Kind::toastIn, Kind::toastOut}) {
        EXPECT_EQ(NotchMotion::progress(kind, 0), 0);
        EXPECT_EQ(NotchMotion::progress(kind, NotchMotion::duration(kind)), 1);
        EXPECT_LT(NotchMotion::duration(kind), 1.0);
    }
    double peak = 0;
    for (double t = 0; t < 1; t += 0.005)
        peak = std::max(peak, NotchMotion::progress(Kind::peekSpring, t));
    EXPECT_GT(peak, 1.01) << "a 0.66 damping fraction overshoots";
    EXPECT_EQ(NotchMotion::progress(Kind::toastFastOut, 0.14), 1);
    // The fade waits 0.07 and then runs 0.3, so it is still 0 at 0.06 and complete at 0.37.
    EXPECT_EQ(NotchMotion::fadeProgress({0.07, 0.3, true}, 0.06), 0);
    EXPECT_EQ(NotchMotion::fadeProgress({0.07, 0.3, true}, 0.37), 1);
}

TEST(NotchPanelController, ZonesAndWindowFrameFollowTheGeometry)
{
    // An odd width puts the centre at 960.5, so the half pixel shows up in the zones and in the
    // rounding of the window frame.
    const NotchGeometry g = NotchGeometry::measure(QRect(0, 0, 1921, 1080), QRect(0, 30, 1921, 1050));
    // From the screen's own edge, over the top panel, to 2 below the notch.
    EXPECT_EQ(NotchPanelController::hotZone(g), QRectF(855.5, 0, 210, 56));
    // The drop zone reaches 90 beyond the notch on both sides and 70 below it: 865.5 - 90 = 775.5
    // and 24 + 70 = 94. Unlike the hot zone it starts at the work area's top, 30.
    EXPECT_EQ(NotchPanelController::dropZone(g), QRectF(775.5, 30, 370, 94));
    // Width 1180 + 88; x = 960.5 - 634 = 326.5, rounded away from zero.
    EXPECT_EQ(NotchPanelController::windowFrame(g), QRect(327, 30, 1268, 822));
}
