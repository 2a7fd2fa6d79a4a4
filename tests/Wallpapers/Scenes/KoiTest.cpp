/*
 * Follows a koi from its random pattern through single poses to the animated layers on the canvas.
 * A pattern holds the colour patches, a pose turns pattern, wave phase and bend into nine paths,
 * and Koi::add morphs shape layers through a cycle of poses while the groups follow a closed swim
 * loop. Two rules run through the tests: the poses of one fish share their element structure, or
 * they could not be interpolated, and a fish draws from its own seed, leaving the canvas generator
 * alone.
 */
#include "Wallpapers/Scenes/Koi.h"
#include "Render/AnimationValue.h"
#include "Render/KeyframeAnimation.h"
#include "Render/ShapeLayer.h"
#include "Wallpapers/Engine/SceneRNG.h"
#include "Wallpapers/Engine/WallpaperCanvas.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <numbers>

namespace {

// Steps a fresh generator forward by hand, giving a reference state to compare with one that other
// code has used.
SceneRNG advanced(quint64 seed, int steps)
{
    SceneRNG rng(seed);
    for (int i = 0; i < steps; ++i)
        rng.next();
    return rng;
}

// Lists the nine paths in a fixed order so that two poses can be compared by index. The pointers
// refer into the pose, which must outlive the list.
std::vector<const QPainterPath*> fields(const Koi::Pose& pose)
{
    return {&pose.body, &pose.silhouette, &pose.fins, &pose.finEdges, &pose.rays, &pose.hi, &pose.sumi, &pose.spine,
        &pose.eyes};
}

int countLayers(const Layer& layer)
{
    // Counts the layer itself plus a mask as one, without descending into the mask. A caller who
    // wants only the contents subtracts one for the root.
    int n = 1 + (layer.mask() ? 1 : 0);
    for (const auto& child : layer.sublayers())
        n += countLayers(*child);
    return n;
}

} // namespace

TEST(KoiPattern, VarietiesDrawTwelveJittersPerPatch)
{
    struct Case {
        Koi::Variety variety;
        size_t hi;
        size_t sumi;
        quint32 base;
    };
    const Case cases[] = {
        {Koi::Variety::redWhite, 4, 0, 0xF3EFE7},
        {Koi::Variety::tricolor, 3, 3, 0xF1EDE4},
        {Koi::Variety::gold, 1, 0, 0xE7B54C},
    };
    for (const Case& c : cases) {
        SceneRNG rng(11);
        const Koi::Pattern pattern = Koi::Pattern::make(c.variety, rng);
        EXPECT_EQ(pattern.hi.size(), c.hi);
        EXPECT_EQ(pattern.sumi.size(), c.sumi);
        EXPECT_EQ(pattern.base, c.base);
        // Equal states prove that each jitter costs one draw and nothing else is drawn: 48 draws
        // for redWhite, 72 for tricolor, 12 for gold.
        EXPECT_EQ(rng.state, advanced(11, int(12 * (c.hi + c.sumi))).state);
        for (const auto* list : {&pattern.hi, &pattern.sumi}) {
            for (const Koi::Blob& blob : *list) {
                ASSERT_EQ(blob.jitter.size(), 12u);
                for (const double j : blob.jitter) {
                    // The range is half open because each jitter is 0.86 + 0.24 * unit(), with
                    // unit() below 1.
                    EXPECT_GE(j, 0.86);
                    EXPECT_LT(j, 1.1);
                }
            }
        }
    }
    // Hi patches take the first draws, sumi the following ones.
    SceneRNG rng(23);
    const Koi::Pattern tricolor = Koi::Pattern::make(Koi::Variety::tricolor, rng);
    // Skips the draws of the three hi patches, 3 * 12 = 36, to reach the first sumi jitter.
    SceneRNG draws = advanced(23, 36);
    EXPECT_DOUBLE_EQ(tricolor.sumi[0].jitter[0], 0.86 + 0.24 * draws.unit());
    EXPECT_DOUBLE_EQ(tricolor.sumi[0].s, 0.29);
    EXPECT_DOUBLE_EQ(tricolor.sumi[0].v, -0.035);
}

