/*
 * Pins down the building blocks that the wallpaper scenes share: the random generator, colour
 * mixing, ridge paths, periodic noise, the canvas primitives, the animation helpers and the star
 * field. The expected values are exact numbers or tight tolerances, so a change in a formula, in
 * rounding or in the number of random draws shows up here. Draws are checked through the
 * generator's public state: a second generator with the same seed is stepped by hand and the two
 * states must agree. Canvas primitives are checked through the layer that comes back or through
 * the canvas root, and one test renders real pixels to prove the geometry.
 */
#include "Render/GradientLayer.h"
#include "Render/ImageLayer.h"
#include "Render/LayerRenderer.h"
#include "Render/ReplicatorLayer.h"
#include "Render/ShapeLayer.h"
#include "Wallpapers/Engine/SceneRNG.h"
#include "Wallpapers/Engine/ValueNoise1D.h"
#include "Wallpapers/Engine/WPAnim.h"
#include "Wallpapers/Engine/WPColor.h"
#include "Wallpapers/Engine/WPPath.h"
#include "Wallpapers/Engine/WPStars.h"
#include "Wallpapers/Engine/WallpaperCanvas.h"
#include "Wallpapers/Resolver/WallpaperScenes.h"

#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

// The state advances by a fixed constant per draw and the output is a scramble of it, which is why
// the state after one draw from 0 is the constant itself. Equal states from equal seeds therefore
// mean equal numbers of draws, and later tests rely on that.
TEST(SceneRNG, SplitMix64FromStateZero)
{
    SceneRNG rng(0);
    EXPECT_EQ(rng.next(), 0xE220A8397B1DCDAFULL);
    EXPECT_EQ(rng.state, 0x9E3779B97F4A7C15ULL);
    EXPECT_EQ(rng.next(), 0x6E789E6AA1B965F4ULL);
    // unit() is the first output divided by 2^64, and range(2, 4) stretches it to 2 + 2 * 0.8833 =
    // 3.7666. A fresh generator is made for each call because both consume a draw.
    EXPECT_DOUBLE_EQ(SceneRNG(0).unit(), 0.8833108082136426);
    EXPECT_DOUBLE_EQ(SceneRNG(0).range(2, 4), 2 + 2 * 0.8833108082136426);
}

TEST(SceneRNG, PickCostsOneDrawEvenFromOneElement)
{
    // A choice among one element has a known result, yet it must still draw. Skipping the draw
    // would make later random choices depend on the length of the list.
    SceneRNG rng(7);
    const std::vector<int> one {42};
    EXPECT_EQ(rng.pick(one), 42);
    SceneRNG reference(7);
    reference.next();
    EXPECT_EQ(rng.state, reference.state);
    // 0.88... of four items is index 3.
    SceneRNG zero(0);
    EXPECT_EQ(zero.pick(std::vector<int> {0, 1, 2, 3}), 3);
}

TEST(WallpaperScenes, SeedIsFnv1aOfTheRawValue)
{
    // The seed decides the whole sequence of random choices in a scene, so a different hash or a
    // different raw value would redraw that wallpaper.
    EXPECT_EQ(WallpaperScenes::seed(LiveWallpaperID::tide), 0x1E6B89EF2EB27931ULL);
    EXPECT_EQ(WallpaperScenes::seed(LiveWallpaperID::aurora), 0x369212C49F941AC1ULL);
}

TEST(WallpaperScenes, SameIdAndSizeGiveTheSameTree)
{
    const auto a = WallpaperScenes::build(LiveWallpaperID::nightfall, QSizeF(800, 500), 1);
    const auto b = WallpaperScenes::build(LiveWallpaperID::nightfall, QSizeF(800, 500), 1);
    // This has to stop the test on a mismatch, because the loop below indexes both trees with the
    // same i.
    ASSERT_EQ(a->sublayers().size(), b->sublayers().size());
    EXPECT_EQ(a->frame(), QRectF(0, 0, 800, 500));
    EXPECT_TRUE(a->masksToBounds());
    for (size_t i = 0; i < a->sublayers().size(); ++i) {
        EXPECT_EQ(a->sublayers()[i]->frame(), b->sublayers()[i]->frame()) << i;
        EXPECT_EQ(a->sublayers()[i]->animations().size(), b->sublayers()[i]->animations().size()) << i;
    }
}

