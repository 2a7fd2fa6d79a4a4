/*
 * Checks the geometry of four layouts with hand-computed rectangles. Most tests call the static
 * arrange functions, which turn sizes and options into frames and a total size without any widget.
 * Two tests then build real layouts on a host widget to show that size hints and geometries follow
 * the same arithmetic. The wallpaper stack treats its last child as an anchor when the option is
 * on, so the order of the children matters there.
 */
#include "Ui/Layouts/FixedColumnFlow.h"
#include "Ui/Layouts/PanelFlowLayout.h"
#include "Ui/Layouts/WallpaperStackLayout.h"
#include "Ui/Layouts/WidgetScaleLayout.h"
#include "support/ViewsTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Options = WallpaperStackLayout::Options;

TEST(WallpaperStackLayout, NoChildrenMeasureZero)
{
    // The options are the available height, the gap between children, the gap between columns and
    // whether the last child is an anchor.
    const auto result = WallpaperStackLayout::arrange({}, Options {800, 24, 56, true});
    EXPECT_TRUE(result.frames.isEmpty());
    EXPECT_EQ(result.size, QSize(0, 0));
}

// The anchor's top is 800 - 120 = 680. With an anchor the total height is the full 800, not the
// child's own.
TEST(WallpaperStackLayout, LoneAnchorSitsAtTheBottomLeft)
{
    const auto result = WallpaperStackLayout::arrange({QSize(300, 120)}, Options {800, 24, 56, true});
    EXPECT_EQ(result.frames[0], QRect(0, 680, 300, 120));
    EXPECT_EQ(result.size, QSize(300, 800));
}

TEST(WallpaperStackLayout, FirstColumnLeavesRoomForTheClock)
{
    // 800 - 120 - 24 = 656 for the first column: 300 + 24 + 300 fits, a third does not.
    const QList<QSize> sizes = {QSize(200, 300), QSize(250, 300), QSize(100, 300), QSize(150, 400), QSize(280, 120)};
    const auto result = WallpaperStackLayout::arrange(sizes, Options {800, 24, 56, true});
    EXPECT_EQ(result.frames[0], QRect(0, 0, 200, 300));
    EXPECT_EQ(result.frames[1], QRect(0, 324, 250, 300));
    // The first column is as wide as the clock (280), so the second starts at 336.
    EXPECT_EQ(result.frames[2], QRect(336, 0, 100, 300));
    // The clock limits just the first column: here 300 + 24 + 400 = 724 fits into the full 800.
    EXPECT_EQ(result.frames[3], QRect(336, 324, 150, 400));
    EXPECT_EQ(result.frames[4], QRect(0, 680, 280, 120));
    // The width ends at the widest child of the last column, 336 + 150 = 486.
    EXPECT_EQ(result.size, QSize(486, 800));
}

// A zero height is raised to 1, so the next child starts at 1 + 24 = 25.
TEST(WallpaperStackLayout, EmptyChildCountsAsOnePoint)
{
    const auto result = WallpaperStackLayout::arrange({QSize(10, 0), QSize(10, 10)}, Options {100, 24, 56, false});
    EXPECT_EQ(result.frames[0], QRect(0, 0, 10, 1));
    EXPECT_EQ(result.frames[1], QRect(0, 25, 10, 10));
    EXPECT_EQ(result.size, QSize(10, 35));
}

TEST(WallpaperStackLayout, ClockTallerThanTheAreaLeavesOneChildPerColumnAtFirst)
{
    const auto result = WallpaperStackLayout::arrange(
        {QSize(50, 40), QSize(60, 40), QSize(70, 40), QSize(100, 900)}, Options {800, 24, 56, true});
    // 800 - 900 would put the clock above the area; its top is held at 0 instead.
    EXPECT_EQ(result.frames[3], QRect(0, 0, 100, 900));
    EXPECT_EQ(result.frames[0], QRect(0, 0, 50, 40));
    // The first column's limit is 1, so the second child opens a new column.
    EXPECT_EQ(result.frames[1], QRect(156, 0, 60, 40));
    // The second column has the full 800 again, so this child goes below its neighbour at 40 + 24
    // = 64.
    EXPECT_EQ(result.frames[2], QRect(156, 64, 70, 40));
}

