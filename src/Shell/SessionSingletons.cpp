// The program's process-wide objects that are built over the session's
// services. They are defined here, where the program is assembled, so that
// the layers below never reach a session service on their own: their
// classes take what they need as arguments.
#include "Platform/AccessibilityPermissionBackend.h"
#include "Platform/CalendarFilesPermissionBackend.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Platform/DesktopSettingsPages.h"
#include "Platform/FeedUpdater.h"
#include "Platform/LocalAnalyticsClient.h"
#include "Platform/LocationPermissionBackend.h"
#include "Platform/NotificationCenter.h"
#include "Platform/PermissionBackends.h"
#include "Platform/Scheduler.h"
#include "Platform/SystemSettingsLinks.h"
#include "Platform/WakeNotifier.h"
#include "State/Analytics.h"
#include "State/PermissionsManager.h"
#include "State/PetCues.h"
#include "State/PreferencesStore.h"
#include "State/UpdateChecker.h"
#include "State/UpdaterController.h"

#include <memory>

PermissionsManager& PermissionsManager::shared()
{
    // Built once and never destroyed: views may still read it while the
    // application object goes away.
    static PermissionsManager* manager = [] {
        static std::unique_ptr<AccessibilityPermissionBackend> accessibility
            = PermissionBackends::systemAccessibility();
        static std::unique_ptr<LocationPermissionBackend> location = PermissionBackends::systemLocation();
        static CalendarFilesPermissionBackend calendars(Defaults::standard());
        static SystemSettingsLinks links(NotificationCenter::defaultCenter(), &DesktopSettingsPages::system());
        return new PermissionsManager(*accessibility, *location, calendars, links, Scheduler::system());
    }();
    return *manager;
}

Analytics& Analytics::shared()
{
    // Never destroyed: late events at quit must still find the gate.
    static auto* instance = new Analytics(Defaults::standard(), AnalyticsClient::shared(), Clock::system(),
        WakeNotifier::system(), [] { return PreferencesStore::shared().petEnabled(); });
    return *instance;
}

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

AnalyticsClient& AnalyticsClient::shared()
{
    static LocalAnalyticsClient client(
        LocalAnalyticsClient::defaultFilePath(), Clock::system(), LocalAnalyticsClient::buildEndpoint());
    return client;
}

PetCues& PetCues::shared()
{
    static auto* cues = new PetCues;
    return *cues;
}
