/*
 * Builds the bloom scene, or just its petals, on seeded canvases and reads the resulting layers
 * back by child index. The indices hold only while the scene adds its layers in the same order.
 * Comparing the seed with the generator's final state shows how many random draws were taken,
 * which pins the draw order for whatever is built later on the same canvas.
 */
#include "SceneTree.h"

#include "Render/ShapeLayer.h"
#include "Wallpapers/Engine/WallpaperCanvas.h"
#include "Wallpapers/Scenes/BloomScene.h"

#include <gtest/gtest.h>

TEST(BloomScene, PetalCountFollowsTheDetail)
{
    struct Case {
        QSizeF size;
        size_t petals;
    };
    // detail 0.28 (clamped): 5.04 rounds to 5, raised to 6; detail 1.4: 25.2.
    const Case cases[] = {{QSizeF(200, 120), 6}, {QSizeF(1440, 900), 18}, {QSizeF(6016, 3384), 25}};
    for (const Case& c : cases) {
        WallpaperCanvas canvas(c.size, 1, 11);
        BloomScene::petals(canvas, 18);
        EXPECT_EQ(canvas.root()->sublayers().size(), c.petals) << c.size.width();
        // Thirteen draws per petal: 6 petals take 78, 18 take 234.
        EXPECT_EQ(SceneTree::drawsBetween(11, canvas.rng().state), 13 * c.petals);
    }
}

TEST(BloomScene, PetalsSpreadOverTheRequestedCount)
{
    WallpaperCanvas canvas(QSizeF(6016, 3384), 1, 11);
    BloomScene::petals(canvas, 18);
    // 25 petals phased by i / 18 (not i / 25), each plus under 0.05.
    for (size_t i = 0; i < canvas.root()->sublayers().size(); ++i) {
        const auto drift = canvas.root()->sublayers()[i]->animation("wp.position");
        ASSERT_TRUE(drift);
        // Solves beginTime = -1 - phase * duration for the phase: a 10 s drift begun at -4 s has
        // phase 0.3.
        const double phase = (-1 - drift->beginTime()) / drift->duration();
        EXPECT_GE(phase, i / 18.0 - 1e-9);
        EXPECT_LT(phase, i / 18.0 + 0.05);
        // The fade must start with the drift, or petals would fade at the wrong point of their
        // path.
        EXPECT_EQ(canvas.root()->sublayers()[i]->animation("wp.opacity")->beginTime(), drift->beginTime());
    }
}

TEST(BloomScene, TinyCanvasKeepsTheMinimumSizes)
{
    WallpaperCanvas canvas(QSizeF(40, 30), 1, 11);
    BloomScene::build(canvas);
    const auto& root = *canvas.root();
    // Sun disc radius 3, wisp vertical radius 2, petal box 1.6 by 2.
    EXPECT_NEAR(root.sublayers()[3]->frame().width(), 40, 1e-9); // the disc's shape layer spans the canvas
    EXPECT_NEAR(dynamic_cast<const ShapeLayer*>(root.sublayers()[3].get())->path().boundingRect().width(), 6, 1e-6);
    for (size_t i = 4; i < 8; ++i)
        EXPECT_NEAR(root.sublayers()[i]->frame().height(), 4, 1e-9);
    EXPECT_EQ(root.sublayers()[14]->bounds().size(), QSizeF(1.6, 2));
    EXPECT_EQ(BloomScene::petalOutline(1.6, 2).boundingRect().bottom(), 2);
}