TEST(WallpaperCanvas, UnitAndDetailFollowTheSize)
{
    struct Case {
        QSizeF size;
        double u;
        double detail;
    };
    // In these cases u is the height over 900, and detail is the square root of the area over 1440
    // * 900 = 1296000, held between 0.28 and 1.4. For 6016 x 3384 the root is about 3.96 and is
    // cut to 1.4; for 100 x 60 it is about 0.07 and is raised to 0.28.
    const Case cases[] = {
        {QSizeF(1440, 900), 1.0, 1.0},
        {QSizeF(640, 400), 400.0 / 900, std::sqrt(640.0 * 400 / 1296000)},
        {QSizeF(6016, 3384), 3.76, 1.4},
        {QSizeF(100, 60), 60.0 / 900, 0.28},
    };
    for (const Case& c : cases) {
        WallpaperCanvas canvas(c.size, 2, 99);
        EXPECT_NEAR(canvas.u(), c.u, 1e-12) << c.size.width();
        EXPECT_NEAR(canvas.detail(), c.detail, 1e-12) << c.size.width();
        // Building the canvas takes no draw: the state is still the seed, so a scene's first draw
        // is the first of its sequence.
        EXPECT_EQ(canvas.rng().state, 99u);
        EXPECT_EQ(canvas.root()->contentsScale(), 2);
    }
}

TEST(WPColor, MixRoundsHalfAwayFromZeroAndClamps)
{
    // Each channel is a + (b - a) * t, rounded: 127.5 becomes 128, which is 0x80.
    EXPECT_EQ(wpMix(0x000000, 0xFFFFFF, 0.5), 0x808080u);
    // The fraction itself is not clamped, so -1 extrapolates away from the second colour: 0x10 -
    // (0 - 0x10) = 0x20. Only the channel results are limited, as the next case shows with 510 cut
    // to 255.
    EXPECT_EQ(wpMix(0x102030, 0x000000, -1.0), 0x204060u);
    EXPECT_EQ(wpMix(0x000000, 0xFFFFFF, 2.0), 0xFFFFFFu);
    // Red falls to 255 - 63.75 = 191.25, rounded to 0xBF, while blue rises to 63.75, rounded to
    // 0x40.
    EXPECT_EQ(wpMix(0xFF0000, 0x0000FF, 0.25), 0xBF0040u);
    EXPECT_NEAR(wpColor(0xFF8000, 0.5).alphaF(), 0.5, 1e-3);
    EXPECT_EQ(wpColor(0xFF8000).green(), 0x80);
}

TEST(WallpaperCanvas, GlowRampFallsSmoothlyToZero)
{
    // Without a core the ramp has eleven stops, spaced a tenth apart from the centre to the rim.
    const auto [locations, alphas] = WallpaperCanvas::glowRamp(0);
    ASSERT_EQ(alphas.size(), 11u);
    const double expected[] = {1, 0.9556, 0.8389, 0.6775, 0.4995, 0.3299, 0.1881, 0.0861, 0.0267, 0.0033, 0};
    for (size_t i = 0; i < 11; ++i) {
        EXPECT_NEAR(alphas[i], expected[i], 5e-5) << i;
        EXPECT_NEAR(locations[i], i / 10.0, 1e-12) << i;
    }
    // A core adds one stop at the centre, so there are twelve. The falloff then starts at 0.4
    // instead of 0 and still ends at 1.
    const auto [coreLocations, coreAlphas] = WallpaperCanvas::glowRamp(0.4);
    ASSERT_EQ(coreAlphas.size(), 12u);
    EXPECT_EQ(coreLocations[0], 0.0);
    EXPECT_EQ(coreAlphas[0], 1.0);
    EXPECT_NEAR(coreLocations[1], 0.4, 1e-12);
    EXPECT_NEAR(coreLocations[11], 1.0, 1e-12);
}

