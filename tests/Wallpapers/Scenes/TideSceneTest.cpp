#include "Wallpapers/Scenes/TideScene.h"
#include "Render/BasicAnimation.h"
#include "Render/ShapeLayer.h"
#include "SceneTreeSupport.h"
#include "Wallpapers/Engine/WallpaperCanvas.h"
#include "Wallpapers/Resolver/WallpaperScenes.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<Layer> tide(const QSizeF& size)
{
    return WallpaperScenes::build(LiveWallpaperID::tide, size, 1);
}

// The eight wave layers: the roll is the one translation that does not
// reverse (the haze drifts back and forth).
std::vector<std::shared_ptr<Layer>> waveLayers(const Layer& root)
{
    std::vector<std::shared_ptr<Layer>> waves;
    for (const auto& band : root.sublayers()) {
        for (const auto& child : band->sublayers()) {
            const auto roll = child->animation(QStringLiteral("wp.transform.translation.x"));
            if (roll && !roll->autoreverses())
                waves.push_back(child);
        }
    }
    return waves;
}

} // namespace

TEST(TideScene, GlintsScaleWithDetail)
{
    EXPECT_EQ(TideScene::glintCount(1.0), 170);
    EXPECT_EQ(TideScene::glintCount(0.28), 48);
    EXPECT_EQ(TideScene::glintCount(1.4), 238);
    EXPECT_EQ(TideScene::glintCount(0.1), 40);

    // All of them in five batches, one figure each.
    const auto root = tide(QSizeF(1440, 900));
    int glints = 0;
    const auto batches = SceneTree::find<ShapeLayer>(
        *root, [](const ShapeLayer& layer) { return layer.renderHint() == Layer::RenderHint::sprites; });
    for (const ShapeLayer* batch : batches) {
        if (batch->animation(QStringLiteral("wp.opacity")) && batch->superlayer() == root.get())
            glints += SceneTree::figures(batch->path());
    }
    EXPECT_EQ(glints, 170);
}

TEST(TideScene, FarAndNearBands)
{
    const double w = 1440;
    const double h = 900;
    const TideScene::WaveBand far = TideScene::waveBand(w, h, 1, 0);
    EXPECT_NEAR(far.baseline, 0.606 * h, 1e-9);
    EXPECT_NEAR(far.amplitude, 1.2, 1e-12);
    EXPECT_NEAR(far.drift, 0.05 * w, 1e-9);
    EXPECT_EQ(far.color, 0x3D3160u);
    EXPECT_EQ(far.rollSeconds, 14);

    const TideScene::WaveBand near = TideScene::waveBand(w, h, 1, 7);
    EXPECT_NEAR(near.baseline, 0.966 * h, 1e-9);
    EXPECT_NEAR(near.amplitude, 13.2, 1e-12);
    EXPECT_NEAR(near.drift, 0.47 * w, 1e-9);
    EXPECT_EQ(near.color, 0x0A0B1Cu);
    EXPECT_EQ(near.rollSeconds, 24);

    // Tiny screens keep a visible swell.
    EXPECT_EQ(TideScene::waveBand(100, 90, 0.1, 0).amplitude, 0.4);
}

TEST(TideScene, WavesRollAndBobAsBuilt)
{
    const auto root = tide(QSizeF(1440, 900));
    const auto waves = waveLayers(*root);
    ASSERT_EQ(waves.size(), 8u);
    for (size_t i = 0; i < waves.size(); ++i) {
        const TideScene::WaveBand band = TideScene::waveBand(1440, 900, 1, int(i));
        const auto roll = std::dynamic_pointer_cast<BasicAnimation>(
            waves[i]->animation(QStringLiteral("wp.transform.translation.x")));
        ASSERT_TRUE(roll);
        EXPECT_EQ(std::get<double>(roll->toValue()), band.drift) << i;
        EXPECT_EQ(roll->duration(), band.rollSeconds) << i;
        EXPECT_EQ(waves[i]->frame(), QRectF(-band.drift, 0, 1440 + 2 * band.drift, 900)) << i;
        const auto bob = waves[i]->superlayer()->animation(QStringLiteral("wp.transform.translation.y"));
        ASSERT_TRUE(bob);
        EXPECT_TRUE(bob->autoreverses());
        EXPECT_GE(bob->duration(), 5);
        EXPECT_LT(bob->duration(), 8);
    }
}

TEST(TideScene, OneRollLeavesNoSeam)
{
    // Just before a roll ends the wave has moved by one drift; just after,
    // it is back at 0. The two pictures must be the same.
    const QSize size(480, 300);
    const auto root = tide(QSizeF(size));
    for (const auto& wave : waveLayers(*root)) {
        const auto roll = wave->animation(QStringLiteral("wp.transform.translation.x"));
        const double lap = roll->beginTime() + 10 * roll->duration();
        const auto alone = SceneTree::alone(wave, QSizeF(size));
        const QImage start = SceneTree::render(alone, size, lap);
        const QImage end = SceneTree::render(alone, size, lap - 1e-7);
        // The line is sampled at other points after a drift: edges may move
        // by a fraction of a pixel, a wrong wavelength moves them everywhere.
        EXPECT_LT(SceneTree::differingShare(start, end, 40), 0.002)
            << "roll of " << std::get<double>(std::dynamic_pointer_cast<BasicAnimation>(roll)->toValue());
    }
}

TEST(TideScene, SmallestScreenKeepsMoonAndHazeVisible)
{
    // u = 0.05: haze glows keep 2 points of vertical radius.
    WallpaperCanvas canvas(QSizeF(80, 45), 1, WallpaperScenes::seed(LiveWallpaperID::tide));
    TideScene::build(canvas);
    const auto drifting = SceneTree::animatedBy(*canvas.root(), QStringLiteral("wp.transform.translation.x"));
    int haze = 0;
    for (const Layer* layer : drifting) {
        if (layer->superlayer() == canvas.root().get()) {
            ++haze;
            EXPECT_GE(layer->bounds().height(), 4.0);
        }
    }
    EXPECT_EQ(haze, 4);
}
