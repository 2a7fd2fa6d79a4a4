#include "Sampling/SamplingCoordinator.h"

#include "Core/NotificationNames.h"
#include "Platform/AccessibilityPermissionBackend.h"
#include "Platform/Clock.h"
#include "Platform/FrontmostApp.h"
#include "Platform/IdleTime.h"
#include "Platform/InputTap.h"
#include "Platform/NotificationCenter.h"
#include "Platform/PermissionBackends.h"
#include "Platform/Scheduler.h"
#include "Platform/WakeNotifier.h"
#include "Sampling/SystemSampling.h"
#include "State/AppState.h"
#include "State/UsageStore.h"

namespace {
// Typing rate window and the days the rhythm's average looks back.
constexpr double kRhythmWindowSeconds = 60;
constexpr int kRhythmAverageDays = 14;
// Fast ticks between publications of the rhythm, the activity and the ranking.
constexpr qint64 kPublishEvery = 5;
} // namespace

SamplingCoordinator::SamplingCoordinator(AppState& state, Services services, QObject* parent)
    : QObject(parent)
    , m_state(state)
    , m_services(services)
    , m_appUsage(std::make_unique<AppUsageMonitor>(services.clock, services.frontmost, services.store))
    , m_input(std::make_unique<InputMonitor>(services.clock, services.inputTap))
    , m_activity(services.clock, services.idleTime)
    , m_day(UsageStore::dayKey(services.clock.now()))
{
    restoreToday();
    m_services.center.observe(
        NotificationNames::zeltIntegrationsChanged, this, [this](const Notification&) { fetchIntegrations(); });
    m_services.center.observe(NotificationNames::zeltPreferencesChanged, this, [this](const Notification&) {
        preferencesChanged();
        // Only once started: start() runs the first medium tick.
        if (m_fastTimer)
            followLoadAndNetworkShown();
    });
    // Going idle or coming back shows at once (the pet naps, breaks stop
    // counting), not at the next publication.
    connect(&m_services.idleTime, &IdleTime::idleChanged, this, [this] {
        if (!m_fastTimer)
            return;
        rollOverIfNeeded();
        countActivity();
        publishSummaries();
    });
    // After a suspend the day may have changed; move to it before anyone
    // reads or writes today's totals.
    if (m_services.wake)
        connect(m_services.wake, &WakeNotifier::didWake, this, &SamplingCoordinator::rollOverIfNeeded);
}

SamplingCoordinator::~SamplingCoordinator() = default;

void SamplingCoordinator::setSystemSampling(std::unique_ptr<SystemSampling> sampling)
{
    m_system = std::move(sampling);
}

void SamplingCoordinator::restoreToday()
{
    m_state.setRankedApps(m_appUsage->ranked());
    bool read = false;
    const std::optional<DailyStats> stored = m_services.store.loadDailyStats(m_day, &read);
    m_restorePending = !read;
    if (!stored)
        return;
    ActivitySummary summary = stored->summary;
    summary.isIdle = false;
    m_activity.setSummary(summary);
    m_input->setTotals(stored->rhythm.totalKeystrokes, stored->rhythm.mouseClicks, stored->rhythm.mouseDistanceMeters);
    // The fast tick goes on counting switches from today's stored value.
    m_appUsage->setAppSwitches(summary.appSwitches);
}

void SamplingCoordinator::restoreIfNeeded()
{
    m_appUsage->restoreIfNeeded();
    if (!m_restorePending)
        return;
    bool read = false;
    const std::optional<DailyStats> stored = m_services.store.loadDailyStats(m_day, &read);
    if (!read)
        return;
    m_restorePending = false;
    if (!stored)
        return;
    ActivitySummary summary = m_activity.summary();
    summary.activeSeconds += stored->summary.activeSeconds;
    summary.machineOnSeconds += stored->summary.machineOnSeconds;
    if (stored->summary.longestFocusSeconds > summary.longestFocusSeconds) {
        summary.longestFocusSeconds = stored->summary.longestFocusSeconds;
        summary.longestFocusApp = stored->summary.longestFocusApp;
    }
    if (stored->summary.firstActive && (!summary.firstActive || *stored->summary.firstActive < *summary.firstActive))
        summary.firstActive = stored->summary.firstActive;
    if (stored->summary.lastActive && (!summary.lastActive || *stored->summary.lastActive > *summary.lastActive))
        summary.lastActive = stored->summary.lastActive;
    m_activity.setSummary(summary);
    m_appUsage->setAppSwitches(m_appUsage->appSwitches() + stored->summary.appSwitches);
    m_activity.setAppSwitches(m_appUsage->appSwitches());
    m_input->setTotals(m_input->totalKeystrokes() + stored->rhythm.totalKeystrokes,
        m_input->mouseClicks() + stored->rhythm.mouseClicks,
        m_input->mouseDistanceMeters() + stored->rhythm.mouseDistanceMeters);
}

void SamplingCoordinator::start()
{
    if (m_services.accessibility.isTrusted())
        m_input->start();
    scheduleTimers();
    fastTick();
    followLoadAndNetworkShown();
    slowTick();
    requestLocationIfAuthorized();
    fetchIntegrations();
}

