#pragma once

#include "Sampling/AirQualityService.h"
#include "Sampling/BatteryMonitor.h"
#include "Sampling/CalendarMonitor.h"
#include "Sampling/DesktopMonitor.h"
#include "Sampling/DeviceBatteryMonitor.h"
#include "Sampling/DiskUptimeMonitor.h"
#include "Sampling/FocusMonitor.h"
#include "Sampling/NetworkMonitor.h"
#include "Sampling/RemindersMonitor.h"
#include "Sampling/SystemLoadMonitor.h"
#include "Sampling/WeatherService.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class AppState;
class CalendarPermissionBackend;
class CalendarSource;
class Clock;
class DeviceBatteries;
class FocusModeSource;
class LocationManager;
class PowerSources;
class WiFi;
struct GeoCoordinate;
class ServiceEndpoints;
enum class WidgetKind;

// The machine, calendar and outside-data monitors the sampling coordinator
// drives on its medium and slow ticks: they sample and this copies their
// results into AppState. Results that arrive later (calendar files read in
// the background, weather, air quality, reminders, accessory batteries) are
// written on the main thread when they land.
class SystemSampling : public QObject
{
    Q_OBJECT
public:
    // What the monitors read from. All must outlive this object.
    struct Sources {
        Clock& clock;
        PowerSources& power;
        WiFi* wifi = nullptr;
        FocusModeSource& focus;
        DeviceBatteries& deviceBatteries;
        CalendarSource& calendars;
        CalendarPermissionBackend& calendarAccess;
        Defaults& defaults;
        LocationManager& location;
        // Where weather and air quality are asked for.
        const ServiceEndpoints& endpoints;
        // Whether a widget is placed on the desktop or in the notch.
        std::function<bool(WidgetKind)> isPlaced;
    };

    // `owned` keeps the sources alive when this object owns them.
    SystemSampling(AppState& state, Sources sources, std::shared_ptr<void> owned = {}, QObject* parent = nullptr);
    ~SystemSampling() override;

    // CPU, memory and network; then AppState.load and AppState.network.
    void sampleLoadAndNetwork();
    // Whether a placed widget shows those figures (the machine's).
    bool showsLoadAndNetwork() const;
    // Battery, disk, uptime, Focus, calendar, the Desktop folder, reminders,
    // accessory batteries, weather, sun times and air quality.
    void sampleSlow();
    // One location request when location access is granted.
    void requestLocationIfAuthorized();
    // The Desktop folder and reminders (asking for access) while placed.
    void preferencesChanged();

private:
    void maybeFetchWeather();
    void fetchWeather(const GeoCoordinate& coordinate, bool force);
    void sampleReminders(bool requestIfNeeded);
    void locationUpdated(const GeoCoordinate& coordinate);

    // First, so the sources outlive the monitors that read them.
    std::shared_ptr<void> m_owned;
    AppState& m_state;
    Sources m_sources;
    BatteryMonitor m_battery;
    SystemLoadMonitor m_systemLoad;
    DiskUptimeMonitor m_diskUptime;
    NetworkMonitor m_network;
    CalendarMonitor m_calendar;
    FocusMonitor m_focus;
    DesktopMonitor m_desktop;
    RemindersMonitor m_reminders;
    DeviceBatteryMonitor m_deviceBattery;
    WeatherService m_weather;
    AirQualityService m_airQuality;
    // When the last weather request started, successful or not.
    std::optional<QDateTime> m_lastWeatherFetch;
    // Completions hold this weakly and write nothing once it is gone.
    std::shared_ptr<SystemSampling*> m_self;
};
