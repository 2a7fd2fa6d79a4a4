// End to end inside the process: with adaptive scenes on, the weather the
// fixture server answers reaches the model, the resolver picks the scene
// its table names, waits out the settle times on the minute clock, and the
// root view's scene view cross-fades to it.
#include "Sampling/WeatherService.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"
#include "Surface/RootWallpaperView.h"
#include "Wallpapers/Engine/LiveWallpaperView.h"
#include "Wallpapers/Resolver/LiveWallpaperProviders.h"
#include "Wallpapers/Resolver/WallpaperResolver.h"
#include "support/FakeDisplayActivity.h"
#include "support/FakeReduceMotion.h"
#include "support/FakeWindowCoverage.h"
#include "support/ViewsTestSupport.h"
#include "support/VirtualClock.h"
#include "support/WaitUntil.h"
#include "support/WeatherFixture.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

const GeoCoordinate berlin {52.520008, 13.404954};

// The current conditions as the forecast service sends them.
QByteArray conditions(int code)
{
    return QByteArray(R"({"latitude":52.52,"longitude":13.42,"utc_offset_seconds":3600,"timezone":"Europe/Berlin",
        "current":{"time":"2026-03-02T10:00","interval":900,"temperature_2m":4.7,"apparent_temperature":1.9,
        "weather_code":)")
        + QByteArray::number(code) + R"(,"is_day":1}})";
}

class AdaptiveScenes : public ::testing::Test, protected ViewsFixture
{
protected:
    AdaptiveScenes()
    {
        state.setNow(clock.now());
        // Sun up at 06:30 and down at 18:30: 10:00 is day.
        state.setSolar(
            SolarInfo {QDateTime(QDate(2026, 3, 2), QTime(6, 30)), QDateTime(QDate(2026, 3, 2), QTime(18, 30)), 0.3});
        prefs.setBackgroundMode(BackgroundMode::live);
        prefs.setLiveWallpaper(LiveWallpaperID::orbit);
        prefs.setLiveWallpaperAdaptive(true);

        LiveWallpaperView::Environment views;
        views.coverage = &coverage;
        views.activity = &activity;
        views.reduceMotion = &reduceMotion;
        views.clock = &clock;
        views.scheduler = &clock;
        LiveWallpaperProviders::install(prefs, state, resolver, providers, views);
        root = std::make_unique<RootWallpaperView>(state, prefs, factory, providers);
        root->resize(480, 270);
        // Shown (a cross-fade needs a visible view) but covered, so the scene
        // clock stands and no frames run while the minutes pass.
        coverage.setWindows({QGuiApplication::primaryScreen()->geometry()});
        root->show();
        settle();
    }

    // The weather service answers; its result goes into the model as the
    // sampling does it.
    void weatherSays(int code)
    {
        fixture.forecast(HttpFixtureServer::json(conditions(code)));
        bool done = false;
        weather.fetch(berlin, QStringLiteral("Berlin"), true, [&](const std::optional<WeatherInfo>& info) {
            if (info)
                state.setWeather(*info);
            done = true;
        });
        ASSERT_TRUE(waitUntil([&] { return done; }));
        settle();
    }

    // The minute clock moves on by whole minutes.
    void minutesPass(int minutes)
    {
        for (int i = 0; i < minutes; ++i) {
            clock.advance(60s);
            state.setNow(clock.now());
            settle();
        }
    }

    void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    LiveWallpaperView* sceneView() const { return qobject_cast<LiveWallpaperView*>(root->backgroundView()); }

    VirtualClock clock {QDateTime(QDate(2026, 3, 2), QTime(10, 0))};
    WeatherFixture fixture;
    WeatherService weather {clock, fixture.endpoints};
    WallpaperResolver resolver;
    FakeWindowCoverage coverage;
    FakeDisplayActivity activity;
    FakeReduceMotion reduceMotion;
    std::unique_ptr<RootWallpaperView> root;
};

} // namespace

