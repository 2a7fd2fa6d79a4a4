#pragma once

#include "Models/InputRhythm.h"
#include "Sampling/ActivityMonitor.h"
#include "Sampling/AppUsageMonitor.h"
#include "Sampling/InputMonitor.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <memory>

class AccessibilityPermissionBackend;
class AppState;
class Clock;
class FrontmostApp;
class IdleTime;

class InputTap;
class NotificationCenter;
class Scheduler;
class SystemSampling;
class TimerHandle;
class UsageStore;
class WakeNotifier;

// The one owner of everything that samples the computer for the desktop. It
// runs five repeating timers on the main thread, asks the monitors to sample
// and copies their results into AppState, and keeps today's totals in the
// usage database. Apart from the dock insets it is the only writer of
// AppState.
//
// Created once by the application delegate, started once the windows and the
// menu exist; persist() runs every 60 s and at quit. There is no stop: the
// timers end with the object.
class SamplingCoordinator : public QObject
{
    Q_OBJECT
public:
    // What the coordinator samples with. All must outlive it.
    struct Services {
        Clock& clock;
        Scheduler& scheduler;
        UsageStore& store;
        FrontmostApp& frontmost;
        InputTap& inputTap;
        IdleTime& idleTime;
        // Whether input may be watched ("trusted"); checked again on every
        // slow tick until the tap runs.
        AccessibilityPermissionBackend& accessibility;
        NotificationCenter& center;
        // Wake from sleep; may be null.
        WakeNotifier* wake = nullptr;
    };

    static constexpr std::chrono::milliseconds fastInterval {1000};
    static constexpr std::chrono::milliseconds mediumInterval {3000};
    static constexpr std::chrono::milliseconds slowInterval {45000};
    static constexpr std::chrono::milliseconds persistInterval {60000};
    static constexpr std::chrono::milliseconds integrationsInterval {600000};

    // Builds the monitors and restores today's totals from the database.
    SamplingCoordinator(AppState& state, Services services, QObject* parent = nullptr);
    ~SamplingCoordinator() override;

    // Starts the input tap when trusted, the five timers, one fast, medium
    // and slow tick, and the first integration fetch. Call once.
    void start();
    // Writes today's totals (after moving to a new day if one began).
    void persist();

    // The machine, calendar and outside-data monitors of the medium and slow
    // ticks. Without them those ticks only apply the input rules.
    void setSystemSampling(std::unique_ptr<SystemSampling> sampling);

    InputMonitor& input() { return *m_input; }
    const ActivityMonitor& activity() const { return m_activity; }
    const AppUsageMonitor& appUsage() const { return *m_appUsage; }

private:
    void restoreToday();
    // A start-up read of today's row that failed (the file was busy) is
    // tried again before each save; its totals are then added to the ones
    // counted since, never replaced by them.
    void restoreIfNeeded();
    void scheduleTimers();
    // Runs the medium tick (at once, then on its timer) while what it
    // samples is shown, and stops it while nothing shows it.
    void followLoadAndNetworkShown();
    void fastTick();
    // Fast tick, steps 1 to 3: app seconds, activity and app switches.
    void countActivity();
    void mediumTick();
    void slowTick();
    // The rhythm, the activity summary and the app ranking.
    void publishSummaries();
    // The day changed since the last look: the finished day's totals go
    // under its own key, then every monitor starts the new day from zero.
    void rollOverIfNeeded();
    InputRhythm currentTotals() const;
    bool isIdleOnBattery() const;

protected:
    // Hooks of the other monitors, wired in by their owners. Virtual so a
    // test can see when each one runs.
    //
    // Medium tick, steps 2-3: SystemLoadMonitor.sampleCPU()/sampleMemory(),
    // NetworkMonitor.sample(); then AppState.load and AppState.network.
    virtual void sampleLoadAndNetwork();
    // Whether a placed widget shows what the medium tick samples. Without
    // the machine monitors nothing says otherwise, and the tick runs.
    virtual bool loadAndNetworkShown() const;
    // Slow tick, steps 2-11: battery, disk and uptime, Focus, calendar, the
    // Desktop folder, reminders, device batteries, on this day, the space
    // station, the weather (maybeFetchWeather), sun times and air quality.
    virtual void sampleSlowMonitors();
    // start(), step 4: one location request when location is authorized.
    virtual void requestLocationIfAuthorized();
    // The integration fan-out: at start, every 600 s and on
    // "zelt.integrations.changed".
    virtual void fetchIntegrations();
    // "zelt.preferences.changed": the Desktop folder, reminders (with the
    // access prompt) and the quote, while their widgets are placed.
    virtual void preferencesChanged();

private:
    AppState& m_state;
    Services m_services;
    std::unique_ptr<AppUsageMonitor> m_appUsage;
    std::unique_ptr<InputMonitor> m_input;
    ActivityMonitor m_activity;

    std::unique_ptr<SystemSampling> m_system;

    std::unique_ptr<TimerHandle> m_fastTimer;
    std::unique_ptr<TimerHandle> m_mediumTimer;
    std::unique_ptr<TimerHandle> m_slowTimer;
    std::unique_ptr<TimerHandle> m_persistTimer;
    std::unique_ptr<TimerHandle> m_integrationsTimer;

    qint64 m_publishCounter = 0;
    qint64 m_lastPublishedMinute = 0;
    // The day whose totals the monitors hold.
    QString m_day;
    bool m_restorePending = false;
};