TEST(WPPath, RidgeSmoothingIsCatmullRomWithClampedEnds)
{
    // The middle point's neighbours differ by (60, -10), and a sixth of that, (10, -1.67), places
    // its two handles on either side of (30, 20). The end points have a neighbour on one side only
    // and stand in for the missing one themselves, which gives the shorter first handle (0, 50) +
    // (5, -5).
    const std::vector<QPointF> points {{0, 50}, {30, 20}, {60, 40}};
    const QPainterPath smooth = WPPath::ridge(points, 100, true);
    // move, line, 2 cubics (3 elements each), line, close (a line back).
    ASSERT_GE(smooth.elementCount(), 10);
    EXPECT_EQ(QPointF(smooth.elementAt(0)), QPointF(0, 100));
    EXPECT_EQ(QPointF(smooth.elementAt(1)), QPointF(0, 50));
    // First segment: c1 = p0 + (p1 - p0) / 6, c2 = p1 - (p2 - p0) / 6.
    EXPECT_EQ(QPointF(smooth.elementAt(2)), QPointF(5, 45));
    EXPECT_EQ(QPointF(smooth.elementAt(3)), QPointF(20, 20 + 10.0 / 6));
    EXPECT_EQ(QPointF(smooth.elementAt(4)), QPointF(30, 20));
    // Second segment: c1 = p1 + (p2 - p0) / 6, c2 = p2 - (p2 - p1) / 6.
    EXPECT_EQ(QPointF(smooth.elementAt(5)), QPointF(40, 20 - 10.0 / 6));
    EXPECT_EQ(QPointF(smooth.elementAt(6)), QPointF(55, 40 - 20.0 / 6));
    EXPECT_EQ(QPointF(smooth.elementAt(8)), QPointF(60, 100));

    const QPainterPath straight = WPPath::ridge(points, 100, false);
    // Without smoothing, element 2 is already the next point rather than a control point.
    EXPECT_EQ(QPointF(straight.elementAt(2)), QPointF(30, 20));
    EXPECT_TRUE(WPPath::ridge({}, 100, true).isEmpty());

    // One point: smoothing runs along the bottom only; straight rises to it.
    EXPECT_DOUBLE_EQ(WPPath::ridge({{10, 20}}, 100, true).boundingRect().height(), 0);
    EXPECT_DOUBLE_EQ(WPPath::ridge({{10, 20}}, 100, false).boundingRect().top(), 20);
}

TEST(ValueNoise1D, RepeatsEveryPeriodAndPassesThroughLatticeValues)
{
    SceneRNG rng(5);
    ValueNoise1D noise(rng, 8);
    SceneRNG reference(5);
    // The constructor draws one value per lattice point, so a period of 8 costs eight draws, and
    // evaluating the noise later costs none.
    for (int i = 0; i < 8; ++i)
        reference.next();
    EXPECT_EQ(rng.state, reference.state);
    // Negative positions must wrap upwards, not mirror or truncate towards zero: -0.25 + 8 = 7.75,
    // and below -13 + 16 = 3 lands on lattice point 3.
    EXPECT_DOUBLE_EQ(noise(-0.25), noise(7.75));
    EXPECT_DOUBLE_EQ(noise(3), noise.values()[3]);
    EXPECT_DOUBLE_EQ(noise(-13), noise.values()[3]);
    // The step of 0.37 samples mostly between lattice points, across several periods on both sides
    // of zero, where interpolation could overshoot the range of the lattice values.
    for (double x = -20; x < 20; x += 0.37) {
        EXPECT_GE(noise(x), 0);
        EXPECT_LT(noise(x), 1);
    }
}

