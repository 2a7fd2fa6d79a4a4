// The order of a scene's draws is part of its picture: each stage must
// start at the draw its predecessors leave it. Each case below reads a
// value from the finished tree that depends on the first draws of one
// stage and works it out from a generator moved on by the draws the
// earlier stages take.
#include "SceneTree.h"

#include "Render/GradientLayer.h"
#include "Render/KeyframeAnimation.h"
#include "Render/ShapeLayer.h"
#include "Wallpapers/Engine/ValueNoise1D.h"
#include "Wallpapers/Engine/WallpaperCanvas.h"
#include "Wallpapers/Resolver/WallpaperScenes.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

constexpr double kCanvasWidth = 1440;
constexpr double kCanvasHeight = 900; // u = 1, detail = 1

// Holds one built scene and gives access to its layers by index and to its random values by draw
// number. A test must call build first: the draw helpers count from m_seed, and child starts at
// m_root, which is null until then.
class DrawOrder : public ::testing::Test
{
protected:
    void build(LiveWallpaperID id)
    {
        m_seed = WallpaperScenes::seed(id);
        WallpaperCanvas canvas(QSizeF(kCanvasWidth, kCanvasHeight), 1, m_seed);
        WallpaperScenes::builder(id)(canvas);
        // The canvas ends with this function, so the root is kept by shared pointer and the draws
        // are counted now.
        m_root = canvas.root();
        m_draws = SceneTree::drawsBetween(m_seed, canvas.rng().state);
    }
    // The unit value of draw n of the scene's generator.
    double unit(quint64 n) const { return SceneTree::after(m_seed, n).unit(); }
    // Maps one draw to lo..hi without moving any generator: a unit value of 0.5 with 55 and 85
    // gives 70.
    double range(quint64 n, double lo, double hi) const { return lo + (hi - lo) * unit(n); }
    // For stages that take many draws in a row, such as a noise table followed by its offset.
    SceneRNG at(quint64 n) const { return SceneTree::after(m_seed, n); }

    // Follows the indexes down from the root: child({7, 0}) is the first sublayer of the root's
    // eighth. The tests therefore depend on the order in which a scene adds its layers.
    const Layer& child(std::initializer_list<size_t> indexes) const
    {
        const Layer* layer = m_root.get();
        for (const size_t i : indexes)
            layer = layer->sublayers().at(i).get();
        return *layer;
    }
    static const KeyframeAnimation& keyframes(const Layer& layer, const char* key)
    {
        const auto animation = std::dynamic_pointer_cast<KeyframeAnimation>(layer.animation(QString::fromUtf8(key)));
        EXPECT_TRUE(animation) << key;
        return *animation;
    }
    static const Animation& animation(const Layer& layer, const char* key)
    {
        const auto found = layer.animation(QString::fromUtf8(key));
        EXPECT_TRUE(found) << key;
        return *found;
    }
    // The cast is to a reference, so a layer of another type throws and fails the test instead of
    // giving a null pointer.
    static const QPainterPath& pathOf(const Layer& layer) { return dynamic_cast<const ShapeLayer&>(layer).path(); }

    quint64 m_seed = 0;
    // The scene's total, which lets a test count back from the end when the draws in the middle
    // are not a fixed number.
    quint64 m_draws = 0;
    std::shared_ptr<Layer> m_root;
};

// Sums five octaves, each with half the weight and 2.03 times the frequency of the one before, and
// divides by the total weight of 1.9375. The shift of 36.5 is added after the scaling, so it is
// the same for every octave.
double fbm(const ValueNoise1D& noise, double t)
{
    double sum = 0;
    double weight = 0;
    double a = 1;
    double k = 1;
    for (int octave = 0; octave < 5; ++octave, a *= 0.5, k *= 2.03) {
        sum += a * noise(t * k + 36.5);
        weight += a;
    }
    return sum / weight;
}

void expectPoint(const QPointF& actual, const QPointF& expected, const char* what)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-6) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-6) << what;
}

} // namespace

