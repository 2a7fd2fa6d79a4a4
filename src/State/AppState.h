/*
 * Keeps the latest sampled and fetched values in one QObject and tells listeners when one is
 * replaced. A value comes in through a setter and is kept in a private member; the signals carry
 * no data, so a listener calls the getter to fetch it. topApp() and moodFraction() have no member
 * and no signal of their own: they are worked out from the ranked apps, and from the solar data
 * and now(). The class has no lock, so access from several threads has to be serialised outside
 * it.
 */
#pragma once

#include "Models/AIUsageStats.h"
#include "Models/APODInfo.h"
#include "Models/ActivitySummary.h"
#include "Models/AirQualityInfo.h"
#include "Models/AnalyticsStats.h"
#include "Models/AppUsage.h"
#include "Models/BatteryInfo.h"
#include "Models/CalendarSummary.h"
#include "Models/CustomAPIResult.h"
#include "Models/DesktopSummary.h"
#include "Models/DeviceBattery.h"
#include "Models/DiskInfo.h"
#include "Models/EdgeInsets.h"
#include "Models/FocusState.h"
#include "Models/GitHubStats.h"
#include "Models/ISSInfo.h"
#include "Models/InputRhythm.h"
#include "Models/NetworkThroughput.h"
#include "Models/OnThisDayInfo.h"
#include "Models/QuoteInfo.h"
#include "Models/RemindersSummary.h"
#include "Models/RevenueStats.h"
#include "Models/SimpleIntegrationStats.h"
#include "Models/SolarInfo.h"
#include "Models/StripeStats.h"
#include "Models/SystemLoad.h"
#include "Models/WeatherInfo.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

// The one observable model of everything the app samples or fetches. The
// sampling coordinator writes it (the application sets the Dock insets); views
// read it and redraw on change. Every property changes only by assigning it
// whole, and every assignment emits that property's own signal followed by
// changed(), even when the new value equals the old one: views that observe
// the whole object coalesce the bursts themselves.
class AppState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<AppUsage> rankedApps READ rankedApps WRITE setRankedApps NOTIFY rankedAppsChanged)
    Q_PROPERTY(
        std::optional<QString> currentAppName READ currentAppName WRITE setCurrentAppName NOTIFY currentAppNameChanged)
    Q_PROPERTY(InputRhythm rhythm READ rhythm WRITE setRhythm NOTIFY rhythmChanged)
    Q_PROPERTY(ActivitySummary activity READ activity WRITE setActivity NOTIFY activityChanged)
    Q_PROPERTY(BatteryInfo battery READ battery WRITE setBattery NOTIFY batteryChanged)
    Q_PROPERTY(SystemLoad load READ load WRITE setLoad NOTIFY loadChanged)
    Q_PROPERTY(DiskInfo disk READ disk WRITE setDisk NOTIFY diskChanged)
    Q_PROPERTY(NetworkThroughput network READ network WRITE setNetwork NOTIFY networkChanged)
    Q_PROPERTY(double uptimeSeconds READ uptimeSeconds WRITE setUptimeSeconds NOTIFY uptimeSecondsChanged)
    Q_PROPERTY(std::optional<WeatherInfo> weather READ weather WRITE setWeather NOTIFY weatherChanged)
    Q_PROPERTY(SolarInfo solar READ solar WRITE setSolar NOTIFY solarChanged)
    Q_PROPERTY(CalendarSummary calendar READ calendar WRITE setCalendar NOTIFY calendarChanged)
    Q_PROPERTY(FocusState focus READ focus WRITE setFocus NOTIFY focusChanged)
    Q_PROPERTY(DesktopSummary desktop READ desktop WRITE setDesktop NOTIFY desktopChanged)
    Q_PROPERTY(QList<StripeStats> stripeStats READ stripeStats WRITE setStripeStats NOTIFY stripeStatsChanged)
    Q_PROPERTY(QList<GitHubStats> githubStats READ githubStats WRITE setGithubStats NOTIFY githubStatsChanged)
    Q_PROPERTY(
        QList<CustomAPIResult> customResults READ customResults WRITE setCustomResults NOTIFY customResultsChanged)
    Q_PROPERTY(QList<RevenueStats> revenueStats READ revenueStats WRITE setRevenueStats NOTIFY revenueStatsChanged)
    Q_PROPERTY(QList<AIUsageStats> aiUsage READ aiUsage WRITE setAiUsage NOTIFY aiUsageChanged)
    Q_PROPERTY(
        QList<AnalyticsStats> analyticsStats READ analyticsStats WRITE setAnalyticsStats NOTIFY analyticsStatsChanged)
    Q_PROPERTY(
        QList<SimpleIntegrationStats> simpleStats READ simpleStats WRITE setSimpleStats NOTIFY simpleStatsChanged)
    Q_PROPERTY(std::optional<QuoteInfo> quote READ quote WRITE setQuote NOTIFY quoteChanged)
    Q_PROPERTY(std::optional<OnThisDayInfo> onThisDay READ onThisDay WRITE setOnThisDay NOTIFY onThisDayChanged)
    Q_PROPERTY(std::optional<APODInfo> apod READ apod WRITE setApod NOTIFY apodChanged)
    Q_PROPERTY(std::optional<ISSInfo> iss READ iss WRITE setIss NOTIFY issChanged)
    Q_PROPERTY(RemindersSummary reminders READ reminders WRITE setReminders NOTIFY remindersChanged)
    Q_PROPERTY(QList<DeviceBattery> deviceBatteries READ deviceBatteries WRITE setDeviceBatteries NOTIFY
            deviceBatteriesChanged)
    Q_PROPERTY(std::optional<AirQualityInfo> airQuality READ airQuality WRITE setAirQuality NOTIFY airQualityChanged)
    Q_PROPERTY(bool detailRevealed READ detailRevealed WRITE setDetailRevealed NOTIFY detailRevealedChanged)
    Q_PROPERTY(QDateTime now READ now WRITE setNow NOTIFY nowChanged)
    Q_PROPERTY(EdgeInsets dockInsets READ dockInsets WRITE setDockInsets NOTIFY dockInsetsChanged)
