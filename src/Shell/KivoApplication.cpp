#include "Shell/KivoApplication.h"

#include "Render/RendererProbe.h"
#include "Shell/DesktopWindow.h"

#include "Core/BackgroundJobs.h"
#include "Core/Log.h"
#include "Features/Integrations/ServiceWidgetViews.h"
#include "Features/Onboarding/OnboardingModule.h"
#include "Features/Pet/PetModule.h"
#include "Features/Settings/SettingsFeature.h"
#include "Platform/ActivationPolicy.h"
#include "Platform/AppPaths.h"
#include "Platform/CalendarSource.h"
#include "Platform/Clock.h"
#include "Platform/CommandRunner.h"
#include "Platform/DataFolderLock.h"
#include "Platform/Defaults.h"
#include "Platform/DefaultsWatcher.h"
#include "Platform/DesktopHostProbe.h"
#include "Platform/DesktopNotifier.h"
#include "Platform/DesktopPicture.h"
#include "Platform/DesktopSources.h"
#include "Platform/DesktopWindowing.h"
#include "Platform/DisplayActivity.h"
#include "Platform/FolderProbe.h"
#include "Platform/Linux/TerminationSignals.h"
#include "Platform/LoginItem.h"
#include "Platform/NotificationCenter.h"
#include "Platform/QtStatusItem.h"
#include "Platform/ReduceMotion.h"
#include "Platform/Scheduler.h"
#include "Platform/Screens.h"
#include "Platform/SingleInstance.h"
#include "Platform/WindowActivation.h"
#include "Platform/WindowCoverage.h"
#include "Shell/AppDelegate.h"
#include "Shell/DesktopHostController.h"
#include "Shell/DesktopWindowsController.h"
#include "Shell/FeatureModules.h"
#include "Shell/MenuBarController.h"
#include "Shell/ProductionFeatureHubs.h"
#include "Shell/ProgramServices.h"
#include "Shell/QuitDeadline.h"
#include "Shell/Session.h"
#include "Shell/SessionSupport.h"
#include "Shell/SettingsWindowHost.h"
#include "Shell/UserPictureView.h"
#include "Shell/WallpaperFeed.h"
#include "State/Analytics.h"
#include "State/AppState.h"
#include "State/DesktopIconsManager.h"
#include "State/LaunchAtLogin.h"
#include "State/NotchToast.h"
#include "State/PermissionsManager.h"
#include "State/PreferencesStore.h"
#include "State/SpacesManager.h"
#include "State/UpdaterController.h"
#include "Surface/DesktopPictureView.h"
#include "Surface/FeatureContext.h"
#include "Surface/MenuProviders.h"
#include "Surface/NotchDropTarget.h"
#include "Surface/RootWallpaperView.h"
#include "Surface/Settings/SettingsPaneRegistry.h"
#include "Surface/WidgetContentTests.h"
#include "Surface/WidgetViewFactory.h"
#include "Ui/BackgroundProviders.h"
#include "Wallpapers/Engine/LiveWallpaperView.h"
#include "Wallpapers/Resolver/LiveWallpaperProviders.h"
#include "Wallpapers/Resolver/WallpaperResolver.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QIcon>
#include <QThreadPool>
#include <QTimer>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// How often settings that could not be written are tried again.
constexpr int kSaveRetryMs = 60 * 1000;
// How long quitting waits for the desktop to take its own wallpaper back.
constexpr int kWallpaperRestoreMs = 3000;

// Says once, in the log and as a notice, when the settings or data folder
// takes no writes (read-only, no permission, full): Kivo runs on with what
// it can show and keeps its settings in memory.
void reportUnsavableFolders()
{
    std::optional<QString> notice;
    const std::pair<QString, QString> folders[] = {
        {AppPaths::config(), QStringLiteral("settings are kept in memory and saved once the folder takes writes")},
        {AppPaths::applicationSupport(), QStringLiteral("usage statistics and other data are not kept")},
    };
    for (const auto& [folder, consequence] : folders) {
        const std::optional<QString> problem = FolderProbe::writeProblem(folder);
        if (!problem)
            continue;
        qCWarning(lcApp).noquote() << "nothing can be saved in" << folder << "(" + *problem + ") -" << consequence;
        if (!notice) {
            QString shown = folder;
            if (shown.startsWith(QDir::homePath() + QLatin1Char('/')))
                shown.replace(0, QDir::homePath().size(), QStringLiteral("~"));
            notice = *problem + QStringLiteral(": ") + shown;
        }
    }
    if (notice)
        NotchToast::post(QStringLiteral("internaldrive"), QStringLiteral("Kivo can't save its settings"), notice);
}

} // namespace

