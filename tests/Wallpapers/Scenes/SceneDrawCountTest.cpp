// Every scene takes a fixed number of draws from its generator, in a fixed
// order: a port that draws once too often (or too rarely) shifts every
// random choice after it. These tests count the draws from the generator's
// state after the build.
#include "Render/GradientLayer.h"
#include "Render/ShapeLayer.h"
#include "SceneTreeSupport.h"
#include "Wallpapers/Engine/ValueNoise1D.h"
#include "Wallpapers/Engine/WPColor.h"
#include "Wallpapers/Engine/WPStars.h"
#include "Wallpapers/Engine/WallpaperCanvas.h"
#include "Wallpapers/Resolver/WallpaperScenes.h"
#include "Wallpapers/Scenes/MistScene.h"
#include "Wallpapers/Scenes/NightfallScene.h"
#include "Wallpapers/Scenes/RainScene.h"
#include "Wallpapers/Scenes/TideScene.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Builds the scene from its own seed and turns the generator's states before and after into a
// number of draws. The canvas is made here, not by WallpaperScenes::build, because its generator
// has to be read once the builder is done.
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
    // The star field is added to a separate canvas whose generator stands where the scene's would.
    // From any other position it would see other values, keep other stars and take a different
    // number of draws.
    WallpaperCanvas canvas(size, 1, WallpaperScenes::seed(scene));
    for (quint64 i = 0; i < before; ++i)
        canvas.rng().next();
    // Taken after the skipping, so the `before` draws are not part of the result.
    const quint64 start = canvas.rng().state;
    WPStars::add(canvas, rect, count, 6, topBias, brightness, 0xFFFFFF, keep);
    return SceneTree::drawsBetween(start, canvas.rng().state);
}

// The name becomes the suffix of the test's name, so it must be unique and hold only letters,
// digits or underscores.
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
    // A throwaway canvas works out the detail for the size. Nothing is drawn from its generator,
    // so seed 0 will do.
    double detail() const { return WallpaperCanvas(size(), 1, 0).detail(); }
};

} // namespace

TEST_P(SceneDrawCount, Tide)
{
    // The stars come first in this scene, hence 0 draws before them. The rectangle, count, bias
    // and brightness have to repeat the scene's own values, since the number of draws follows from
    // them.
    const quint64 stars = starDraws(LiveWallpaperID::tide, size(), 0, QRectF(0, 0, w(), 0.33 * h()), 90, 1.3, 0.55);
    // Stars, 7 per haze glow, 3 per wave band, 5 per glint, 1 per glint batch.
    EXPECT_EQ(drawsOf(LiveWallpaperID::tide, size()), stars + 4 * 7 + 8 * 3 + 5 * TideScene::glintCount(detail()) + 5);
}

TEST_P(SceneDrawCount, Nightfall)
{
    // The particle count varies with the detail, so it is asked of the scene instead of being
    // written down here.
    const quint64 dust = 5 * quint64(NightfallScene::dustCount(detail()));
    const double width = w();
    // The dust's draws are skipped first. The keep function must match the scene's too: it treats
    // the left 42 percent of the width differently and so affects how many stars are kept.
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
    // The six draws after the stars are the starting phases of the six planets.
    EXPECT_EQ(drawsOf(LiveWallpaperID::orbit, size()), stars + 6);
}

// The fixed part is 3 * 129 + 2 * 27 = 441 draws; only the glint term changes with the size.
TEST_P(SceneDrawCount, Mist)
{
    // The ridge bands' draws are thrown away with the working copy.
    EXPECT_EQ(drawsOf(LiveWallpaperID::mist, size()), 3 * 129 + 3 * quint64(MistScene::glintCount(detail())) + 2 * 27);
}

TEST_P(SceneDrawCount, Rain)
{
    // A streak layer takes two draws per streak and one more whatever the count, so 10 streaks
    // would cost 21.
    const quint64 fine = 2 * quint64(RainScene::streakCount(260, detail())) + 1;
    const quint64 heavy = 2 * quint64(RainScene::streakCount(90, detail())) + 1;
    EXPECT_EQ(drawsOf(LiveWallpaperID::rain, size()),
        129 + 9 * quint64(RainScene::lightCount(detail())) + 4 * quint64(RainScene::ringCount(detail())) + fine
            + heavy);
}