// Both children share a column: 30 + 24 + 50 = 104, well below the 800 available.
TEST(WallpaperStackLayout, WithoutAnchorHeightIsTheLowestBottom)
{
    const auto result = WallpaperStackLayout::arrange({QSize(10, 30), QSize(10, 50)}, Options {800, 24, 56, false});
    EXPECT_EQ(result.size, QSize(10, 104));
}

// A child too tall for the area stays at the top of its column, since wrapping would only leave an
// empty column behind. The second starts at 10 + 56 = 66.
TEST(WallpaperStackLayout, AFirstChildNeverWrapsHoweverTall)
{
    const auto result = WallpaperStackLayout::arrange({QSize(10, 900), QSize(20, 900)}, Options {100, 24, 56, false});
    EXPECT_EQ(result.frames[0], QRect(0, 0, 10, 900));
    EXPECT_EQ(result.frames[1], QRect(66, 0, 20, 900));
}

// 301 * 0.85 is 255.85 and becomes 256, so no part of the scaled view is cut off. Whole products
// such as 440 * 0.85 = 374 must not gain a pixel.
TEST(WidgetScaleLayout, ReportsTheScaledRoomRoundedUp)
{
    EXPECT_EQ(WidgetScaleLayout::scaledSize(QSize(440, 301), 0.85), QSize(374, 256));
    EXPECT_EQ(WidgetScaleLayout::scaledSize(QSize(440, 301), 1.3), QSize(572, 392));
    EXPECT_EQ(WidgetScaleLayout::scaledSize(QSize(100, 100), 1.0), QSize(100, 100));
}

// Qt's ordinary layout items report no size for a hidden widget, but this layout has to measure
// and place it all the same.
TEST(WidgetScaleLayout, LaysAHiddenViewOutAtTheBaseWidth)
{
    QWidget host;
    auto* layout = new WidgetScaleLayout(0.85, 440, &host);
    auto* view = new SolidTestView(QSize(600, 301), Qt::red);
    view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(view);
    view->hide();
    // An expanding view takes the base width of 440 in place of its own 600.
    EXPECT_EQ(layout->childSize(), QSize(440, 301));
    EXPECT_EQ(layout->sizeHint(), QSize(374, 256));
    layout->setGeometry(QRect(0, 0, 374, 256));
    // The view gets its unscaled size although the layout was given only the scaled 374 by 256.
    EXPECT_EQ(view->geometry(), QRect(0, 0, 440, 301));

    // A view that does not grow keeps its own narrower width.
    view->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    view->setSize(QSize(200, 100));
    EXPECT_EQ(layout->childSize(), QSize(200, 100));
    // 200 * 0.85 = 170 and 100 * 0.85 = 85.
    EXPECT_EQ(layout->sizeHint(), QSize(170, 85));
}

// With a fixed width of 240 the natural widths 300, 200 and 250 have no influence.
TEST(FixedColumnFlow, ThreeCardsInTwoFixedColumns)
{
    const FixedColumnFlow::Options options {2, 12, 240, 260};
    const QList<int> heights = {80, 100, 60};
    const auto result = FixedColumnFlow::arrange(
        {300, 200, 250}, [&](qsizetype i, int) { return heights[i]; }, options);
    EXPECT_EQ(result.size, QSize(492, 100 + 12 + 60));
    // The first card is stretched from 80 to 100, the height of the tallest card in its row.
    EXPECT_EQ(result.frames[0], QRect(0, 0, 240, 100));
    EXPECT_EQ(result.frames[1], QRect(252, 0, 240, 100));
    EXPECT_EQ(result.frames[2], QRect(0, 112, 240, 60));
}

TEST(FixedColumnFlow, OneCardHasNoSpacing)
{
    const auto result = FixedColumnFlow::arrange(
        {300}, [](qsizetype, int) { return 50; }, FixedColumnFlow::Options {2, 12, 240, 260});
    // Only columns in use count, so the width is 240 and not the 492 of two columns.
    EXPECT_EQ(result.size, QSize(240, 50));
}

