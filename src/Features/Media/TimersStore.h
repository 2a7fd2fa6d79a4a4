#pragma once

#include "Features/Media/QuickTimer.h"
#include "State/Setting.h"

#include <QList>
#include <QObject>
#include <functional>
#include <memory>

class Clock;
class Defaults;
class Scheduler;
class Sound;
class TimerHandle;
class WakeNotifier;

// The running quick timers: at most five countdowns, kept in end order,
// written to the settings on every change and finished by one armed timer.
//
// Deadlines are wall-clock moments. A suspended machine stops the event
// loop's timers, so on every wake the store looks again: a timer whose end
// passed while the machine slept is announced once, as having ended late
// and without a sound, rather than as a fresh "time's up".
//
// Main thread only.
class TimersStore : public QObject
{
    Q_OBJECT
public:
    static constexpr int maxTimers = 5;
    // The widget's preset pills, in minutes.
    static const QList<int>& presets();
    static inline const Setting<QByteArray> storageRow {QStringLiteral("zelt.timers.running"), {}};

    // refreshLayout makes the layouts ask the timers widget again whether it
    // has content; it is called when the list turns empty or non-empty.
    TimersStore(Defaults& defaults, Clock& clock, Scheduler& scheduler, WakeNotifier& wake, Sound& sound,
        std::function<void()> refreshLayout, QObject* parent = nullptr);
    ~TimersStore() override;

    // Sorted by end date; equal ends keep the order they were started in.
    const QList<QuickTimer>& timers() const { return m_timers; }

    // Ignored while five timers run.
    void start(int minutes);
    void addMinute(const QUuid& id);
    void cancel(const QUuid& id);

    // Once per run: reads the stored timers (a timer that ended less than ten
    // minutes ago is announced as late) and arms the next end.
    void startOnce();
    bool started() const { return m_started; }

Q_SIGNALS:
    void timersChanged();

private:
    enum class Ending { onTime, whileClosed, whileAsleep };

    void load();
    void save();
    void reschedule();
    void finishDue();
    void announce(const QuickTimer& timer, Ending ending);
    void sortAndPublish();

    Defaults& m_defaults;
    Clock& m_clock;
    Scheduler& m_scheduler;
    Sound& m_sound;
    std::function<void()> m_refreshLayout;
    QList<QuickTimer> m_timers;
    std::unique_ptr<TimerHandle> m_wake;
    bool m_started = false;
};
