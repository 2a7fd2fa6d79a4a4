// The settings window's responsiveness on the software rasteriser: opening
// it the first time until it has painted, switching to each tab until the
// new pane has painted, and one keystroke in the search field (the search
// over the whole index, and with the result rows rebuilt). Read the medians:
//   bench_settings --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include "Features/Settings/SettingsFeature.h"
#include "Features/Settings/SettingsSearchField.h"
#include "Features/Settings/SettingsSearchIndex.h"
#include "Features/Settings/SettingsSidebar.h"
#include "Features/Settings/SettingsTabState.h"
#include "Features/Settings/SettingsView.h"
#include "Features/Settings/SettingsWindow.h"
#include "Platform/AccessibilityPermissionBackend.h"
#include "Platform/AnalyticsClient.h"
#include "Platform/CalendarPermissionBackend.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Platform/DesktopIcons.h"
#include "Platform/DesktopSettingsPages.h"
#include "Platform/LocationPermissionBackend.h"
#include "Platform/LoginItem.h"
#include "Platform/NotificationCenter.h"
#include "Platform/NullSpacesBackend.h"
#include "Platform/QtScreens.h"
#include "Platform/Scheduler.h"
#include "Platform/SystemSettingsLinks.h"
#include "Platform/WakeNotifier.h"
#include "State/Analytics.h"
#include "State/AppState.h"
#include "State/DesktopIconsManager.h"
#include "State/LaunchAtLogin.h"
#include "State/PermissionsManager.h"
#include "State/PreferencesStore.h"
#include "State/SpacesManager.h"
#include "Surface/Settings/SettingsPaneRegistry.h"
#include "Surface/WidgetContentTests.h"
#include "support/ProgramSearchIndex.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

namespace {

// A constant answer, so the figures don't depend on what the machine running them has granted.
class Trusted : public AccessibilityPermissionBackend
{
public:
    bool isTrusted() override { return true; }
};

// The status reads granted from the first call, and the refresh and both requests do nothing, so
// no answer ever comes back through this class.
class Location : public LocationPermissionBackend
{
public:
    AuthorizationStatus status() const override { return AuthorizationStatus::granted; }
    void refreshStatus() override { }
    void requestWhenInUseAuthorization() override { }
    void requestLocation() override { }
};

class Calendars : public CalendarPermissionBackend
{
public:
    AuthorizationStatus status(Entity) override { return AuthorizationStatus::granted; }
    // The completion runs before this call returns, so a caller gets its answer while still inside
    // its own request.
    void requestAccess(Entity, std::function<void(bool)> completion) override { completion(true); }
};

class Login : public LoginItem
{
public:
    Status status() const override { return Status::Enabled; }
    // Success is reported without touching the machine's login items, and the string passed in is
    // left as it was.
    bool registerItem(QString&) override { return true; }
    bool unregisterItem(QString&) override { return true; }
};

// Both callbacks run synchronously with true. setVisible ignores the value it is given, so hiding
// also reports true and the desktop's icons stay as they are.
class QuietIcons : public DesktopIcons
{
public:
    bool isSupported() const override { return true; }
    QString backendName() const override { return QStringLiteral("bench"); }
    void queryVisible(std::function<void(bool)> done) override { done(true); }
    void setVisible(bool, std::function<void(bool)> done) override { done(true); }
};

// Events are dropped on arrival, so the timed parts include no sending or storing by the client.
class Sink : public AnalyticsClient
{
public:
    void initialize(const QString&) override { }
    void trackEvent(const QString&, const Properties&) override { }
};

// The program's services with in-memory settings and quiet system sources.
struct Program {
    Defaults defaults {QString()};
    NotificationCenter center;
    // Members are built in declaration order and destroyed in reverse, and many take earlier ones
    // as constructor arguments, as here with defaults and center. A member has to stay below
    // everything it is given.
    PreferencesStore prefs {defaults, center};
    AppState state;
    Sink sink;
    WakeNotifier wake;
    Analytics analytics {defaults, sink, Clock::system(), wake};
    Trusted accessibility;
    Location location;
    Calendars calendars;
    NullDesktopSettingsPages pages;
    SystemSettingsLinks links {center, &pages};
    PermissionsManager permissions {accessibility, location, calendars, links, Scheduler::system()};
    QtScreens screens;
    NullSpacesBackend spacesBackend;
    SpacesManager spaces {spacesBackend, Scheduler::system()};
    Login login;
    LaunchAtLogin launchAtLogin {login};
    QuietIcons icons;
    DesktopIconsManager desktopIcons {icons};
    WidgetContentTests contentTests;
    SettingsPaneRegistry registry;
    // Declared last, so every member the lambda names exists before the feature does and outlives
    // it. The lambda captures this, so a Program must stay at one address: use it in place or
    // through a pointer, never copied or moved.
    SettingsFeature feature {[this] {
        return SettingsServices {state, prefs, defaults, center, permissions, analytics, Clock::system(),
            Scheduler::system(), screens, spaces, spacesBackend, launchAtLogin, desktopIcons, pages, contentTests,
            [] {}, QString(), [](const QString&) { return true; }};
    }};

