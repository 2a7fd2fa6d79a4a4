#pragma once

#include "Catalogue/WidgetKind.h"
#include "Models/HourlyForecast.h"
#include "Platform/GeoCoordinate.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <optional>

class AppState;
class CalendarPermissionBackend;
class CalendarSource;
class Clock;
class Coalescer;
class ContactsSource;
class EverydaySettings;
class EverydayStore;
class FolderWatcher;
class LocationManager;
class NotificationCenter;
class PreferencesStore;
class Scheduler;
class TimerHandle;
class WakeNotifier;

// Keeps the everyday store filled for the widgets that are placed: today's
// agenda (every 300 s, at midnight, when the calendar files or the titles
// setting change, after a wake), the coming birthdays (every 6 h, at
// midnight, 2 s after the contact files stop changing) and the hourly
// forecast (at most every 300 s, while the stored one is 30 min old or
// more), and posts the rain heads-up when rain or snow starts within 30
// minutes. It asks for calendar, contacts and location access only when one
// of its widgets is newly placed, never at launch.
//
// Loads run off the main thread; each carries a generation number, so an
// older answer that arrives after a newer one is dropped.
//
// Main thread only.
class EverydayEngine : public QObject
{
    Q_OBJECT
public:
    using ForecastCompletion = std::function<void(const std::optional<HourlyForecast>&)>;
    using ForecastFetch
        = std::function<void(const GeoCoordinate&, const std::optional<QString>& placeName, ForecastCompletion)>;
    using ToastPoster = std::function<void(
        const QString& icon, const QString& title, const std::optional<QString>& detail, const QString& tint)>;

    struct Services {
        AppState& state;
        PreferencesStore& prefs;
        EverydaySettings& settings;
        EverydayStore& store;
        CalendarSource& calendar;
        CalendarPermissionBackend& calendarAccess;
        // The calendar sources, watched for changes.
        std::function<QStringList()> calendarSources;
        ContactsSource& contacts;
        LocationManager& location;
        ForecastFetch fetchForecast;
        WakeNotifier* wake; // may be null
        NotificationCenter& center;
        Clock& clock;
        Scheduler& scheduler;
        ToastPoster postToast;
    };

    static constexpr int kAgendaInterval = 300; // s
    static constexpr int kBirthdayInterval = 21600; // s
    static constexpr int kBirthdayWindow = 30; // days
    static constexpr int kForecastMaxAge = 1800; // s
    static constexpr int kForecastRetry = 300; // s
    static constexpr int kContactsDebounceMs = 2000;
    static constexpr int kRainHorizon = 30; // minutes
    static constexpr int kRainRepeat = 5400; // s between announced spell starts

    explicit EverydayEngine(const Services& services, QObject* parent = nullptr);
    ~EverydayEngine() override;

    // Reads the placements, subscribes, and runs a first tick.
    void start();

    // The access buttons of the agenda and birthdays widgets.
    void requestCalendar();
    void requestContacts();

    // The kinds served now: agenda, hourly and birthdays while placed.
    QSet<WidgetKind> currentlyEnabled() const;
    const QSet<WidgetKind>& enabled() const { return m_enabled; }

    // The steps of the engine, for tests.
    void tick(const QDateTime& now);
    void preferencesChanged();
    void refreshAgenda();
    void refreshBirthdays();
    void refreshForecastIfNeeded(bool force);
    void checkRain(const QDateTime& now);
    void wake();

    std::optional<QDateTime> lastAgenda() const { return m_lastAgenda; }
    std::optional<QDateTime> lastBirthdays() const { return m_lastBirthdays; }
    std::optional<QDateTime> lastForecastAttempt() const { return m_lastForecastAttempt; }
    std::optional<QDateTime> lastRainToast() const { return m_lastRainToast; }

    // Waits for the contacts reads in flight (tests, and the destructor).
    void waitForLoads();

private:
    void calendarChanged();
    void contactsChanged();
    void locationAuthorizationChanged();
    QDateTime dayStart(const QDateTime& moment) const;

    Services m_services;
    QSet<WidgetKind> m_enabled;
    std::optional<QDateTime> m_lastAgenda;
    std::optional<QDateTime> m_lastBirthdays;
    std::optional<QDateTime> m_lastForecastAttempt;
    QDateTime m_lastDay;
    std::optional<QDateTime> m_lastRainToast;
    // Whether the agenda on show was read with titles, to notice the switch.
    std::optional<bool> m_agendaTitles;
    bool m_awaitingLocationAnswer = false;
    bool m_started = false;

    quint64 m_agendaRequested = 0;
    quint64 m_agendaApplied = 0;
    quint64 m_birthdaysRequested = 0;
    quint64 m_birthdaysApplied = 0;
    quint64 m_forecastRequested = 0;
    quint64 m_forecastApplied = 0;

    FolderWatcher* m_calendarWatcher = nullptr;
    Coalescer* m_calendarChange = nullptr;
    std::unique_ptr<TimerHandle> m_contactsDebounce;
    // Contacts are read one load at a time, off the main thread.
    QThreadPool m_pool;
    // Shared with the loads, so a late answer after the engine is gone is dropped.
    std::shared_ptr<bool> m_alive;
};