TEST_F(DrawOrder, Lumen)
{
    build(LiveWallpaperID::lumen);
    const double periods[] = {63, 57, 49, 71, 44, 53, 39, 33};
    const QPointF homes[]
        = {{0.15, 0.18}, {0.08, 0.95}, {0.5, 0.82}, {0.62, 0.3}, {0.97, 0.86}, {0.86, 0.32}, {1.0, 0.0}, {0.74, 0.62}};
    // The later fields are there for the stride: a field that took one draw too many would shift
    // the values of those after it.
    for (const size_t field : {size_t(0), size_t(3), size_t(7)}) {
        // Twelve draws per field, so field 3 starts at draw 36 and field 7 at draw 84.
        const quint64 first = 12 * field;
        const Layer& layer = child({1 + field});
        const double a0 = 2 * std::numbers::pi * unit(first);
        // The orbit starts at angle a0 around the field's home. Two more draws scale the
        // horizontal and vertical reach separately, each to between half and the whole of 0.07 of
        // the width or 0.08 of the height.
        const QPointF expected(
            homes[field].x() * kCanvasWidth + 0.07 * kCanvasWidth * std::cos(a0) * (0.5 * unit(first + 1) + 0.5),
            homes[field].y() * kCanvasHeight + 0.08 * kCanvasHeight * std::sin(a0) * (0.5 * unit(first + 2) + 0.5));
        expectPoint(std::get<QPointF>(keyframes(layer, "wp.position").values().front()), expected, "orbit start");
        // The fields are staggered by eighths of their own period, without a draw: field 3 begins
        // at -1 - 3 / 8 * 71 = -27.625.
        EXPECT_DOUBLE_EQ(keyframes(layer, "wp.position").beginTime(), -1 - field / 8.0 * periods[field]);
        // The last of the field's twelve draws. The factor 2 makes the phase a share of the way
        // there and back.
        EXPECT_NEAR(animation(layer, "wp.transform.scale").beginTime(),
            -1 - unit(first + 11) * 2 * 0.43 * periods[field], 1e-9);
    }
}

TEST_F(DrawOrder, Breathe)
{
    build(LiveWallpaperID::breathe);
    const QPainterPath& dust = pathOf(child({3}));
    // Three draws and 13 path elements per dot, so dot 59 starts at draw 177 and element 767. The
    // radius is added to x because a circle's path starts at its rightmost point.
    for (const quint64 dot : {quint64(0), quint64(59)}) {
        const double radius = std::max(0.6 + 0.6 * unit(3 * dot + 2), 0.4);
        expectPoint(dust.elementAt(int(13 * dot)),
            QPointF(kCanvasWidth * (0.32 + 0.68 * unit(3 * dot)) + radius, kCanvasHeight * unit(3 * dot + 1)), "dust");
    }
}

TEST_F(DrawOrder, Bloom)
{
    build(LiveWallpaperID::bloom);
    // Haze wisps: seven draws each, from the first.
    for (const quint64 wisp : {quint64(0), quint64(3)}) {
        const quint64 first = 7 * wisp;
        const Layer& layer = child({4 + wisp});
        const double cx = kCanvasWidth * range(first, 0.3, 1.0);
        const double rx = kCanvasWidth * range(first + 2, 0.14, 0.24);
        EXPECT_NEAR(layer.frame().left(), cx - rx, 1e-6);
        const Animation& drift = animation(layer, "wp.transform.translation.x");
        EXPECT_NEAR(drift.duration(), range(first + 5, 55, 85), 1e-9);
        EXPECT_NEAR(drift.beginTime(), -1 - unit(first + 6) * 2 * drift.duration(), 1e-9);
    }
    // Hill 1: its noise after the wisps and hill 0, then its offset.
    {
        // Four wisps take 28 draws and hill 0 takes 129, so hill 1 starts at draw 157.
        SceneRNG rng = at(28 + 129);
        const ValueNoise1D noise(rng, 128);
        const double offset = rng.range(0, 50);
        const double v = offset + 2.4 / kCanvasWidth * -20;
        // Two octaves with weights 1 and 0.5, hence the division by 1.5, read at x = -20 where the
        // hill's outline begins.
        const double y = 0.87 * kCanvasHeight
            - 0.07 * kCanvasHeight * 0.4 * (noise(v + 14.6) + 0.5 * noise(2.03 * v + 14.6)) / 1.5;
        const Layer& hill = child({10});
        const QPointF first = QPointF(pathOf(*hill.mask()).elementAt(1)) + hill.frame().topLeft();
        expectPoint(first, QPointF(-20, y), "hill 1 first point");
    }
    // The petals come last, 13 draws each: the first petal's draws start
    // where the branch left the generator.
    const quint64 p = m_draws - 13 * 18;
    const Layer& drift = child({14});
    const auto& petal = dynamic_cast<const ShapeLayer&>(*drift.sublayers()[0]->sublayers()[0]);
    const quint32 colours[] = {0xF7B6C8, 0xF9C9D6, 0xF2A3BA, 0xFBD7E1};
    // The unit value picks one of four colours: 0.6 gives index 2. The remainder keeps the index
    // inside the table even for a value of 1.
    EXPECT_EQ(petal.fillColor().rgb() & 0xFFFFFF, colours[int(unit(p) * 4) % 4]);
    const double x0 = kCanvasWidth * range(p + 1, 0.6, 1.02);
    const double y0 = kCanvasHeight * range(p + 2, 0.06, 0.3);
    const double sway = range(p + 4, 30, 70);
    const double swayPhase = range(p + 5, 0, 6);
    const auto& path = keyframes(drift, "wp.position");
    // The path's first point already contains the sway at its starting phase, so x0 alone would
    // not match.
    expectPoint(std::get<QPointF>(path.values().front()), QPointF(x0 + sway * std::sin(swayPhase), y0), "petal");
    EXPECT_NEAR(path.duration(), range(p + 6, 18, 30), 1e-9);
    EXPECT_NEAR(path.beginTime(), -1 - path.duration() * range(p + 7, 0, 0.05), 1e-9);
    EXPECT_NEAR(animation(petal, "wp.transform.scale.x").duration(), range(p + 11, 1.2, 2.4), 1e-9);
}

