/*
 * Assembles the sampling coordinator from process-wide system services, the session's stores and a
 * set of system sources made for it. The coordinator comes first, then SystemSampling is built
 * over the sources and handed to it. Much is passed by reference, so the session and the calendar
 * source must outlive the result.
 */
#include "Shell/ProductionSampling.h"

#include "Catalogue/WidgetKind.h"
#include "Core/WidgetPlacement.h"
#include "Net/ServiceEndpoints.h"
#include "Platform/AccessibilityPermissionBackend.h"
#include "Platform/CalendarFilesPermissionBackend.h"
#include "Platform/CalendarSource.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Platform/DeviceBatteries.h"
#include "Platform/FocusModeSource.h"
#include "Platform/FrontmostApp.h"
#include "Platform/IdleTime.h"
#include "Platform/InputTap.h"
#include "Platform/NotificationCenter.h"
#include "Platform/PermissionBackends.h"
#include "Platform/PowerSources.h"
#include "Platform/Scheduler.h"
#include "Platform/WakeNotifier.h"
#include "Platform/WiFi.h"
#include "Sampling/LocationManager.h"
#include "Sampling/SamplingCoordinator.h"
#include "Sampling/SystemSampling.h"
#include "Shell/Session.h"
#include "State/PreferencesStore.h"
#include "State/UsageStore.h"

namespace {

// The production sources of the system monitors, owned together.
struct SessionSources {
    explicit SessionSources(Defaults& defaults)
        : calendarAccess(defaults)
    {
    }

    std::unique_ptr<PowerSources> power = PowerSources::createSystem();
    std::unique_ptr<WiFi> wifi = WiFi::createSystem();
    std::unique_ptr<FocusModeSource> focus = FocusModeSource::createSystem();
    std::unique_ptr<DeviceBatteries> deviceBatteries = DeviceBatteries::createSystem();
    CalendarFilesPermissionBackend calendarAccess;
};

} // namespace

std::unique_ptr<SamplingCoordinator> makeProductionSampling(
    Session& session, AppState& state, CalendarSource& calendars)
{
    PreferencesStore& prefs = session.prefs();
    // Created on the first call and kept until the process ends, so the reference given to the
    // coordinator stays valid; a later call would share the same backend.
    static std::unique_ptr<AccessibilityPermissionBackend> accessibility = PermissionBackends::systemAccessibility();
    auto coordinator = std::make_unique<SamplingCoordinator>(state,
        SamplingCoordinator::Services {Clock::system(), Scheduler::system(), session.usage(), FrontmostApp::system(),
            InputTap::system(), IdleTime::system(), *accessibility, session.center(), &WakeNotifier::system()});

    // Shared ownership, because the struct below refers into these objects: SystemSampling
    // receives this pointer as well, which keeps them alive after this function returns.
    auto owned = std::make_shared<SessionSources>(session.defaults());
    // WiFi goes in as a pointer, while power, focus and device batteries are dereferenced here and
    // must exist. The callback captures the preferences by reference and reads the placement at
    // each call, so a widget switched on later is seen without rebuilding.
    SystemSampling::Sources sources {Clock::system(), *owned->power, owned->wifi.get(), *owned->focus,
        *owned->deviceBatteries, calendars, owned->calendarAccess, session.defaults(), session.location(),
        session.endpoints(), [&prefs](WidgetKind kind) { return prefs.placement(kind) != WidgetPlacement::off; }};
    coordinator->setSystemSampling(std::make_unique<SystemSampling>(state, sources, owned));
    return coordinator;
}
