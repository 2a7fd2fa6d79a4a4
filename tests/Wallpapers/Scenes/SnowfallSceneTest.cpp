/*
 * Builds the snowfall scene at several screen sizes and checks its layer tree, its rendered frames
 * and its use of random numbers. Layers are located by what they carry, an animation key or a fill
 * colour, because the tree gives them no other handle here. The last two tests build on a canvas
 * of their own, so that the generator's end state can be read, and then replay the seed to predict
 * values. They depend on the order of the draws: adding, dropping or moving one in the scene
 * shifts everything drawn after it.
 */
#include "Wallpapers/Scenes/SnowfallScene.h"
#include "Render/BasicAnimation.h"
#include "Render/GradientLayer.h"
#include "Render/KeyframeAnimation.h"
#include "Render/ShapeLayer.h"
#include "SceneTreeSupport.h"
#include "Wallpapers/Engine/ValueNoise1D.h"
#include "Wallpapers/Engine/WPColor.h"
#include "Wallpapers/Engine/WallpaperCanvas.h"
#include "Wallpapers/Resolver/WallpaperScenes.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<Layer> snowfall(const QSizeF& size)
{
    return WallpaperScenes::build(LiveWallpaperID::snowfall, size, 1);
}

// The two sheets: the plain layers whose child falls.
std::vector<std::shared_ptr<Layer>> snowSheets(const Layer& root)
{
    // The result keeps the order of the root's sublayers, so index 0 is the far sheet and index 1
    // the near one. The single near flakes do not match, since they move by position and not by a
    // translation of a child.
    std::vector<std::shared_ptr<Layer>> out;
    for (const auto& layer : root.sublayers()) {
        if (layer->sublayers().size() == 1
            && layer->sublayers()[0]->animation(QStringLiteral("wp.transform.translation.y")))
            out.push_back(layer);
    }
    return out;
}

// Gives null when no layer or more than one has the colour, so a non-null result also proves that
// the fill is unique. The pointer is not owning: the tree must outlive it.
const ShapeLayer* filledWith(const Layer& root, quint32 rgb)
{
    const auto found = SceneTree::find<ShapeLayer>(
        root, [rgb](const ShapeLayer& layer) { return layer.fillColor() == wpColor(rgb); });
    return found.size() == 1 ? found.front() : nullptr;
}

} // namespace

