/*
 * Assembles the everyday engine from its parts and keeps the one instance for the whole program.
 * start() gathers the shared settings and store, the caller's calendar source and the helpers made
 * here into one set of services, then builds and starts the engine from it. Other code reaches the
 * result through engine(), which reads the same file-wide pointer that start() fills.
 */
#include "Features/Everyday/EverydayFeatures.h"

#include "Features/Everyday/EverydayEngine.h"
#include "Features/Everyday/EverydaySettings.h"
#include "Features/Everyday/EverydayStore.h"
#include "Net/ServiceEndpoints.h"
#include "Platform/CalendarFilesPermissionBackend.h"
#include "Platform/CalendarSource.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Platform/NotificationCenter.h"
#include "Platform/Scheduler.h"
#include "Platform/VCardContactsSource.h"
#include "Platform/WakeNotifier.h"
#include "Sampling/HourlyForecastService.h"
#include "Sampling/LocationManager.h"
#include "State/NotchToast.h"
#include "State/PreferencesStore.h"

namespace {
EverydayEngine* g_engine = nullptr;
}

EverydayEngine* EverydayFeatures::engine()
{
    return g_engine;
}

void EverydayFeatures::start(AppState& state, CalendarSource& calendar)
{
    // The arguments of a later call are ignored, so the engine stays on the state and calendar
    // source it was first given.
    if (g_engine)
        return;
    Defaults& defaults = Defaults::standard();
    // Everything here lives as long as the program: the engine has no stop.
    auto* calendarAccess = new CalendarFilesPermissionBackend(defaults);
    auto* contacts = new VCardContactsSource(defaults);
    auto* forecasts = new HourlyForecastService(Clock::system(), ServiceEndpoints::shared());
    EverydayEngine::Services services {
        state,
        PreferencesStore::shared(),
        EverydaySettings::shared(),
        EverydayStore::shared(),
        calendar,
        *calendarAccess,
        [calendarAccess] { return calendarAccess->sources(CalendarPermissionBackend::Entity::events); },
        *contacts,
        LocationManager::shared(),
        [forecasts](const GeoCoordinate& coordinate, const std::optional<QString>& placeName,
            EverydayEngine::ForecastCompletion completion) {
            // The completion came in by value, so it is moved on to the fetch instead of being
            // copied.
            forecasts->fetch(coordinate, placeName, std::move(completion));
        },
        &WakeNotifier::system(),
        NotificationCenter::defaultCenter(),
        Clock::system(),
        Scheduler::system(),
        [](const QString& icon, const QString& title, const std::optional<QString>& detail, const QString& tint) {
            NotchToast::post(icon, title, detail, tint);
        },
    };
    // The pointer is set before start() runs, so code that start() triggers can already reach the
    // engine.
    g_engine = new EverydayEngine(services);
    g_engine->start();
}
