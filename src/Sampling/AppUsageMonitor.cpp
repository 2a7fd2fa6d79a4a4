/*
 * Credits the time between ticks to the app in front and counts activations of other apps in
 * between. The totals start from the store and go back to it when the day changes; tick() does
 * that rollover before it counts, so the new interval lands in the new day. Activations arrive by
 * signal and are compared with the app the last tick saw.
 */
#include "Sampling/AppUsageMonitor.h"

#include "Core/TimeSpan.h"
#include "Platform/Clock.h"
#include "Platform/FrontmostApp.h"
#include "State/UsageStore.h"

#include <algorithm>

AppUsageMonitor::AppUsageMonitor(Clock& clock, FrontmostApp& frontmost, UsageStore& store, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_frontmost(frontmost)
    , m_store(store)
    , m_lastSampleDate(clock.now())
    , m_loadedDay(UsageStore::dayKey(m_lastSampleDate))
{
    bool read = false;
    for (const AppUsage& usage : m_store.loadAppUsage(m_loadedDay, &read))
        m_usageByBundle.insert(usage.bundleID, usage);
    // A failed read is remembered, so that restoreIfNeeded() can fetch the stored seconds later.
    m_restorePending = !read;
    connect(&m_frontmost, &FrontmostApp::appActivated, this, &AppUsageMonitor::appActivated);
}

void AppUsageMonitor::restoreIfNeeded()
{
    if (!m_restorePending)
        return;
    bool read = false;
    const QList<AppUsage> stored = m_store.loadAppUsage(m_loadedDay, &read);
    if (!read)
        return;
    // Cleared before merging, so the stored seconds are added once: 600 s stored and 30 s counted
    // since make 630 s.
    m_restorePending = false;
    for (const AppUsage& usage : stored) {
        auto it = m_usageByBundle.find(usage.bundleID);
        if (it == m_usageByBundle.end())
            m_usageByBundle.insert(usage.bundleID, usage);
        else
            it->seconds += usage.seconds;
    }
}

void AppUsageMonitor::appActivated(const RunningApp& app)
{
    if (app.bundleID.isEmpty())
        return;
    // Counted against the app of the last tick, which stays as it is: A at
    // the tick, then B, then back to A within one second counts once.
    if (m_lastBundleID && *m_lastBundleID == app.bundleID)
        return;
    ++m_appSwitches;
}

void AppUsageMonitor::rolloverIfNeeded()
{
    const QString today = UsageStore::dayKey(m_clock.now());
    if (today == m_loadedDay)
        return;
    // The stored seconds are merged before the save, and the save comes before m_loadedDay moves
    // on, since it files the totals under that day.
    restoreIfNeeded();
    m_store.saveAppUsage(m_usageByBundle.values(), m_loadedDay);
    m_restorePending = false;
    m_usageByBundle.clear();
    m_appSwitches = 0;
    m_loadedDay = today;
}

void AppUsageMonitor::tick(bool idle)
{
    rolloverIfNeeded();
    const QDateTime now = m_clock.now();
    const double dt = TimeSpan::seconds(m_lastSampleDate, now);
    // Moved on before the early returns, so time without a known app or spent idle is not credited
    // to the next app.
    m_lastSampleDate = now;

    const std::optional<RunningApp> app = m_frontmost.frontmost();
    if (!app || app->bundleID.isEmpty())
        return;
    const QString& bundleID = app->bundleID;
    m_currentBundleID = bundleID;
    m_currentAppName = app->localizedName.value_or(bundleID);
    m_lastBundleID = bundleID;

    // The current app is already updated above, so it stays right while idle; only the seconds are
    // withheld.
    if (idle || !(dt > 0 && dt < 10))
        return;
    auto it = m_usageByBundle.find(bundleID);
    if (it == m_usageByBundle.end()) {
        AppUsage fresh;
        fresh.bundleID = bundleID;
        fresh.name = app->localizedName.value_or(bundleID);
        fresh.iconPath = app->iconPath;
        it = m_usageByBundle.insert(bundleID, fresh);
    }
    if (app->localizedName)
        it->name = *app->localizedName;
    it->seconds += dt;
}

QList<AppUsage> AppUsageMonitor::ranked() const
{
    // Sorts a copy, as the hash itself has no order.
    QList<AppUsage> apps = m_usageByBundle.values();
    std::sort(apps.begin(), apps.end(), [](const AppUsage& a, const AppUsage& b) { return a.seconds > b.seconds; });
    return apps;
}