// The widest child sets the width up to the cap of 260; no children give 0.
TEST(FixedColumnFlow, WithoutFixedWidthTheWidestChildIsCapped)
{
    FixedColumnFlow::Options options {0, 10, std::nullopt, 260};
    EXPECT_EQ(FixedColumnFlow::columnWidth({100, 300}, options), 260);
    EXPECT_EQ(FixedColumnFlow::columnWidth({100, 200}, options), 200);
    EXPECT_EQ(FixedColumnFlow::columnWidth({}, options), 0);
    // Columns below 1 count as 1: children stack.
    const auto result = FixedColumnFlow::arrange(
        {100, 200}, [](qsizetype, int) { return 20; }, options);
    // Two stacked children of 20 with a gap of 10 make 50.
    EXPECT_EQ(result.size, QSize(200, 50));
}

// Heights can depend on width, so the callback must receive the final 240 and not the natural 50
// and 60. The list also shows that it runs once per child.
TEST(FixedColumnFlow, RowHeightsAreMeasuredAtTheColumnWidth)
{
    QList<int> widthsAsked;
    FixedColumnFlow::arrange(
        {50, 60},
        [&](qsizetype, int width) {
            widthsAsked.append(width);
            return 10;
        },
        FixedColumnFlow::Options {2, 12, 240, 260});
    EXPECT_EQ(widthsAsked, (QList<int> {240, 240}));
}

// The third child would need 412 + 12 + 151 = 575, more than 500, and wraps. Its top is 60 + 12 =
// 72, and children take the height of their row.
TEST(PanelFlowLayout, RowsAreCentredOnTheWidestRow)
{
    const PanelFlowLayout::Options options {500, 12, 12};
    const auto result = PanelFlowLayout::arrange({QSize(200, 50), QSize(200, 60), QSize(151, 40)}, options);
    // Row 1: 200 + 12 + 200 = 412; row 2: 151, centred at (412 - 151) / 2 = 130.5 -> 131.
    EXPECT_EQ(result.frames[0], QRect(0, 0, 200, 60));
    EXPECT_EQ(result.frames[1], QRect(212, 0, 200, 60));
    EXPECT_EQ(result.frames[2], QRect(131, 72, 151, 40));
    EXPECT_EQ(result.size, QSize(412, 112));
}

// The width is limited to 500 while the height of 30 is kept.
TEST(PanelFlowLayout, ChildWiderThanMaxWidthIsOfferedMaxWidth)
{
    const auto result = PanelFlowLayout::arrange({QSize(900, 30)}, PanelFlowLayout::Options {500, 12, 12});
    EXPECT_EQ(result.frames[0], QRect(0, 0, 500, 30));
    EXPECT_EQ(result.size, QSize(500, 30));
}

TEST(PanelFlowLayout, NoItemsMeasureZero)
{
    EXPECT_EQ(PanelFlowLayout::arrange({}, PanelFlowLayout::Options {500, 12, 12}).size, QSize(0, 0));
}

TEST(WallpaperStackLayout, AsALayoutPlacesWidgetsAtTheirFrames)
{
    QWidget host;
    auto* layout = new WallpaperStackLayout(Options {800, 24, 56, true}, &host);
    auto* first = new SolidTestView(QSize(200, 300), Qt::red);
    auto* clock = new SolidTestView(QSize(280, 120), Qt::blue);
    layout->addWidget(first);
    layout->addWidget(clock);
    // The clock is the wider child and the anchor fills the height, hence 280 by 800.
    EXPECT_EQ(layout->sizeHint(), QSize(280, 800));
    // The offset of the rectangle is added to every frame; its surplus width is left unused.
    layout->setGeometry(QRect(48, 28, 1000, 800));
    EXPECT_EQ(first->geometry(), QRect(48, 28, 200, 300));
    EXPECT_EQ(clock->geometry(), QRect(48, 28 + 680, 280, 120));
}

} // namespace
