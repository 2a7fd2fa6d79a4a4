#pragma once

#include "Models/AppUsage.h"
#include "Platform/RunningApp.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <optional>

class Clock;
class FrontmostApp;
class UsageStore;

// Seconds per frontmost app today and the number of app switches. Starts
// from today's stored seconds; driven by the coordinator's 1 s tick.
class AppUsageMonitor : public QObject
{
    Q_OBJECT
public:
    AppUsageMonitor(Clock& clock, FrontmostApp& frontmost, UsageStore& store, QObject* parent = nullptr);

    // One fast tick: the current app, and its time unless idle or after a
    // gap of 10 s or more.
    void tick(bool idle);
    // Today's apps, most seconds first (ties in no particular order).
    QList<AppUsage> ranked() const;
    // When the day changed: saves the finished day's seconds under that day,
    // then starts empty with no switches.
    void rolloverIfNeeded();

    const QHash<QString, AppUsage>& usageByBundle() const { return m_usageByBundle; }
    const std::optional<QString>& currentBundleID() const { return m_currentBundleID; }
    const std::optional<QString>& currentAppName() const { return m_currentAppName; }
    qint64 appSwitches() const { return m_appSwitches; }
    void setAppSwitches(qint64 switches) { m_appSwitches = switches; }
    const QString& loadedDay() const { return m_loadedDay; }

private:
    void appActivated(const RunningApp& app);

    Clock& m_clock;
    FrontmostApp& m_frontmost;
    UsageStore& m_store;
    QHash<QString, AppUsage> m_usageByBundle;
    std::optional<QString> m_currentBundleID;
    std::optional<QString> m_currentAppName;
    qint64 m_appSwitches = 0;
    QDateTime m_lastSampleDate;
    // The app seen at the last tick: switches are counted against it.
    std::optional<QString> m_lastBundleID;
    QString m_loadedDay;
};
