/*
 * Builds the long-lived services of one run as members of a single heap object and lends them out
 * by reference. Constructing the session builds nearly everything at once, in member order, then
 * gives the location manager a fallback from the system time zone and the stored city, if there is
 * one. The updater pair is the exception: it is made on the first call of updater(). References
 * handed out stay valid only as long as the session does.
 */
#include "Shell/Session.h"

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

#include <QTimeZone>

namespace {

// Starts from the built-in endpoints and applies the override file named in the environment. Unset
// and empty variables are treated alike. Problems in the file are logged one by one and do not
// stop the start, so the result is never null and endpoints() can dereference it unchecked.
std::unique_ptr<ServiceEndpoints> makeEndpoints()
{
    auto endpoints = std::make_unique<ServiceEndpoints>();
    const QString path = qEnvironmentVariable("KIVO_ENDPOINTS");
    if (!path.isEmpty()) {
        for (const QString& problem : endpoints->applyOverrideFile(path))
            qCWarning(lcPlatform).noquote() << "KIVO_ENDPOINTS:" << problem;
    }
    return endpoints;
}

} // namespace

// Declared in the order of building: each member is built over the ones
// above it, and destroyed before them.
struct Session::Objects {
    // Comes first because the preferences, the analytics and the calendar access below are built
    // over it; being first, it is also destroyed last.
    Defaults defaults {AppPaths::defaultsFile()};
    NotificationCenter center;
    std::unique_ptr<ServiceEndpoints> endpoints = makeEndpoints();
    PreferencesStore prefs {defaults, center};
    LocalAnalyticsClient analyticsClient {
        LocalAnalyticsClient::defaultFilePath(), Clock::system(), LocalAnalyticsClient::buildEndpoint()};
    UsageStore usage {AppPaths::usageDatabase(), Clock::system()};
    // The last argument is a function, so the pet setting is looked up in prefs whenever it is
    // called rather than fixed here. Capturing this relies on prefs being declared above and on
    // Objects staying at one heap address.
    Analytics analytics {
        defaults, analyticsClient, Clock::system(), WakeNotifier::system(), [this] { return prefs.petEnabled(); }};

    std::unique_ptr<AccessibilityPermissionBackend> accessibility = PermissionBackends::systemAccessibility();
    std::unique_ptr<LocationPermissionBackend> locationAccess = PermissionBackends::systemLocation();
    CalendarFilesPermissionBackend calendarAccess {defaults, QString(), QString(),
        CalendarFilesPermissionBackend::Runner(), CalendarFilesPermissionBackend::defaultAnswerWithin,
        &DesktopSources::system()};
    SystemSettingsLinks links {center, &DesktopSettingsPages::system()};
    // Both backend pointers are dereferenced while this is built: moved above accessibility or
    // locationAccess, it would read them before they are set.
    PermissionsManager permissions {*accessibility, *locationAccess, calendarAccess, links, Scheduler::system()};

    ReverseGeocoder geocoder;
    std::unique_ptr<LocationProvider> locationProvider = LocationProvider::system();
    LocationManager location {*locationProvider, geocoder};

    LaunchAtLogin launchAtLogin {LoginItem::system()};
    DesktopIconsManager desktopIcons {DesktopIcons::system()};
    SpacesManager spaces {SpacesBackend::system(), Scheduler::system()};

    SettingsPaneRegistry panes;
    WidgetContentTests contentTests;
    MenuProviders menus;
    WallpaperResolver wallpaperResolver;
    BackgroundProviders backgrounds;
    PetCues petCues;

    // Both stay empty until updater() fills them. The controller is declared after the feed
    // updater it is built over, so that it goes first.
    std::unique_ptr<FeedUpdater> feedUpdater;
    std::unique_ptr<UpdaterController> updater;
};

Session::Session()
    : m_objects(std::make_unique<Objects>())
{
    LocationManager& location = m_objects->location;
    // A time zone without a known city sets no fallback at all.
    if (const auto city = TimeZoneLocations::city(QTimeZone::systemTimeZoneId()))
        location.setFallback(city->coordinate, city->name);
    // Applied after the fallback. A stored value of nothing but spaces counts as no choice;
    // otherwise the text is passed on untrimmed, so " Oslo" keeps its leading space.
    if (const auto typed = LocationManager::chosenCitySetting.read(m_objects->defaults);
        typed && !typed->trimmed().isEmpty())
        location.chooseCity(*typed);
}

// The updater first, then the members in reverse order of building.
Session::~Session()
{
    // The controller goes before the feed updater it refers to, while the other services still
    // exist. If updater() was never called, both resets do nothing.
    m_objects->updater.reset();
    m_objects->feedUpdater.reset();
}

Defaults& Session::defaults()
{
    return m_objects->defaults;
}
NotificationCenter& Session::center()
{
    return m_objects->center;
}
ServiceEndpoints& Session::endpoints()
{
    return *m_objects->endpoints;
}
PreferencesStore& Session::prefs()
{
    return m_objects->prefs;
}
AnalyticsClient& Session::analyticsClient()
{
    return m_objects->analyticsClient;
}
UsageStore& Session::usage()
{
    return m_objects->usage;
}
Analytics& Session::analytics()
{
    return m_objects->analytics;
}
PermissionsManager& Session::permissions()
{
    return m_objects->permissions;
}
ReverseGeocoder& Session::geocoder()
{
    return m_objects->geocoder;
}
LocationManager& Session::location()
{
    return m_objects->location;
}
LaunchAtLogin& Session::launchAtLogin()
{
    return m_objects->launchAtLogin;
}
DesktopIconsManager& Session::desktopIcons()
{
    return m_objects->desktopIcons;
}
SpacesManager& Session::spaces()
{
    return m_objects->spaces;
}
SettingsPaneRegistry& Session::panes()
{
    return m_objects->panes;
}
WidgetContentTests& Session::contentTests()
{
    return m_objects->contentTests;
}
MenuProviders& Session::menus()
{
    return m_objects->menus;
}
WallpaperResolver& Session::wallpaperResolver()
{
    return m_objects->wallpaperResolver;
}
BackgroundProviders& Session::backgrounds()
{
    return m_objects->backgrounds;
}
PetCues& Session::petCues()
{
    return m_objects->petCues;
}

UpdaterController& Session::updater()
{
    // The controller stands for the pair, since the two are made together. The feed updater has to
    // be made first because the controller takes a reference to it, and the checks start last,
    // when there is a controller for their results. Later calls only return the same object.
    if (!m_objects->updater) {
        m_objects->feedUpdater = std::make_unique<FeedUpdater>(
            FeedUpdater::buildFeed(), UpdateChecker::currentVersion(), Scheduler::system());
        m_objects->updater = std::make_unique<UpdaterController>(*m_objects->feedUpdater);
        m_objects->feedUpdater->startAutomaticChecks();
    }
    return *m_objects->updater;
}