TEST_F(AdaptiveScenes, WeatherBringsTheTablesSceneAfterTheSettleTimes)
{
    // No weather yet: the picked scene, waiting.
    LiveWallpaperView* view = sceneView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->wallpaper(), LiveWallpaperID::orbit);
    EXPECT_EQ(resolver.current().source, WallpaperResolver::Source::waiting);

    // The first weather is taken at once: overcast by day is ripple.
    weatherSays(3);
    EXPECT_EQ(resolver.current().scene, LiveWallpaperID::ripple);
    EXPECT_EQ(resolver.current().because, QStringLiteral("it's overcast in Berlin"));
    EXPECT_EQ(resolver.current().symbol, QStringLiteral("cloud"));
    ASSERT_EQ(sceneView(), view) << "the playing view takes the new scene";
    EXPECT_EQ(view->wallpaper(), LiveWallpaperID::ripple);
    EXPECT_TRUE(view->isFading());
    clock.advance(1s);
    EXPECT_FALSE(view->isFading()) << "the cross-fade lasts 0.8 s";

    // Ten minutes on it rains: rain is asked for, but ripple has been on
    // screen for only 600 s.
    minutesPass(10);
    weatherSays(61);
    EXPECT_EQ(resolver.current().scene, LiveWallpaperID::ripple);
    EXPECT_EQ(resolver.current().because, QStringLiteral("it's overcast in Berlin")) << "the old reason stays";
    minutesPass(3);
    EXPECT_EQ(view->wallpaper(), LiveWallpaperID::ripple) << "asked for 180 s, but shown only 780 s";
    minutesPass(6);
    EXPECT_EQ(view->wallpaper(), LiveWallpaperID::ripple) << "shown 1140 s";
    EXPECT_FALSE(view->isFading());

    // 1200 s after ripple came: rain, with the table's reason.
    minutesPass(1);
    EXPECT_EQ(resolver.current().scene, LiveWallpaperID::rain);
    EXPECT_EQ(resolver.current().because, QStringLiteral("it's raining in Berlin"));
    EXPECT_EQ(resolver.current().symbol, QStringLiteral("cloud.rain"));
    ASSERT_EQ(sceneView(), view);
    EXPECT_EQ(view->wallpaper(), LiveWallpaperID::rain);
    EXPECT_TRUE(view->isFading());
    clock.advance(1s);
    EXPECT_FALSE(view->isFading());
}

TEST_F(AdaptiveScenes, AWaveringForecastRestartsTheWait)
{
    weatherSays(45); // fog: mist at once
    ASSERT_TRUE(sceneView());
    EXPECT_EQ(sceneView()->wallpaper(), LiveWallpaperID::mist);
    minutesPass(25);

    // Snow for two minutes, then fog again: nothing changes.
    weatherSays(73);
    minutesPass(2);
    weatherSays(45);
    EXPECT_EQ(sceneView()->wallpaper(), LiveWallpaperID::mist);

    // Snow again: a new wait of 180 s from now.
    weatherSays(73);
    minutesPass(2);
    EXPECT_EQ(sceneView()->wallpaper(), LiveWallpaperID::mist);
    minutesPass(1);
    EXPECT_EQ(sceneView()->wallpaper(), LiveWallpaperID::snowfall);
    EXPECT_EQ(resolver.current().because, QStringLiteral("it's snowing in Berlin"));
}

namespace {

// One row of the resolver's table as the root view meets it: the weather
// code and the time of day (hours after 10:00 on 2 March, the 61st day of
// the year; sun up 06:30, down 18:30, 4.7 degrees) and the scene the root
// view must then show.
struct TableCase {
    const char* name;
    int code;
    int hoursFromTen;
    LiveWallpaperID scene;
    const char* because;
};

class AdaptiveSceneTable : public AdaptiveScenes, public ::testing::WithParamInterface<TableCase>
{
};

} // namespace

TEST_P(AdaptiveSceneTable, RootViewShowsTheSceneTheTableNames)
{
    const TableCase& c = GetParam();
    clock.setWallClock(QDateTime(QDate(2026, 3, 2), QTime(10, 0)).addSecs(3600LL * c.hoursFromTen));
    state.setNow(clock.now());
    settle();
    weatherSays(c.code);
    ASSERT_TRUE(sceneView());
    EXPECT_EQ(sceneView()->wallpaper(), c.scene) << rawValue(sceneView()->wallpaper()).toStdString();
    EXPECT_EQ(resolver.current().source, WallpaperResolver::Source::adaptive);
    EXPECT_EQ(resolver.current().because, QString::fromUtf8(c.because));
    EXPECT_TRUE(sceneView()->isFading()) << "every change of scene cross-fades";
}

INSTANTIATE_TEST_SUITE_P(Rows, AdaptiveSceneTable,
    ::testing::Values(TableCase {"Thunderstorm", 95, 0, LiveWallpaperID::rain, "there's a thunderstorm in Berlin"},
        TableCase {"Snow", 71, 0, LiveWallpaperID::snowfall, "it's snowing in Berlin"},
        TableCase {"GreyDawn", 3, -3, LiveWallpaperID::mist, "it's a grey dawn in Berlin"},
        TableCase {"CloudyNight", 3, 13, LiveWallpaperID::ripple, "it's a cloudy night in Berlin"},
        TableCase {"ClearDusk", 0, 8, LiveWallpaperID::tide, "the sun is setting"},
        TableCase {"CloudyDusk", 2, 8, LiveWallpaperID::fireflies, "the sun is setting"},
        TableCase {"ClearNightOnAnOddDay", 0, 13, LiveWallpaperID::aurora, "it's a clear night in Berlin"},
        TableCase {"ClearNightOnAnEvenDay", 0, 15, LiveWallpaperID::nightfall, "it's a clear night in Berlin"},
        TableCase {"CalmNight", 2, 13, LiveWallpaperID::aurora, "it's a calm night in Berlin"},
        TableCase {"CloudyDay", 2, 0, LiveWallpaperID::lumen, "the sun is out between clouds in Berlin"},
        TableCase {"ClearDawn", 0, -4, LiveWallpaperID::bloom, "the sun is coming up"}),
    [](const ::testing::TestParamInfo<TableCase>& tested) { return std::string(tested.param.name); });
