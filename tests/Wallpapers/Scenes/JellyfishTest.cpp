/*
 * Checks the strand and bell outlines of a jellyfish as plain paths, then the layer tree and
 * animations that jelly() makes from a seed. Paths that morph into each other must keep the same
 * element structure, which the outline tests compare directly. The animation test replays the
 * random draws on a second generator with the same seed, so it depends on the order in which
 * jelly() draws its values.
 */
#include "SceneTree.h"

#include "Render/AnimationValue.h"
#include "Render/KeyframeAnimation.h"
#include "Render/ShapeLayer.h"
#include "Wallpapers/Engine/WallpaperCanvas.h"
#include "Wallpapers/Scenes/Jellyfish.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// The lengths of the strands of a path of 15-point polylines, in order.
std::vector<double> strandLengths(const QPainterPath& path)
{
    std::vector<double> lengths;
    // Only the vertical span is measured, so the sideways wave does not affect the length.
    for (const auto& polygon : path.toSubpathPolygons()) {
        EXPECT_EQ(polygon.size(), 15);
        lengths.push_back(polygon.last().y() - polygon.first().y());
    }
    return lengths;
}

} // namespace

TEST(Jellyfish, StrandLengthsFollowTheirPattern)
{
    const double s = 50;
    const auto tentacles = strandLengths(JelliesScene::strands(7, s, 2.2 * s, 0.16 * s, 0.4));
    // Lengths in units of s, rounded to three decimals, hence the tolerance of 0.0006. The first
    // strand has 0.75 of the nominal length, 2.2 * 0.75 = 1.65, and the second about 0.966 of it.
    const double expected[] = {1.65, 2.125, 1.171, 1.659, 2.12, 1.166, 1.668};
    ASSERT_EQ(tentacles.size(), 7u);
    for (size_t i = 0; i < 7; ++i)
        EXPECT_NEAR(tentacles[i] / s, expected[i], 0.0006) << i;
    const auto arms = strandLengths(JelliesScene::strands(2, 0.3 * s, 1.21 * s, 0.08 * s, 1));
    ASSERT_EQ(arms.size(), 2u);
    // The arms repeat the same factors on their own nominal length: 1.21 * 0.75 = 0.9075, then
    // about 1.21 * 0.966 = 1.169.
    EXPECT_NEAR(arms[0] / s, 0.9075, 1e-9);
    EXPECT_NEAR(arms[1] / s, 1.169, 0.0006);
}

TEST(Jellyfish, StrandsHangFromTheRimAndWaveOnlyAtTheTip)
{
    const double s = 40;
    const QPainterPath still = JelliesScene::strands(7, s, 2.2 * s, 0.16 * s, 0);
    // Only the last argument, the shift of the wave in radians, differs from the strands above.
    const QPainterPath shifted = JelliesScene::strands(7, s, 2.2 * s, 0.16 * s, 2);
    const auto a = still.toSubpathPolygons();
    const auto b = shifted.toSubpathPolygons();
    // Roots spread over 0.76 s, at 0.05 s below the rim, untouched by the wave.
    EXPECT_NEAR(a[0].first().x(), -0.38 * s, 1e-9);
    EXPECT_NEAR(a[6].first().x(), 0.38 * s, 1e-9);
    EXPECT_NEAR(a[0].first().y(), 0.05 * s, 1e-9);
    // The middle strand shows both ends of the rule: its root stays put for any shift while its
    // tip moves.
    EXPECT_EQ(a[3].first(), b[3].first());
    EXPECT_NE(a[3].last(), b[3].last());
    // A shift of a whole turn is the same picture: the wave loops.
    const QPainterPath turned = JelliesScene::strands(7, s, 2.2 * s, 0.16 * s, 2 * 3.14159265358979323846);
    // Checked first because the loop below pairs the elements of the two paths by index.
    ASSERT_TRUE(AnimationValues::sameStructure(still, turned));
    for (int i = 0; i < still.elementCount(); ++i)
        EXPECT_NEAR(still.elementAt(i).x, turned.elementAt(i).x, 1e-9);
}

