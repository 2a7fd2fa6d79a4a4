// What the desktop's background shows, decided from the settings and the
// providers alone, before any view is made.
#include "Core/BackgroundMode.h"
#include "Surface/RootWallpaperView.h"
#include "support/ViewsTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Decision = RootWallpaperView::Decision;
using DecisionLayer = Decision::Layer;

// A row gives the settings and providers to set up, then the decision expected from them. The last
// three members have defaults, so a row that ends at its layer expects a still background without
// a scrim.
struct DecisionCase {
    const char* name;
    BackgroundMode mode;
    bool motion;
    bool sceneViews;
    // Both input and expectation: the provider hands it out, and the decision must carry the same
    // value back, but only when the custom layer is chosen.
    std::optional<CustomWallpaperInfo> custom;
    DecisionLayer layer;
    bool animated = false;
    LiveWallpaperID scene = LiveWallpaperID::jellies; // checked for scenes only
    bool scrim = false;
};

// The flag has three states. An empty one means no choice was made, and the last row expects that
// to stay still even with motion on.
CustomWallpaperInfo svg(std::optional<bool> animated)
{
    return CustomWallpaperInfo {QStringLiteral("swirl"), CustomWallpaperInfo::Kind::svg, animated};
}

CustomWallpaperInfo photo()
{
    return CustomWallpaperInfo {QStringLiteral("beach"), CustomWallpaperInfo::Kind::image, std::nullopt};
}

} // namespace

TEST(BackgroundDecision, FollowsTheModeTheMotionSettingAndWhatIsProvided)
{
    const auto none = std::optional<CustomWallpaperInfo>();
    // The decider set below answers rain for each row. A row that expects jellies therefore shows
    // that the custom mode's fallback does not ask the decider.
    const DecisionCase cases[] = {
        {"transparent", BackgroundMode::transparent, true, true, none, DecisionLayer::none},
        {"solid", BackgroundMode::solid, true, true, none, DecisionLayer::ambient},
        {"automatic", BackgroundMode::automatic, true, true, none, DecisionLayer::ambient},
        {"live, moving", BackgroundMode::live, true, true, none, DecisionLayer::scene, true, LiveWallpaperID::rain},
        {"live, still", BackgroundMode::live, false, true, none, DecisionLayer::scene, false, LiveWallpaperID::rain},
        {"live without scene views: the ambient picture", BackgroundMode::live, true, false, none,
            DecisionLayer::ambient},
        {"custom, nothing imported: jellies without scrim", BackgroundMode::custom, true, true, none,
            DecisionLayer::scene, true, LiveWallpaperID::jellies},
        {"custom photo: still, under the scrim", BackgroundMode::custom, true, true, photo(), DecisionLayer::custom,
            false, LiveWallpaperID::jellies, true},
        {"custom SVG the user animates", BackgroundMode::custom, true, true, svg(true), DecisionLayer::custom, true,
            LiveWallpaperID::jellies, true},
        {"custom SVG with motion off", BackgroundMode::custom, false, true, svg(true), DecisionLayer::custom, false,
            LiveWallpaperID::jellies, true},
        {"custom SVG without the user's choice", BackgroundMode::custom, true, true, svg(std::nullopt),
            DecisionLayer::custom, false, LiveWallpaperID::jellies, true},
    };
    for (const DecisionCase& c : cases) {
        // A fresh fixture for each row. With a shared one, the scene factory set by an earlier row
        // would still be there for the row that needs it absent.
        ViewsFixture fixture;
        fixture.prefs.setBackgroundMode(c.mode);
        fixture.prefs.setLiveWallpaperMotion(c.motion);
        fixture.providers.setSceneDecider(
            [](const PreferencesStore&, const AppState&) { return LiveWallpaperID::rain; });
        // Leaving the factory unset is what "without scene views" means to decide: live mode then
        // yields the ambient layer instead of a scene.
        if (c.sceneViews)
            fixture.providers.setSceneViewFactory([](LiveWallpaperID, bool, QWidget*) { return new QWidget; });
        const auto custom = c.custom;
        fixture.providers.setActiveCustomWallpaper([custom](const PreferencesStore&) { return custom; });
        const Decision decision = RootWallpaperView::decide(fixture.prefs, fixture.state, fixture.providers);
        EXPECT_EQ(decision.layer, c.layer) << c.name;
        EXPECT_EQ(decision.animated, c.animated) << c.name;
        // A custom wallpaper that was not chosen must not leak into the decision, so the other
        // layers expect it empty.
        EXPECT_EQ(decision.custom, c.layer == DecisionLayer::custom ? c.custom : std::nullopt) << c.name;
        EXPECT_EQ(decision.scrim, c.scrim) << c.name;
        // The ambient and transparent rows merely hold the default jellies here, which says
        // nothing about what decide returns for them.
        if (c.layer == DecisionLayer::scene) {
            EXPECT_EQ(decision.scene, c.scene) << c.name;
        }
    }
}
