// The program's process-wide objects that are built over the session's
// services. They are defined here, where the program is assembled, so that
// the layers below never reach a session service on their own: their
// classes take what they need as arguments.
#include "Core/Log.h"
#include "Net/ServiceEndpoints.h"
#include "Platform/AccessibilityPermissionBackend.h"
#include "Platform/AppPaths.h"
#include "Platform/CalendarFilesPermissionBackend.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Platform/DesktopIcons.h"
#include "Platform/DesktopSettingsPages.h"
#include "Platform/DesktopSources.h"
#include "Platform/FeedUpdater.h"
#include "Platform/LocalAnalyticsClient.h"
#include "Platform/LocationPermissionBackend.h"
#include "Platform/LocationProvider.h"
#include "Platform/LoginItem.h"
#include "Platform/NotificationCenter.h"
#include "Platform/PermissionBackends.h"
#include "Platform/Scheduler.h"
#include "Platform/SpacesBackend.h"
#include "Platform/SystemSettingsLinks.h"
#include "Platform/TimeZoneLocations.h"
#include "Platform/WakeNotifier.h"
#include "Sampling/LocationManager.h"
#include "Sampling/ReverseGeocoder.h"
#include "State/Analytics.h"
#include "State/DesktopIconsManager.h"
#include "State/LaunchAtLogin.h"
#include "State/PermissionsManager.h"
#include "State/PetCues.h"
#include "State/PreferencesStore.h"
#include "State/SpacesManager.h"
#include "State/UpdateChecker.h"
#include "State/UpdaterController.h"
#include "State/UsageStore.h"
#include "Surface/MenuProviders.h"
#include "Surface/Settings/SettingsPaneRegistry.h"
#include "Surface/WidgetContentTests.h"
#include "Ui/BackgroundProviders.h"
#include "Wallpapers/Resolver/WallpaperResolver.h"

#include <QCoreApplication>
#include <QTimeZone>
#include <memory>

PermissionsManager& PermissionsManager::shared()
{
    // Built once and never destroyed: views may still read it while the
    // application object goes away.
    static PermissionsManager* manager = [] {
        // The backends and links are static because the manager is built over them and goes on
        // using them after this function has returned. They are made in this order on the first
        // call only; the calendar backend and the links also build the shared settings and
        // notification centre if nothing has asked for those yet.
        static std::unique_ptr<AccessibilityPermissionBackend> accessibility
            = PermissionBackends::systemAccessibility();
        static std::unique_ptr<LocationPermissionBackend> location = PermissionBackends::systemLocation();
        static CalendarFilesPermissionBackend calendars(Defaults::standard(), QString(), QString(),
            CalendarFilesPermissionBackend::Runner(), CalendarFilesPermissionBackend::defaultAnswerWithin,
            &DesktopSources::system());
        static SystemSettingsLinks links(NotificationCenter::defaultCenter(), &DesktopSettingsPages::system());
        return new PermissionsManager(*accessibility, *location, calendars, links, Scheduler::system());
    }();
    return *manager;
}

// The first call builds the shared settings and analytics client too, if they are not there yet.
// The preferences are reached only through the function passed in, so they are looked up each time
// the pet setting is asked for and need not exist beforehand.
Analytics& Analytics::shared()
{
    // Never destroyed: late events at quit must still find the gate.
    static auto* instance = new Analytics(Defaults::standard(), AnalyticsClient::shared(), Clock::system(),
        WakeNotifier::system(), [] { return PreferencesStore::shared().petEnabled(); });
    return *instance;
}

// Creates the pair on the first call, so calling this is also what starts the automatic checks.
// The controller is made before the checks begin, and neither object is ever deleted, so the
// controller's reference to the feed updater holds until the process ends.
UpdaterController& UpdaterController::shared()
{
    static UpdaterController* instance = [] {
        auto* updater = new FeedUpdater(FeedUpdater::buildFeed(), UpdateChecker::currentVersion(), Scheduler::system());
        auto* controller = new UpdaterController(*updater);
        updater->startAutomaticChecks();
        return controller;
    }();
    return *instance;
}

// Callers get the abstract client; this is the place that decides it is the local one. It is a
// static object rather than a leaked one, so its destructor runs at a normal exit.
AnalyticsClient& AnalyticsClient::shared()
{
    static LocalAnalyticsClient client(
        LocalAnalyticsClient::defaultFilePath(), Clock::system(), LocalAnalyticsClient::buildEndpoint());
    return client;
}

