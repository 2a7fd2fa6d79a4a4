/*
 * Checks the forest rows, the firefly swarms and the crescent moon of the fireflies scene. Rows
 * and swarms are drawn alone on fresh canvases so that their layers and random draws can be
 * counted; the moon is looked up by index in the complete scene.
 */
#include "SceneTree.h"

#include "Render/ShapeLayer.h"
#include "Wallpapers/Engine/WallpaperCanvas.h"
#include "Wallpapers/Scenes/FirefliesScene.h"

#include <gtest/gtest.h>

TEST(FirefliesScene, ForestRowsReachPastBothEdges)
{
    for (const QSizeF size : {QSizeF(1440, 900), QSizeF(400, 900)}) {
        WallpaperCanvas canvas(size, 1, 0xF1);
        const double u = canvas.u();
        // Both functions return constants, so neither varies across the row.
        const FirefliesScene::ForestRow row {
            [](double) { return 700.0; }, 24, 52, [](double) { return 1.0; }, 0x1A2A38};
        FirefliesScene::forest(canvas, row);
        const auto& shape = dynamic_cast<const ShapeLayer&>(*canvas.root()->sublayers()[0]);
        const auto outlines = shape.path().toSubpathPolygons();
        ASSERT_GT(outlines.size(), 2);
        // The number of trees depends on the draws themselves, so the expected count is worked out
        // from the finished shape rather than fixed here.
        EXPECT_EQ(SceneTree::drawsBetween(0xF1, canvas.rng().state), SceneTree::forestDraws(shape));
        // The ground band spans -10 to beyond w + 10.
        EXPECT_DOUBLE_EQ(outlines[0].boundingRect().left(), -10);
        EXPECT_GE(outlines[0].boundingRect().right(), size.width() + 10);
        // Trees from -20 u; the last one stands short of w + 40 u, past w.
        EXPECT_DOUBLE_EQ(outlines[1].front().x(), -20 * u);
        const double last = outlines.back().front().x();
        EXPECT_LT(last, size.width() + 40 * u);
        // Together with the line above this leaves a window 100 u wide around the right edge for
        // the last tree.
        EXPECT_GT(last, size.width() - 60 * u);
    }
}

TEST(FirefliesScene, SwarmsNeverFallBelowSix)
{
    struct Case {
        QSizeF size;
        int count;
        size_t fireflies;
    };
    // detail 0.28: 22 gives 6.16 -> 6, 12 gives 3.36 -> 3, raised to 6.
    const Case cases[] = {{QSizeF(200, 120), 22, 6}, {QSizeF(200, 120), 12, 6}, {QSizeF(1440, 900), 22, 22},
        {QSizeF(6016, 3384), 22, 31}, {QSizeF(6016, 3384), 12, 17}};
    for (const Case& c : cases) {
        WallpaperCanvas canvas(c.size, 1, 4);
        FirefliesScene::fireflies(canvas, c.count, QRectF(QPointF(0, 0), c.size), 9, 16, 0.8);
        EXPECT_EQ(canvas.root()->sublayers().size(), c.fireflies);
        // Seventeen draws per firefly actually made, so a request for 12 raised from 3 to 6 takes
        // 102.
        EXPECT_EQ(SceneTree::drawsBetween(4, canvas.rng().state), 17 * c.fireflies);
    }
}

TEST(FirefliesScene, CrescentIsLitOnItsLowerLeft)
{
    WallpaperCanvas canvas(QSizeF(1440, 900), 1, 0xF1);
    FirefliesScene::build(canvas);
    const auto& disc = dynamic_cast<const ShapeLayer&>(*canvas.root()->sublayers()[4]);
    ASSERT_TRUE(disc.mask());
    const auto& mask = dynamic_cast<const ShapeLayer&>(*disc.mask());
    // With the odd-even rule a point covered by two overlapping outlines counts as outside, and
    // contains() follows the same rule.
    EXPECT_EQ(mask.fillRule(), Qt::OddEvenFill);
    const QPointF moon(0.8 * 1440, 0.17 * 900);
    const double r = 24;
    // Since y grows downward, a negative offset is up: this point is (12, -7.2) from the moon's
    // centre, the next (-19.2, 7.2), and both lie within the radius of 24.
    EXPECT_FALSE(mask.path().contains(moon + QPointF(0.5 * r, -0.3 * r))); // upper right: shadowed
    EXPECT_TRUE(mask.path().contains(moon + QPointF(-0.8 * r, 0.3 * r))); // lower left: lit
}
