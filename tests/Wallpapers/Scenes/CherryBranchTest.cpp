#include "SceneTree.h"

#include "Render/ShapeLayer.h"
#include "Wallpapers/Engine/WallpaperCanvas.h"
#include "Wallpapers/Scenes/BloomScene.h"

#include <gtest/gtest.h>

TEST(CherryBranch, CurvePassesThroughItsControlPoints)
{
    EXPECT_TRUE(BloomScene::curve({}).empty());
    EXPECT_EQ(BloomScene::curve({{3, 4}}), (std::vector<QPointF> {{3, 4}}));

    const auto line = BloomScene::curve({{0, 0}, {8, 16}});
    ASSERT_EQ(line.size(), 9u);
    // On the segment, in order (clamped ends slow the spacing at both ends).
    for (size_t i = 0; i < line.size(); ++i) {
        EXPECT_NEAR(line[i].y(), 2 * line[i].x(), 1e-9);
        if (i > 0) {
            EXPECT_GT(line[i].x(), line[i - 1].x());
        }
    }
    EXPECT_EQ(line.back(), QPointF(8, 16));

    const std::vector<QPointF> controls {{0, 0}, {10, 5}, {20, -3}, {30, 8}, {40, 0}};
    const auto smooth = BloomScene::curve(controls);
    ASSERT_EQ(smooth.size(), 33u);
    for (size_t k = 0; k < controls.size(); ++k) {
        EXPECT_NEAR(smooth[8 * k].x(), controls[k].x(), 1e-9) << k;
        EXPECT_NEAR(smooth[8 * k].y(), controls[k].y(), 1e-9) << k;
    }
    EXPECT_EQ(BloomScene::curve({{0, 0}, {1, 1}, {2, 0}}).size(), 17u);
}

TEST(CherryBranch, TaperedRibbonNarrowsAlongThePolyline)
{
    const QPainterPath ribbon = BloomScene::tapered({{0, 0}, {10, 0}, {20, 0}}, 4, 2);
    const auto polygon = ribbon.toSubpathPolygons().front();
    // Three left points, three right points and the close.
    ASSERT_EQ(polygon.size(), 7);
    EXPECT_EQ(polygon[0], QPointF(0, 2));
    EXPECT_EQ(polygon[1], QPointF(10, 1.5));
    EXPECT_EQ(polygon[2], QPointF(20, 1));
    EXPECT_EQ(polygon[3], QPointF(20, -1));
    EXPECT_EQ(polygon[5], QPointF(0, -2));

    // One point: no direction, so both edges sit on the point.
    const QPainterPath dot = BloomScene::tapered({{5, 5}}, 4, 2);
    ASSERT_GE(dot.elementCount(), 1);
    EXPECT_EQ(QPointF(dot.elementAt(0)), QPointF(5, 5));
    EXPECT_EQ(dot.boundingRect().size(), QSizeF(0, 0));
    EXPECT_TRUE(BloomScene::tapered({}, 4, 2).isEmpty());
}

TEST(CherryBranch, SwaysAboutTheTopRightCorner)
{
    WallpaperCanvas canvas(QSizeF(1440, 900), 1, 3);
    BloomScene::branch(canvas);
    const Layer& branch = *canvas.root()->sublayers()[0];
    EXPECT_EQ(branch.anchorPoint(), QPointF(1, 0));
    EXPECT_EQ(branch.position(), QPointF(1440, 0));
    EXPECT_EQ(branch.frame(), QRectF(0, 0, 1440, 900));
    const auto sway = branch.animation("wp.transform.rotation.z");
    ASSERT_TRUE(sway);
    EXPECT_DOUBLE_EQ(sway->duration(), 9.5);
    EXPECT_DOUBLE_EQ(sway->beginTime(), -1);
    // Limb, four twigs, buds, four petal colours, centres, stamens.
    ASSERT_EQ(branch.sublayers().size(), 12u);
    // Every flower has one centre, one stamen and five petals; a quarter
    // or so of the blossoms are buds.
    const auto count
        = [&](size_t i) { return SceneTree::subpaths(dynamic_cast<const ShapeLayer&>(*branch.sublayers()[i]).path()); };
    const int flowers = count(10);
    EXPECT_EQ(count(11), flowers);
    EXPECT_EQ(count(6) + count(7) + count(8) + count(9), 5 * flowers);
    const int buds = count(5);
    EXPECT_GT(buds, 0);
    EXPECT_LT(buds, flowers);
}

TEST(CherryBranch, TinyCanvasKeepsTheMinimumSizes)
{
    WallpaperCanvas canvas(QSizeF(40, 30), 1, 3);
    BloomScene::branch(canvas);
    const Layer& branch = *canvas.root()->sublayers()[0];
    const auto shape
        = [&](size_t i) -> const ShapeLayer& { return dynamic_cast<const ShapeLayer&>(*branch.sublayers()[i]); };
    for (size_t i = 6; i <= 9; ++i)
        EXPECT_DOUBLE_EQ(shape(i).lineWidth(), 0.3);
    // Limb from 2 to 0.6 points wide: its outline starts 1 point either
    // side of the first point.
    const auto limb = shape(0).path().toSubpathPolygons().front();
    const QPointF start = limb.front();
    const QPointF end = limb[limb.size() - 2];
    EXPECT_NEAR(QLineF(start, end).length(), 2, 1e-9);
    for (const auto& bud : shape(5).path().toSubpathPolygons())
        EXPECT_NEAR(bud.boundingRect().width(), 1.6, 1e-6);
    for (const auto& centre : shape(10).path().toSubpathPolygons())
        EXPECT_NEAR(centre.boundingRect().width(), 0.9 * 1.5, 1e-6);
}
