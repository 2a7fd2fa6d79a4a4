// The everyday widgets' costs on the main thread.
//  - BM_MinuteTick: one turn of the minute clock with every everyday widget
//    placed on a 1920x1080 desktop (and the engine serving them): the engine's
//    tick, every widget's refresh and the column drawn again, until the event
//    loop is idle. Budget 2 ms.
//  - BM_ClockMinuteTurn: the clock alone when the minute turns, its rolling
//    digits included, in CPU time per minute; divided by 60 s it is the share
//    of one core the clock costs (budget 0.3 %).
//  - BM_BirthdaysLoad / BM_AgendaLoad: 10,000 contacts and a calendar of
//    5,000 events read while the main thread runs; the counters report the
//    longest the main thread went without turning its event loop (budget 5 ms).
// Read the medians:
//   bench_everyday --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "Core/BackgroundMode.h"
#include "Features/Everyday/ClockFaceView.h"
#include "Features/Everyday/EverydayEngine.h"
#include "Features/Everyday/EverydayFeatureModule.h"
#include "Features/Everyday/EverydaySettings.h"
#include "Features/Everyday/EverydayStore.h"
#include "Features/Everyday/WorldClocks.h"
#include "Platform/CalendarFilesPermissionBackend.h"
#include "Platform/CalendarSource.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Platform/LocationProvider.h"
#include "Platform/NotificationCenter.h"
#include "Platform/ReduceMotion.h"
#include "Platform/Scheduler.h"
#include "Platform/VCardContactsSource.h"
#include "Sampling/LocationManager.h"
#include "Sampling/ReverseGeocoder.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"
#include "Surface/RootWallpaperView.h"
#include "Surface/WidgetColumnLayer.h"

#include "Ui/BackgroundProviders.h"
#include "support/ProgramViews.h"
#include "support/StallProbe.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <ctime>

namespace {

// CPU time of the whole process, all threads together, in milliseconds: 2 s and 500,000,000 ns
// give 2500. Time spent asleep does not count.
double cpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// Permission is granted but no position is ever delivered, so nothing in a measurement is set off
// by a location update.
class StillLocation : public LocationProvider
{
public:
    AuthorizationStatus status() const override { return AuthorizationStatus::granted; }
    void refreshStatus() override { }
    void requestWhenInUseAuthorization() override { }
    void requestLocation() override { }
};

// Handling one event may post another, so a single pass is not enough. Five passes follow such a
// chain five steps deep; none of them waits for timers that are not yet due.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// A private home with calendar and contact files.
struct Files {
    QTemporaryDir home;

    void write(const QString& relative, const QByteArray& text)
    {
        // The relative path must not begin with a slash. Missing parent folders are created, and
        // an existing file is replaced, which is how the agenda benchmark changes its calendar
        // between rounds.
        const QString path = home.path() + u'/' + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(text);
    }

    // count events spread over the year, a few of them today.
    void calendar(int count, const QDate& today)
    {
        QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\n";
        for (int i = 0; i < count; ++i) {
            // Every seventh event is today; the others lie from 180 days before to 184 days after,
            // and those with i % 365 == 180 land on today as well. Of 20 events 3 are today, of
            // 5,000 events 727.
            const QDate day = today.addDays(i % 7 == 0 ? 0 : (i % 365) - 180);
            const QByteArray date = day.toString(QStringLiteral("yyyyMMdd")).toLatin1();
            const QByteArray hour = QByteArray::number(8 + i % 12).rightJustified(2, '0');
            // The times carry neither a zone nor a Z, so they are local times. The latest event
            // runs from 19:00 to 19:30, so none crosses midnight.
            text += "BEGIN:VEVENT\r\nUID:e" + QByteArray::number(i) + "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:" + date
                + "T" + hour + "0000\r\nDTEND:" + date + "T" + hour + "3000\r\nSUMMARY:Event " + QByteArray::number(i)
                + "\r\nEND:VEVENT\r\n";
        }
        text += "END:VCALENDAR\r\n";
        write(QStringLiteral(".calendars/work/all.ics"), text);
    }

