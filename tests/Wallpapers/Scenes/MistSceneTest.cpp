/*
 * Builds the mist scene, either on a canvas with a known seed or through WallpaperScenes, and
 * checks numbers read back from the layer tree. Blobs are recognised by their animations and
 * render hint, and the checks then rely on the order they are found in: five bands of three. One
 * test replays the generator beside the scene, so it depends on draw order; another pairs ridges
 * with their reflections by index.
 */
#include "Wallpapers/Scenes/MistScene.h"
#include "Render/GradientLayer.h"
#include "Render/ShapeLayer.h"
#include "SceneTreeSupport.h"
#include "Wallpapers/Engine/ValueNoise1D.h"
#include "Wallpapers/Engine/WallpaperCanvas.h"
#include "Wallpapers/Resolver/WallpaperScenes.h"

#include <gtest/gtest.h>

namespace {

// The mist blobs: glows that both drift and breathe.
std::vector<const Layer*> blobs(const Layer& root)
{
    return SceneTree::find<Layer>(root, [](const Layer& layer) {
        return layer.animation(QStringLiteral("wp.opacity"))
            && layer.animation(QStringLiteral("wp.transform.translation.x"))
            && layer.renderHint() == Layer::RenderHint::soft;
    });
}

} // namespace

TEST(MistScene, GlintsScaleWithDetail)
{
    // Scaling 26 in proportion would give 7.28 here, so the expected 8 is a lower limit at work.
    // At 1.4 the product is 36.4 and the count 36.
    EXPECT_EQ(MistScene::glintCount(0.28), 8);
    EXPECT_EQ(MistScene::glintCount(1.0), 26);
    EXPECT_EQ(MistScene::glintCount(1.4), 36);
}

TEST(MistScene, RidgeBandsReuseTheDrawsOfTheRidges)
{
    const QSizeF size(1440, 900);
    const quint64 seed = WallpaperScenes::seed(LiveWallpaperID::mist);
    WallpaperCanvas canvas(size, 1, seed);
    MistScene::build(canvas);

    // The far ridge's noise lattice is the first 128 draws of the seed; the
    // first band starts from the same state, so its first blob's centre
    // comes from the first lattice value.
    SceneRNG copy(seed);
    const ValueNoise1D noise(copy, 128);
    const auto mist = blobs(*canvas.root());
    ASSERT_EQ(mist.size(), 5u * 3u);
    // The centre lies at 0.2 w with a shift between -0.08 w and 0.08 w: a lattice value of 0 would
    // give 172.8, a value of 1 would give 403.2.
    const double cx = 1440 * (0.2 + (-0.08 + 0.16 * noise.values()[0]));
    EXPECT_NEAR(mist[0]->frame().center().x(), cx, 1e-6);
    // Its vertical draw is the second lattice value: below the line or on it.
    const double dy = std::max(0.0, -8 + 16 * noise.values()[1]);
    // Negative offsets are cut to the line: a draw of 0.25 gives -4 and so y = 495, a draw of 0.75
    // gives +4 and y = 499.
    EXPECT_NEAR(mist[0]->frame().center().y(), 0.55 * 900 + dy, 1e-6);
}

TEST(MistScene, BlobsSitOnOrBelowTheirLines)
{
    const QSizeF size(1920, 1080);
    const auto root = WallpaperScenes::build(LiveWallpaperID::mist, size, 1);
    const auto mist = blobs(*root);
    ASSERT_EQ(mist.size(), 15u);
    const double H = 0.62 * 1080;
    // In points these are 594, 631.8, 664.2, 691.2 and 799.2. The first three lie above the water
    // line H = 669.6 and the last two below it. Blobs 0 to 2 belong to the first line, 3 to 5 to
    // the next, hence i / 3 below.
    const double lines[] = {0.55 * 1080, 0.585 * 1080, 0.615 * 1080, H + 0.02 * 1080, H + 0.12 * 1080};
    const double u = 1080.0 / 900;
    for (size_t i = 0; i < mist.size(); ++i) {
        const double y = mist[i]->frame().center().y();
        const double line = lines[i / 3];
        EXPECT_GE(y, line - 1e-9) << i;
        EXPECT_LE(y, line + 8 * u + 1e-9) << i;
        const auto drift = mist[i]->animation(QStringLiteral("wp.transform.translation.x"));
        EXPECT_TRUE(drift->autoreverses());
        EXPECT_GE(drift->duration(), 90);
        EXPECT_LT(drift->duration(), 140);
    }
}

TEST(MistScene, RidgesAreMirroredInTheWater)
{
    const QSizeF size(1440, 900);
    const auto root = WallpaperScenes::build(LiveWallpaperID::mist, size, 1);
    const double H = 0.62 * 900;
    const Layer* reflection = nullptr;
    for (const auto& layer : root->sublayers()) {
        if (layer->mask() && layer->masksToBounds())
            reflection = layer.get();
    }
    ASSERT_TRUE(reflection);
    EXPECT_EQ(reflection->frame(), QRectF(0, H, 1440, 900 - H));
    const auto* fade = dynamic_cast<const GradientLayer*>(reflection->mask().get());
    ASSERT_TRUE(fade);
    EXPECT_NEAR(fade->colors().front().alphaF(), 0.85, 0.003);
    EXPECT_NEAR(fade->colors().back().alphaF(), 0.25, 0.003);

    // Ridge k and its mirror: the mirror's y is H minus the ridge's y.
    std::vector<const ShapeLayer*> ridges;
    // The mirrored shapes are children of the reflection, not of the root, so this loop can't pick
    // them up. An opaque fill tells the ridges from other shapes.
    for (const auto& layer : root->sublayers()) {
        const auto* shape = dynamic_cast<const ShapeLayer*>(layer.get());
        if (shape && shape->fillColor().isValid() && shape->fillColor().alpha() == 255)
            ridges.push_back(shape);
    }
    ASSERT_EQ(ridges.size(), 3u);
    ASSERT_EQ(reflection->sublayers().size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        const auto* mirror = dynamic_cast<const ShapeLayer*>(reflection->sublayers()[k].get());
        ASSERT_TRUE(mirror);
        // rgb() leaves the alpha out, so the colours can match although the mirror is translucent.
        EXPECT_EQ(mirror->fillColor().rgb(), ridges[k]->fillColor().rgb());
        EXPECT_NEAR(mirror->fillColor().alphaF(), 0.55, 0.003);
        const QPainterPath& a = ridges[k]->path();
        const QPainterPath& b = mirror->path();
        ASSERT_EQ(a.elementCount(), b.elementCount());
        for (int e = 0; e < a.elementCount(); e += 7) {
            EXPECT_DOUBLE_EQ(b.elementAt(e).x, a.elementAt(e).x);
            // The mirror's path is in the reflection's own coordinates, whose zero is the water
            // line. With H = 558, a ridge point at y = 500 becomes 58 there, which is 616 on
            // screen: as far below the line as the ridge point is above it.
            EXPECT_NEAR(b.elementAt(e).y, H - a.elementAt(e).y, 1e-9);
        }
    }
}