TEST(KoiPose, HalfWidthFollowsTheProfile)
{
    struct Case {
        double s;
        double w;
    };
    // The width is zero up to the nose and stays at 0.026 behind the tail root. In between it
    // eases by 3t² - 2t³: a quarter of the way from 0.075 to 0.1 the factor is 0.15625, and half
    // way from 0.108 down to 0.083 it is 0.5.
    const Case cases[] = {{-0.1, 0}, {0, 0}, {0.32, 0.12}, {0.86, 0.026}, {0.9, 0.026}, {2, 0.026},
        {0.075, 0.075 + 0.025 * 0.15625}, {0.02, 0.045}, {0.51, 0.108 - 0.025 * 0.5}};
    for (const Case& c : cases)
        EXPECT_NEAR(Koi::Pose::halfWidth(c.s), c.w, 1e-12) << c.s;
}

TEST(KoiPose, SmoothClosedPassesThroughEveryPoint)
{
    EXPECT_TRUE(Koi::Pose::smoothClosed({}).isEmpty());
    // Two points enclose no area, so they give an empty path just as no points do.
    EXPECT_TRUE(Koi::Pose::smoothClosed({{0, 0}, {1, 1}}).isEmpty());
    const std::vector<QPointF> square {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const QPainterPath path = Koi::Pose::smoothClosed(square);
    // Move plus four cubics of three elements; the last returns to the start.
    ASSERT_EQ(path.elementCount(), 13);
    // Element 0 is the move and each cubic ends on its third element, so cubic i ends at element
    // 3i + 3. The modulo brings the last one back to point 0.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(QPointF(path.elementAt(3 * i + 3)), square[size_t((i + 1) % 4)]) << i;
    // First control point: p0 + (p1 - p3) / 6.
    EXPECT_EQ(QPointF(path.elementAt(1)), QPointF(10.0 / 6, -10.0 / 6));
}

// Path morphs interpolate element by element, so every pose of a fish must
// have the same element list in each of its nine paths.
TEST(KoiPose, EveryPoseHasTheSameElementStructure)
{
    for (const auto variety : {Koi::Variety::redWhite, Koi::Variety::tricolor, Koi::Variety::gold}) {
        // A straight fish and the full bend to either side, the largest values turnFor gives in
        // its own test below.
        for (const double turn : {0.0, 0.225, -0.225}) {
            // Reseeding gives each bend the same pattern, and all poses compared below share one
            // pattern, as they do within one fish.
            SceneRNG rng(37);
            const Koi::Pattern pattern = Koi::Pattern::make(variety, rng);
            const Koi::Pose first(0, turn, 150, QPointF(164, 60), pattern);
            for (int k = 1; k < 13; ++k) {
                // Twelve steps make one wave; k = 12 wraps to phase 0 and must match the first
                // pose.
                const Koi::Pose pose(2 * std::numbers::pi * (k % 12) / 12.0, turn, 150, QPointF(164, 60), pattern);
                const auto a = fields(first);
                const auto b = fields(pose);
                for (size_t f = 0; f < a.size(); ++f)
                    EXPECT_TRUE(AnimationValues::sameStructure(*a[f], *b[f])) << "field " << f << " pose " << k;
            }
        }
    }
}

TEST(KoiPose, PartsHaveTheirCountsAndTheWaveLoops)
{
    SceneRNG rng(11);
    const Koi::Pattern pattern = Koi::Pattern::make(Koi::Variety::redWhite, rng);
    const Koi::Pose pose(0.7, 0.1, 100, QPointF(109.5, 40), pattern);
    // The same pose one full turn of the wave later. The coordinates agree only up to rounding,
    // hence the tolerance below.
    const Koi::Pose wrapped(0.7 + 2 * std::numbers::pi, 0.1, 100, QPointF(109.5, 40), pattern);
    for (size_t f = 0; f < fields(pose).size(); ++f) {
        const QPainterPath& a = *fields(pose)[f];
        const QPainterPath& b = *fields(wrapped)[f];
        ASSERT_EQ(a.elementCount(), b.elementCount());
        for (int i = 0; i < a.elementCount(); ++i) {
            EXPECT_NEAR(a.elementAt(i).x, b.elementAt(i).x, 1e-9);
            EXPECT_NEAR(a.elementAt(i).y, b.elementAt(i).y, 1e-9);
        }
    }
    // The body outline: 30 points, so a move and 30 cubics.
    EXPECT_EQ(pose.body.elementCount(), 1 + 30 * 3);
    // 22 rays, each a move and a line.
    EXPECT_EQ(pose.rays.elementCount(), 44);
    // Tail (14 points) and four side fins (7 points each).
    EXPECT_EQ(pose.fins.elementCount(), (1 + 14 * 3) + 4 * (1 + 7 * 3));
    // The fill and the edge strokes of the fins use one and the same outline.
    EXPECT_EQ(pose.fins, pose.finEdges);
    // The silhouette joins fins and body: 131 + 91 = 222 elements.
    EXPECT_EQ(pose.silhouette.elementCount(), pose.fins.elementCount() + pose.body.elementCount());
    // Four patches of 12 points each give 4 * 37 = 148 elements; this variety has no sumi patches,
    // so that path is empty.
    EXPECT_EQ(pose.hi.elementCount(), 4 * (1 + 12 * 3));
    EXPECT_TRUE(pose.sumi.isEmpty());
    EXPECT_EQ(pose.spine.elementCount(), 1 + 12 * 3);
    // The body spans from the nose back to the tail root, 0.87 lengths.
    const QRectF box = pose.body.boundingRect();
    // The fourth argument places the nose, so the right edge of the body lies close to its x. The
    // wave and the curve fitting account for the tolerance.
    EXPECT_NEAR(box.right(), 109.5, 1.5);
    EXPECT_NEAR(box.width(), 87, 2.5);
}

TEST(KoiPose, TurnBendsNoseAndTailTowardsPositiveV)
{
    // An empty pattern is enough here, since only the body outline is read.
    const Koi::Pattern none;
    const Koi::Pose straight(0, 0, 100, QPointF(0, 0), none);
    const Koi::Pose bent(0, 0.2, 100, QPointF(0, 0), none);
    // The tail root (s = 0.87) moves by turn * 0.55^2 body lengths more.
    const QPointF tailStraight = straight.body.elementAt(15 * 3);
    // Outline point i is element 3i, so element 45 is point 15 of 30, half way round from the
    // nose: the tail root.
    const QPointF tailBent = bent.body.elementAt(15 * 3);
    // Dividing by the length of 100 gives body lengths: the expected shift is 0.2 * 0.3025 =
    // 0.0605.
    EXPECT_NEAR((tailBent.y() - tailStraight.y()) / 100, 0.2 * 0.55 * 0.55, 0.01);
}

TEST(KoiSwim, LoopClosesAndRunsClockwiseOnScreen)
{
    const QPointF centre(500, 300);
    const QSizeF radius(200, 100);
    for (const bool clockwise : {true, false}) {
        const QPainterPath loop = Koi::swimPath(centre, radius, 0.3, clockwise);
        // After the starting element there are 72 more for the lap, so a quarter lap is 18.
        ASSERT_EQ(loop.elementCount(), 73);
        EXPECT_NEAR(loop.elementAt(72).x, loop.elementAt(0).x, 1e-9);
        EXPECT_NEAR(loop.elementAt(72).y, loop.elementAt(0).y, 1e-9);
        // A quarter lap from the right-hand point: below the centre when
        // clockwise (y grows downward), above it otherwise.
        const double y = loop.elementAt(18).y;
        EXPECT_EQ(y > centre.y(), clockwise);
    }
    const QPainterPath loop = Koi::swimPath(centre, radius, 0.3, true);
    // The radius wobbles with the angle, offset by the phase of 0.3. At the starting angle the
    // factor is about 1.0895, which puts the first point near x = 717.9 instead of 700.
    const double m = 1 + 0.1 * std::sin(6 * 0.3) + 0.05 * std::sin(11 * 0.3);
    EXPECT_NEAR(loop.elementAt(0).x, 500 + 200 * m, 1e-9);
}

TEST(KoiSwim, BendIsCappedAndFollowsTheDirection)
{
    struct Case {
        double length;
        QSizeF radius;
        bool clockwise;
        double turn;
    };
    // The bend is 0.45 times body length over loop radius, with that ratio capped at 0.5, so it
    // never exceeds 0.225 here; 50 / 400 = 0.125 stays below the cap and gives 0.05625. Swimming
    // anticlockwise flips the sign.
    const Case cases[] = {
        // The three pond koi at 1920 x 1080 all bend by the full amount.
        {180, QSizeF(384, 280.8), true, 0.225},
        {148.8, QSizeF(288, 216), false, -0.225},
        {115.2, QSizeF(211.2, 183.6), true, 0.225},
        {50, QSizeF(400, 400), true, 0.45 * 0.125},
        // A loop of radius at most 1 uses the body length itself.
        {8, QSizeF(1, 1), false, -0.225},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Koi::turnFor(c.length, c.radius, c.clockwise), c.turn, 1e-12) << c.length;
}

TEST(KoiAdd, BuildsTheLayerTreeWithoutTouchingTheSceneGenerator)
{
    struct Case {
        Koi::Variety variety;
        int layers; // including the body mask
    };
    const Case cases[] = {{Koi::Variety::redWhite, 13}, {Koi::Variety::tricolor, 14}, {Koi::Variety::gold, 13}};
    for (const Case& c : cases) {
        WallpaperCanvas canvas(QSizeF(1920, 1080), 1, 1234);
        Koi::add(canvas, c.variety, QPointF(1382, 605), QSizeF(384, 281), 150, 96, 1.9, 0.1, true, 11);
        // The canvas was seeded with 1234 and still holds that state, because the pattern comes
        // from the fish's own seed, 11. Adding a fish therefore cannot shift the random values of
        // the rest of a scene.
        EXPECT_EQ(canvas.rng().state, 1234u);
        const auto& top = canvas.root()->sublayers();
        // The shadow is added first and so lies under the fish.
        ASSERT_EQ(top.size(), 2u);
        EXPECT_EQ(countLayers(*canvas.root()) - 1, c.layers);

        // The length is given for a canvas 900 high and scaled to this one: 150 * 1.2 = 180. The
        // group box is then 225 by 144.
        const double L = 1080 / 900.0 * 150;
        for (const auto& group : top) {
            EXPECT_NEAR(group->bounds().width(), 1.25 * L, 1e-9);
            EXPECT_NEAR(group->bounds().height(), 0.8 * L, 1e-9);
            EXPECT_NEAR(group->anchorPoint().x(), 0.588, 1e-12);
            EXPECT_EQ(group->anchorPoint().y(), 0.5);
            const auto follow = std::dynamic_pointer_cast<KeyframeAnimation>(group->animation("wp.follow"));
            ASSERT_TRUE(follow);
            EXPECT_EQ(follow->rotationMode(), KeyframeAnimation::RotationMode::autoRotate);
            EXPECT_DOUBLE_EQ(follow->duration(), 96);
            // A phase of 0.1 starts the 96 s lap 9.6 s early, at -10.6 s.
            EXPECT_DOUBLE_EQ(follow->beginTime(), -1 - 96 * 0.1);
        }
        EXPECT_DOUBLE_EQ(top[0]->opacity(), 0.2);
        EXPECT_DOUBLE_EQ(top[1]->opacity(), 0.93);
        // The shadow's loop is the fish's moved by (0.07, 0.12) lengths.
        const auto fishFollow = std::dynamic_pointer_cast<KeyframeAnimation>(top[1]->animation("wp.follow"));
        const auto shadowFollow = std::dynamic_pointer_cast<KeyframeAnimation>(top[0]->animation("wp.follow"));
        // Both loops are read at the same progress, so the difference is the shadow's offset
        // alone: 12.6 right and 21.6 down.
        const QPointF offset = std::get<QPointF>(shadowFollow->valueAtProgress(0.3))
            - std::get<QPointF>(fishFollow->valueAtProgress(0.3));
        EXPECT_NEAR(offset.x(), 0.07 * L, 1e-6);
        EXPECT_NEAR(offset.y(), 0.12 * L, 1e-6);

        // Every shape (and the mask) morphs through 13 poses on one clock.
        std::vector<const Layer*> shapes;
        // A std::function because the lambda calls itself. Unlike countLayers it descends into
        // masks, so the body mask is checked as well.
        std::function<void(const Layer&)> walk = [&](const Layer& layer) {
            if (dynamic_cast<const ShapeLayer*>(&layer))
                shapes.push_back(&layer);
            if (layer.mask())
                walk(*layer.mask());
            for (const auto& child : layer.sublayers())
                walk(*child);
        };
        walk(*canvas.root());
        // Three layers are plain groups without a path: the shadow, the fish and the body group
        // inside the fish.
        EXPECT_EQ(int(shapes.size()), c.layers - 3);
        for (const Layer* shape : shapes) {
            const auto morph = std::dynamic_pointer_cast<KeyframeAnimation>(shape->animation("wp.swim"));
            ASSERT_TRUE(morph);
            // Twelve steps of the wave need 13 keyframes, the last closing the loop.
            EXPECT_EQ(morph->values().size(), 13u);
            EXPECT_DOUBLE_EQ(morph->duration(), 1.9);
            // If one part ran on another clock, patches and fins would slide off the body; all
            // begin at -1.19 s.
            EXPECT_DOUBLE_EQ(morph->beginTime(), -1 - 1.9 * 0.1);
            // No easing is set between the poses, so the swimming stroke is not slowed at each
            // keyframe.
            EXPECT_TRUE(morph->timingFunctions().empty());
        }
    }
}

TEST(KoiAdd, SameArgumentsGiveTheSameFishAndTheSeedOnlyMovesPatches)
{
    auto build = [](quint64 seed) {
        WallpaperCanvas canvas(QSizeF(800, 600), 1, 5);
        Koi::add(canvas, Koi::Variety::tricolor, QPointF(400, 300), QSizeF(150, 100), 60, 50, 1.5, 0.6, false, seed);
        // The returned root is shared, so the layers stay alive after the canvas goes out of
        // scope.
        return canvas.root();
    };
    auto pathOf = [](const std::shared_ptr<Layer>& root, size_t group, size_t child) {
        const Layer* layer = root->sublayers()[group]->sublayers()[child].get();
        // The indexed child must be a shape layer, as the cast yields null for anything else.
        return dynamic_cast<const ShapeLayer*>(layer)->path();
    };
    const auto a = build(23);
    const auto b = build(23);
    const auto c = build(24);
    // Fish group: fins, rays, fin edges, body group (base, hi, sumi, ...).
    EXPECT_EQ(pathOf(a, 1, 0), pathOf(b, 1, 0));
    // Another seed leaves the fins and the body base unchanged; only the jittered patches differ.
    EXPECT_EQ(pathOf(a, 1, 0), pathOf(c, 1, 0));
    const Layer& bodyA = *a->sublayers()[1]->sublayers()[3];
    const Layer& bodyC = *c->sublayers()[1]->sublayers()[3];
    EXPECT_EQ(dynamic_cast<const ShapeLayer&>(*bodyA.sublayers()[0]).path(),
        dynamic_cast<const ShapeLayer&>(*bodyC.sublayers()[0]).path());
    EXPECT_NE(dynamic_cast<const ShapeLayer&>(*bodyA.sublayers()[1]).path(),
        dynamic_cast<const ShapeLayer&>(*bodyC.sublayers()[1]).path());
}

TEST(KoiAdd, TinyCanvasKeepsTheMinimumBodyLength)
{
    WallpaperCanvas canvas(QSizeF(40, 30), 1, 5);
    // Scaled to a height of 30 the length would be 96 / 30 = 3.2, so it is raised to 8 and the
    // group becomes 10 wide.
    Koi::add(canvas, Koi::Variety::gold, QPointF(20, 15), QSizeF(0.5, 0.5), 96, 64, 1.4, 0.35, true, 37);
    EXPECT_DOUBLE_EQ(canvas.root()->sublayers()[1]->bounds().width(), 1.25 * 8);
}
