/*
 * Checks the night scene at three levels: the Milky Way texture by itself, the tilted band that
 * shows it, and the animated meteors, mist banks and dust in the built tree. The texture is pinned
 * by a hash of its pixels, the rest by geometry and animation timing. Layers are found by what
 * sets them apart, such as a rotation or an animation key, and are then matched to the expected
 * tables by position, so the order of layers in the tree matters.
 */
#include "Wallpapers/Scenes/NightfallScene.h"
#include "Render/ImageLayer.h"
#include "Render/KeyframeAnimation.h"
#include "Render/ShapeLayer.h"
#include "SceneTreeSupport.h"
#include "Wallpapers/Resolver/WallpaperScenes.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<Layer> nightfall(const QSizeF& size)
{
    return WallpaperScenes::build(LiveWallpaperID::nightfall, size, 1);
}

// FNV-1a over the pixels as premultiplied ARGB, row by row.
quint64 pixelHash(const QImage& image)
{
    // The fixed format gives one 32-bit QRgb per pixel, which the cast of the scan line below
    // needs, and keeps the hash independent of the format the texture was painted in.
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    quint64 h = 0xCBF29CE484222325ULL;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            // Each step takes in a whole 32-bit pixel, not one byte, so a bytewise FNV-1a gives
            // other values. The product wraps modulo 2^64, which is well defined for an unsigned
            // type.
            h ^= row[x];
            h *= 0x100000001B3ULL;
        }
    }
    return h;
}

const ImageLayer* band(const Layer& root)
{
    // The one tilted image (the grain's tile is the other image).
    const auto images
        = SceneTree::find<ImageLayer>(root, [](const ImageLayer& layer) { return layer.rotation() != 0; });
    // Null also when several images are tilted, so callers have to check before they use the
    // result.
    return images.size() == 1 ? images.front() : nullptr;
}

} // namespace

TEST(NightfallScene, TextureIsOneSixthOfTheBand)
{
    // For a height of 900 the band is 1215 by 324, and a sixth of that is 202.5 by 54; the
    // fraction is dropped. At 1080 the height 64.8 becomes 64. At 100 the sixth would be 22.5 by
    // 6, so both minimums apply.
    EXPECT_EQ(NightfallScene::milkyWayTexture(900).size(), QSize(202, 54));
    EXPECT_EQ(NightfallScene::milkyWayTexture(1080).size(), QSize(243, 64));
    // Both minimums.
    EXPECT_EQ(NightfallScene::milkyWayTexture(100).size(), QSize(32, 12));
}

TEST(NightfallScene, TextureComesFromItsOwnGenerator)
{
    // The same pixels on every build: a changed draw order, puff count or
    // blend mode changes this hash.
    const QImage texture = NightfallScene::milkyWayTexture(900);
    EXPECT_EQ(pixelHash(texture), 0x1D90229FF6DC0384ULL) << std::hex << pixelHash(texture);

    // Its glow is strongest along the middle and gone at the ends.
    const int midAlpha = qAlpha(texture.pixel(101, 27));
    EXPECT_GT(midAlpha, 0);
    for (int y = 0; y < texture.height(); ++y) {
        EXPECT_EQ(qAlpha(texture.pixel(0, y)), 0) << y;
        EXPECT_EQ(qAlpha(texture.pixel(texture.width() - 1, y)), 0) << y;
    }
}

TEST(NightfallScene, BandDependsOnTheHeightOnly)
{
    const auto wide = nightfall(QSizeF(1440, 900));
    const auto narrow = nightfall(QSizeF(1000, 900));
    ASSERT_TRUE(band(*wide) && band(*narrow));
    EXPECT_EQ(band(*wide)->image(), band(*narrow)->image());
    EXPECT_EQ(band(*wide)->image().size(), QSize(202, 54));

    // Centred at (0.73 w, 0.38 h), 1.35 h by 0.36 h, tilted up to the right.
    const ImageLayer* layer = band(*wide);
    // This comes to x = 443.7, y = 180, 1215 wide and 324 high. The frame is the one before the
    // turn, so its middle stays at (1051.2, 342).
    EXPECT_EQ(layer->frame(), QRectF(0.73 * 1440 - 0.675 * 900, 0.2 * 900, 1.35 * 900, 0.36 * 900));
    EXPECT_DOUBLE_EQ(layer->rotation(), -1.12);
    // 162 is half of the band's height of 324, so the mapped point is the middle of its right
    // edge. As y grows downwards, a negative rotation lifts that end.
    const QPointF right = layer->presentationAt(0).toParent().map(QPointF(layer->bounds().right(), 162));
    EXPECT_GT(right.x(), 0.73 * 1440);
    EXPECT_LT(right.y(), 0.38 * 900) << "the band's right end lies above its centre";
}