public:
    // The default time is evaluated anew at each construction, not once for the program; a caller
    // that needs a known starting time passes its own. The explicit keyword keeps a bare QDateTime
    // from turning into a state by conversion.
    explicit AppState(const QDateTime& now = QDateTime::currentDateTime(), QObject* parent = nullptr);

    // The getters that return a const reference hand out the member itself, without a copy. After
    // the next assignment such a reference shows the new value, and references to entries of the
    // old list can dangle, so copy what has to outlive the current call.
    const QList<AppUsage>& rankedApps() const { return m_rankedApps; }
    // An absent name and an empty string are different values here, so test has_value() before
    // using the name.
    const std::optional<QString>& currentAppName() const { return m_currentAppName; }
    const InputRhythm& rhythm() const { return m_rhythm; }
    const ActivitySummary& activity() const { return m_activity; }
    const BatteryInfo& battery() const { return m_battery; }
    const SystemLoad& load() const { return m_load; }
    const DiskInfo& disk() const { return m_disk; }
    const NetworkThroughput& network() const { return m_network; }
    // In seconds: 90061 stands for 1 day, 1 hour, 1 minute and 1 second (86400 + 3600 + 60 + 1).
    double uptimeSeconds() const { return m_uptimeSeconds; }
    // Can be empty, and dereferencing an empty optional is undefined, so a reader checks it first
    // and needs something to show without weather.
    const std::optional<WeatherInfo>& weather() const { return m_weather; }
    const SolarInfo& solar() const { return m_solar; }
    const CalendarSummary& calendar() const { return m_calendar; }
    // Returned by value, so a later setFocus() does not alter what the caller holds. The member
    // starts as unknown, which readers have to handle like the other states.
    FocusState focus() const { return m_focus; }
    const DesktopSummary& desktop() const { return m_desktop; }
    // An empty list can mean that nothing has been assigned yet or that an empty result was; the
    // list alone cannot tell the two apart. The same goes for the other lists here.
    const QList<StripeStats>& stripeStats() const { return m_stripeStats; }
    const QList<GitHubStats>& githubStats() const { return m_githubStats; }
    const QList<CustomAPIResult>& customResults() const { return m_customResults; }
    const QList<RevenueStats>& revenueStats() const { return m_revenueStats; }
    const QList<AIUsageStats>& aiUsage() const { return m_aiUsage; }
    const QList<AnalyticsStats>& analyticsStats() const { return m_analyticsStats; }
    const QList<SimpleIntegrationStats>& simpleStats() const { return m_simpleStats; }
    const std::optional<QuoteInfo>& quote() const { return m_quote; }
    const std::optional<OnThisDayInfo>& onThisDay() const { return m_onThisDay; }
    const std::optional<APODInfo>& apod() const { return m_apod; }
    const std::optional<ISSInfo>& iss() const { return m_iss; }
    const RemindersSummary& reminders() const { return m_reminders; }
    const QList<DeviceBattery>& deviceBatteries() const { return m_deviceBatteries; }
    const std::optional<AirQualityInfo>& airQuality() const { return m_airQuality; }
    bool detailRevealed() const { return m_detailRevealed; }
    // The stored time, not a reading of the system clock: it stands still between assignments, so
    // views that use it within one redraw agree on the moment.
    const QDateTime& now() const { return m_now; }
    const EdgeInsets& dockInsets() const { return m_dockInsets; }
    // topApp() takes the head of this list, so the order of the entries matters as much as the
    // entries themselves.
    void setRankedApps(const QList<AppUsage>& value);
    void setCurrentAppName(const std::optional<QString>& value);
    void setRhythm(const InputRhythm& value);
    void setActivity(const ActivitySummary& value);
    void setBattery(const BatteryInfo& value);
    void setLoad(const SystemLoad& value);
    void setDisk(const DiskInfo& value);
    void setNetwork(const NetworkThroughput& value);
    void setUptimeSeconds(double value);
    // Passing std::nullopt withdraws a reading, so that readers see absence instead of an old
    // value.
    void setWeather(const std::optional<WeatherInfo>& value);
    void setSolar(const SolarInfo& value);
    void setCalendar(const CalendarSummary& value);
    void setFocus(FocusState value);
    void setDesktop(const DesktopSummary& value);
    void setStripeStats(const QList<StripeStats>& value);
    void setGithubStats(const QList<GitHubStats>& value);
    void setCustomResults(const QList<CustomAPIResult>& value);
    void setRevenueStats(const QList<RevenueStats>& value);
    void setAiUsage(const QList<AIUsageStats>& value);
    void setAnalyticsStats(const QList<AnalyticsStats>& value);
    void setSimpleStats(const QList<SimpleIntegrationStats>& value);
    void setQuote(const std::optional<QuoteInfo>& value);
    void setOnThisDay(const std::optional<OnThisDayInfo>& value);
    void setApod(const std::optional<APODInfo>& value);
    void setIss(const std::optional<ISSInfo>& value);
    void setReminders(const RemindersSummary& value);
    void setDeviceBatteries(const QList<DeviceBattery>& value);
    void setAirQuality(const std::optional<AirQualityInfo>& value);
    void setDetailRevealed(bool value);
    // moodFraction() uses the local hour of this time while no sunrise is known, so an assignment
    // can change the mood level as well as the clock.
    void setNow(const QDateTime& value);
    void setDockInsets(const EdgeInsets& value);
    // The most used app of today: the head of rankedApps, absent when nothing
    // has been ranked yet.
    std::optional<AppUsage> topApp() const;
    // Daylight level 0...1 of the moment: the solar fraction once a sunrise is
    // known, else a sine over the whole local hour of now() that is positive
    // only between 06:00 and 18:00.
    double moodFraction() const;

