// Every scene takes a fixed number of draws from its generator, in a fixed
// order: a port that draws once too often (or too rarely) shifts every
// random choice after it. These tests count the draws from the generator's
// state after the build.
#include "Render/ShapeLayer.h"
#include "SceneTreeSupport.h"
#include "Wallpapers/Scenes/MistScene.h"
#include "Wallpapers/Scenes/NightfallScene.h"
#include "Wallpapers/Scenes/RainScene.h"
#include "Wallpapers/Scenes/TideScene.h"
#include "Wallpapers/WPColor.h"
#include "Wallpapers/WPStars.h"
#include "Wallpapers/WallpaperCanvas.h"
#include "Wallpapers/WallpaperScenes.h"

#include <gtest/gtest.h>

namespace {

quint64 drawsOf(LiveWallpaperID scene, const QSizeF& size)
{
    const quint64 seed = WallpaperScenes::seed(scene);
    WallpaperCanvas canvas(size, 1, seed);
    WallpaperScenes::builder(scene)(canvas);
    return SceneTree::drawsBetween(seed, canvas.rng().state);
}

// The draws a star field takes after `before` draws of the scene's seed;
// they depend on how many stars are kept and how many are bright.
quint64 starDraws(LiveWallpaperID scene, const QSizeF& size, quint64 before, const QRectF& rect, int count,
    double topBias, double brightness, const WPStars::KeepFunction& keep = {})
{
    WallpaperCanvas canvas(size, 1, WallpaperScenes::seed(scene));
    for (quint64 i = 0; i < before; ++i)
        canvas.rng().next();
    const quint64 start = canvas.rng().state;
    WPStars::add(canvas, rect, count, 6, topBias, brightness, 0xFFFFFF, keep);
    return SceneTree::drawsBetween(start, canvas.rng().state);
}

struct SizeCase {
    const char* name;
    QSizeF size;
};

class SceneDrawCount : public ::testing::TestWithParam<SizeCase>
{
protected:
    QSizeF size() const { return GetParam().size; }
    double w() const { return size().width(); }
    double h() const { return size().height(); }
    double detail() const { return WallpaperCanvas(size(), 1, 0).detail(); }
};

} // namespace

TEST_P(SceneDrawCount, Tide)
{
    const quint64 stars = starDraws(LiveWallpaperID::tide, size(), 0, QRectF(0, 0, w(), 0.33 * h()), 90, 1.3, 0.55);
    // Stars, 7 per haze glow, 3 per wave band, 5 per glint, 1 per glint batch.
    EXPECT_EQ(drawsOf(LiveWallpaperID::tide, size()), stars + 4 * 7 + 8 * 3 + 5 * TideScene::glintCount(detail()) + 5);
}

TEST_P(SceneDrawCount, Nightfall)
{
    const quint64 dust = 5 * quint64(NightfallScene::dustCount(detail()));
    const double width = w();
    const quint64 stars = starDraws(LiveWallpaperID::nightfall, size(), dust, QRectF(0, 0, w(), 0.82 * h()), 380, 1.25,
        1.0, [width](const QPointF& p) { return p.x() < 0.42 * width ? 0.7 : 1.0; });
    // Dust first, then the stars, then 129 per ridge; the band's texture and
    // the meteors take none.
    EXPECT_EQ(drawsOf(LiveWallpaperID::nightfall, size()), dust + stars + 4 * 129);
}

TEST_P(SceneDrawCount, Orbit)
{
    const double width = w();
    const quint64 stars = starDraws(LiveWallpaperID::orbit, size(), 0, QRectF(0, 0, w(), h()), 120, 1.0, 0.45,
        [width](const QPointF& p) { return p.x() < 0.45 * width ? 0.5 : 1.0; });
    EXPECT_EQ(drawsOf(LiveWallpaperID::orbit, size()), stars + 6);
}

TEST_P(SceneDrawCount, Mist)
{
    // The ridge bands' draws are thrown away with the working copy.
    EXPECT_EQ(drawsOf(LiveWallpaperID::mist, size()), 3 * 129 + 3 * quint64(MistScene::glintCount(detail())) + 2 * 27);
}

TEST_P(SceneDrawCount, Rain)
{
    const quint64 fine = 2 * quint64(RainScene::streakCount(260, detail())) + 1;
    const quint64 heavy = 2 * quint64(RainScene::streakCount(90, detail())) + 1;
    EXPECT_EQ(drawsOf(LiveWallpaperID::rain, size()),
        129 + 9 * quint64(RainScene::lightCount(detail())) + 4 * quint64(RainScene::ringCount(detail())) + fine
            + heavy);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SceneDrawCount,
    ::testing::Values(SizeCase {"Reference", QSizeF(1440, 900)}, SizeCase {"Small", QSizeF(300, 180)},
        SizeCase {"Laptop", QSizeF(640, 400)}, SizeCase {"Large", QSizeF(6016, 3384)},
        SizeCase {"FullHD", QSizeF(1920, 1080)}),
    [](const ::testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

TEST(SceneDrawCounting, StepsAreCountedFromTheStates)
{
    SceneRNG rng(0x1234);
    for (int i = 0; i < 1000; ++i)
        rng.next();
    EXPECT_EQ(SceneTree::drawsBetween(0x1234, rng.state), 1000u);
    EXPECT_EQ(SceneTree::drawsBetween(rng.state, rng.state), 0u);
}
