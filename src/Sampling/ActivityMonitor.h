#pragma once

#include "Models/ActivitySummary.h"

#include <QDateTime>
#include <QString>
#include <optional>

class Clock;
class IdleTime;

// Today's activity: active and awake time, first and last activity, and the
// longest unbroken stretch in one app. Driven by the coordinator's 1 s tick.
class ActivityMonitor
{
public:
    ActivityMonitor(Clock& clock, IdleTime& idleTime);

    // One fast tick, given the frontmost app (identifier and display name)
    // and, when the caller asked already this tick, the idle test's answer:
    // each question is a round trip to the display server.
    void tick(const std::optional<QString>& currentApp, const std::optional<QString>& appName,
        std::optional<bool> idle = std::nullopt);
    // The idle test: no input for strictly more than idleThreshold() seconds.
    bool isIdleNow() const;
    // Whether the session reports going idle and coming back itself
    // (IdleTime::idleChanged), so the test costs nothing.
    bool watchesIdle() const { return m_watchingIdle; }
    // Starts a fresh summary when the day changed since the last tick.
    // Nothing is saved here: the coordinator writes the finished day first.
    void rolloverIfNeeded();

    const ActivitySummary& summary() const { return m_summary; }
    void setSummary(const ActivitySummary& summary) { m_summary = summary; }
    void setAppSwitches(qint64 switches) { m_summary.appSwitches = switches; }
    double idleThreshold() const { return m_idleThreshold; }
    // The day the summary belongs to.
    const QString& loadedDay() const { return m_loadedDay; }

private:
    Clock& m_clock;
    IdleTime& m_idleTime;
    ActivitySummary m_summary;
    double m_idleThreshold = 90;
    QDateTime m_lastTickDate;
    QString m_loadedDay;
    std::optional<QString> m_streakApp;
    double m_streakSeconds = 0;
    // The session tells when the threshold passes (IdleTime::watchIdle).
    bool m_watchingIdle = false;
};