signals:
    // topApp() is derived from the ranked list, so a view that shows the top app listens to this
    // signal.
    void rankedAppsChanged();
    // Over a queued connection the slot runs later and reads the value stored by then, so two
    // quick assignments can both be seen as the second one.
    void currentAppNameChanged();
    void rhythmChanged();
    void activityChanged();
    void batteryChanged();
    void loadChanged();
    void diskChanged();
    void networkChanged();
    void uptimeSecondsChanged();
    void weatherChanged();
    // A view that draws with moodFraction() needs this signal and nowChanged(), since the level
    // depends on both values.
    void solarChanged();
    void calendarChanged();
    void focusChanged();
    void desktopChanged();
    void stripeStatsChanged();
    void githubStatsChanged();
    void customResultsChanged();
    void revenueStatsChanged();
    void aiUsageChanged();
    void analyticsStatsChanged();
    void simpleStatsChanged();
    void quoteChanged();
    void onThisDayChanged();
    void apodChanged();
    void issChanged();
    void remindersChanged();
    void deviceBatteriesChanged();
    void airQualityChanged();
    void detailRevealedChanged();
    void nowChanged();
    void dockInsetsChanged(); // Emitted after every property's own signal, for views that redraw on any change.
    // Names no property, so a listener cannot tell what changed. Three assignments in a row emit
    // it three times, so a slot does better to schedule one redraw than to draw at once.
    void changed();

private:
    // QList is implicitly shared: storing a list shares its entries instead of copying them, and a
    // later change to either copy detaches it first.
    QList<AppUsage> m_rankedApps; // most used first
    std::optional<QString> m_currentAppName;
    InputRhythm m_rhythm;
    ActivitySummary m_activity;
    BatteryInfo m_battery;
    SystemLoad m_load;
    DiskInfo m_disk;
    NetworkThroughput m_network;
    // Without the initialiser a double member would start with an indeterminate value.
    double m_uptimeSeconds = 0; // since boot
    // The optional keeps "no reading" apart from a reading whose fields happen to be zero.
    std::optional<WeatherInfo> m_weather;
    SolarInfo m_solar;
    CalendarSummary m_calendar;
    FocusState m_focus = FocusState::unknown;
    DesktopSummary m_desktop;
    QList<StripeStats> m_stripeStats;
    QList<GitHubStats> m_githubStats;
    QList<CustomAPIResult> m_customResults;
    QList<RevenueStats> m_revenueStats;
    QList<AIUsageStats> m_aiUsage;
    QList<AnalyticsStats> m_analyticsStats;
    QList<SimpleIntegrationStats> m_simpleStats;
    std::optional<QuoteInfo> m_quote;
    std::optional<OnThisDayInfo> m_onThisDay;
    std::optional<APODInfo> m_apod;
    std::optional<ISSInfo> m_iss;
    RemindersSummary m_reminders;
    QList<DeviceBattery> m_deviceBatteries;
    std::optional<AirQualityInfo> m_airQuality;
    bool m_detailRevealed = false;
    // A default-constructed QDateTime is invalid and has no usable hour, so this member needs a
    // real time before moodFraction() can fall back on it.
    QDateTime m_now; // the minute clock
    EdgeInsets m_dockInsets; // kept clear of the Dock by the wallpaper view
};