int KivoApplication::run(int argc, char** argv)
{
#ifdef __GLIBC__
    // glibc gives each thread that allocates an arena of its own, up to
    // eight per core, and keeps what is freed in each. Kivo runs some forty
    // threads (Qt's, the scene graph's, the OpenGL driver's), nearly all
    // idle after start: a few shared arenas hold the same work in less
    // resident memory.
    mallopt(M_ARENA_MAX, 2);
#endif
    SessionSupport::preferX11();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kivo"));
    QApplication::setOrganizationName(QStringLiteral("Zelt"));
    QApplication::setApplicationVersion(QStringLiteral(KIVO_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("kivo"));
    // Every window (settings, wizard, sheets) carries the app's own icon in
    // task bars and window switchers.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/app-logo.svg")));
    QApplication::setQuitOnLastWindowClosed(false);
    // The raster engine splits each large fill over Qt's global pool and
    // waits for the pieces; waking other threads for each costs more than
    // the fills. Wallpaper frames run as one task of that pool, where fills
    // stay in place (InlineFills), so one thread there is all they need;
    // other painting then hands its pieces to that one thread alone. (Our
    // own blocking reads run in BackgroundJobs, not there, so they never
    // hold a frame up.)
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    if (!SessionSupport::check(DesktopHostProbe::system(), DesktopNotifier::system()))
        return 1;

    // One Kivo per user: a second launch hands its kivo:// URLs (or a
    // reopen request) to the running one and leaves.
    SingleInstance instance;
    const QStringList arguments = QApplication::arguments().mid(1);
    switch (instance.start(arguments)) {
    case SingleInstance::Role::Secondary:
        return 0;
    case SingleInstance::Role::Failed:
        qCWarning(lcApp).noquote() << instance.failureReason() << "- not starting";
        // Started from a menu, nobody reads the log: with nothing of Kivo
        // on screen yet, the desktop's notifications say why it is gone.
        DesktopNotifier::system().notify(QStringLiteral("Kivo can't start"), instance.failureReason());
        return 1;
    case SingleInstance::Role::Primary:
        break;
    }
    // However the instance socket fares, two Kivos never write the same
    // settings and database.
    DataFolderLock dataLock({AppPaths::config(), AppPaths::applicationSupport()});
    switch (dataLock.acquire()) {
    case DataFolderLock::Outcome::Held:
        break;
    case DataFolderLock::Outcome::Busy:
        qCWarning(lcApp).noquote() << dataLock.explanation() << "- not starting a second one";
        return 1;
    case DataFolderLock::Outcome::Unwritable:
        // Where no lock file can be made, no settings or database can be
        // written either, so a second Kivo could not spoil them.
        qCWarning(lcApp).noquote() << dataLock.explanation() << "- starting without the lock";
        break;
    }
    // SIGTERM and SIGINT end the event loop normally, so quit-time work
    // runs. The way out is bounded from the signal on: the main thread may
    // be busy for a while (a window being built on a loaded machine) before
    // it starts quitting, and a logout kills the program soon after.
    TerminationSignals termination;
    if (termination.install()) {
        if (termination.deadlineDescriptor() >= 0)
            QuitDeadline::leaveWithinOnceSignalled(termination.deadlineDescriptor(), QuitDeadline::wholeQuitLimit, 0);
        QObject::connect(&termination, &TerminationSignals::received, &app, &QApplication::quit);
    }

    // Load the settings before anything reads them, so a damaged file is set
    // aside and reported once, at start. Everything built below goes before
    // the session's objects do.
    Session session;
    Defaults& defaults = session.defaults();
    PreferencesStore& prefs = session.prefs();
    NotificationCenter& center = session.center();
    Analytics& analytics = session.analytics();
    // Settings another program writes while Kivo runs take effect at once,
    // in the store and in every settings object of its registry.
    DefaultsWatcher defaultsWatcher(defaults);
    QObject::connect(&defaultsWatcher, &DefaultsWatcher::changed, &prefs,
        [&prefs](const QStringList& keys) { prefs.reloadFromDefaults(keys); });

    AppState state;
    // The wallpaper is composited on the GPU where OpenGL runs on one. The
    // probe runs beside the start-up; only a live wallpaper waits for it.
    // A still background never asks: the probe, a second copy of the program
    // that costs about as much processor time to start as this one, then
    // waits until the desktop is on screen instead of sharing the processor
    // with its first frame.
    RendererProbe renderer;
    QObject::connect(&renderer, &RendererProbe::decided, [](const RendererChoice& choice) {
        qCInfo(lcApp).noquote() << (choice.sceneGraph ? "the wallpaper is drawn on the GPU:"
                                                      : "the wallpaper is drawn on the processor:")
                                << choice.reason;
    });
    const BackgroundMode background = prefs.backgroundMode();
    if (background != BackgroundMode::solid && background != BackgroundMode::transparent)
        renderer.start();
    // Before the windows exist, so their first frame already shows the scene.
    LiveWallpaperProviders::install(prefs, state, session.wallpaperResolver(), session.backgrounds(),
        LiveWallpaperView::Environment {&WindowCoverage::system(), &DisplayActivity::system(), &ReduceMotion::system(),
            &Clock::system(), &Scheduler::system(), {}, {}, [&renderer] { return renderer.choice().sceneGraph; }});
    // Where windows cannot be see-through, "transparent" shows the desktop's
    // own picture instead of black.
    session.backgrounds().setDesktopPictureViewFactory(
        [](QWidget* parent) -> QWidget* { return new DesktopPictureView(DesktopPicture::system(), parent); });
    // Every feature registers its views (and their content tests), options
    // and tray entries before the first window asks for them.
    WidgetViewFactory views(session.contentTests());
    // One calendar source serves the agenda and the meeting line: one reader
    // and one cache of what the files held, not one each.
    const std::unique_ptr<CalendarSource> calendars
        = CalendarSource::createForUser(defaults, &DesktopSources::system(), &Clock::system());
    // Both outlive the modules that keep them.
    NotchDropSlot notchDrops;
    FeatureContext features = ProgramServices::features(session, state, views, notchDrops);
    ProductionFeatureHubs hubs(FeatureModules::production(session, state, *calendars), session, *calendars);
    for (const auto& module : hubs.modules())
        module->registerWith(features);
    ActivationPolicy policy;
    QtStatusItem statusItem;
    SettingsFeature& settings = *FeatureModules::find<SettingsFeature>(hubs.modules());
    SettingsWindowHost settingsWindow(settings, policy, WindowActivation::system());

    // Where the wallpaper goes: Kivo's own windows, or the desktop's own
    // wallpaper setting where the desktop's program draws the icons.
    const QString pictureFolder = AppPaths::applicationSupport() + QStringLiteral("/Desktop");
    BackgroundProviders* stills = session.backgrounds().makeStills(&app);
    DesktopHostController* hostRef = nullptr;
    stills->setDesktopPictureViewFactory([&hostRef](QWidget* parent) -> QWidget* {
        const WallpaperFeed* feed = hostRef ? hostRef->feed() : nullptr;
        return new UserPictureView(feed ? feed->userPicture() : QString(), parent);
    });
    DesktopHostController host(
        {DesktopHostProbe::system(), defaults, session.desktopIcons(), DesktopNotifier::system(), Scheduler::system(),
            [&, stills](const QString& name) -> std::unique_ptr<WallpaperFeed> {
                auto setting = DesktopWallpaperSetting::create(name, CommandRunner::system(), pictureFolder);
                if (!setting)
                    return nullptr;
                return std::make_unique<WallpaperFeed>(
                    std::move(setting), Screens::system(), Clock::system(), Scheduler::system(),
                    [&state, &prefs, &views, stills](
                        const ScreenInfo&) -> QWidget* { return new RootWallpaperView(state, prefs, views, *stills); },
                    pictureFolder,
                    WallpaperFeedRecord(AppPaths::applicationSupport() + QStringLiteral("/desktop-wallpaper.json")));
            },
            [&pictureFolder](const QString& name) {
                return DesktopWallpaperSetting::create(name, CommandRunner::system(), pictureFolder);
            },
            WallpaperFeedRecord(AppPaths::applicationSupport() + QStringLiteral("/desktop-wallpaper.json"))});
    hostRef = &host;
    const auto placementFor = [&host] {
        const DesktopHostPolicy::Choice& choice = host.choice();
        if (choice.way == DesktopHostPolicy::Way::live) {
            return choice.level == DesktopHostPolicy::Level::aboveDesktopProgram
                ? DesktopWindowsController::Placement::aboveDesktopProgram
                : DesktopWindowsController::Placement::desktopLevel;
        }
        // In a Wayland session any window of ours at that level would be
        // an ordinary one: not even the pet's.
        return host.facts().wayland ? DesktopWindowsController::Placement::nothing
                                    : DesktopWindowsController::Placement::none;
    };

    std::unique_ptr<MenuBarController> menuBar;
    AppDelegate::Services services {
        .defaults = defaults,
        .prefs = prefs,
        .center = center,
        .analytics = analytics,
        .policy = policy,
        .hubs = hubs,
        .scheduler = Scheduler::system(),
        .screens = &Screens::system(),
        .makeWindows =
            [&session, &prefs, &views, &hubs, &placementFor](AppState& model) {
                auto windows = std::make_unique<DesktopWindowsController>(
                    model, prefs, Screens::system(), DesktopWindowing::system(), session.spaces(),
                    [&session, &model, &prefs, &views](const ScreenInfo&) -> QWidget* {
                        return new RootWallpaperView(model, prefs, views, session.backgrounds());
                    },
                    [&hubs](const ScreenInfo& screen) -> QWidget* {
                        auto* pet = FeatureModules::find<PetModule>(hubs.modules());
                        return pet ? pet->makeRootView(screen) : nullptr;
                    });
                windows->setPlacement(placementFor());
                return windows;
            },
        .makeMenuBar =
            [&](AppState& model) {
                MenuBarController::Services menuServices {prefs, defaults, center, analytics, Clock::system(),
                    session.menus(), settingsWindow, session.updater().controller(),
                    [&hubs] { hubs.persistCoordinator(); },
                    [&host] {
                        QStringList notices;
                        if (host.choice().way == DesktopHostPolicy::Way::refuse)
                            notices << QStringLiteral("No wallpaper: ") + host.choice().reason;
                        if (!LoginItem::system().canRegister()) {
                            notices << QStringLiteral("Running from its build folder, not installed: kivo:// links "
                                                      "and login start need an install");
                        }
                        return notices;
                    }};
                menuBar = std::make_unique<MenuBarController>(&model, statusItem, menuServices);
            },
        .openSettings =
            [&menuBar, &settingsWindow] {
                if (menuBar)
                    menuBar->openSettings();
                else
                    settingsWindow.showSettingsWindow();
            },
        .applyDesktopIcons = [&session, &defaults] { session.desktopIcons().applyStoredWish(defaults); },
        .enableLoginItemAtFirstLaunch
        = [&session, &defaults] { session.launchAtLogin().enableAtFirstLaunch(defaults); },
        .startUpdater = [&session] { session.updater(); },
        .inputAccessGranted = [&session] { return session.permissions().accessibilityGranted(); },
        .version = QStringLiteral(KIVO_VERSION),
        .makeOnboardingWindow
        = [&hubs](bool tourOnly, std::function<void()> onDone, std::function<void(QWidget*)> onClosed) -> QWidget* {
            auto* onboarding = FeatureModules::find<OnboardingModule>(hubs.modules());
            return onboarding ? onboarding->makeWindow(tourOnly, std::move(onDone), std::move(onClosed)) : nullptr;
        },
        .bringForward = [](QWidget* window) { WindowActivation::system().bringForward(window); },
        .afterStartup =
            [&renderer] {
                renderer.start();
                DesktopSources::system().start();
            },
    };
    AppDelegate delegate(state, services);

    QObject::connect(
        &instance, &SingleInstance::urlReceived, &delegate, [&delegate](const QUrl& url) { delegate.openUrls({url}); });
    QObject::connect(&instance, &SingleInstance::reopenRequested, &delegate,
        [&delegate] { delegate.applicationShouldHandleReopen(); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, [&delegate, &hubs, &host, &defaults] {
        // A logout kills the program a few seconds after SIGTERM: the
        // settings go to the disk before anything on the way out can
        // stall, and the whole way out is bounded from here.
        defaults.flush();
        QuitDeadline::leaveWithin(QuitDeadline::wholeQuitLimit, 0);
        // The user's own wallpaper goes back before anything else ends; a
        // desktop that does not answer is not waited for long.
        QEventLoop restoring;
        bool restored = false;
        host.stop([&] {
            restored = true;
            restoring.quit();
        });
        if (!restored) {
            QTimer::singleShot(kWallpaperRestoreMs, &restoring, &QEventLoop::quit);
            restoring.exec();
        }
        delegate.applicationWillTerminate();
        hubs.stopFeatures();
    });
    // A choice the user makes shows on the desktop within seconds, not at
    // the next minute.
    QObject::connect(&prefs, &PreferencesStore::changed, &host, [&host] {
        if (WallpaperFeed* feed = host.feed())
            feed->refreshSoon();
    });
    QObject::connect(&host, &DesktopHostController::choiceChanged, &delegate, [&delegate, &placementFor] {
        if (DesktopWindowsController* windows = delegate.windows())
            windows->setPlacement(placementFor());
    });

    host.start();
    delegate.applicationDidFinishLaunching();
    // URLs given to the first launch itself open the settings too.
    delegate.openUrls(SingleInstance::appUrls(arguments));
    qCInfo(lcApp) << "Kivo" << KIVO_VERSION << "started";
    // Some desktops (GNOME without an extension) show no tray: the menu has
    // nowhere to go, so the way to the settings is said once.
    if (!statusItem.isAvailable()) {
        qCWarning(lcApp) << "this desktop shows no system tray, so Kivo's tray menu is hidden;"
                            " start Kivo again (or open kivo://settings) to open its settings";
        DesktopNotifier::system().notify(QStringLiteral("Kivo is running"),
            QStringLiteral("This desktop shows no tray icon for Kivo. To open its settings, start Kivo again or "
                           "open kivo://settings."));
    }
    reportUnsavableFolders();
    QTimer saveRetry;
    QObject::connect(&saveRetry, &QTimer::timeout, &saveRetry, [&defaults] { defaults.savePending(); });
    saveRetry.start(kSaveRetryMs);

    const int status = app.exec();
    // Again, for what the features stored as they stopped. They are written
    // by a thread of the store's own; flushed while logging still works,
    // should the write fail.
    defaults.flush();
    // Reads still running hand their results to objects destroyed below:
    // they get a short while to finish (the wallpaper's frames in Qt's
    // global pool too). One that is stuck is left behind, with the process.
    QuitDeadline::leaveWithin(QuitDeadline::backgroundGrace + QuitDeadline::teardownLimit, status);
    if (!QuitDeadline::waitForPools(
            {&BackgroundJobs::pool(), QThreadPool::globalInstance()}, QuitDeadline::backgroundGrace)) {
        qCWarning(lcApp).noquote() << "background work still runs" << QuitDeadline::backgroundGrace.count()
                                   << "ms after quitting; leaving without it";
        QuitDeadline::leaveNow(status);
    }
    qCInfo(lcApp) << "Kivo quit";
    return status;
}