TEST_F(DrawOrder, Dunes)
{
    build(LiveWallpaperID::dunes);
    for (const quint64 bird : {quint64(0), quint64(2)}) {
        const Layer& shape = child({4 + bird, 0});
        // Three draws per bird: size, flap duration and flap phase.
        const double z = std::max(1.2, range(3 * bird, 5, 8));
        expectPoint(pathOf(shape).elementAt(0), QPointF(-z, -0.35 * z), "wings");
        const Animation& flap = animation(shape, "wp.transform.scale.y");
        EXPECT_NEAR(flap.duration(), range(3 * bird + 1, 0.7, 1.0), 1e-9);
        EXPECT_NEAR(flap.beginTime(), -1 - unit(3 * bird + 2) * 2 * flap.duration(), 1e-9);
    }
    // One row of crests: where its layer stands in the tree, where its draws begin, and the shape
    // needed to work out its first crest. The layer and the draw must belong to the same row.
    struct Row {
        size_t crestLayer;
        quint64 firstDraw;
        int crests;
        double base;
        double amplitude;
    };
    // Rows take four draws per crest: 16, 12, 12, 8, 8 after the birds' 9.
    for (const Row& row : {Row {9, 9, 4, 0.63, 0.04}, Row {13, 25, 3, 0.70, 0.055}, Row {22, 57, 2, 0.97, 0.06}}) {
        // The crests share 1.3 widths, starting 0.15 of a width left of the canvas. With four
        // crests a step is 468, so the first one lies between x = -75.6 and -5.4.
        const double step = 1.3 * kCanvasWidth / row.crests;
        const double cx = -0.15 * kCanvasWidth + step * range(row.firstDraw, 0.3, 0.45);
        const double g = range(row.firstDraw + 1, 0.7, 1.15);
        // The crest height grows smoothly from 0.55 to 1 of its amplitude across the first 0.55 of
        // the width. The clamp matters for crests left of the canvas: there t is 0 and the factor
        // stays 0.55.
        const double t = std::clamp(cx / (0.55 * kCanvasWidth), 0.0, 1.0);
        const double cy
            = kCanvasHeight * row.base - kCanvasHeight * row.amplitude * g * (0.55 + 0.45 * t * t * (3 - 2 * t));
        expectPoint(pathOf(child({row.crestLayer})).elementAt(0), QPointF(cx, cy), "first crest");
    }
}

