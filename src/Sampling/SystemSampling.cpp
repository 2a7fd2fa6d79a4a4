/*
 * Copies what the monitors measure into AppState, in a short pass for load and network and a
 * longer one for the slower readings. Monitors that answer in place are sampled and then
 * published; reminders, accessory batteries, weather and air quality publish from callbacks. The
 * location, weather, air quality and access callbacks hold m_self weakly and check it before
 * touching this object. A new location takes its own path through locationUpdated, which refreshes
 * the sun times and forces a weather request.
 */
#include "Sampling/SystemSampling.h"

#include "Catalogue/WidgetKind.h"
#include "Core/WidgetPlacement.h"
#include "Net/ServiceEndpoints.h"
#include "Platform/CalendarFilesPermissionBackend.h"
#include "Platform/CalendarSource.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Platform/DeviceBatteries.h"
#include "Platform/FocusModeSource.h"
#include "Platform/GeoCoordinate.h"
#include "Platform/PowerSources.h"
#include "Platform/WiFi.h"
#include "Sampling/LocationManager.h"
#include "Sampling/SolarCalculator.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"

namespace {
// The weather is asked for at most this often unless a new location forces it.
constexpr qint64 kWeatherIntervalSeconds = 1800;

} // namespace

// m_self holds a pointer to this object without owning it. It is the last member and so the first
// destroyed: a callback that runs while the monitors are being torn down already finds its weak
// handle expired.
SystemSampling::SystemSampling(AppState& state, Sources sources, std::shared_ptr<void> owned, QObject* parent)
    : QObject(parent)
    , m_owned(std::move(owned))
    , m_state(state)
    , m_sources(sources)
    , m_battery(sources.power)
    , m_network(sources.clock, sources.wifi)
    , m_calendar(sources.calendars, sources.calendarAccess, sources.defaults, sources.clock)
    , m_focus(sources.focus)
    , m_reminders(sources.calendars, sources.calendarAccess, sources.clock)
    , m_deviceBattery(sources.deviceBatteries)
    , m_weather(sources.clock, sources.endpoints)
    , m_airQuality(sources.clock, sources.endpoints)
    , m_self(std::make_shared<SystemSampling*>(this))
{
    // Calendar files are read in the background; publish the fresh summary
    // when it lands instead of a slow tick later.
    connect(&m_calendar, &CalendarMonitor::summaryChanged, this, [this] { m_state.setCalendar(m_calendar.summary()); });
    // The first answer of the power service comes after the first sample;
    // showing it then beats a battery of 0 % until the next slow tick.
    connect(&sources.power, &PowerSources::changed, this, [this] {
        m_battery.read();
        m_state.setBattery(m_battery.info());
    });
    std::weak_ptr<SystemSampling*> weak = m_self;
    m_sources.location.setOnUpdate([weak](const GeoCoordinate& coordinate) {
        if (const auto self = weak.lock())
            (*self)->locationUpdated(coordinate);
    });
}

SystemSampling::~SystemSampling()
{
    // The location manager outlives this object and holds a plain function, not a Qt connection
    // that would end by itself, so the callback is taken back here.
    m_sources.location.setOnUpdate({});
}

// A failed read of /proc leaves the load monitor's earlier figures in place, and those are
// published again. The first call has no earlier ticks to compare with, so it brings no CPU share
// yet.
void SystemSampling::sampleLoadAndNetwork()
{
    m_systemLoad.sampleCPU();
    m_systemLoad.sampleMemory();
    m_network.sample();
    m_state.setLoad(m_systemLoad.load());
    m_state.setNetwork(m_network.throughput());
}

bool SystemSampling::showsLoadAndNetwork() const
{
    return m_sources.isPlaced(WidgetKind::machine);
}

