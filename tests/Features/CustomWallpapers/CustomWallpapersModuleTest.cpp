#include "Core/BackgroundMode.h"
#include "Features/CustomWallpapers/CustomWallpaperView.h"
#include "Surface/RootWallpaperView.h"
#include "WallpaperRig.h"
#include "support/PngBytes.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

namespace {

const QByteArray kMovingSvg = QByteArrayLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 100">
<style>@keyframes slide { to { transform: translate(100px, 0px) } } #box { animation: slide 4s linear infinite }</style>
<rect width="200" height="100" fill="#000"/><rect id="box" width="50" height="50" fill="#f00"/></svg>)");

CustomWallpaperView* customView(RootWallpaperView& root)
{
    return qobject_cast<CustomWallpaperView*>(root.backgroundView());
}

} // namespace

// In the custom mode every desktop shows the chosen wallpaper; an SVG plays
// only when the user asked for it and motion is on.
TEST(CustomWallpapersModuleTest, DesktopShowsTheChosenWallpaper)
{
    WallpaperRig w;
    const auto svg = w.store().importFile(w.source(QStringLiteral("a.svg"), kMovingSvg)).wallpaper;
    const auto image = w.store().importFile(w.source(QStringLiteral("b.png"), pngBytes(64, 32, Qt::green))).wallpaper;
    ASSERT_TRUE(svg && image);
    PreferencesStore& prefs = w.rig.prefs;
    prefs.setBackgroundMode(BackgroundMode::custom);
    prefs.setCustomWallpaperID(svg->id);
    RootWallpaperView root(w.rig.state, prefs, w.rig.views, w.backgrounds);
    root.resize(200, 100);
    root.show();
    root.reevaluate();
    ASSERT_TRUE(customView(root));
    EXPECT_EQ(customView(root)->wallpaper().id, svg->id);
    EXPECT_FALSE(customView(root)->isLive());
    EXPECT_TRUE(root.scrim());

    struct Step {
        bool animated;
        bool motion;
        bool live;
    };
    for (const Step step : {Step {true, true, true}, Step {true, false, false}, Step {false, true, false}}) {
        w.store().setAnimated(*svg, step.animated);
        prefs.setLiveWallpaperMotion(step.motion);
        root.reevaluate();
        ASSERT_TRUE(customView(root));
        EXPECT_EQ(customView(root)->isLive(), step.live);
    }

    prefs.setCustomWallpaperID(image->id);
    root.reevaluate();
    ASSERT_TRUE(customView(root));
    CustomWallpaperView* view = customView(root);
    ASSERT_TRUE(waitUntil([view] { return view->hasPicture(); }));
    const QImage shown = view->grab().toImage();
    EXPECT_EQ(shown.pixelColor(100, 50), QColor(Qt::green));

    // A removed wallpaper gives way to the live scenes.
    w.store().remove(*image);
    root.reevaluate();
    EXPECT_FALSE(customView(root));
    EXPECT_EQ(prefs.backgroundMode(), BackgroundMode::live);
}

// A playing SVG draws frames on the scene clock and stops while its screen
// is asleep.
TEST(CustomWallpapersModuleTest, PlayingSvgFollowsTheClockAndPauses)
{
    WallpaperRig w;
    auto svg = w.store().importFile(w.source(QStringLiteral("a.svg"), kMovingSvg)).wallpaper;
    ASSERT_TRUE(svg);
    w.store().setAnimated(*svg, true);
    svg = w.store().wallpapers().first();
    CustomWallpaperView view(w.store(), *svg, true, w.views, BackgroundJobs::pool());
    view.resize(200, 100);
    view.show();
    ASSERT_TRUE(waitUntil([&] { return view.isPlaying(); }));
    const QImage start = view.grab().toImage();
    w.rig.clock.advance(std::chrono::milliseconds(2000));
    QCoreApplication::processEvents();
    const QImage later = view.grab().toImage();
    EXPECT_EQ(start.pixelColor(25, 25), QColor(Qt::red));
    EXPECT_EQ(later.pixelColor(25, 25), QColor(Qt::black));
    EXPECT_EQ(later.pixelColor(75, 25), QColor(Qt::red));

    w.activity.setAsleep(true);
    EXPECT_FALSE(view.isPlaying());
    w.activity.setAsleep(false);
    EXPECT_TRUE(view.isPlaying());
    w.rig.reduceMotion.setReduce(true);
    EXPECT_FALSE(view.isLive());
    EXPECT_FALSE(view.isPlaying());
}

TEST(CustomWallpapersModuleTest, TrayMenuListsTheLibrary)
{
    WallpaperRig w;
    ASSERT_TRUE(w.rig.context.menus.customWallpapers);
    EXPECT_TRUE(w.rig.context.menus.customWallpapers().isEmpty());
    const auto first = w.store().importFile(w.source(QStringLiteral("first-light.png"), pngBytes(4, 4))).wallpaper;
    const auto second = w.store().importFile(w.source(QStringLiteral("dusk.svg"), kMovingSvg)).wallpaper;
    const auto items = w.rig.context.menus.customWallpapers();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].id, second->id);
    EXPECT_EQ(items[0].name, QStringLiteral("Dusk"));
    EXPECT_EQ(items[1].name, QStringLiteral("First Light"));
    EXPECT_TRUE(w.rig.panes.hasPane(SettingsTab::wallpaper));
}