    Program() { feature.registerPanes(registry); }
};

// Runs the event loop until the paint count differs from before. If it already differs, this
// returns without handling any events. After 2 s without a paint it gives up silently, so a figure
// near 2000 ms means that no paint was seen.
void waitForPaint(SettingsWindow& window, int before)
{
    QElapsedTimer guard;
    guard.start();
    while (window.paintCount() == before && guard.elapsed() < 2000)
        QCoreApplication::processEvents();
}

void BM_SettingsFirstOpen(benchmark::State& bench)
{
    for (auto _ : bench) {
        // Each round gets a new Program, so every opening is a first one. Building the services
        // and registering the panes stays outside the figure, while whatever window() does counts.
        bench.PauseTiming();
        auto program = std::make_unique<Program>();
        bench.ResumeTiming();
        SettingsWindow* window = program->feature.window();
        window->resize(980, 680);
        window->show();
        waitForPaint(*window, 0);
        bench.PauseTiming();
        // The teardown and the events it leaves behind are handled with the timer stopped, so they
        // don't run into the next round's opening.
        program.reset();
        QCoreApplication::processEvents();
        bench.ResumeTiming();
    }
}
BENCHMARK(BM_SettingsFirstOpen)->Unit(benchmark::kMillisecond);

void BM_SettingsTabSwitch(benchmark::State& bench)
{
    const SettingsTab tab = allCasesOf<SettingsTab>().at(std::size_t(bench.range(0)));
    // From the tab with the lightest pane, so each figure is that of the
    // tab switched to.
    const SettingsTab from = tab == SettingsTab::about ? SettingsTab::wellbeing : SettingsTab::about;
    Program program;
    SettingsWindow* window = program.feature.window();
    window->resize(980, 680);
    window->show();
    waitForPaint(*window, 0);
    SettingsTabState& tabs = window->view()->tabState();
    for (auto _ : bench) {
        bench.PauseTiming();
        tabs.select(from, false);
        waitForPaint(*window, window->paintCount());
        // Destroys objects queued with deleteLater. processEvents leaves them pending when no
        // event loop is running, so without this they would pile up from round to round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Read before the switch, so a paint made during select itself also ends the wait.
        const int painted = window->paintCount();
        bench.ResumeTiming();
        tabs.select(tab, true);
        waitForPaint(*window, painted);
    }
    bench.SetLabel(rawValue(tab).toStdString());
}
// One run per position in the list of tabs, 0 to 7. A ninth tab would go unmeasured until this
// range is widened.
BENCHMARK(BM_SettingsTabSwitch)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

// Two words typed letter by letter. The index wraps, so round 10 takes entry 0 and "w" follows
// "space"; no entry equals the one before it, so every round changes the text.
const QStringList kTyped = {QStringLiteral("w"), QStringLiteral("wa"), QStringLiteral("wat"), QStringLiteral("wate"),
    QStringLiteral("water"), QStringLiteral("s"), QStringLiteral("sp"), QStringLiteral("spa"), QStringLiteral("spac"),
    QStringLiteral("space")};

void BM_SettingsSearchIndex(benchmark::State& bench)
{
    // The index over the same rows as the program's.
    const SettingsSearchIndex& index = programSearchIndex();
    qsizetype i = 0;
    // One round is one search, so the reported time is an average over short and long queries
    // alike.
    for (auto _ : bench)
        benchmark::DoNotOptimize(index.search(kTyped.at(i++ % kTyped.size())));
}
BENCHMARK(BM_SettingsSearchIndex)->Unit(benchmark::kMicrosecond);

// Times the text change up to the next paint, in one window kept open for all rounds. Deleting
// what the previous results left behind is untimed.
void BM_SettingsSearchKeystroke(benchmark::State& bench)
{
    Program program;
    SettingsWindow* window = program.feature.window();
    window->resize(980, 680);
    window->show();
    waitForPaint(*window, 0);
    SettingsSearchField* field = window->view()->sidebar()->searchField();
    qsizetype i = 0;
    for (auto _ : bench) {
        field->setText(kTyped.at(i++ % kTyped.size()));
        waitForPaint(*window, window->paintCount());
        bench.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        bench.ResumeTiming();
    }
}
BENCHMARK(BM_SettingsSearchKeystroke)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin while being constructed. A
    // platform already set in the environment is kept; otherwise the run needs no display.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