TEST(SnowfallScene, ProfileHeights)
{
    const std::vector<QPointF> two {QPointF(0, 10), QPointF(10, 30)};
    struct Case {
        std::vector<QPointF> profile;
        double x;
        double y;
    };
    // At x = 5 the height is halfway between 10 and 30, so 20. Left of the first point its height
    // holds, two points at the same x give the first one's height, and an empty profile gives 0.
    // In the narrow span 0.0004 / 0.001 = 0.4, so the result is 14, where the true width would
    // give 18.
    const Case cases[] = {
        {two, 5, 20},
        {two, -3, 10},
        {two, 0, 10},
        {two, 10, 30},
        {two, 14, 30}, // right of the last point: level ground
        {{QPointF(0, 10), QPointF(0, 50)}, 0, 10},
        // A span narrower than 0.001 is divided as if it were 0.001 wide.
        {{QPointF(0, 10), QPointF(0.0005, 20)}, 0.0004, 10 + 10 * 0.0004 / 0.001},
        {{}, 3, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(SnowfallScene::interpolate(c.profile, c.x), c.y, 1e-9) << c.x;
}

TEST(SnowfallScene, CountsFollowDetail)
{
    struct Case {
        double detail;
        int far;
        int near;
        int flakes;
    };
    // The sheet counts are rounded products: 160 * 0.28 = 44.8 gives 45 and 90 * 0.28 = 25.2 gives
    // 25. For the near flakes 22.4 gives 22, but 4.48 gives 5, which rounding alone would not.
    for (const Case& c : {Case {0.28, 45, 25, 5}, Case {1.0, 160, 90, 16}, Case {1.4, 224, 126, 22}}) {
        EXPECT_EQ(SnowfallScene::sheetFlakes(160, c.detail), c.far);
        EXPECT_EQ(SnowfallScene::sheetFlakes(90, c.detail), c.near);
        EXPECT_EQ(SnowfallScene::nearFlakeCount(c.detail), c.flakes);
    }
    // The product would be 16, so this pins the lower bound of a sheet.
    EXPECT_EQ(SnowfallScene::sheetFlakes(160, 0.1), 20);
}

TEST(SnowfallScene, SheetsHoldEveryFlakeTwice)
{
    const auto root = snowfall(QSizeF(1440, 900));
    const auto falling = snowSheets(*root);
    ASSERT_EQ(falling.size(), 2u);
    const int flakes[] = {160, 90};
    const double falls[] = {70, 38};
    for (size_t i = 0; i < 2; ++i) {
        const auto* layer = dynamic_cast<const ShapeLayer*>(falling[i]->sublayers()[0].get());
        ASSERT_TRUE(layer);
        // The layer is two screens tall and starts one screen above the top, so the upper copy of
        // the flakes is waiting there when the fall begins.
        EXPECT_EQ(layer->frame(), QRectF(0, -900, 1440, 1800));
        EXPECT_EQ(layer->renderHint(), Layer::RenderHint::sprites);
        EXPECT_EQ(SceneTree::figures(layer->path()), 2 * flakes[i]);
        const auto fall
            = std::dynamic_pointer_cast<BasicAnimation>(layer->animation(QStringLiteral("wp.transform.translation.y")));
        // The fall must equal the distance between a flake and its twin, one screen height. Any
        // other value would make the flakes jump when the animation repeats.
        EXPECT_EQ(std::get<double>(fall->toValue()), 900);
        EXPECT_EQ(fall->duration(), falls[i]);
        // The sway sits on the parent and the fall on the child, so the two motions add up while
        // each keeps its own period. The far sheet sways for 0.23 * 70 = 16.1 seconds each way.
        const auto sway = falling[i]->animation(QStringLiteral("wp.transform.translation.x"));
        ASSERT_TRUE(sway);
        EXPECT_NEAR(sway->duration(), 0.23 * falls[i], 1e-12);
        EXPECT_TRUE(sway->autoreverses());
    }
}

TEST(SnowfallScene, SheetsFallWithoutASeam)
{
    const QSize size(360, 240);
    const auto root = snowfall(QSizeF(size));
    for (const auto& sheet : snowSheets(*root)) {
        const auto flakes = sheet->sublayers()[0];
        const auto fall = flakes->animation(QStringLiteral("wp.transform.translation.y"));
        // A whole number of periods after the begin time is the instant at which the fall
        // restarts. At this time the sheet is back at 0, and just before it the sheet has moved by
        // almost a full height.
        const double lap = fall->beginTime() + 3 * fall->duration();
        // Drawn without the sway, which has a cycle of its own.
        const auto alone = SceneTree::alone(flakes, QSizeF(size));
        const QImage start = SceneTree::render(alone, size, lap);
        const QImage end = SceneTree::render(alone, size, lap - 1e-7);
        // A flake within its radius of the bottom also peeks in at the top
        // when the sheet starts over (its twin is one height up).
        const QRect below(0, 3, size.width(), size.height() - 3);
        EXPECT_LE(SceneTree::maxDifference(start.copy(below), end.copy(below)), 2);
        // Guards the check above against passing on an empty or motionless picture: 0.3 of a
        // period moves the flakes by 72 points, which must show.
        EXPECT_GT(
            SceneTree::differingShare(start, SceneTree::render(alone, size, lap + 0.3 * fall->duration()), 8), 0.0005);
    }
}

TEST(SnowfallScene, CabinAndMoonOnTheReferenceScreen)
{
    const auto root = snowfall(QSizeF(1440, 900));
    // The window, 0.24 W by 0.4 H of a 30 x 16 cabin centred at 0.71 w,
    // flickers in step with the warm light.
    const ShapeLayer* window = filledWith(*root, 0xFFC77E);
    ASSERT_TRUE(window);
    const QRectF pane = window->path().boundingRect();
    EXPECT_NEAR(pane.width(), 7.2, 1e-9);
    EXPECT_NEAR(pane.height(), 6.4, 1e-9);
    // 0.71 * 1440 = 1022.4 is the cabin's centre, and the window starts 8.4 points left of it, at
    // 1014.
    EXPECT_NEAR(pane.left(), 1022.4 - 0.28 * 30, 1e-9);
    const auto flicker = std::dynamic_pointer_cast<KeyframeAnimation>(window->animation(QStringLiteral("wp.opacity")));
    ASSERT_TRUE(flicker);
    EXPECT_EQ(flicker->duration(), 5.3);
    EXPECT_EQ(flicker->beginTime(), -1);
    // The duration of 5.3 seconds serves as the key here: only the warm light and the window may
    // have it. The index check below relies on the layers being found in the order in which they
    // were added.
    const auto lights = SceneTree::find<Layer>(*root, [](const Layer& layer) {
        const auto a = std::dynamic_pointer_cast<KeyframeAnimation>(layer.animation(QStringLiteral("wp.opacity")));
        return a && a->duration() == 5.3;
    });
    ASSERT_EQ(lights.size(), 2u);
    EXPECT_EQ(lights[1], window) << "the light is added first, the cabin stands in front of it";

    // The cabin body: walls, roof and chimney, 30 points wide plus eaves.
    const ShapeLayer* body = filledWith(*root, 0x1E2A48);
    ASSERT_TRUE(body);
    EXPECT_NEAR(body->path().boundingRect().width(), 38, 1e-9);

    // Pines of stand A start at 0.56 w, those of stand B at 0.64 w.
    const ShapeLayer* standA = filledWith(*root, 0x2A3A60);
    const ShapeLayer* standB = filledWith(*root, 0x1E2B4C);
    ASSERT_TRUE(standA && standB);
    // The first element of each path is where its first pine starts: 0.56 * 1440 = 806.4 and 0.64
    // * 1440 = 921.6.
    EXPECT_NEAR(standA->path().elementAt(0).x, 806.4, 1e-9);
    EXPECT_NEAR(standB->path().elementAt(0).x, 921.6, 1e-9);
    EXPECT_GT(SceneTree::figures(standA->path()), 5);
}

TEST(SnowfallScene, TinyCanvasKeepsFlakesAndCabinVisible)
{
    // u = 0.04 and detail clamped to 0.28.
    const auto root = snowfall(QSizeF(64, 36));
    const auto falling = snowSheets(*root);
    ASSERT_EQ(falling.size(), 2u);
    const int flakes[] = {45, 25};
    for (size_t i = 0; i < 2; ++i) {
        const auto* layer = dynamic_cast<const ShapeLayer*>(falling[i]->sublayers()[0].get());
        const QPainterPath& path = layer->path();
        EXPECT_EQ(SceneTree::figures(path), 2 * flakes[i]);
        // Every flake keeps a radius of 0.4 points.
        for (const QPolygonF& circle : path.toSubpathPolygons())
            EXPECT_NEAR(circle.boundingRect().width(), 0.8, 1e-6);
    }
    const ShapeLayer* window = filledWith(*root, 0xFFC77E);
    ASSERT_TRUE(window);
    // A width of 30 scaled by 0.04 would be 1.2 points, yet the expected window belongs to a cabin
    // 4 points wide, so the cabin has a smallest size too.
    EXPECT_NEAR(window->path().boundingRect().width(), 0.24 * 4, 1e-9);
}

TEST(SnowfallScene, DrawsTakenInOrder)
{
    for (const QSizeF& size : {QSizeF(1440, 900), QSizeF(640, 400), QSizeF(6016, 3384)}) {
        const quint64 seed = WallpaperScenes::seed(LiveWallpaperID::snowfall);
        WallpaperCanvas canvas(size, 1, seed);
        SnowfallScene::build(canvas);
        const double detail = canvas.detail();
        // The number of pines is read from the finished paths, one figure per pine, and not from a
        // formula.
        const int pines = SceneTree::figures(filledWith(*canvas.root(), 0x2A3A60)->path())
            + SceneTree::figures(filledWith(*canvas.root(), 0x1E2B4C)->path());
        // Far sheet, 129 per hill, 9 per pine, near sheet, 7 per near flake.
        const quint64 expected = 3 * quint64(SnowfallScene::sheetFlakes(160, detail)) + 2 + 4 * 129 + 9 * quint64(pines)
            + 3 * quint64(SnowfallScene::sheetFlakes(90, detail)) + 2
            + 7 * quint64(SnowfallScene::nearFlakeCount(detail));
        EXPECT_EQ(SceneTree::drawsBetween(seed, canvas.rng().state), expected) << size.width();
    }
}

TEST(SnowfallScene, StagesStartWhereTheStagesBeforeThemLeaveTheGenerator)
{
    const QSizeF size(1440, 900);
    const double w = size.width();
    const double h = size.height();
    const quint64 seed = WallpaperScenes::seed(LiveWallpaperID::snowfall);
    WallpaperCanvas canvas(size, 1, seed);
    SnowfallScene::build(canvas);
    const Layer& root = *canvas.root();
    const quint64 total = SceneTree::drawsBetween(seed, canvas.rng().state);
    const quint64 far = quint64(SnowfallScene::sheetFlakes(160, 1));

    // The far sheet's first flake: the first three draws.
    {
        SceneRNG rng(seed);
        // One draw per statement fixes the order in which the values are taken; combined in one
        // expression, the calls could be evaluated in another order.
        const double x = w * rng.unit();
        const double y = h * rng.unit();
        const double radius = std::max(0.5 + 0.5 * rng.unit(), 0.4);
        const auto& flakes = dynamic_cast<const ShapeLayer&>(*snowSheets(root).at(0)->sublayers()[0]);
        // Qt starts an ellipse at its rightmost point, hence the radius added to x alone.
        EXPECT_NEAR(flakes.path().elementAt(0).x, x + radius, 1e-6);
        EXPECT_NEAR(flakes.path().elementAt(0).y, y, 1e-6);
    }

    // Hill 0 after the far sheet's flakes and its two phases: its first
    // point comes from its own noise table and offset.
    {
        // Skips 3 * 160 + 2 = 482 draws. The noise table has to be filled before the offset is
        // drawn, as both come from the same generator.
        SceneRNG rng = SceneTree::after(seed, 3 * far + 2);
        const ValueNoise1D noise(rng, 128);
        const double t = 50 * rng.unit() + 1.6 * -20 / w;
        // Two octaves weighted 1 and 0.5 are divided by their sum, 1.5. The base line is 648 and
        // the noise is scaled by 27 points.
        const double y = 0.72 * h - 0.1 * h * 0.3 * (noise(t + 14.6) + 0.5 * noise(2.03 * t + 14.6)) / 1.5;
        // The masked gradients: the moon disc, then the four hills.
        const auto fills
            = SceneTree::find<GradientLayer>(root, [](const GradientLayer& layer) { return bool(layer.mask()); });
        ASSERT_EQ(fills.size(), 5u);
        // Element 1, not element 0, is the hill's first point, at x = -20. The mask's outline is
        // relative to its gradient layer, so the frame's corner is added to get scene coordinates.
        const auto& outline = dynamic_cast<const ShapeLayer&>(*fills[1]->mask()).path();
        const QPointF first = QPointF(outline.elementAt(1)) + fills[1]->frame().topLeft();
        EXPECT_NEAR(first.x(), -20, 1e-6);
        EXPECT_NEAR(first.y(), y, 1e-6);
    }

    // The near flakes take the last seven draws each: size, place, fall
    // time and phase, sway amplitude, time and phase.
    {
        const auto near = SceneTree::animatedBy(root, QStringLiteral("wp.position.y"));
        ASSERT_EQ(near.size(), size_t(SnowfallScene::nearFlakeCount(1)));
        // Counting back from the end avoids having to know how many draws the pines took: the 16
        // near flakes use the last 112.
        SceneRNG rng = SceneTree::after(seed, total - 7 * near.size());
        const double f = std::max(4 + 3.5 * rng.unit(), 1.2);
        const double x = w * rng.unit();
        const double fall = 11 + 6 * rng.unit();
        const double fallPhase = rng.unit();
        const double A = 30 + 40 * rng.unit();
        const double swayTime = 3.5 + 2.5 * rng.unit();
        const auto drop
            = std::dynamic_pointer_cast<BasicAnimation>(near[0]->animation(QStringLiteral("wp.position.y")));
        const auto sway
            = std::dynamic_pointer_cast<BasicAnimation>(near[0]->animation(QStringLiteral("wp.position.x")));
        ASSERT_TRUE(drop && sway);
        EXPECT_NEAR(std::get<double>(drop->fromValue()), -2 * f, 1e-9);
        EXPECT_NEAR(std::get<double>(drop->toValue()), h + 2 * f, 1e-9);
        EXPECT_NEAR(drop->duration(), fall, 1e-9);
        // The phase moves the start into the past, so flakes are already spread over the screen. A
        // phase of 0.5 with a fall of 14 seconds gives -8.
        EXPECT_NEAR(drop->beginTime(), -1 - fallPhase * fall, 1e-9);
        EXPECT_NEAR(std::get<double>(sway->fromValue()), x - A, 1e-9);
        EXPECT_NEAR(std::get<double>(sway->toValue()), x + A, 1e-9);
        EXPECT_NEAR(sway->duration(), swayTime, 1e-9);
        // This takes the seventh and last draw of the flake. The phase covers two sway times,
        // where that of the fall covers one.
        EXPECT_NEAR(sway->beginTime(), -1 - rng.unit() * 2 * swayTime, 1e-9);
    }
}
