#pragma once

#include "State/Setting.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class Analytics;
class Clock;
class PetCues;
class Scheduler;
class TimerHandle;
class WBStore;
class WellbeingSettings;

// The running focus session, if any: a timed stretch of work that may be
// paused, extended or stopped, and that completes on its own when its time
// is up (a toast, the pet's celebrate cue, a soft chime). It keeps today's
// tally of completed sessions and focused seconds. The session and the
// tally are stored on every change, so both survive a restart.
//
// The end is a wall-clock moment: the one-shot timer that waits for it runs
// on the monotonic clock, which stands still while the machine sleeps, so
// wakeUp() re-checks the end and re-arms the timer after a resume.
//
// Main thread only.
class FocusSession : public QObject
{
    Q_OBJECT
public:
    static inline const Setting<QByteArray> sessionRow {QStringLiteral("zelt.wb.focus.session"), {}};
    static inline const Setting<QByteArray> todayRow {QStringLiteral("zelt.wb.focus.today"), {}};

    struct DayTally {
        QString day;
        int sessions = 0;
        double seconds = 0;
        bool operator==(const DayTally&) const = default;
    };

    struct Services {
        Clock& clock;
        Scheduler& scheduler;
        WBStore& store;
        WellbeingSettings& settings;
        PetCues& pet;
        Analytics& analytics;
        // Plays the soft chime at a volume 0...1; may be empty (silent).
        std::function<void(float)> chime;
    };

    explicit FocusSession(Services services, QObject* parent = nullptr);
    ~FocusSession() override;

    bool isActive() const { return m_active; }
    bool isPaused() const { return m_paused; }
    double duration() const { return m_duration; }
    const std::optional<QDateTime>& endDate() const { return m_endDate; }
    double pausedRemaining() const { return m_pausedRemaining; }
    const DayTally& today() const { return m_today; }

    // Starts a session of 1...240 minutes, replacing one in progress.
    void start(int minutes);
    void pause();
    void resume();
    void extend(int minutes);
    // Ends early; time spent counts toward today from 60 s on.
    void stop();
    // Once at launch: arms the timer of a restored session, or completes one
    // that ended while the app was not running (announced only when it ended
    // less than 300 s ago).
    void restore();
    // Completes a running session whose end has passed; rolls the tally
    // over to a new day.
    void check(const QDateTime& now);
    // After the machine resumes: the same check, then the timer re-armed
    // for what is left.
    void wakeUp();

    double remaining(const QDateTime& at) const;
    double progress(const QDateTime& at) const;
    // today() when it is of the current day, else an empty tally of it.
    DayTally todayTally() const;
    // The session asks for the calm wallpaper (also while paused).
    bool calmWallpaper() const;

    // Called after an announced completion (the reminder engine restarts its
    // break clock there).
    void setCompletionHook(std::function<void(const QDateTime&)> hook) { m_completionHook = std::move(hook); }

Q_SIGNALS:
    // Any published value changed, or the calm-wallpaper choice did.
    void changed();

private:
    void complete(bool announce);
    void reset();
    void changedState();
    void scheduleEnd();
    void syncPet();
    void saveTally();

    Services m_services;
    bool m_active = false;
    bool m_paused = false;
    double m_duration = 0;
    std::optional<QDateTime> m_endDate;
    double m_pausedRemaining = 0;
    DayTally m_today;
    std::unique_ptr<TimerHandle> m_endTimer;
    std::function<void(const QDateTime&)> m_completionHook;
};
