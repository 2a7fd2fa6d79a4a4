#include "Core/BackgroundMode.h"
#include "Features/CustomWallpapers/CustomWallpaperView.h"
#include "Features/CustomWallpapers/SvgWallpaperPlayer.h"
#include "State/NotchToast.h"
#include "Surface/RootWallpaperView.h"
#include "WallpaperRig.h"
#include "support/PngBytes.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

namespace {

const QByteArray kMovingSvg = QByteArrayLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 100">
<style>@keyframes slide { to { transform: translate(100px, 0px) } } #box { animation: slide 4s linear infinite }</style>
<rect width="200" height="100" fill="#000"/><rect id="box" width="50" height="50" fill="#f00"/></svg>)");

const QByteArray kStillSvg = QByteArrayLiteral(
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 100"><rect width="200" height="100" fill="#0a0"/></svg>)");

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

// A drawing that brought the program down while it began to play would do
// so at every start: marked before it is read, and still marked at the
// next start, it shows still from then on, and a notice says why. One that
// played a while, or a run that quit in order, leaves no mark.
TEST(CustomWallpapersModuleTest, ADrawingThatStoppedTheProgramShowsStillAtTheNextStart)
{
    WallpaperRig w;
    QList<NotchToastItem> notices;
    QObject listening;
    QObject::connect(&NotchToast::feed(), &NotchToast::posted, &listening,
        [&](const NotchToastItem& item) { notices.append(item); });
    const auto imported = w.store().importFile(w.source(QStringLiteral("a.svg"), kMovingSvg)).wallpaper;
    ASSERT_TRUE(imported);
    w.store().setAnimated(*imported, true);
    const CustomWallpaper wallpaper = w.store().wallpapers().first();
    // The next start, as a store over the same folder.
    const auto nextStart = [&] {
        auto store = std::make_unique<CustomWallpaperStore>(w.folder.path(),
            CustomWallpaperStore::Services {w.rig.prefs, w.rig.analytics, w.rig.clock, w.rig.clock, {}});
        store->start();
        return store;
    };
    const auto play = [&] {
        auto view = std::make_unique<CustomWallpaperView>(w.store(), wallpaper, true, w.views, BackgroundJobs::pool());
        view->resize(200, 100);
        view->show();
        EXPECT_TRUE(waitUntil([&] { return view->isPlaying(); }));
        return view;
    };

    // Played a while: no mark.
    auto view = play();
    w.rig.clock.advance(std::chrono::milliseconds(CustomWallpaperStore::kPlayedWellMs + 1000));
    EXPECT_TRUE(nextStart()->stoppedAnimations().isEmpty());
    EXPECT_TRUE(notices.isEmpty());

    // Gone down while beginning to play.
    view = play();
    {
        const auto next = nextStart();
        EXPECT_EQ(next->stoppedAnimations(), QStringList {wallpaper.id});
        ASSERT_EQ(next->wallpapers().size(), 1);
        EXPECT_EQ(next->wallpapers().first().animated, std::optional(false));
        ASSERT_EQ(notices.size(), 1);
        EXPECT_EQ(notices.first().title, QStringLiteral("Wallpaper animation turned off"));
    }
    // The choice is stored: the start after that plays nothing either.
    EXPECT_EQ(nextStart()->wallpapers().first().animated, std::optional(false));

    // Quitting in order leaves no mark.
    view = play();
    w.module.stop();
    EXPECT_TRUE(nextStart()->stoppedAnimations().isEmpty());

    // Nor does a drawing with nothing to play, once it is drawn.
    auto still = w.store().importFile(w.source(QStringLiteral("still.svg"), kStillSvg)).wallpaper;
    ASSERT_TRUE(still);
    w.store().setAnimated(*still, true);
    CustomWallpaperView shown(w.store(), w.store().wallpapers().first(), true, w.views, BackgroundJobs::pool());
    int ready = 0;
    QObject::connect(&shown, &CustomWallpaperView::playerReady, [&ready] { ++ready; });
    shown.resize(200, 100);
    shown.show();
    ASSERT_TRUE(waitUntil([&] { return ready > 0; }));
    EXPECT_TRUE(nextStart()->stoppedAnimations().isEmpty());
}

// Past the player's bounds, every screen shows the still, and one notice
// says why.
TEST(CustomWallpapersModuleTest, ADrawingPastThePlayersBoundsShowsStill)
{
    WallpaperRig w;
    QList<NotchToastItem> notices;
    QObject listening;
    QObject::connect(&NotchToast::feed(), &NotchToast::posted, &listening,
        [&](const NotchToastItem& item) { notices.append(item); });
    QByteArray crowd = QByteArrayLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 100">)");
    for (int i = 0; i <= SvgWallpaperPlayer::kMaxAnimatedElements; ++i)
        crowd += QByteArrayLiteral(
            R"(<rect width="4" height="4"><animate attributeName="opacity" from="1" to="0" dur="2s"/></rect>)");
    crowd += "</svg>";
    auto wallpaper = w.store().importFile(w.source(QStringLiteral("crowd.svg"), crowd)).wallpaper;
    ASSERT_TRUE(wallpaper);
    w.store().setAnimated(*wallpaper, true);
    wallpaper = w.store().wallpapers().first();
    std::vector<std::unique_ptr<CustomWallpaperView>> screens;
    for (int i = 0; i < 2; ++i) {
        screens.push_back(
            std::make_unique<CustomWallpaperView>(w.store(), *wallpaper, true, w.views, BackgroundJobs::pool()));
        CustomWallpaperView* view = screens.back().get();
        int ready = 0;
        QObject::connect(view, &CustomWallpaperView::playerReady, [&ready] { ++ready; });
        view->resize(200, 100);
        view->show();
        ASSERT_TRUE(waitUntil([&] { return ready > 0; }));
        EXPECT_FALSE(view->isPlaying());
        EXPECT_EQ(view->playerBytes(), 0);
    }
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.first().detail, std::optional(QStringLiteral("It has too many moving parts to animate.")));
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