// The sizes lie below, at and above the reference, because several counts follow the detail and a
// formula that fits one size could fail at another. The last argument turns the case into a
// readable name, such as Sizes/SceneDrawCount.Tide/Small.
INSTANTIATE_TEST_SUITE_P(Sizes, SceneDrawCount,
    ::testing::Values(SizeCase {"Reference", QSizeF(1440, 900)}, SizeCase {"Small", QSizeF(300, 180)},
        SizeCase {"Laptop", QSizeF(640, 400)}, SizeCase {"Large", QSizeF(6016, 3384)},
        SizeCase {"FullHD", QSizeF(1920, 1080)}),
    [](const ::testing::TestParamInfo<SizeCase>& tested) { return std::string(tested.param.name); });

TEST(SceneDrawCounting, StepsAreCountedFromTheStates)
{
    SceneRNG rng(0x1234);
    for (int i = 0; i < 1000; ++i)
        rng.next();
    EXPECT_EQ(SceneTree::drawsBetween(0x1234, rng.state), 1000u);
    // Equal states must count as no draws, not as one full round of the generator.
    EXPECT_EQ(SceneTree::drawsBetween(rng.state, rng.state), 0u);
}

// The order matters as much as the count: these follow the generator's
// sequence draw by draw where a scene takes its first values.
TEST(SceneDrawOrder, TideHazeTakesSevenDrawsAfterTheStars)
{
    const QSizeF size(1440, 900);
    const auto root = WallpaperScenes::build(LiveWallpaperID::tide, size, 1);
    const quint64 stars = starDraws(LiveWallpaperID::tide, size, 0, QRectF(0, 0, 1440, 0.33 * 900), 90, 1.3, 0.55);
    // A second generator starts from the scene's seed and is moved past the stars. From there it
    // repeats the haze's draws, so its values can be compared with the built layers.
    SceneRNG rng(WallpaperScenes::seed(LiveWallpaperID::tide));
    for (quint64 i = 0; i < stars; ++i)
        rng.next();
    std::vector<const Layer*> haze;
    for (const auto& layer : root->sublayers()) {
        // The haze glows are told apart from other top-level layers by a sideways drift that runs
        // back and forth; a drift in one direction only is passed over.
        const auto drift = layer->animation(QStringLiteral("wp.transform.translation.x"));
        if (drift && drift->autoreverses())
            haze.push_back(layer.get());
    }
    ASSERT_EQ(haze.size(), 4u);
    for (const Layer* glow : haze) {
        // Each draw is its own statement because the order matters. The two unused draws must
        // still be taken: without them the duration would be worked out from d and the phase from
        // e.
        const double a = rng.unit();
        const double b = rng.unit();
        const double c = rng.unit();
        rng.unit(); // d: the vertical radius
        rng.unit(); // e: the alpha
        const double duration = 50 + 30 * rng.unit();
        const double phase = rng.unit();
        EXPECT_NEAR(glow->frame().center().x(), 1440 * (0.45 + 0.55 * b), 1e-6);
        // The centre moves up as a grows, from y = 504 at a = 0 to y = 360 at a = 1.
        EXPECT_NEAR(glow->frame().center().y(), 540 - 900 * (0.04 + 0.16 * a), 1e-6);
        EXPECT_NEAR(glow->bounds().width(), 2 * 1440 * (0.2 + 0.14 * c), 1e-6);
        const auto drift = glow->animation(QStringLiteral("wp.transform.translation.x"));
        EXPECT_DOUBLE_EQ(drift->duration(), duration);
        // An autoreversing drift repeats after twice its duration, so the phase is a share of the
        // way there and back. A duration of 60 and a phase of 0.25 give -1 - 30 = -31.
        EXPECT_NEAR(drift->beginTime(), -1 - phase * 2 * duration, 1e-9);
    }
}

