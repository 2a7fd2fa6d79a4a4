#include "SceneTree.h"

#include "Render/KeyframeAnimation.h"
#include "Render/ShapeLayer.h"
#include "Wallpapers/Engine/WallpaperCanvas.h"
#include "Wallpapers/Scenes/BreatheScene.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

std::shared_ptr<Layer> breathe(const QSizeF& size)
{
    WallpaperCanvas canvas(size, 2, 7);
    BreatheScene::build(canvas);
    return canvas.root();
}

} // namespace

// The view freezes this scene at 1003.6 s: 4.6 s into a cycle that began
// at -1 s, inside the hold at the top of the breath.
TEST(BreatheScene, StillFrameHoldsTheRosetteOpen)
{
    const auto root = breathe(QSizeF(1440, 900));
    const double still = 1003.6;
    const Layer& rosette = *root->sublayers()[7];
    const LayerPresentation open = rosette.presentationAt(still);
    EXPECT_NEAR(open.scaleX, 1, 1e-9);
    EXPECT_NEAR(open.rotation, std::numbers::pi / 4, 1e-9);

    const Layer& ring = *root->sublayers()[6];
    EXPECT_NEAR(ring.presentationAt(still).opacity, 1, 1e-9);
    EXPECT_NEAR(ring.presentationAt(still).scaleX, 1, 1e-9);
    EXPECT_NEAR(root->sublayers()[4]->presentationAt(still).scaleX, 1.05, 1e-9); // halo

    const double D = 0.155 * 900;
    for (const auto& arm : rosette.sublayers()) {
        if (arm->sublayers().empty())
            continue; // the core glow
        const LayerPresentation petal = arm->sublayers()[0]->presentationAt(still);
        EXPECT_NEAR(petal.scaleX, 1, 1e-9);
        EXPECT_NEAR(petal.position.x(), 2.5 * D + D, 1e-9);
    }
    // Half way through the fall the rosette is half closed.
    const LayerPresentation falling = rosette.presentationAt(1006.1);
    EXPECT_NEAR(falling.rotation, std::numbers::pi / 8, 1e-9);
    // A whole cycle later it is where it was.
    EXPECT_NEAR(rosette.presentationAt(still + 10).rotation, std::numbers::pi / 4, 1e-9);
}

TEST(BreatheScene, EveryBreathSharesOneClock)
{
    const auto root = breathe(QSizeF(1440, 900));
    int breaths = 0;
    SceneTree::walk(*root, [&](const Layer& layer) {
        for (const auto& [key, animation] : layer.animations()) {
            if (!key.startsWith(QStringLiteral("wp.breath.")))
                continue;
            ++breaths;
            const auto& breath = dynamic_cast<const KeyframeAnimation&>(*animation);
            EXPECT_EQ(key, QStringLiteral("wp.breath.") + breath.keyPath().text());
            EXPECT_EQ(breath.keyTimes(), (std::vector<double> {0, 0.42, 0.5, 0.92, 1}));
            EXPECT_DOUBLE_EQ(breath.duration(), 10);
            EXPECT_DOUBLE_EQ(breath.beginTime(), -1);
            EXPECT_EQ(breath.timingFunctions().size(), 4u);
            // low, high, high, low, low
            const auto& v = breath.values();
            ASSERT_EQ(v.size(), 5u);
            EXPECT_EQ(v[1], v[2]);
            EXPECT_EQ(v[0], v[3]);
            EXPECT_EQ(v[3], v[4]);
        }
    });
    // Halo 2, inner glow 1, ring 2, eight petals 2 each, core 1, rosette 2.
    EXPECT_EQ(breaths, 24);
}

TEST(BreatheScene, SmallCanvasKeepsItsFloors)
{
    const auto root = breathe(QSizeF(60, 40));
    const auto& dust = dynamic_cast<const ShapeLayer&>(*root->sublayers()[3]);
    // detail never falls below 0.28: round(16.8) dots, above the floor of 14.
    EXPECT_EQ(SceneTree::subpaths(dust.path()), 17);
    for (const auto& polygon : dust.path().toSubpathPolygons())
        EXPECT_GE(polygon.boundingRect().width(), 0.8 - 1e-6);
    EXPECT_DOUBLE_EQ(dynamic_cast<const ShapeLayer&>(*root->sublayers()[6]).lineWidth(), 0.5);
    const Layer& petal = *root->sublayers()[7]->sublayers()[0]->sublayers()[0];
    EXPECT_DOUBLE_EQ(dynamic_cast<const ShapeLayer&>(*petal.sublayers()[0]).lineWidth(), 0.6);
    // The petal gradients are smooth: never backed above one pixel per point.
    EXPECT_DOUBLE_EQ(petal.contentsScale(), 1);
}

TEST(BreatheScene, RingScalesAboutTheRosetteCentre)
{
    const auto root = breathe(QSizeF(1000, 800));
    const Layer& ring = *root->sublayers()[6];
    EXPECT_EQ(ring.frame(), QRectF(0, 0, 1000, 800));
    EXPECT_NEAR(ring.position().x(), 660, 1e-9);
    EXPECT_NEAR(ring.position().y(), 400, 1e-9);
}