void SamplingCoordinator::scheduleTimers()
{
    Scheduler& scheduler = m_services.scheduler;
    m_fastTimer = scheduler.repeating(fastInterval, [this] { fastTick(); });
    m_slowTimer = scheduler.repeating(slowInterval, [this] { slowTick(); });
    m_persistTimer = scheduler.repeating(persistInterval, [this] { persist(); });
    m_integrationsTimer = scheduler.repeating(integrationsInterval, [this] { fetchIntegrations(); });
}

void SamplingCoordinator::followLoadAndNetworkShown()
{
    // The machine's figures every three seconds are the idle program's most
    // frequent wake and redraw; nobody sees them while their widget is off.
    const bool shown = loadAndNetworkShown();
    if (shown == bool(m_mediumTimer))
        return;
    if (!shown) {
        m_mediumTimer.reset();
        return;
    }
    m_mediumTimer = m_services.scheduler.repeating(mediumInterval, [this] { mediumTick(); });
    mediumTick();
}

void SamplingCoordinator::countActivity()
{
    const bool idle = m_activity.isIdleNow();
    m_appUsage->tick(idle);
    m_activity.tick(m_appUsage->currentBundleID(), m_appUsage->currentAppName(), idle);
    m_activity.setAppSwitches(m_appUsage->appSwitches());
}

void SamplingCoordinator::fastTick()
{
    rollOverIfNeeded();
    countActivity();
    ++m_publishCounter;

    const QDateTime now = m_services.clock.now();
    const qint64 minute = now.toSecsSinceEpoch() / 60;
    if (minute != m_lastPublishedMinute) {
        m_lastPublishedMinute = minute;
        m_state.setNow(now);
    }
    if (m_state.currentAppName() != m_appUsage->currentAppName())
        m_state.setCurrentAppName(m_appUsage->currentAppName());
    if (m_publishCounter == 1 || m_publishCounter % kPublishEvery == 0)
        publishSummaries();
}

InputRhythm SamplingCoordinator::currentTotals() const
{
    InputRhythm rhythm;
    rhythm.totalKeystrokes = m_input->totalKeystrokes();
    rhythm.mouseClicks = m_input->mouseClicks();
    rhythm.mouseDistanceMeters = m_input->mouseDistanceMeters();
    return rhythm;
}

void SamplingCoordinator::publishSummaries()
{
    InputRhythm rhythm = currentTotals();
    rhythm.keystrokesPerMinute = m_input->keystrokesPerMinute(kRhythmWindowSeconds);
    rhythm.dailyAverageKPM = m_services.store.averageKPM(true, kRhythmAverageDays);
    m_state.setRhythm(rhythm);
    m_state.setActivity(m_activity.summary());
    m_state.setRankedApps(m_appUsage->ranked());
}

void SamplingCoordinator::rollOverIfNeeded()
{
    const QString today = UsageStore::dayKey(m_services.clock.now());
    if (today == m_day)
        return;
    // The seconds and counts since the last persist belong to the day that
    // ended: write them under its key before anything starts afresh, so
    // nothing of yesterday lands in today's row.
    restoreIfNeeded();
    m_activity.setAppSwitches(m_appUsage->appSwitches());
    m_services.store.saveDailyStats(m_activity.summary(), currentTotals(), m_day);
    m_appUsage->rolloverIfNeeded(); // saves the finished day's app seconds under that day
    m_activity.rolloverIfNeeded();
    m_input->resetTotals();
    m_day = today;
    m_restorePending = false;
    // The widgets show the new day at once, not up to five ticks later.
    publishSummaries();
}

void SamplingCoordinator::persist()
{
    rollOverIfNeeded();
    restoreIfNeeded();
    m_services.store.saveAppUsage(m_appUsage->usageByBundle().values(), m_day);
    // The live totals, not the last published rhythm: before the first
    // publication that would hold zeros and wipe the day's stored counts.
    m_services.store.saveDailyStats(m_activity.summary(), currentTotals(), m_day);
}

bool SamplingCoordinator::isIdleOnBattery() const
{
    const BatteryInfo& battery = m_state.battery();
    // The answer of the last fast tick (at most a second old, against a
    // threshold of minutes) saves a round trip to the display server.
    return battery.isPresent && !battery.isPluggedIn && m_activity.summary().isIdle;
}

void SamplingCoordinator::mediumTick()
{
    if (isIdleOnBattery())
        return;
    sampleLoadAndNetwork();
}

void SamplingCoordinator::slowTick()
{
    // Access granted while running: the tap starts within one slow tick.
    if (!m_input->hasTap() && m_services.accessibility.isTrusted())
        m_input->start();
    sampleSlowMonitors();
}

void SamplingCoordinator::sampleLoadAndNetwork()
{
    if (m_system)
        m_system->sampleLoadAndNetwork();
}

bool SamplingCoordinator::loadAndNetworkShown() const
{
    return !m_system || m_system->showsLoadAndNetwork();
}

void SamplingCoordinator::sampleSlowMonitors()
{
    if (m_system)
        m_system->sampleSlow();
}

void SamplingCoordinator::requestLocationIfAuthorized()
{
    if (m_system)
        m_system->requestLocationIfAuthorized();
}

void SamplingCoordinator::fetchIntegrations()
{
    // The integration fan-out runs here.
}

void SamplingCoordinator::preferencesChanged()
{
    if (m_system)
        m_system->preferencesChanged();
}