ServiceEndpoints& ServiceEndpoints::shared()
{
    // The override file is applied inside the initializer, before the object is handed out, so no
    // caller can see the endpoints without the overrides. The variable is read once: changing it
    // after the first call has no effect. Each problem is logged and the endpoints are still
    // returned.
    static ServiceEndpoints* endpoints = [] {
        auto* made = new ServiceEndpoints;
        const QString path = qEnvironmentVariable("KIVO_ENDPOINTS");
        if (!path.isEmpty()) {
            for (const QString& problem : made->applyOverrideFile(path))
                qCWarning(lcPlatform).noquote() << "KIVO_ENDPOINTS:" << problem;
        }
        return made;
    }();
    return *endpoints;
}

PreferencesStore& PreferencesStore::shared()
{
    // Never destroyed: it lives for the whole run and may be reached while
    // the application object is being torn down.
    static PreferencesStore* instance = new PreferencesStore(Defaults::standard(), NotificationCenter::defaultCenter());
    return *instance;
}

UsageStore& UsageStore::shared()
{
    // Built on the first call, which is when the database path is asked for, and destroyed at a
    // normal exit.
    static UsageStore store(AppPaths::usageDatabase(), Clock::system());
    return store;
}

LaunchAtLogin& LaunchAtLogin::shared()
{
    static LaunchAtLogin instance(LoginItem::system());
    return instance;
}

DesktopIconsManager& DesktopIconsManager::shared()
{
    // Left undeleted, so no destructor runs for it at exit.
    static auto* instance = new DesktopIconsManager(DesktopIcons::system());
    return *instance;
}

SpacesManager& SpacesManager::shared()
{
    // qApp is read on the first call only, and it is null before the application object exists.
    static SpacesManager* instance = new SpacesManager(SpacesBackend::system(), Scheduler::system(), qApp);
    return *instance;
}

NotificationCenter& NotificationCenter::defaultCenter()
{
    // The centre first belongs to the thread that happens to make the first call, which may be a
    // worker. Qt lets an object be moved only from its own thread, so the move is done here,
    // straight after construction. Without an application object there is no thread to move it to,
    // and it stays where it was made.
    static NotificationCenter* instance = [] {
        auto* center = new NotificationCenter;
        // Deliveries from other threads are queued to the main thread.
        if (QCoreApplication::instance())
            center->moveToThread(QCoreApplication::instance()->thread());
        return center;
    }();
    return *instance;
}

Defaults& Defaults::standard()
{
    // Other shared objects here are built over this one, so their first call may be what creates
    // it.
    static Defaults instance(AppPaths::defaultsFile());
    return instance;
}

ReverseGeocoder& ReverseGeocoder::shared()
{
    static ReverseGeocoder* geocoder = new ReverseGeocoder;
    return *geocoder;
}

LocationManager& LocationManager::shared()
{
    // release() gives up ownership, so the provider is never deleted and the manager's reference
    // to it stays good for the rest of the run.
    static LocationProvider* provider = LocationProvider::system().release();
    // The fallback and the stored city are both set before the manager is returned, so the first
    // caller already finds them in place.
    static LocationManager* manager = [] {
        auto* made = new LocationManager(*provider, ReverseGeocoder::shared());
        if (const auto city = TimeZoneLocations::city(QTimeZone::systemTimeZoneId()))
            made->setFallback(city->coordinate, city->name);
        // Missing and blank values are skipped: "   " trims to nothing and leaves the fallback in
        // force. Other text is passed on as stored, with its outer spaces.
        if (const auto typed = LocationManager::chosenCitySetting.read(Defaults::standard());
            typed && !typed->trimmed().isEmpty())
            made->chooseCity(*typed);
        return made;
    }();
    return *manager;
}

SettingsPaneRegistry& SettingsPaneRegistry::shared()
{
    // Starts out empty-handed: nothing is passed in, and each caller gets the same registry.
    static SettingsPaneRegistry registry;
    return registry;
}

WidgetContentTests& WidgetContentTests::shared()
{
    static WidgetContentTests tests;
    return tests;
}

MenuProviders& MenuProviders::shared()
{
    static MenuProviders providers;
    return providers;
}

WallpaperResolver& WallpaperResolver::shared()
{
    // Never deleted, so references to it remain usable during shutdown.
    static auto* resolver = new WallpaperResolver;
    return *resolver;
}

BackgroundProviders& BackgroundProviders::shared()
{
    // Never destroyed: desktop windows may still ask while the app shuts down.
    static BackgroundProviders* instance = new BackgroundProviders;
    return *instance;
}

PetCues& PetCues::shared()
{
    // One object for the whole process, also left undeleted, so a late caller at quit still
    // reaches it.
    static auto* cues = new PetCues;
    return *cues;
}
