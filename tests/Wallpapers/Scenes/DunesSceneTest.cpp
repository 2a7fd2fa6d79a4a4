/*
 * Checks the dune outlines, the flock of birds and the minimum sizes of the dunes scene. The first
 * two tests call one part of the scene on an empty canvas, so the layers and the random draws
 * counted belong to that part alone. The last test builds the whole scene and finds its layers by
 * index, which ties it to the order in which they are added.
 */
#include "SceneTree.h"

#include "Render/ShapeLayer.h"
#include "Wallpapers/Engine/WallpaperCanvas.h"
#include "Wallpapers/Scenes/DunesScene.h"

#include <gtest/gtest.h>

TEST(DunesScene, DunesCoverTheCanvasEdgeToEdge)
{
    const DunesScene::Layer rows[] = {
        {0.63, 0.040, 4, 0xDE8E66, 0xC07058, 0.18},
        {0.87, 0.070, 2, 0x5E2A39, 0x43202F, 0.34},
    };
    for (const quint64 seed : {1ULL, 2ULL, 3ULL, 4ULL}) {
        for (const auto& row : rows) {
            WallpaperCanvas canvas(QSizeF(1600, 1000), 1, seed);
            const DunesScene::DunePaths paths = DunesScene::dune(canvas, row);
            // Each crest costs exactly four draws, so a row of four crests takes 16 and a row of
            // two takes 8.
            EXPECT_EQ(SceneTree::drawsBetween(seed, canvas.rng().state), quint64(4 * row.crests));
            const QRectF body = paths.body.boundingRect();
            // The body overhangs the 1600-wide canvas by 15 % on both sides, from -240 to at least
            // 1840, and ends 4 below the bottom edge.
            EXPECT_DOUBLE_EQ(body.left(), -0.15 * 1600);
            EXPECT_GE(body.right(), 1.15 * 1600 - 1e-9);
            EXPECT_DOUBLE_EQ(body.bottom(), 1004);
            EXPECT_EQ(SceneTree::subpaths(paths.crests), row.crests);
            EXPECT_EQ(SceneTree::subpaths(paths.shading), row.crests);
            // Every crest rises above the base line.
            for (const auto& crest : paths.crests.toSubpathPolygons())
                EXPECT_LT(crest.front().y(), row.baseY * 1000);
        }
    }
}

TEST(DunesScene, BirdsFlyTogetherAndHideForTheLastFifth)
{
    WallpaperCanvas canvas(QSizeF(1440, 900), 1, 5);
    DunesScene::birds(canvas, QPointF(950, 270));
    ASSERT_EQ(canvas.root()->sublayers().size(), 3u);
    EXPECT_EQ(SceneTree::drawsBetween(5, canvas.rng().state), 9u);
    for (size_t i = 0; i < 3; ++i) {
        const Layer& bird = *canvas.root()->sublayers()[i];
        for (const char* key : {"wp.position", "wp.opacity"}) {
            const auto animation = bird.animation(QString::fromUtf8(key));
            ASSERT_TRUE(animation);
            // One start and one duration for all three birds keeps the formation together; the
            // cycle runs from -22 s to 48 s.
            EXPECT_DOUBLE_EQ(animation->beginTime(), -22);
            EXPECT_DOUBLE_EQ(animation->duration(), 70);
        }
        // At 80 % of the cycle the bird has stopped and is hidden.
        const double hidden = -22 + 0.9 * 70;
        // Samples at 41 s, inside the hidden stretch, and then at 13 s, half way through the
        // cycle.
        EXPECT_DOUBLE_EQ(bird.presentationAt(hidden).opacity, 0);
        EXPECT_DOUBLE_EQ(bird.presentationAt(-22 + 0.5 * 70).opacity, 1);
        // Each bird 26 u right of and 14 u below the one before.
        const QPointF start = bird.presentationAt(-22).position;
        // The flock starts 22 % of the width right of the given point: the first bird at 950 +
        // 316.8 = 1266.8, the second at 1292.8.
        EXPECT_NEAR(start.x(), 950 + 0.22 * 1440 + 26 * i, 1e-9);
        EXPECT_NEAR(start.y(), 270 + 14 * i, 1e-9);
    }
}

TEST(DunesScene, TinyCanvasKeepsTheMinimumSizes)
{
    WallpaperCanvas canvas(QSizeF(40, 30), 1, 5);
    DunesScene::build(canvas);
    const auto& root = *canvas.root();
    for (size_t i = 4; i < 7; ++i) {
        const auto& wings = dynamic_cast<const ShapeLayer&>(*root.sublayers()[i]->sublayers()[0]);
        EXPECT_DOUBLE_EQ(wings.lineWidth(), 0.5);
        EXPECT_NEAR(wings.path().boundingRect().width(), 2 * 1.2, 1e-9);
    }
    EXPECT_DOUBLE_EQ(dynamic_cast<const ShapeLayer&>(*root.sublayers()[9]).lineWidth(), 0.5);
    // The sun disc: radius 3, so a 6-point gradient box.
    EXPECT_NEAR(root.sublayers()[3]->frame().width(), 6, 1e-6);
}
