/*
 * Holds the latest value of each thing the app displays and tells listeners when one is set. Every
 * setter works alike: it stores the value, emits that value's own signal, then the general
 * changed(). Nothing is compared with the old value, so setting an equal one notifies again. The
 * two computed readings, topApp() and moodFraction(), are worked out from the stored values on
 * each call.
 */
#include "State/AppState.h"

#include <cmath>
#include <numbers>

// Seeding the time here lets moodFraction() work before the first setNow(); no signal goes out for
// it.
AppState::AppState(const QDateTime& now, QObject* parent)
    : QObject(parent)
    , m_now(now)
{
}

std::optional<AppUsage> AppState::topApp() const
{
    if (m_rankedApps.isEmpty())
        return std::nullopt;
    // Nothing here sorts the list, so the caller of setRankedApps() must put the top app first.
    return m_rankedApps.first();
}

// Has no signal of its own: the result can move after setSolar() or setNow(), so a listener
// follows those or changed().
double AppState::moodFraction() const
{
    if (m_solar.sunrise)
        return m_solar.daylightFraction;
    // Only the whole hour counts, so the level steps once an hour instead of
    // drifting with every minute tick.
    const int hour = m_now.toLocalTime().time().hour();
    // Without a sunrise, a half sine stands in for daylight: 6:00 gives 0, 9:00 about 0.71, 12:00
    // gives 1 and 18:00 about 0. At 21:00 the sine is about -0.71, which max() lifts to 0, as for
    // all night hours. Dividing by 12.0 keeps the fraction that integer division would drop.
    return std::max(0.0, std::sin((hour - 6) / 12.0 * std::numbers::pi));
}

void AppState::setRankedApps(const QList<AppUsage>& value)
{
    // Stored before either signal, so a directly connected slot already reads the new value. A
    // slot that sets the same value again unconditionally would recurse, as no equality check ends
    // it.
    m_rankedApps = value;
    emit rankedAppsChanged();
    emit changed();
}

void AppState::setCurrentAppName(const std::optional<QString>& value)
{
    m_currentAppName = value;
    emit currentAppNameChanged();
    emit changed();
}

void AppState::setRhythm(const InputRhythm& value)
{
    m_rhythm = value;
    emit rhythmChanged();
    emit changed();
}

void AppState::setActivity(const ActivitySummary& value)
{
    m_activity = value;
    emit activityChanged();
    emit changed();
}

void AppState::setBattery(const BatteryInfo& value)
{
    m_battery = value;
    emit batteryChanged();
    emit changed();
}

void AppState::setLoad(const SystemLoad& value)
{
    m_load = value;
    emit loadChanged();
    emit changed();
}

void AppState::setDisk(const DiskInfo& value)
{
    m_disk = value;
    emit diskChanged();
    emit changed();
}

void AppState::setNetwork(const NetworkThroughput& value)
{
    m_network = value;
    emit networkChanged();
    emit changed();
}

void AppState::setUptimeSeconds(double value)
{
    m_uptimeSeconds = value;
    emit uptimeSecondsChanged();
    emit changed();
}

// nullopt clears the weather and notifies just as a new reading does.
void AppState::setWeather(const std::optional<WeatherInfo>& value)
{
    m_weather = value;
    emit weatherChanged();
    emit changed();
}

void AppState::setSolar(const SolarInfo& value)
{
    m_solar = value;
    emit solarChanged();
    emit changed();
}

void AppState::setCalendar(const CalendarSummary& value)
{
    m_calendar = value;
    emit calendarChanged();
    emit changed();
}

void AppState::setFocus(FocusState value)
{
    m_focus = value;
    emit focusChanged();
    emit changed();
}

void AppState::setDesktop(const DesktopSummary& value)
{
    m_desktop = value;
    emit desktopChanged();
    emit changed();
}

// Replaces the whole list rather than merging, so the caller passes every entry that should
// remain.
void AppState::setStripeStats(const QList<StripeStats>& value)
{
    m_stripeStats = value;
    emit stripeStatsChanged();
    emit changed();
}

void AppState::setGithubStats(const QList<GitHubStats>& value)
{
    m_githubStats = value;
    emit githubStatsChanged();
    emit changed();
}

void AppState::setCustomResults(const QList<CustomAPIResult>& value)
{
    m_customResults = value;
    emit customResultsChanged();
    emit changed();
}

void AppState::setRevenueStats(const QList<RevenueStats>& value)
{
    m_revenueStats = value;
    emit revenueStatsChanged();
    emit changed();
}

void AppState::setAiUsage(const QList<AIUsageStats>& value)
{
    m_aiUsage = value;
    emit aiUsageChanged();
    emit changed();
}

void AppState::setAnalyticsStats(const QList<AnalyticsStats>& value)
{
    m_analyticsStats = value;
    emit analyticsStatsChanged();
    emit changed();
}

void AppState::setSimpleStats(const QList<SimpleIntegrationStats>& value)
{
    m_simpleStats = value;
    emit simpleStatsChanged();
    emit changed();
}

void AppState::setQuote(const std::optional<QuoteInfo>& value)
{
    m_quote = value;
    emit quoteChanged();
    emit changed();
}

void AppState::setOnThisDay(const std::optional<OnThisDayInfo>& value)
{
    m_onThisDay = value;
    emit onThisDayChanged();
    emit changed();
}

void AppState::setApod(const std::optional<APODInfo>& value)
{
    m_apod = value;
    emit apodChanged();
    emit changed();
}

void AppState::setIss(const std::optional<ISSInfo>& value)
{
    m_iss = value;
    emit issChanged();
    emit changed();
}

void AppState::setReminders(const RemindersSummary& value)
{
    m_reminders = value;
    emit remindersChanged();
    emit changed();
}

void AppState::setDeviceBatteries(const QList<DeviceBattery>& value)
{
    m_deviceBatteries = value;
    emit deviceBatteriesChanged();
    emit changed();
}

void AppState::setAirQuality(const std::optional<AirQualityInfo>& value)
{
    m_airQuality = value;
    emit airQualityChanged();
    emit changed();
}

void AppState::setDetailRevealed(bool value)
{
    m_detailRevealed = value;
    emit detailRevealedChanged();
    emit changed();
}

// While no sunrise is known, going from 9:59 to 10:00 local time lifts moodFraction() from about
// 0.71 to 0.87; ticks within the hour leave it unchanged but still notify.
void AppState::setNow(const QDateTime& value)
{
    m_now = value;
    emit nowChanged();
    emit changed();
}

void AppState::setDockInsets(const EdgeInsets& value)
{
    m_dockInsets = value;
    emit dockInsetsChanged();
    emit changed();
}