TEST(WallpaperCanvas, BackingsOfSoftContentStaySmall)
{
    for (const double scale : {1.0, 2.0}) {
        WallpaperCanvas canvas(QSizeF(3000, 900), scale, 1);
        auto wide
            = canvas.linear({{0, Qt::black}, {1, Qt::white}}, QPointF(0, 0), QPointF(1, 0), QRectF(0, 0, 3000, 100));
        // The longer side is limited to 512 pixels, whatever the canvas scale: 3000 points * 512 /
        // 3000 = 512. The result is the same at scale 1 and 2 because the limit decides, not the
        // scale.
        EXPECT_DOUBLE_EQ(wide->contentsScale(), 512.0 / 3000);
    }
    WallpaperCanvas canvas(QSizeF(800, 600), 2, 1);
    auto small = canvas.linear({{0, Qt::black}}, QPointF(0, 0), QPointF(1, 0), QRectF(0, 0, 100, 100));
    // 100 points at scale 2 need 200 pixels, below the limit, so the canvas scale stays.
    EXPECT_DOUBLE_EQ(small->contentsScale(), 2);
    EXPECT_DOUBLE_EQ(canvas.glow(0xFFFFFF, QPointF(5, 5), 0.5, 0.2, 1)->contentsScale(), 2);
    // The radii 400 and 100 make a frame 800 points wide, which at 0.4 is backed by 320 pixels.
    // The tiny glow above keeps the full scale.
    EXPECT_DOUBLE_EQ(canvas.glow(0xFFFFFF, QPointF(5, 5), 400, 100, 1)->contentsScale(), 0.4);
    auto glow = canvas.glow(0x336699, QPointF(100, 50), 20, 10, 0.5);
    EXPECT_EQ(glow->frame(), QRectF(80, 40, 40, 20));
    EXPECT_EQ(glow->type(), GradientLayer::Type::radial);
    EXPECT_NEAR(glow->colors().first().alphaF(), 0.5, 1e-3);
}

TEST(WallpaperCanvas, GradientFillIsFramedToThePathAndMaskedByIt)
{
    WallpaperCanvas canvas(QSizeF(200, 100), 1, 1);
    QPainterPath hill;
    hill.moveTo(-50, 120);
    hill.lineTo(60, 40);
    hill.lineTo(150, 120);
    hill.closeSubpath();
    auto fill = canvas.gradientFill(hill, {{0, Qt::red}, {1, Qt::blue}}, QPointF(0.5, 0), QPointF(0.5, 1));
    // The box (-50, 40)-(150, 120) cut to the canvas grown by 4 points.
    EXPECT_EQ(fill->frame(), QRectF(-4, 40, 154, 64));
    ASSERT_TRUE(fill->mask());
    const auto* mask = dynamic_cast<const ShapeLayer*>(fill->mask().get());
    ASSERT_TRUE(mask);
    // The mask lives in the coordinates of the fill, whose frame starts at x = -4, so the hilltop
    // at x = 60 moves to 60 + 4 = 64. Without this shift the mask would sit beside the gradient it
    // cuts.
    EXPECT_EQ(mask->path().elementAt(1).x, 64.0);
    EXPECT_EQ(mask->fillColor(), QColor(Qt::black));
}

TEST(WallpaperCanvas, GrainTilesTheNoiseOverTheCanvas)
{
    WallpaperCanvas canvas(QSizeF(1000, 700), 2, 1);
    canvas.grain(0.05f);
    ASSERT_EQ(canvas.root()->sublayers().size(), 1u);
    const auto* grid = dynamic_cast<const ReplicatorLayer*>(canvas.root()->sublayers()[0].get());
    ASSERT_TRUE(grid);
    // The outer replicator repeats rows and the inner one repeats tiles within a row. With
    // 128-point tiles, 700 / 128 = 5.5 needs 6 rows and 1000 / 128 = 7.8 needs 8 columns, so the
    // last ones overhang the canvas.
    EXPECT_EQ(grid->instanceCount(), 6);
    EXPECT_FLOAT_EQ(float(grid->opacity()), 0.05f);
    const auto* row = dynamic_cast<const ReplicatorLayer*>(grid->sublayers()[0].get());
    ASSERT_TRUE(row);
    EXPECT_EQ(row->instanceCount(), 8);
    const auto* tile = dynamic_cast<const ImageLayer*>(row->sublayers()[0].get());
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->frame(), QRectF(0, 0, 128, 128));
    EXPECT_EQ(tile->magnificationFilter(), ImageLayer::Filter::nearest);

    // The first pixel of the tile comes from the first draw at 0xA11CE.
    const QImage& image = *WallpaperCanvas::noiseTile();
    ASSERT_EQ(image.size(), QSize(256, 256));
    SceneRNG rng(0xA11CE);
    const double v = rng.unit();
    // Alpha is the draw's distance from 0.5, scaled to 255 and truncated: a draw of 0.75 would
    // give int(127.5) = 127. Above 0.5 the red value equals the alpha, as in a premultiplied white
    // pixel; otherwise it is 0.
    const int a = int(std::min(std::abs(v - 0.5) * 2 * 255, 255.0));
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), a);
    EXPECT_EQ(qRed(image.pixel(0, 0)), v > 0.5 ? a : 0);
}