    // count contacts in one address book file each, a birthday every third.
    void contacts(int count)
    {
        for (int i = 0; i < count; ++i) {
            QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:c" + QByteArray::number(i) + "\r\nFN:Person "
                + QByteArray::number(i) + "\r\nN:" + QByteArray::number(i) + ";Person;;;\r\n";
            // Days stay within 1 to 28, so the date exists in every month. Contact 30 gets
            // 1980-07-03. Of 10,000 contacts 3,334 have a birthday.
            if (i % 3 == 0)
                card += "BDAY:1980-" + QByteArray::number(1 + i % 12).rightJustified(2, '0') + "-"
                    + QByteArray::number(1 + i % 28).rightJustified(2, '0') + "\r\n";
            card += "END:VCARD\r\n";
            write(QStringLiteral(".contacts/book/%1.vcf").arg(i), card);
        }
    }
};

// A desktop window with every everyday widget placed and the engine running
// over real files.
struct EverydayDesktop {
    // Declared first because the sources below take their paths from it; it is also destroyed
    // last, so the folder outlives everything that reads from it.
    Files files;
    Defaults defaults {QString()};
    NotificationCenter center;
    PreferencesStore prefs {defaults, center};
    EverydaySettings settings {defaults};
    // A fixed start, a Monday at 09:00. The benchmarks move this time themselves, so the events
    // counted as today do not depend on the day of the run.
    AppState state {QDateTime(QDate(2026, 3, 2), QTime(9, 0))};
    CalendarFilesPermissionBackend calendarAccess {defaults, files.home.path(), files.home.path()};
    CalendarSource calendar {[this] { return QStringList {files.home.path() + QStringLiteral("/.calendars")}; }};
    VCardContactsSource contacts {defaults, files.home.path()};
    StillLocation location;
    ReverseGeocoder geocoder {QStringLiteral("/nonexistent")};
    LocationManager locations {location, geocoder};
    // The program's views read the everyday module's own store.
    std::unique_ptr<ProgramViews> program = std::make_unique<ProgramViews>(&state);
    // A reference into the modules owned by program, which must therefore be declared above it and
    // stay alive as long as the engine and the root view use the store.
    EverydayStore& store = FeatureModules::find<EverydayFeatureModule>(program->modules)->store();
    // The engine and the view are built in the constructor body, once files and preferences are in
    // place. Being last, they are destroyed before the members they refer to.
    std::unique_ptr<EverydayEngine> engine;
    std::unique_ptr<RootWallpaperView> root;

