#pragma once

#include "State/Setting.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <functional>
#include <optional>

class AppState;
class Clock;
class FocusSession;
class PetCues;
class PreferencesStore;
class WBStore;
class WaterLog;
class WellbeingSettings;
class WindowCoverage;
struct ActivitySummary;

// Turns the sampled activity into quiet reminders: an eye break after a
// stretch of active time, a glass of water during waking hours, a heads-up
// when an app nears or reaches its daily limit, and one nudge an hour
// before bedtime. Active time is measured by the engine's own clock between
// the activity samples (about every 5 s); a gap over 300 s (a suspend, a
// stall) restarts the break clock.
//
// Break and water reminders wait while a focus session or the breathing
// exercise runs, during a meeting and for 180 s after another reminder.
// Every reminder waits while the desktop is in do-not-disturb or a
// fullscreen window is up: it comes at a later tick, once both are gone.
//
// Main thread only.
class WellbeingEngine : public QObject
{
    Q_OBJECT
public:
    static inline const Setting<QByteArray> alertedRow {QStringLiteral("zelt.wb.screen.alerted"), {}};
    // The day of the last bedtime whose nudge was shown.
    static inline const Setting<QString> bedtimeToastRow {QStringLiteral("zelt.wb.bedtime.toastFor"), {}};
    static constexpr double kHoldAfterToastSeconds = 180;

    struct Services {
        Clock& clock;
        WBStore& store;
        WellbeingSettings& settings;
        FocusSession& focus;
        WaterLog& water;
        PreferencesStore& prefs;
        PetCues& pet;
        // Fullscreen windows hold every reminder; null holds nothing.
        WindowCoverage* coverage = nullptr;
        // Whether the breathing exercise runs; empty means never.
        std::function<bool()> breathing;
        // Whether a timed event that is not marked free spans the moment;
        // empty means only the calendar summary tells of meetings.
        std::function<bool(const QDateTime&)> busyEvent;
        // Lets the screen-time history refresh when it is stale.
        std::function<void(const QDateTime&)> refreshHistory;
    };

    explicit WellbeingEngine(Services services, QObject* parent = nullptr);

    // Once: restores the focus session, refreshes the history and follows
    // the state's activity and minute clock (each also at once).
    void start(AppState& state);
    bool isStarted() const { return !m_state.isNull(); }

    void tick(const ActivitySummary& activity);
    void minuteTick(const QDateTime& now);
    // After a resume: the bedtime nudge and the day's reset are re-checked
    // against the wall clock at once.
    void wakeUp();

    // A focus session completed with its announcement: the break clock
    // starts over and reminders wait 180 s.
    void restartBreakClock(const QDateTime& now);
    // A glass was logged.
    void restartWaterClock() { m_activeSinceWater = 0; }

    double activeSinceBreak() const { return m_activeSinceBreak; }
    double activeSinceWater() const { return m_activeSinceWater; }
    const QSet<QString>& limitAlerts() const { return m_limitAlerts; }

private:
    void checkBreak(const QDateTime& now);
    void checkWater(const QDateTime& now);
    void checkLimits();
    void checkBedtime(const QDateTime& now);
    bool shouldHold(const QDateTime& now);
    bool inMeeting(const QDateTime& now);
    // Do-not-disturb or a fullscreen window.
    bool quietDesktop() const;
    void saveAlerts();

    Services m_services;
    QPointer<AppState> m_state;
    double m_activeSinceBreak = 0;
    double m_activeSinceWater = 0;
    double m_idleRun = 0;
    std::optional<QDateTime> m_lastSample;
    QDateTime m_lastToastAt;
    QSet<QString> m_limitAlerts;
    QString m_limitAlertDay;
    std::optional<std::pair<QDateTime, bool>> m_meetingCache;
};