TEST(SceneDrawOrder, OrbitPlanetPhasesFollowTheStars)
{
    const QSizeF size(1440, 900);
    const auto root = WallpaperScenes::build(LiveWallpaperID::orbit, size, 1);
    const quint64 stars = starDraws(LiveWallpaperID::orbit, size, 0, QRectF(0, 0, 1440, 900), 120, 1.0, 0.45,
        [](const QPointF& p) { return p.x() < 0.45 * 1440 ? 0.5 : 1.0; });
    SceneRNG rng(WallpaperScenes::seed(LiveWallpaperID::orbit));
    for (quint64 i = 0; i < stars; ++i)
        rng.next();
    const auto planets = SceneTree::animatedBy(*root, QStringLiteral("wp.follow"));
    ASSERT_EQ(planets.size(), 6u);
    for (const Layer* planet : planets) {
        const auto follow = planet->animation(QStringLiteral("wp.follow"));
        // One draw per planet, so the planets have to be found in the order in which the scene
        // drew their phases. The phase is a share of a single duration here, without the factor 2
        // of the back-and-forth animations.
        EXPECT_NEAR(follow->beginTime(), -1 - follow->duration() * rng.unit(), 1e-9);
    }
}

TEST(SceneDrawOrder, RainLightTakesNineDrawsAfterTheShore)
{
    const QSizeF size(1440, 900);
    const auto root = WallpaperScenes::build(LiveWallpaperID::rain, size, 1);
    SceneRNG rng(WallpaperScenes::seed(LiveWallpaperID::rain));
    for (int i = 0; i < 129; ++i)
        rng.next();
    const double H = 540;
    // From here to q the nine draws of the first light are taken in the scene's order; moving one
    // of these lines would give its value to another quantity.
    const double x = rng.range(0.5, 0.98) * 1440;
    const double y = H - rng.range(2, 10);
    rng.unit(); // the colour
    // With a range of 7 to 14 the floor of 1.6 has no effect at this canvas size.
    const double size0 = std::max(1.6, rng.range(7, 14));
    const double L = rng.range(30, 46);
    const double D = rng.range(9, 17);
    const double p = rng.range(0, 0.1);
    const double S = rng.range(3, 5);
    const double q = rng.range(0, 1);

    // The first light and its reflection follow the shore and the glow.
    const auto pulsing = SceneTree::animatedBy(*root, QStringLiteral("wp.opacity"));
    const Layer* light = nullptr;
    const Layer* reflection = nullptr;
    // A light is recognised by its neighbour: the first pulsing layer whose successor also
    // animates scale.x is the light, and that successor its reflection. Writing the bound as i + 1
    // < size keeps the look-ahead in range and also holds for an empty list, where size() - 1
    // would wrap around.
    for (size_t i = 0; i + 1 < pulsing.size(); ++i) {
        if (pulsing[i + 1]->animation(QStringLiteral("wp.transform.scale.x"))) {
            light = pulsing[i];
            reflection = pulsing[i + 1];
            break;
        }
    }
    ASSERT_TRUE(light && reflection);
    EXPECT_NEAR(light->frame().center().x(), x, 1e-6);
    EXPECT_NEAR(light->frame().center().y(), y, 1e-6);
    EXPECT_NEAR(light->bounds().width(), 2 * 2.4 * size0, 1e-6);
    EXPECT_NEAR(reflection->bounds().height(), 2 * L, 1e-6);
    // The reflection's centre stays 36 below H whatever its length L.
    EXPECT_NEAR(reflection->frame().center().y(), H + 36, 1e-6);
    const auto pulse = light->animation(QStringLiteral("wp.opacity"));
    EXPECT_DOUBLE_EQ(pulse->duration(), D);
    EXPECT_NEAR(pulse->beginTime(), -1 - p * 2 * D, 1e-9);
    // The reflection begins its pulse together with the light, from the same p and D, while its
    // shimmer has its own S and q.
    EXPECT_NEAR(reflection->animation(QStringLiteral("wp.opacity"))->beginTime(), -1 - p * 2 * D, 1e-9);
    const auto shimmer = reflection->animation(QStringLiteral("wp.transform.scale.x"));
    EXPECT_DOUBLE_EQ(shimmer->duration(), S);
    EXPECT_NEAR(shimmer->beginTime(), -1 - q * 2 * S, 1e-9);
}

