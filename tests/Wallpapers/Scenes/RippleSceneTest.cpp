/*
 * Checks the finished ripple tree against geometry and timing that the tests work out again by
 * hand. Ring groups and pads are found by the animation keys they carry and compared in tree
 * order, so the expected tables must list them in the order the scene adds them. The last test
 * calls the builder on its own canvas instead, because it needs the generator's state after the
 * build.
 */
#include "Wallpapers/Scenes/RippleScene.h"
#include "Render/KeyframeAnimation.h"
#include "Render/ShapeLayer.h"
#include "SceneTreeSupport.h"
#include "Wallpapers/Engine/WallpaperCanvas.h"
#include "Wallpapers/Resolver/WallpaperScenes.h"

#include <gtest/gtest.h>

namespace {

// The ring groups: the layers that grow by keyframes with three strokes.
std::vector<const Layer*> ringGroups(const Layer& root)
{
    return SceneTree::find<Layer>(root, [](const Layer& layer) {
        return layer.sublayers().size() == 3 && layer.animation(QStringLiteral("wp.transform.scale"));
    });
}

} // namespace

TEST(RippleScene, RingsAreEvenlyStaggered)
{
    const QSizeF size(1920, 1080);
    const auto root = WallpaperScenes::build(LiveWallpaperID::ripple, size, 1);
    const auto groups = ringGroups(*root);
    ASSERT_EQ(groups.size(), 10u);

    struct Source {
        QPointF at;
        double radius;
        int rings;
        double period;
        double phase;
    };
    const double w = size.width();
    const double h = size.height();
    const Source sources[] = {
        {QPointF(0.7 * w, 0.48 * h), 0.62 * h, 5, 18, 0},
        {QPointF(0.88 * w, 0.78 * h), 0.3 * h, 3, 13, 0.35},
        {QPointF(0.56 * w, 0.2 * h), 0.2 * h, 2, 11, 0.7},
    };
    // The index runs on across the sources: groups 0 to 4, 5 to 7 and 8 to 9.
    size_t index = 0;
    for (const Source& source : sources) {
        for (int k = 0; k < source.rings; ++k, ++index) {
            const Layer* group = groups[index];
            const double D = 2 * source.radius;
            // The box is centred on the source and 0.62 as high as it is wide. On this canvas the
            // first source has D = 2 * 669.6 = 1339.2, so its height is 830.304.
            EXPECT_EQ(group->frame(), QRectF(source.at.x() - D / 2, source.at.y() - 0.31 * D, D, 0.62 * D));
            const auto scale
                = std::dynamic_pointer_cast<KeyframeAnimation>(group->animation(QStringLiteral("wp.transform.scale")));
            const auto fade
                = std::dynamic_pointer_cast<KeyframeAnimation>(group->animation(QStringLiteral("wp.opacity")));
            ASSERT_TRUE(scale && fade);
            // Ring k begins k / rings of a period before ring 0. For the second source and k = 2
            // that is -1 - (2 / 3 + 0.35) * 13, about -14.22.
            const double begin = -1 - (double(k) / source.rings + source.phase) * source.period;
            EXPECT_NEAR(scale->beginTime(), begin, 1e-9) << index;
            EXPECT_NEAR(fade->beginTime(), begin, 1e-9) << index;
            EXPECT_EQ(scale->duration(), source.period);
            EXPECT_EQ(fade->keyTimes(), (std::vector<double> {0, 0.07, 0.45, 1.0}));
        }
    }
    // The first source starts a new ring every 3.6 s: ring k is always k / 5
    // of a period ahead of ring 0.
    for (int k = 1; k < 5; ++k) {
        // Ring k begins at -1 - 3.6 * k, so both sides are read 101 s after their own ring began
        // and must show the same scale.
        EXPECT_NEAR(
            groups[0]->presentationAt(100).scaleX, groups[size_t(k)]->presentationAt(100 - 3.6 * k).scaleX, 1e-9);
    }
}

TEST(RippleScene, OnlyTheFirstPadFlowers)
{
    const auto root = WallpaperScenes::build(LiveWallpaperID::ripple, QSizeF(1440, 900), 1);
    const auto pads = SceneTree::animatedBy(*root, QStringLiteral("wp.transform.rotation.z"));
    ASSERT_EQ(pads.size(), 4u);
    // Shadow, leaf, veins, rim; the flower adds a glow, 8 + 6 petals and a heart.
    EXPECT_EQ(pads[0]->sublayers().size(), 4u + 16u);
    for (size_t i = 1; i < 4; ++i)
        EXPECT_EQ(pads[i]->sublayers().size(), 4u) << i;
    const double radii[] = {54, 30, 40, 36};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(pads[i]->bounds().size(), QSizeF(2 * radii[i], 2 * radii[i]));
        const auto turn = pads[i]->animation(QStringLiteral("wp.transform.rotation.z"));
        EXPECT_TRUE(turn->autoreverses());
        EXPECT_GE(turn->duration(), 18);
        EXPECT_LT(turn->duration(), 28);
    }
}

TEST(RippleScene, OnlyThePadsDrawFromTheScene)
{
    for (const QSizeF& size : {QSizeF(1440, 900), QSizeF(320, 200)}) {
        const quint64 seed = WallpaperScenes::seed(LiveWallpaperID::ripple);
        WallpaperCanvas canvas(size, 1, seed);
        WallpaperScenes::builder(LiveWallpaperID::ripple)(canvas);
        // The total must be eight at both sizes, so the draws may not depend on the canvas.
        EXPECT_EQ(SceneTree::drawsBetween(seed, canvas.rng().state), 8u);
    }
}
