/*
 * Turns the time between ticks into today's totals. Each tick first rolls the day over, then
 * measures the time since the last tick, and credits it as machine time and, unless idle, as
 * active time and to the current app's streak.
 */
#include "Sampling/ActivityMonitor.h"

#include "Core/TimeSpan.h"
#include "Platform/Clock.h"
#include "Platform/IdleTime.h"
#include "State/UsageStore.h"

// watchIdle() is handed m_idleThreshold, which is already set because it is declared before
// m_watchingIdle.
ActivityMonitor::ActivityMonitor(Clock& clock, IdleTime& idleTime)
    : m_clock(clock)
    , m_idleTime(idleTime)
    , m_lastTickDate(clock.now())
    , m_loadedDay(UsageStore::dayKey(m_lastTickDate))
    // Where the session says itself when the user goes idle, nobody asks
    // it every second.
    , m_watchingIdle(idleTime.watchIdle(m_idleThreshold))
{
}

bool ActivityMonitor::isIdleNow() const
{
    if (m_watchingIdle)
        return m_idleTime.isIdle();
    return m_idleTime.secondsSinceLastInput() > m_idleThreshold;
}

void ActivityMonitor::rolloverIfNeeded()
{
    const QString today = UsageStore::dayKey(m_clock.now());
    if (today == m_loadedDay)
        return;
    m_summary = ActivitySummary();
    m_streakApp.reset();
    m_streakSeconds = 0;
    m_loadedDay = today;
}

void ActivityMonitor::tick(
    const std::optional<QString>& currentApp, const std::optional<QString>& appName, std::optional<bool> idleNow)
{
    rolloverIfNeeded();
    const QDateTime now = m_clock.now();
    const double dt = TimeSpan::seconds(m_lastTickDate, now);
    // Moved on even when the gap is then dropped, so that the next tick measures from here.
    m_lastTickDate = now;
    const bool idle = idleNow.has_value() ? *idleNow : isIdleNow();
    m_summary.isIdle = idle;
    // A gap of 10 s or more is sleep or a stalled main thread: no time counts.
    if (!(dt > 0 && dt < 10))
        return;
    m_summary.machineOnSeconds += dt;
    if (idle) {
        m_streakApp.reset();
        m_streakSeconds = 0;
        return;
    }
    if (!m_summary.firstActive)
        m_summary.firstActive = now;
    m_summary.lastActive = now;
    m_summary.activeSeconds += dt;

    // Without a current app the streak restarts at each tick. Three 1 s ticks in one app make 3 s;
    // a tick in another starts again at 1 s.
    if (currentApp && currentApp == m_streakApp) {
        m_streakSeconds += dt;
    } else {
        m_streakApp = currentApp;
        m_streakSeconds = dt;
    }
    // Strictly longer, so on a tie the earlier app keeps the record.
    if (m_streakSeconds > m_summary.longestFocusSeconds) {
        m_summary.longestFocusSeconds = m_streakSeconds;
        m_summary.longestFocusApp = appName ? appName : currentApp;
    }
}