TEST(WallpaperCanvas, PrimitivesTurnAndScaleAboutTheirMiddle)
{
    // Every primitive keeps the default anchor, the middle of its frame; the
    // frame itself is where the primitive was asked to put it.
    WallpaperCanvas canvas(QSizeF(200, 100), 1, 1);
    QPainterPath box;
    box.addRect(QRectF(10, 10, 50, 30));
    const std::vector<std::pair<const char*, std::shared_ptr<Layer>>> layers = {
        {"linear",
            canvas.linear({{0, Qt::black}, {1, Qt::white}}, QPointF(0, 0), QPointF(1, 0), QRectF(20, 10, 80, 40))},
        {"gradient fill", canvas.gradientFill(box, {{0, Qt::red}, {1, Qt::blue}}, QPointF(0, 0), QPointF(0, 1))},
        {"glow", canvas.glow(0xFFFFFF, QPointF(50, 40), 20, 10, 1)},
        {"shape", canvas.shape(box, QColor(Qt::white))},
    };
    // The shape's frame is the whole canvas, not the box of its path, so it turns about the middle
    // of the canvas. The other three are framed to what they draw.
    const std::vector<QRectF> frames
        = {QRectF(20, 10, 80, 40), QRectF(10, 10, 50, 30), QRectF(30, 30, 40, 20), QRectF(0, 0, 200, 100)};
    for (size_t i = 0; i < layers.size(); ++i) {
        EXPECT_EQ(layers[i].second->anchorPoint(), QPointF(0.5, 0.5)) << layers[i].first;
        EXPECT_EQ(layers[i].second->frame(), frames[i]) << layers[i].first;
        EXPECT_EQ(layers[i].second->position(), frames[i].center()) << layers[i].first;
    }
    // The root differs from the primitives: its anchor is the corner.
    EXPECT_EQ(canvas.root()->anchorPoint(), QPointF(0, 0));
}

TEST(WallpaperCanvas, ARotationAboutTheCentreKeepsTheCentrePixel)
{
    // A bar through the middle of the canvas, turned a quarter: it stands
    // upright through the same middle, not swung about a corner.
    WallpaperCanvas canvas(QSizeF(200, 100), 1, 1);
    // The bar covers x 60 to 140 and y 45 to 55, centred on (100, 50). After a quarter turn it
    // covers x 95 to 105 and y 10 to 90, so (100, 15) becomes white and (70, 50) turns black.
    QPainterPath bar;
    bar.addRect(QRectF(60, 45, 80, 10));
    auto shape = canvas.shape(bar, QColor(Qt::white));
    auto turn = wpAnimate(*shape, "transform.rotation.z", 0.0, std::numbers::pi / 2, 1.0, false, WPAnim::linear());
    // Animations from wpAnimate repeat forever by default, so without this the bar would keep
    // turning instead of holding its end position.
    turn->setRepeatCount(1);
    LayerRenderer renderer(canvas.root());
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    {
        // The inner block destroys the painter, ending its work on the image before the pixels are
        // read.
        QPainter painter(&image);
        renderer.render(painter, 10.0); // -1 + 1 s later it holds the quarter turn
    }
    EXPECT_EQ(image.pixel(100, 50), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(100, 15), qRgb(255, 255, 255)) << "upright";
    EXPECT_EQ(image.pixel(70, 50), qRgb(0, 0, 0)) << "no longer lying";
}