    explicit EverydayDesktop(bool everyWidget, int events = 20, int people = 60)
    {
        files.calendar(events, state.now().date());
        files.contacts(people);
        prefs.setBackgroundMode(BackgroundMode::solid);
        const WidgetKind everyday[] = {WidgetKind::agenda, WidgetKind::hourly, WidgetKind::worldClocks,
            WidgetKind::birthdays, WidgetKind::stickyNote, WidgetKind::moon, WidgetKind::wordOfDay};
        // Goes through every kind, not just the wanted ones, so a widget that is placed by default
        // is switched off too. The clock stays on in both modes.
        for (const WidgetKind kind : WidgetKinds::allCases()) {
            bool wanted = kind == WidgetKind::clock;
            for (const WidgetKind e : everyday)
                wanted = wanted || (everyWidget && e == kind);
            prefs.set(kind, wanted ? WidgetPlacement::always : WidgetPlacement::off);
        }
        EverydayEngine::Services services {state, prefs, settings, store, calendar, calendarAccess,
            [this] { return QStringList {files.home.path() + QStringLiteral("/.calendars")}; }, contacts, locations, {},
            nullptr, center, Clock::system(), Scheduler::system(), {}};
        engine = std::make_unique<EverydayEngine>(services);
        engine->start();
        // The first loads must be finished here, or their work would run into the timed loops.
        engine->waitForLoads();
        // Fourteen hours set by hand, so the hourly widget has something to draw without a fetch.
        // The values differ from hour to hour: hour 13 gets 7.0 and 91.
        HourlyForecast forecast;
        forecast.fetched = state.now();
        for (int h = 0; h < 14; ++h)
            forecast.hours.append(
                HourlyForecast::Hour {state.now().addSecs(h * 3600), 4.0 + h % 5, h * 7 % 100, 61, true});
        store.setForecast(forecast);
        root = std::make_unique<RootWallpaperView>(state, prefs, program->views, processSession().backgrounds());
        root->resize(1920, 1080);
        root->reevaluate();
        // The first pass lets the widgets appear and start their animations, which are then ended
        // at once; the second handles what that posted. Measurements start from a desktop at rest.
        settle();
        root->widgetLayer()->finishAnimations();
        settle();
    }
};

void BM_MinuteTick(benchmark::State& bench)
{
    EverydayDesktop desktop(true);
    WidgetColumnLayer* layer = desktop.root->widgetLayer();
    QDateTime now = desktop.state.now();
    double worst = 0;
    for (auto _ : bench) {
        // Thirty rounds go from 09:01 to 09:30, so no turn includes a change of hour or day.
        now = now.addSecs(60);
        QElapsedTimer timer;
        timer.start();
        desktop.state.setNow(now);
        // Until everything the minute set off has run (rolling digits excluded:
        // the clock benchmark counts those).
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        worst = std::max(worst, ms);
        // Ending the digits' motion is kept out of the benchmark's time, and worst was taken
        // before it. Without this step the next minute would turn while the last one was still
        // rolling.
        bench.PauseTiming();
        for (QObject* clock : layer->findChildren<ClockFaceView*>())
            static_cast<ClockFaceView*>(clock)->finishMotion();
        settle();
        bench.ResumeTiming();
    }
    bench.counters["worst_ms"] = worst;
}
BENCHMARK(BM_MinuteTick)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_ClockMinuteTurn(benchmark::State& bench)
{
    EverydayDesktop desktop(false);
    WidgetColumnLayer* layer = desktop.root->widgetLayer();
    QDateTime now = desktop.state.now();
    double total = 0;
    int turns = 0;
    for (auto _ : bench) {
        const double start = cpuMs();
        now = now.addSecs(60);
        desktop.state.setNow(now);
        QElapsedTimer guard;
        guard.start();
        // Starts true so that events are handled at least once before the clocks are asked; the
        // motion may only begin in that pass. The guard gives up on a turn after 3 seconds.
        bool animating = true;
        while (animating && guard.elapsed() < 3000) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            animating = false;
            for (ClockFaceView* clock : layer->findChildren<ClockFaceView*>())
                animating = animating || clock->isAnimating();
        }
        settle();
        total += cpuMs() - start;
        ++turns;
    }
    const double perMinute = total / std::max(1, turns);
    bench.counters["cpu_ms_per_minute"] = perMinute;
    // A minute has 60,000 ms, so 180 ms of CPU time per minute is exactly the 0.3 % budget.
    bench.counters["core_share_percent"] = 100.0 * perMinute / 60000.0;
}
BENCHMARK(BM_ClockMinuteTurn)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void BM_BirthdaysLoad(benchmark::State& bench)
{
    EverydayDesktop desktop(true, 20, 10000);
    double worst = 0;
    for (auto _ : bench) {
        // A fresh source and engine: every file is read and parsed again.
        VCardContactsSource contacts(desktop.defaults, desktop.files.home.path());
        // The new engine fills the desktop's own store, so the signal and the count below come
        // from there. It is given no calendar paths, as only contacts are read here.
        EverydayEngine::Services services {desktop.state, desktop.prefs, desktop.settings, desktop.store,
            desktop.calendar, desktop.calendarAccess, [] { return QStringList(); }, contacts, desktop.locations, {},
            nullptr, desktop.center, Clock::system(), Scheduler::system(), {}};
        EverydayEngine engine(services);
        StallProbe probe;
        bool loaded = false;
        // Connected before the refresh so that the change cannot be missed. The handler writes to
        // a local of this round and has to be disconnected before the round ends.
        const QMetaObject::Connection done
            = QObject::connect(&desktop.store, &EverydayStore::changed, [&] { loaded = true; });
        engine.refreshBirthdays();
        QElapsedTimer guard;
        guard.start();
        // Short turns of the event loop keep the main thread responsive, so long gaps come from
        // the load itself. A round ends after 60 seconds even if nothing arrived.
        while (!loaded && guard.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QObject::disconnect(done);
        worst = std::max(worst, probe.worst);
    }
    bench.counters["main_thread_worst_stall_ms"] = worst;
    bench.counters["birthdays"] = double(desktop.store.birthdays().size());
}
BENCHMARK(BM_BirthdaysLoad)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_AgendaLoad(benchmark::State& bench)
{
    EverydayDesktop desktop(true, 5000, 10);
    double worst = 0;
    int round = 0;
    for (auto _ : bench) {
        // A changed file is parsed again.
        desktop.files.calendar(5000 + (++round), desktop.state.now().date());
        StallProbe probe;
        bool loaded = false;
        const QMetaObject::Connection done = QObject::connect(
            &desktop.store, &EverydayStore::changed, [&] { loaded = !desktop.store.agenda().isEmpty(); });
        desktop.engine->refreshAgenda();
        QElapsedTimer guard;
        guard.start();
        // Cleared again after the call: the store still holds the previous agenda, so a change
        // signalled during the call would look like a finished load. Only a later signal with a
        // non-empty agenda ends the wait.
        loaded = false;
        while (!loaded && guard.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QObject::disconnect(done);
        worst = std::max(worst, probe.worst);
    }
    bench.counters["main_thread_worst_stall_ms"] = worst;
    bench.counters["events_today"] = double(desktop.store.agenda().size());
}
BENCHMARK(BM_AgendaLoad)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Must exist before any benchmark runs, since each one creates widgets, and it outlives them
    // because every desktop is local to its benchmark.
    QApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    return 0;
}