void SystemSampling::sampleSlow()
{
    m_battery.sample();
    m_diskUptime.sampleDisk();
    m_diskUptime.sampleUptime();
    m_focus.sample();
    m_calendar.sample();
    const bool desktopPlaced = m_sources.isPlaced(WidgetKind::desktop);
    // Only the sampling depends on placement. The summary is published below either way, so
    // without the widget AppState gets what the monitor last held.
    if (desktopPlaced)
        m_desktop.sample();

    m_state.setBattery(m_battery.info());
    m_state.setDisk(m_diskUptime.disk());
    m_state.setUptimeSeconds(double(m_diskUptime.uptimeSeconds()));
    m_state.setFocus(m_focus.state());
    m_state.setCalendar(m_calendar.summary());
    m_state.setDesktop(m_desktop.summary());

    // Passing false keeps a timer tick from ever opening an access request; without access the
    // reminders are simply skipped.
    if (m_sources.isPlaced(WidgetKind::reminders))
        sampleReminders(false);
    if (m_sources.isPlaced(WidgetKind::devices))
        m_deviceBattery.sampleAsync(
            this, [this](const QList<DeviceBattery>& batteries) { m_state.setDeviceBatteries(batteries); });

    // Stands before the coordinate check because it makes its own, and does not depend on which
    // widgets are placed.
    maybeFetchWeather();
    const std::optional<GeoCoordinate> coordinate = m_sources.location.coordinate();
    // Without a coordinate the sun times and air quality in AppState stay as they were.
    if (!coordinate)
        return;
    m_state.setSolar(SolarCalculator::solar(*coordinate, m_sources.clock.now()));
    if (m_sources.isPlaced(WidgetKind::airQuality)) {
        std::weak_ptr<SystemSampling*> weak = m_self;
        m_airQuality.fetch(*coordinate, [weak](const std::optional<AirQualityInfo>& info) {
            const auto self = weak.lock();
            // An empty answer is dropped, so a failed request does not wipe figures already shown.
            if (self && info)
                (*self)->m_state.setAirQuality(*info);
        });
    }
}

// Does nothing unless access is already granted. A location that comes back arrives through the
// callback set in the constructor.
void SystemSampling::requestLocationIfAuthorized()
{
    if (m_sources.location.authorizationStatus() == AuthorizationStatus::granted)
        m_sources.location.requestLocation();
}

// Samples at once, so a newly placed widget need not wait for the next slow pass. Passing true
// lets the reminders ask for access here.
void SystemSampling::preferencesChanged()
{
    if (m_sources.isPlaced(WidgetKind::desktop)) {
        m_desktop.sample();
        m_state.setDesktop(m_desktop.summary());
    }
    if (m_sources.isPlaced(WidgetKind::reminders))
        sampleReminders(true);
}

void SystemSampling::maybeFetchWeather()
{
    const std::optional<GeoCoordinate> coordinate = m_sources.location.coordinate();
    if (!coordinate)
        return;
    // With a last attempt at 12:00:00, a call at 12:29:59 gives 1799 and returns, while one at
    // 12:30:00 gives 1800 and goes on. Before the first attempt there is no time to compare, so
    // the request is made.
    if (m_lastWeatherFetch && m_lastWeatherFetch->secsTo(m_sources.clock.now()) < kWeatherIntervalSeconds)
        return;
    fetchWeather(*coordinate, false);
}

// `force` is handed on to the weather service, where it skips the kept answer; the interval above
// is checked by maybeFetchWeather alone.
void SystemSampling::fetchWeather(const GeoCoordinate& coordinate, bool force)
{
    // The interval runs from the attempt, so failures are not retried sooner.
    m_lastWeatherFetch = m_sources.clock.now();
    std::weak_ptr<SystemSampling*> weak = m_self;
    m_weather.fetch(
        coordinate, m_sources.location.placeName(), force, [weak](const std::optional<WeatherInfo>& weather) {
            const auto self = weak.lock();
            // After a failed request the service may hand back its last good value, which is then
            // written again. Only an empty one is ignored.
            if (self && weather)
                (*self)->m_state.setWeather(*weather);
        });
}

void SystemSampling::sampleReminders(bool requestIfNeeded)
{
    const auto publish = [this](const RemindersSummary& summary) { m_state.setReminders(summary); };
    if (m_sources.calendarAccess.status(CalendarPermissionBackend::Entity::reminders) == AuthorizationStatus::granted) {
        m_reminders.sample(this, publish);
        return;
    }
    // Access is missing at this point, so a caller that may not ask stops here.
    if (!requestIfNeeded)
        return;
    std::weak_ptr<SystemSampling*> weak = m_self;
    m_reminders.requestAccess([weak, publish](bool granted) {
        const auto self = weak.lock();
        if (!self || !granted)
            return;
        // The status is read again after the grant, and both must agree before sampling. `publish`
        // carries a bare `this`, so it is used only after the weak handle has shown the object to
        // be alive.
        SystemSampling* sampling = *self;
        if (sampling->m_sources.calendarAccess.status(CalendarPermissionBackend::Entity::reminders)
            == AuthorizationStatus::granted)
            sampling->m_reminders.sample(sampling, publish);
    });
}

// The forced request also restarts the 1800 s interval, since fetchWeather notes the time of each
// attempt.
void SystemSampling::locationUpdated(const GeoCoordinate& coordinate)
{
    m_state.setSolar(SolarCalculator::solar(coordinate, m_sources.clock.now()));
    fetchWeather(coordinate, true);
}