TEST(WPAnim, PhaseBecomesANegativeBeginTime)
{
    Layer layer;
    // The begin time is -1 minus the phase times the cycle. Reversing doubles the cycle to 10 s,
    // giving -1 - 5 = -6; the plain run below has a cycle of 5 s, giving -1 - 2.5 = -3.5.
    auto reversing = wpAnimate(layer, "opacity", 1.0, 0.0, 5, true, WPAnim::ease(), 0.5);
    EXPECT_DOUBLE_EQ(reversing->beginTime(), -6);
    auto plain = wpAnimate(layer, "transform.scale", 1.0, 2.0, 5, false, WPAnim::ease(), 0.5);
    EXPECT_DOUBLE_EQ(plain->beginTime(), -3.5);
    EXPECT_TRUE(std::isinf(plain->repeatCount()));
    EXPECT_TRUE(layer.animation(QStringLiteral("wp.opacity")));
    EXPECT_TRUE(layer.animation(QStringLiteral("wp.transform.scale")));

    // Four values have three segments between them, hence three timing functions. The separate
    // prefix gives a key other than wp.opacity, so this animation can be told apart from the one
    // added above for the same property.
    auto keyed = wpKeyframes(layer, "opacity", {0.0, 1.0, 1.0, 0.0}, std::nullopt, 10,
        KeyframeAnimation::CalculationMode::linear, WPAnim::linear(), 0.0, QStringLiteral("wp.breath."));
    EXPECT_EQ(keyed->timingFunctions().size(), 3u);
    EXPECT_DOUBLE_EQ(keyed->beginTime(), -1);
    EXPECT_TRUE(layer.animation(QStringLiteral("wp.breath.opacity")));
    // Paced mode sets its own timing along the path, so the easing passed in is not stored.
    auto paced = wpKeyframes(layer, "position", {QPointF(), QPointF(1, 1)}, std::nullopt, 4,
        KeyframeAnimation::CalculationMode::paced, WPAnim::ease());
    EXPECT_TRUE(paced->timingFunctions().empty());
}

TEST(WPStars, AttemptsAndDrawsFollowTheirRules)
{
    // detail 0.28: 40 stars round to 11 attempts, raised to 24.
    WallpaperCanvas tiny(QSizeF(100, 60), 1, 3);
    SceneRNG reference(3);
    WPStars::add(tiny, QRectF(0, 0, 100, 60), 40, 3, 1.0, 1.0, 0xFFFFFF, [](const QPointF&) { return 0.0; });
    // Every attempt dropped: x, y and the keep draw, three each; no layers.
    for (int i = 0; i < 24 * 3; ++i)
        reference.next();
    EXPECT_EQ(tiny.rng().state, reference.state);
    // The container is added even when no star survives, so the number of root layers does not
    // depend on the keep function.
    ASSERT_EQ(tiny.root()->sublayers().size(), 1u);
    EXPECT_TRUE(tiny.root()->sublayers()[0]->sublayers().empty());

    // Kept stars: one shape layer per non-empty group, each with a twinkle.
    WallpaperCanvas canvas(QSizeF(1440, 900), 1, 11);
    // At 1440 x 900 detail is 1, so 60 stars mean 60 attempts, shared among 4 groups.
    WPStars::add(canvas, QRectF(0, 0, 1440, 500), 60, 4, 1.5, 0.8, 0xFFEEDD);
    const auto& container = canvas.root()->sublayers()[0];
    int shapes = 0;
    int halos = 0;
    for (const auto& layer : container->sublayers()) {
        if (dynamic_cast<const ShapeLayer*>(layer.get()))
            ++shapes;
        else
            ++halos;
        const auto twinkle = layer->animation(QStringLiteral("wp.opacity"));
        ASSERT_TRUE(twinkle);
        EXPECT_TRUE(twinkle->autoreverses());
    }
    EXPECT_EQ(shapes, 4);
    EXPECT_GE(halos, 0);
    // Group k twinkles with phase k / groups.
    const auto second = container->sublayers()[1]->animation(QStringLiteral("wp.opacity"));
    EXPECT_NEAR(second->beginTime(), -1 - 0.25 * second->cycle(), 1e-9);
}