TEST_F(DrawOrder, Fireflies)
{
    build(LiveWallpaperID::fireflies);
    // The number of star draws is not fixed, so it is worked out from the built star layer; every
    // later position in this test builds on it.
    const quint64 stars = SceneTree::starDraws(child({2}), 70, false);
    // The far row's first tree, after its noise table.
    {
        SceneRNG rng = at(stars);
        const ValueNoise1D noise(rng, 64);
        // Base height, the chance of a tall tree and the sink are drawn in this order, right after
        // the 64-entry noise table.
        const double base = rng.range(24, 52);
        const bool tall = rng.unit() < 0.08;
        const double sink = rng.range(2, 8);
        const double x = -20;
        const double t = x / kCanvasWidth;
        const double shape = 0.55 + 0.9 * (noise(7 * t + 14.6) + 0.5 * noise(2.03 * 7 * t + 14.6)) / 1.5;
        const double height = shape * (0.7 + 0.3 * t) * base * (tall ? 1.45 : 1.0);
        const QPainterPath& row = pathOf(child({5}));
        int second = 1;
        // The first tree is the path's second figure, so the search skips element 0 and stops at
        // the next move. It relies on the row holding at least one tree.
        while (!row.elementAt(second).isMoveTo())
            ++second;
        expectPoint(row.elementAt(second), QPointF(x, 0.74 * kCanvasHeight + sink - height), "first tree's tip");
    }
    // A forest row's draws vary as well, so they too are worked out from its finished layer.
    const quint64 far = SceneTree::forestDraws(child({5}));
    const Animation& mist = animation(child({6}), "wp.transform.translation.x");
    EXPECT_NEAR(mist.duration(), range(stars + far, 50, 70), 1e-9);
    EXPECT_NEAR(mist.beginTime(), -1 - unit(stars + far + 1) * 2 * mist.duration(), 1e-9);

    // The first swarm comes after the stars, the far row, the two draws of the mist, the row in
    // child 7 and two more draws.
    const quint64 swarm = stars + far + 2 + SceneTree::forestDraws(child({7})) + 2;
    const double x = 0.28 * kCanvasWidth + 0.72 * kCanvasWidth * unit(swarm);
    const double y = 0.5 * kCanvasHeight + 0.4 * kCanvasHeight * unit(swarm + 1);
    const double radius = std::max(1.6, range(swarm + 2, 9, 16));
    EXPECT_EQ(child({9}).frame(), QRectF(x - radius, y - radius, 2 * radius, 2 * radius));
    const Animation& blink = animation(child({9}), "wp.opacity");
    // Seventeen draws per firefly; the blink's duration is the sixteenth.
    EXPECT_NEAR(blink.duration(), range(swarm + 15, 4, 9), 1e-9);

    // The second swarm follows the first swarm (22 fireflies) and the near row.
    const quint64 second = swarm + 17 * 22 + SceneTree::forestDraws(child({9 + 22}));
    // The 22 fireflies are children 9 to 30 and the near row is child 31, so the second swarm
    // begins at child 33.
    EXPECT_NEAR(child({9 + 22 + 2}).frame().center().x(), 0.4 * kCanvasWidth + 0.6 * kCanvasWidth * unit(second), 1e-6);
}