TEST(Jellyfish, BellContractsWithTheSameOutlineStructure)
{
    const QPainterPath rest = JelliesScene::bell(100, 62);
    // The contracted bell has 80 % of the width and 112 % of the height: 62 * 1.12 = 69.44.
    const QPainterPath contracted = JelliesScene::bell(80, 69.44);
    EXPECT_TRUE(AnimationValues::sameStructure(rest, contracted));
    // This box takes in the curves' control points as well as the curves, and the rim line lies at
    // y = 0, so the top is at minus the height.
    const QRectF box = rest.controlPointRect();
    EXPECT_DOUBLE_EQ(box.left(), -50);
    EXPECT_DOUBLE_EQ(box.right(), 50);
    EXPECT_DOUBLE_EQ(box.top(), -62);
    // The rim's underside sags to 0.08 H below the rim line at the centre.
    EXPECT_EQ(QPointF(rest.elementAt(9)), QPointF(0, 0.08 * 62));
}

TEST(Jellyfish, TakesSixDrawsAndNeverDriftsLeft)
{
    for (const quint64 seed : {1ULL, 2ULL, 3ULL, 4ULL, 5ULL, 6ULL}) {
        WallpaperCanvas canvas(QSizeF(1440, 900), 1, seed);
        JelliesScene::jelly(canvas, 700, 90, 96, 0.1, 0xC9A6FF);
        EXPECT_EQ(SceneTree::drawsBetween(seed, canvas.rng().state), 6u);
        const Layer& root = *canvas.root()->sublayers()[0];
        const auto rise = std::dynamic_pointer_cast<KeyframeAnimation>(root.animation("wp.position"));
        ASSERT_TRUE(rise);
        // The first and last keyframes are the two ends of the rise, here from y = 1153.8 to y =
        // -75.8.
        const QPointF from = std::get<QPointF>(rise->values().front());
        const QPointF to = std::get<QPointF>(rise->values().back());
        // From below the bottom edge (bell and tentacles) to above the top.
        EXPECT_DOUBLE_EQ(from.y(), 900 + 2.82 * 90);
        EXPECT_DOUBLE_EQ(to.y(), -0.62 * 90 - 20);
        EXPECT_GE(to.x(), from.x());
        // Replays the draws from the start: the first is the beat and is skipped, the second is
        // the sideways drift. A drift of 35 is kept, while -35 becomes 0 and the jelly rises
        // straight up.
        SceneRNG draws(seed);
        draws.next();
        EXPECT_NEAR(to.x() - from.x(), std::max(0.0, draws.range(-60, 60)), 1e-9);
        // The beat is the first draw; every beat-locked part shares it.
        const double beat = SceneRNG(seed).range(4.2, 5.6);
        // The pulse layer sits two levels below the jelly's root.
        const Layer& pulse = *root.sublayers()[0]->sublayers()[0];
        EXPECT_DOUBLE_EQ(pulse.animation("wp.transform.translation.y")->duration(), beat);
        ASSERT_EQ(pulse.sublayers().size(), 5u);
        // With a beat of 5 s the first strands wave in 8 s and the second in 10.5 s, while the
        // bell keeps to the beat itself.
        EXPECT_DOUBLE_EQ(pulse.sublayers()[0]->animation("wp.path")->duration(), 1.6 * beat);
        EXPECT_DOUBLE_EQ(pulse.sublayers()[1]->animation("wp.path")->duration(), 2.1 * beat);
        EXPECT_DOUBLE_EQ(pulse.sublayers()[3]->animation("wp.path")->duration(), beat);
        // The phase argument 0.1 moves the start back by that share of a beat, so a 5 s beat
        // begins at -1.5 s.
        EXPECT_DOUBLE_EQ(pulse.sublayers()[3]->animation("wp.path")->beginTime(), -1 - beat * 0.1);
    }
}

TEST(Jellyfish, SmallestJellyKeepsItsStrokes)
{
    WallpaperCanvas canvas(QSizeF(80, 50), 1, 9);
    JelliesScene::jelly(canvas, 40, 9, 96, 0.5, 0x9FD8F5);
    // A jelly of size 9 on an 80 by 50 canvas is small enough for the line widths to rest on their
    // lower limits.
    const Layer& pulse = *canvas.root()->sublayers()[0]->sublayers()[0]->sublayers()[0];
    EXPECT_DOUBLE_EQ(dynamic_cast<const ShapeLayer&>(*pulse.sublayers()[0]).lineWidth(), 0.4);
    EXPECT_DOUBLE_EQ(dynamic_cast<const ShapeLayer&>(*pulse.sublayers()[1]).lineWidth(), 0.8);
    EXPECT_DOUBLE_EQ(dynamic_cast<const ShapeLayer&>(*pulse.sublayers()[3]).lineWidth(), 0.4);
}
