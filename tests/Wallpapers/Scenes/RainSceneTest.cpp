/*
 * Checks the rain scene's element counts, its two falling sheets of streaks and the rings on the
 * water. Each sheet is two screens high and holds every streak twice, so that moving it down by
 * one screen and starting over looks continuous; one test checks the path and the animation for
 * this, another compares rendered pictures. The rings are checked through their paired scale and
 * opacity animations.
 */
#include "Wallpapers/Scenes/RainScene.h"
#include "Render/BasicAnimation.h"
#include "Render/KeyframeAnimation.h"
#include "Render/ShapeLayer.h"
#include "SceneTreeSupport.h"
#include "Wallpapers/Resolver/WallpaperScenes.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::shared_ptr<Layer>> sheets(const Layer& root)
{
    std::vector<std::shared_ptr<Layer>> out;
    for (const auto& layer : root.sublayers()) {
        // The vertical movement marks a sheet, and only direct children of the root are searched.
        // The shared pointers are kept because a sheet is later rendered on its own.
        if (layer->animation(QStringLiteral("wp.transform.translation.y")))
            out.push_back(layer);
    }
    return out;
}

} // namespace

TEST(RainScene, CountsFollowDetail)
{
    struct Case {
        double detail;
        int fine;
        int heavy;
        int rings;
        int lights;
    };
    // Counts are the full number times the detail, rounded: 34 × 0.28 = 9.52 gives 10 rings and 11
    // × 1.4 = 15.4 gives 15 lights. Heavy streaks and lights also have minimums, as 90 × 0.28 =
    // 25.2 still gives 30 and 11 × 0.28 = 3.08 gives 5.
    for (const Case& c : {Case {0.28, 73, 30, 10, 5}, Case {1.0, 260, 90, 34, 11}, Case {1.4, 364, 126, 48, 15}}) {
        EXPECT_EQ(RainScene::streakCount(260, c.detail), c.fine) << c.detail;
        EXPECT_EQ(RainScene::streakCount(90, c.detail), c.heavy) << c.detail;
        EXPECT_EQ(RainScene::ringCount(c.detail), c.rings) << c.detail;
        EXPECT_EQ(RainScene::lightCount(c.detail), c.lights) << c.detail;
    }
}

TEST(RainScene, EveryStreakIsDrawnTwiceOneScreenApart)
{
    const auto root = WallpaperScenes::build(LiveWallpaperID::rain, QSizeF(1440, 900), 1);
    const auto falling = sheets(*root);
    ASSERT_EQ(falling.size(), 2u);
    const int streaks[] = {260, 90};
    const double falls[] = {3.4, 2.3};
    for (size_t i = 0; i < 2; ++i) {
        const auto* sheet = dynamic_cast<const ShapeLayer*>(falling[i].get());
        ASSERT_TRUE(sheet);
        // The upper half starts out above the screen. A fall of 900 brings it exactly to where the
        // lower half was.
        EXPECT_EQ(sheet->frame(), QRectF(0, -900, 1440, 1800));
        EXPECT_EQ(sheet->renderHint(), Layer::RenderHint::sprites);
        const QPainterPath& path = sheet->path();
        ASSERT_EQ(SceneTree::figures(path), 2 * streaks[i]);
        // Four elements make one pair: a move and a line for the streak, then a move and a line
        // for its twin. Elements e and e + 2 are thus the starting points of the two.
        for (int e = 0; e + 3 < path.elementCount(); e += 4) {
            EXPECT_EQ(path.elementAt(e + 2).x, path.elementAt(e).x);
            EXPECT_DOUBLE_EQ(path.elementAt(e + 2).y, path.elementAt(e).y + 900);
        }
        const auto fall = std::dynamic_pointer_cast<BasicAnimation>(
            falling[i]->animation(QStringLiteral("wp.transform.translation.y")));
        EXPECT_EQ(std::get<double>(fall->toValue()), 900);
        EXPECT_EQ(fall->duration(), falls[i]);
        EXPECT_FALSE(fall->autoreverses());
    }
}

TEST(RainScene, SheetsFallWithoutASeam)
{
    // Just before a fall ends the sheet has dropped one screen; just after,
    // it starts over. On screen the two must look the same.
    const QSize size(360, 240);
    const auto root = WallpaperScenes::build(LiveWallpaperID::rain, QSizeF(size), 1);
    for (const auto& sheet : sheets(*root)) {
        const auto fall = sheet->animation(QStringLiteral("wp.transform.translation.y"));
        // A whole number of laps after the begin time is the moment when the sheet jumps back to
        // the top.
        const double lap = fall->beginTime() + 20 * fall->duration();
        const auto alone = SceneTree::alone(sheet, QSizeF(size));
        const QImage start = SceneTree::render(alone, size, lap);
        // In this tiny step the sheet moves far less than a pixel, so what differs between the two
        // pictures comes from the jump.
        const QImage end = SceneTree::render(alone, size, lap - 1e-7);
        // The twins are one screen apart, so a streak within one streak
        // length of the bottom also shows its tail at the top edge when the
        // sheet starts over; below that strip the pictures agree.
        const int strip = 8; // the heavy streaks are 22 u = 5.9 points long here
        const QRect below(0, strip, size.width(), size.height() - strip);
        EXPECT_LE(SceneTree::maxDifference(start.copy(below), end.copy(below)), 2);
        // And it does move in between.
        EXPECT_GT(
            SceneTree::differingShare(start, SceneTree::render(alone, size, lap + 0.3 * fall->duration()), 8), 0.001);
    }
}

TEST(RainScene, RingsFlashSpreadAndFade)
{
    const auto root = WallpaperScenes::build(LiveWallpaperID::rain, QSizeF(1440, 900), 1);
    const auto rings = SceneTree::animatedBy(*root, QStringLiteral("wp.transform.scale"));
    ASSERT_EQ(rings.size(), 34u);
    for (const Layer* ring : rings) {
        const auto scale
            = std::dynamic_pointer_cast<KeyframeAnimation>(ring->animation(QStringLiteral("wp.transform.scale")));
        const auto fade = std::dynamic_pointer_cast<KeyframeAnimation>(ring->animation(QStringLiteral("wp.opacity")));
        ASSERT_TRUE(scale && fade);
        EXPECT_EQ(scale->keyTimes(), (std::vector<double> {0, 0.4, 1.0}));
        // The opacity has an extra key at 0.06, the flash, which is about 0.19 s into the shortest
        // cycle of 3.2 s. Both animations share the key at 0.4, where the spreading and fading
        // part ends.
        EXPECT_EQ(fade->keyTimes(), (std::vector<double> {0, 0.06, 0.4, 1.0}));
        // With different begin times a ring would fade out of step with its growth.
        EXPECT_EQ(scale->beginTime(), fade->beginTime());
        EXPECT_GE(scale->duration(), 3.2);
        EXPECT_LT(scale->duration(), 6.5);
        // Below the shore line and flat.
        EXPECT_GE(ring->frame().center().y(), 0.6 * 900 + 6);
        EXPECT_LT(ring->bounds().height(), ring->bounds().width() * 0.35);
        // Invisible for the last 60 % of its cycle.
        const double cycleStart = scale->beginTime() + 5 * scale->duration();
        // 0.7 lies inside the stretch between the last two keys, 0.4 and 1.0, so this fails if the
        // opacity rises again towards the end of the cycle.
        EXPECT_EQ(ring->presentationAt(cycleStart + 0.7 * scale->duration()).opacity, 0.0);
    }
}