TEST(SceneDrawOrder, NightfallDustComesFirstThenTheStarsThenTheRidges)
{
    const QSizeF size(1440, 900);
    const double w = size.width();
    const double h = size.height();
    const quint64 seed = WallpaperScenes::seed(LiveWallpaperID::nightfall);
    const auto root = WallpaperScenes::build(LiveWallpaperID::nightfall, size, 1);

    // The dust takes the first five draws per particle, before anything else.
    const auto dust = SceneTree::find<ShapeLayer>(
        *root, [](const ShapeLayer& shape) { return (shape.fillColor().rgb() & 0xFFFFFF) == 0xE6E8FF; });
    ASSERT_EQ(dust.size(), 1u);
    const quint64 particles = quint64(NightfallScene::dustCount(1));
    ASSERT_EQ(SceneTree::figures(dust.front()->path()), int(particles));
    // The first particle pins the start of the dust and the last one the stride: a particle taking
    // more or fewer than five draws would move the last one's values.
    for (const quint64 i : {quint64(0), particles - 1}) {
        SceneRNG rng = SceneTree::after(seed, 5 * i);
        const double along = (rng.unit() - 0.5) * 1.35 * h * 0.9;
        const double r2 = rng.unit();
        const double r3 = rng.unit();
        const double r4 = rng.unit();
        // The sum of three draws less 1.5 lies between -1.5 and 1.5 and gathers around 0, so the
        // particles crowd towards the band's middle. Here they stay within 0.36 * 900 * 0.4 =
        // 129.6 of it.
        const double across = 0.36 * h * 0.4 * (r2 + r3 + r4 - 1.5) / 1.5;
        const double radius = std::max(0.4 + 0.35 * rng.unit(), 0.3);
        // A circle's path starts at its rightmost point.
        const QPointF start(0.73 * w + along * std::cos(1.12) + across * std::sin(1.12) + radius,
            0.38 * h - along * std::sin(1.12) + across * std::cos(1.12));
        // A circle in a QPainterPath is one move and four cubic curves of three elements each, 13
        // in all, so circle i starts at element 13 * i.
        const auto element = dust.front()->path().elementAt(int(13 * i));
        EXPECT_NEAR(element.x, start.x(), 1e-6) << i;
        EXPECT_NEAR(element.y, start.y(), 1e-6) << i;
    }

    // Then the stars, then 129 draws per ridge; each ridge's first point
    // comes from its own noise table and offset.
    const quint64 stars = starDraws(LiveWallpaperID::nightfall, size, 5 * particles, QRectF(0, 0, w, 0.82 * h), 380,
        1.25, 1.0, [w](const QPointF& p) { return p.x() < 0.42 * w ? 0.7 : 1.0; });
    const auto ridges
        = SceneTree::find<GradientLayer>(*root, [](const GradientLayer& layer) { return bool(layer.mask()); });
    ASSERT_EQ(ridges.size(), 4u);
    const double bases[] = {0.76, 0.82, 0.88, 0.96};
    const double heights[] = {0.20, 0.15, 0.10, 0.06};
    const double cycles[] = {4, 6, 8, 5};
    for (size_t i = 0; i < 4; ++i) {
        // A ridge's 129 draws are the 128 of its noise table and one for its offset, so ridge i
        // starts 129 * i draws after the stars.
        SceneRNG rng = SceneTree::after(seed, 5 * particles + stars + 129 * i);
        const ValueNoise1D noise(rng, 128);
        const double t = 50 * rng.unit() + cycles[i] * -10 / w;
        // Four octaves at x = -10, each 2.03 times the frequency of the one before (2.03 squared
        // is 4.1209) and half its weight. Dividing by 1.875, the sum of the weights, brings the
        // result back to the range of a single octave.
        const double f = (noise(t + 29.2) + 0.5 * noise(2.03 * t + 29.2) + 0.25 * noise(4.1209 * t + 29.2)
                             + 0.125 * noise(8.365427 * t + 29.2))
            / 1.875;
        // The first three ridges fold the noise into crests: f = 0.5 gives the peak 1, f = 0 or 1
        // gives 0, and f = 0.25 gives 0.5 to the power 1.6, about 0.33. The last ridge uses the
        // noise as it is.
        const double q = i < 3 ? std::pow(1 - std::abs(2 * f - 1), 1.6) : f;
        const double y = bases[i] * h - heights[i] * h * 0.25 * q;
        const auto& outline = dynamic_cast<const ShapeLayer&>(*ridges[i]->mask()).path();
        // The ridge line starts at element 1 of the mask's outline. The outline is in the layer's
        // own coordinates, so the frame's corner is added to get a point on the canvas.
        const QPointF first = QPointF(outline.elementAt(1)) + ridges[i]->frame().topLeft();
        EXPECT_NEAR(first.x(), -10, 1e-6) << i;
        EXPECT_NEAR(first.y(), y, 1e-6) << i;
    }
}