TEST_F(DrawOrder, Jellies)
{
    build(LiveWallpaperID::jellies);
    for (const quint64 shaft : {quint64(0), quint64(4)}) {
        const Layer& layer = child({2 + shaft});
        // Nine draws per shaft: five for the shape, then a duration and a phase each for the
        // breath and the sway.
        const quint64 first = 9 * shaft;
        const Animation& breath = animation(layer, "wp.opacity");
        EXPECT_NEAR(breath.duration(), range(first + 5, 17, 31), 1e-9);
        EXPECT_NEAR(breath.beginTime(), -1 - unit(first + 6) * 2 * breath.duration(), 1e-9);
        const Animation& sway = animation(layer, "wp.transform.translation.x");
        EXPECT_NEAR(sway.duration(), range(first + 7, 37, 55), 1e-9);
        EXPECT_NEAR(sway.beginTime(), -1 - unit(first + 8) * 2 * sway.duration(), 1e-9);
    }
    const double x0 = kCanvasWidth * (0.48 + range(0, -0.03, 0.03));
    const double top = range(1, 30, 70);
    const double bottom = top * range(2, 2.5, 4);
    const double x1 = x0 + kCanvasWidth * range(3, -0.06, 0.02);
    // Either end can reach further left. With a top of 30, a bottom of 75 and a lean of 28.8 to
    // the right, the top's edge is at x0 - 15 and the bottom's at x0 - 8.7, so the smaller one
    // counts.
    EXPECT_NEAR(child({2}).frame().left(), std::min(x0 - top / 2, x1 - bottom / 2), 1e-6);
    EXPECT_NEAR(child({2}).frame().bottom(), kCanvasHeight * range(4, 0.6, 0.95), 1e-6);

    // Fine motes: 120 of them, three draws each, then the rise and drift.
    const QPainterPath& motes = pathOf(child({7, 0}));
    // Five shafts take 45 draws, so the first mote's x, y and radius are draws 45, 46 and 47.
    const double rho = std::max(0.4, range(47, 0.5, 1));
    expectPoint(motes.elementAt(0), QPointF(kCanvasWidth * unit(45) + rho, kCanvasHeight * unit(46)), "first mote");
    // The 120 motes take 360 draws. The rise's phase follows at draw 405, as a share of 150 s.
    EXPECT_NEAR(animation(child({7, 0}), "wp.transform.translation.y").beginTime(), -1 - unit(45 + 360) * 150, 1e-9);

    for (const quint64 jelly : {quint64(0), quint64(4)}) {
        // Shafts and fine motes take 45 + 362 = 407 draws, then six per jelly, so jelly 4 starts
        // at draw 431.
        const quint64 first = 45 + 362 + 6 * jelly;
        const Layer& root = child({8 + jelly});
        const Layer& pulse = *root.sublayers()[0]->sublayers()[0];
        EXPECT_NEAR(animation(pulse, "wp.transform.translation.y").duration(), range(first, 4.2, 5.6), 1e-9);
        const auto& rise = keyframes(root, "wp.position");
        const double start = std::get<QPointF>(rise.values().front()).x();
        // The sideways drift never goes left: a draw of -25 gives 0, a draw of 25 gives 25.
        EXPECT_NEAR(
            std::get<QPointF>(rise.values().back()).x() - start, std::max(0.0, range(first + 1, -60, 60)), 1e-9);
        EXPECT_NEAR(
            animation(*root.sublayers()[0], "wp.transform.rotation.z").duration(), range(first + 4, 17, 25), 1e-9);
    }
    const QPainterPath& large = pathOf(child({13, 0}));
    // Five jellies add 30 draws, so the large motes start at draw 437 and the first one's y is the
    // next draw. Its y can be compared without the radius, as the circle's path starts level with
    // its centre.
    EXPECT_NEAR(large.elementAt(0).y, kCanvasHeight * unit(45 + 362 + 30 + 1), 1e-6);
}

TEST_F(DrawOrder, Aurora)
{
    build(LiveWallpaperID::aurora);
    const quint64 stars = SceneTree::starDraws(child({2}), 300, true);
    {
        SceneRNG rng = at(stars);
        const ValueNoise1D noise(rng, 128);
        const double offset = 50 * rng.unit();
        // The noise is folded so that 0.5 becomes the crest and 0 or 1 the valley; the power 1.6
        // narrows the crests.
        const double ridge = std::pow(1 - std::abs(2 * fbm(noise, offset + 9 / kCanvasWidth * -10) - 1), 1.6);
        const double y = kCanvasHeight * (0.85 - 0.02 * (-10 / kCanvasWidth)) - kCanvasHeight * 0.025 * ridge;
        const Layer& hills = child({6});
        expectPoint(
            QPointF(pathOf(*hills.mask()).elementAt(1)) + hills.frame().topLeft(), QPointF(-10, y), "far hills");
    }
    {
        SceneRNG rng = at(stars + 129);
        const ValueNoise1D noise(rng, 128);
        const double offset = 50 * rng.unit();
        // Distance from 0.12 of the width, in units of 0.3 of the width. At x = -10 it is about
        // 0.42, so the smooth hump of at most 0.03 adds about 0.018 of the height.
        const double g = std::abs(-10 / kCanvasWidth - 0.12) / 0.3;
        const double bump = (1 - g * g * (3 - 2 * g)) * 0.03;
        const double y
            = kCanvasHeight * (0.915 - bump) - 0.03 * kCanvasHeight * fbm(noise, offset + 3 / kCanvasWidth * -10);
        expectPoint(pathOf(child({7})).elementAt(1), QPointF(-10, y), "near ridge");
    }
    // The two ridges' 129 draws each are the only ones besides the stars, so a further draw in
    // another stage would show here.
    EXPECT_EQ(m_draws, stars + 258);
}
