/*
 * Checks the outline of one pine against the same random draws taken by hand from a second
 * generator with the same seed. The pine uses up a fixed number of draws and appends 24 elements
 * to the path it is given, so several trees can share one path and one generator. Changing the
 * order or number of draws shifts whatever is drawn next.
 */
#include "Wallpapers/Scenes/PineSilhouette.h"
#include "Wallpapers/Engine/SceneRNG.h"

#include <gtest/gtest.h>

namespace {

SceneRNG rngAfter(quint64 seed, int steps)
{
    SceneRNG rng(seed);
    for (int i = 0; i < steps; ++i)
        rng.next();
    return rng;
}

} // namespace

TEST(PineSilhouette, TakesSixDrawsWhateverTheSize)
{
    for (const double height : {0.0, 1.0, 120.0, 900.0}) {
        SceneRNG rng(77);
        QPainterPath path;
        FirefliesScene::pine(path, 50, 400, height, rng);
        // Six draws are one for the half width and one for each of the five tiers. Even a height
        // of 0 has to take them, or later draws from the same generator would move.
        EXPECT_EQ(rng.state, rngAfter(77, 6).state) << height;
    }
}

TEST(PineSilhouette, OutlineFollowsTheTiersFromTheDraws)
{
    const double x = 100;
    const double ground = 500;
    const double height = 200;
    SceneRNG rng(3);
    QPainterPath path;
    FirefliesScene::pine(path, x, ground, height, rng);

    SceneRNG draws(3);
    // This draw has to come first, then the tiers from the top down. For a height of 200 the half
    // width lies between 40 and 54.
    const double halfWidth = height * draws.range(0.2, 0.27);
    double spreads[6] = {};
    for (int k = 1; k <= 5; ++k)
        spreads[k] = halfWidth * (0.25 + 0.75 * k / 5.0) * draws.range(0.85, 1.1);

    // Tip, five tip/notch pairs down the right, two trunk points, five
    // notch/tip pairs up the left, and the closing line back to the tip.
    ASSERT_EQ(path.elementCount(), 1 + 10 + 2 + 10 + 1);
    EXPECT_EQ(QPointF(path.elementAt(0)), QPointF(x, ground - height));
    for (int k = 1; k <= 5; ++k) {
        // Tier 1 has its tips at y = 336.8 and tier 5 at 484. Each notch sits 12 points higher
        // than its tip, at 324.8 for tier 1.
        const double y = ground - height + 0.92 * height * k / 5.0;
        const QPointF rightTip = path.elementAt(2 * k - 1);
        const QPointF rightNotch = path.elementAt(2 * k);
        EXPECT_NEAR(rightTip.x(), x + spreads[k], 1e-9) << k;
        EXPECT_NEAR(rightTip.y(), y, 1e-9) << k;
        EXPECT_NEAR(rightNotch.x(), x + 0.55 * spreads[k], 1e-9) << k;
        EXPECT_NEAR(rightNotch.y(), y - 0.06 * height, 1e-9) << k;
        // The left side mirrors the right, in reverse order.
        const QPointF leftTip = path.elementAt(24 - 2 * k);
        // The left side is stored from the bottom up: tier 5 has its notch at 13 and its tip at
        // 14, tier 1 at 21 and 22. Elements 11 and 12 are the trunk.
        const QPointF leftNotch = path.elementAt(23 - 2 * k);
        EXPECT_NEAR(leftTip.x(), x - spreads[k], 1e-9) << k;
        EXPECT_NEAR(leftNotch.x(), x - 0.55 * spreads[k], 1e-9) << k;
        EXPECT_NEAR(leftNotch.y(), rightNotch.y(), 1e-9) << k;
    }
    EXPECT_NEAR(path.elementAt(11).x, x + 0.08 * halfWidth, 1e-9);
    EXPECT_EQ(path.elementAt(11).y, ground);
    EXPECT_NEAR(path.elementAt(12).x, x - 0.08 * halfWidth, 1e-9);
    EXPECT_EQ(QPointF(path.elementAt(23)), QPointF(x, ground - height));
}

TEST(PineSilhouette, TreesAppendToOnePathAndRepeatFromTheSameState)
{
    QPainterPath forest;
    SceneRNG rng(9);
    FirefliesScene::pine(forest, 10, 100, 40, rng);
    FirefliesScene::pine(forest, 60, 100, 40, rng);
    EXPECT_EQ(forest.elementCount(), 48);

    QPainterPath again;
    SceneRNG replay(9);
    FirefliesScene::pine(again, 10, 100, 40, replay);
    FirefliesScene::pine(again, 60, 100, 40, replay);
    EXPECT_EQ(forest, again);
    // The second tree is a different shape from the first: the generator
    // moved on rather than restarting.
    EXPECT_NE(forest.elementAt(1).x - 10, forest.elementAt(25).x - 60);
}
