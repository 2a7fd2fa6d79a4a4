// The wellbeing feature's costs.
//  - BM_EngineTick: one 5-second activity tick of the reminder engine with
//    every reminder on (eye breaks, water with its widget placed, bedtime,
//    ten app limits over fifty ranked apps), a minute tick every twelfth
//    tick, in main-thread CPU time per tick. Budget 1 ms.
//  - BM_HistoryLoad: the screen-time history's load of 400 days of usage
//    (30 apps a day) through its own read-only connection, as the worker
//    thread runs it. Budget 50 ms.
//  - BM_BreatheFrame: one frame of a breathing overlay window at 1920x1080
//    with the guide, the rosette half open, drawn by the raster engine.
//    Budget 8 ms.
// Read the medians:
//   bench_wellbeing --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "Features/Wellbeing/BreatheOverlay.h"
#include "Features/Wellbeing/BreatheSession.h"
#include "Features/Wellbeing/FocusSession.h"
#include "Features/Wellbeing/MoodLog.h"
#include "Features/Wellbeing/ScreenTimeHistory.h"
#include "Features/Wellbeing/WBStore.h"
#include "Features/Wellbeing/WaterLog.h"
#include "Features/Wellbeing/WellbeingEngine.h"
#include "Features/Wellbeing/WellbeingSettings.h"
#include "Platform/Defaults.h"
#include "Platform/NotificationCenter.h"
#include "Platform/WakeNotifier.h"
#include "State/Analytics.h"
#include "State/AppState.h"
#include "State/Database.h"
#include "State/PetCues.h"
#include "State/PreferencesStore.h"
#include "support/FakeAnalyticsClient.h"
#include "support/FakeWindowCoverage.h"
#include "support/VirtualClock.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>

namespace {

double cpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

void BM_EngineTick(benchmark::State& bench)
{
    const QDateTime start(QDate(2026, 3, 4), QTime(10, 0));
    Defaults defaults {QString()};
    NotificationCenter center;
    PreferencesStore prefs(defaults, center, QLocale(QLocale::English, QLocale::UnitedStates));
    prefs.set(WidgetKind::water, WidgetPlacement::always);
    AppState state(start);
    VirtualClock clock(start);
    FakeAnalyticsClient client;
    WakeNotifier wake;
    Analytics analytics(defaults, client, clock, wake);
    PetCues pet;
    FakeWindowCoverage coverage;
    WBStore store(defaults);
    WellbeingSettings settings(store);
    settings.setBedtimeEnabled(true);
    QList<AppLimit> limits;
    QList<AppUsage> apps;
    for (int i = 0; i < 50; ++i)
        apps.append(AppUsage {QStringLiteral("app.%1").arg(i), QStringLiteral("App %1").arg(i), 30.0 * i, {}});
    for (int i = 0; i < 10; ++i)
        limits.append(AppLimit {QStringLiteral("app.%1").arg(i * 5), QStringLiteral("App"), 600});
    settings.setAppLimits(limits);
    state.setRankedApps(apps);
    FocusSession focus({clock, clock, store, settings, pet, analytics, {}});
    WaterLog water(clock, store, settings, prefs, pet);
    WellbeingEngine engine({clock, store, settings, focus, water, prefs, pet, &coverage, [] { return false; },
        [](const QDateTime&) { return false; }, {}});
    engine.start(state);
    ActivitySummary activity;
    int tick = 0;
    double cpu = 0;
    for (auto _ : bench) {
        clock.advance(std::chrono::seconds(5));
        const double before = cpuMs();
        engine.tick(activity);
        if (++tick % 12 == 0)
            engine.minuteTick(clock.now());
        cpu += cpuMs() - before;
    }
    bench.counters["cpu_ms_per_tick"] = cpu / double(tick);
}
BENCHMARK(BM_EngineTick)->Unit(benchmark::kMicrosecond)->Iterations(20000);

void BM_HistoryLoad(benchmark::State& bench)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zelt.sqlite"));
    {
        std::unique_ptr<Database> database = Database::open(path);
        database->exec(QStringLiteral("CREATE TABLE daily_stats (day TEXT PRIMARY KEY, active_seconds REAL)"));
        database->exec(QStringLiteral("CREATE TABLE app_usage (day TEXT, bundle_id TEXT, name TEXT, seconds REAL, "
                                      "PRIMARY KEY (day, bundle_id))"));
        database->exec(QStringLiteral("BEGIN"));
        for (int d = 0; d < 400; ++d) {
            const QString day = QDate(2026, 3, 4).addDays(-d).toString(QStringLiteral("yyyy-MM-dd"));
            database->write(QStringLiteral("INSERT INTO daily_stats VALUES (?, ?)"), {day, 3600.0 + d});
            for (int a = 0; a < 30; ++a)
                database->write(QStringLiteral("INSERT INTO app_usage VALUES (?, ?, ?, ?)"),
                    {day, QStringLiteral("app.%1").arg(a), QStringLiteral("App %1").arg(a), 60.0 * a});
        }
        database->exec(QStringLiteral("COMMIT"));
    }
    std::unique_ptr<Database> reader = Database::openReadOnly(path);
    for (auto _ : bench) {
        const ScreenTimeHistory::Figures figures = ScreenTimeHistory::load(reader.get(), QStringLiteral("2026-03-04"));
        benchmark::DoNotOptimize(figures.usualActiveSeconds);
    }
}
BENCHMARK(BM_HistoryLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BreatheFrame(benchmark::State& bench)
{
    const QDateTime start(QDate(2026, 3, 4), QTime(10, 0));
    Defaults defaults {QString()};
    VirtualClock clock(start);
    FakeAnalyticsClient client;
    WakeNotifier wake;
    Analytics analytics(defaults, client, clock, wake);
    PetCues pet;
    WBStore store(defaults);
    WellbeingSettings settings(store);
    BreatheSession session({clock, clock, settings, pet, analytics, {}});
    session.start();
    clock.advance(std::chrono::milliseconds(1400)); // the first breath in
    BreatheOverlay overlay(session, true);
    overlay.resize(1920, 1080);
    QImage frame(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    // The overlay copies its backdrop over the whole frame, so the frame
    // needs no clearing between rounds.
    for (auto _ : bench)
        overlay.render(&frame);
}
BENCHMARK(BM_BreatheFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    return 0;
}