TEST(NightfallScene, MeteorsFlyFromTheirStartsToTheirEnds)
{
    const auto root = nightfall(QSizeF(1440, 900));
    const auto meteors = SceneTree::animatedBy(*root, QStringLiteral("wp.position"));
    ASSERT_EQ(meteors.size(), 2u);

    struct Expected {
        QPointF from;
        QPointF to;
        double cycle;
        double begin;
    };
    // The starts are fractions of the screen: 0.9 × 1440 = 1296 and 0.08 × 900 = 72 for the first
    // meteor, 0.74 w and 0.16 h for the second. The negative begin times put both cycles under way
    // at time 0.
    const Expected expected[] = {
        {QPointF(1296, 72), QPointF(1049.2, 220.5), 41, -7.15},
        {QPointF(1065.6, 144), QPointF(888.1, 290.9), 67, -42.54},
    };
    for (size_t i = 0; i < 2; ++i) {
        const auto flight
            = std::dynamic_pointer_cast<KeyframeAnimation>(meteors[i]->animation(QStringLiteral("wp.position")));
        ASSERT_TRUE(flight);
        ASSERT_EQ(flight->values().size(), 3u);
        const QPointF from = std::get<QPointF>(flight->values()[0]);
        const QPointF to = std::get<QPointF>(flight->values()[1]);
        EXPECT_NEAR(from.x(), expected[i].from.x(), 1e-9);
        EXPECT_NEAR(from.y(), expected[i].from.y(), 1e-9);
        EXPECT_NEAR(to.x(), expected[i].to.x(), 0.05) << i;
        EXPECT_NEAR(to.y(), expected[i].to.y(), 0.05) << i;
        EXPECT_EQ(std::get<QPointF>(flight->values()[2]), to) << "it waits at its end";
        // Key times are fractions of the whole cycle, so the same 1.1 s flight is about 0.027 of
        // 41 s but 0.016 of 67 s.
        const double D = 1.1 / expected[i].cycle;
        EXPECT_EQ(flight->keyTimes(), (std::vector<double> {0, D, 1}));
        EXPECT_EQ(flight->duration(), expected[i].cycle);
        EXPECT_NEAR(flight->beginTime(), expected[i].begin, 1e-9);

        // Unseen but for its 1.1 s flight.
        const auto fade
            = std::dynamic_pointer_cast<KeyframeAnimation>(meteors[i]->animation(QStringLiteral("wp.opacity")));
        ASSERT_TRUE(fade);
        EXPECT_EQ(fade->keyTimes(), (std::vector<double> {0, 0.15 * D, 0.6 * D, D, 1}));
        EXPECT_NEAR(fade->beginTime(), expected[i].begin, 1e-9);
        // Three whole cycles after the begin time the phase is that of a fresh start: -7.15 + 123
        // = 115.85 for the first meteor. From there 0.5 s falls between the fade's keys at 0.165 s
        // and 0.66 s, where it is fully visible, while 1.5 s and 2 s come after the flight.
        const double start = flight->beginTime() + 3 * expected[i].cycle;
        EXPECT_EQ(meteors[i]->presentationAt(start + 2).opacity, 0.0);
        EXPECT_EQ(meteors[i]->presentationAt(start + 0.5).opacity, 1.0);
        EXPECT_NEAR(meteors[i]->presentationAt(start + 1.5).position.x(), to.x(), 1e-6);
    }
}

TEST(NightfallScene, DustCountsAndMistTimings)
{
    // 260 times the detail, rounded: 72.8 gives 73. At 0.1 the product is just 26, so the minimum
    // of 40 takes over.
    EXPECT_EQ(NightfallScene::dustCount(1.0), 260);
    EXPECT_EQ(NightfallScene::dustCount(0.28), 73);
    EXPECT_EQ(NightfallScene::dustCount(1.4), 364);
    EXPECT_EQ(NightfallScene::dustCount(0.1), 40);

    const auto root = nightfall(QSizeF(1440, 900));
    const auto banks = SceneTree::animatedBy(*root, QStringLiteral("wp.transform.translation.x"));
    ASSERT_EQ(banks.size(), 3u);
    const double begins[] = {-1, -35.2, -83.8};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(banks[i]->animation(QStringLiteral("wp.transform.translation.x"))->beginTime(), begins[i], 1e-9);
    }

    // The dust is one sprite sheet of 260 circles.
    const auto dust = SceneTree::find<ShapeLayer>(*root, [](const ShapeLayer& layer) {
        // A parent that has no parent itself is the root, so this accepts direct children of the
        // root and leaves out sprite shapes nested deeper.
        return layer.superlayer() && !layer.superlayer()->superlayer()
            && layer.renderHint() == Layer::RenderHint::sprites;
    });
    ASSERT_EQ(dust.size(), 1u);
    EXPECT_EQ(SceneTree::figures(dust.front()->path()), 260);
}
