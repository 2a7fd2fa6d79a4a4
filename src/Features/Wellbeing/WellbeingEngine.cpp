/*
 * Turns activity samples and minute changes into gentle reminders for breaks, water, app limits
 * and bedtime. `tick` adds up the time between samples and then runs the break, water and limit
 * checks, while `minuteTick` handles bedtime and the change of day. Break and water reminders pass
 * through `shouldHold` and share `m_lastToastAt`, which spaces them apart; limits and bedtime ask
 * just for a quiet desktop. A reminder that is held keeps its counter, so it comes as soon as the
 * hold ends.
 */
#include "Features/Wellbeing/WellbeingEngine.h"

#include "Core/TimeSpan.h"
#include "Features/Wellbeing/FocusSession.h"
#include "Features/Wellbeing/WBDay.h"
#include "Features/Wellbeing/WBStore.h"
#include "Features/Wellbeing/WaterLog.h"
#include "Features/Wellbeing/WellbeingSettings.h"
#include "Features/Wellbeing/WindDown.h"
#include "Platform/Clock.h"
#include "Platform/WindowCoverage.h"
#include "State/AppState.h"
#include "State/NotchToast.h"
#include "State/PetCues.h"
#include "State/PreferencesStore.h"
#include "Ui/Framing/StatFraming.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>

WellbeingEngine::WellbeingEngine(Services services, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_lastToastAt(QDateTime::fromMSecsSinceEpoch(0))
{
    m_limitAlertDay = WBDay::key(m_services.clock.now());
    const QJsonObject stored = m_services.store.load(alertedRow).toObject();
    // Alerts stored on another day are ignored; those of today are taken over, so a restart does
    // not repeat them.
    if (stored.value(QStringLiteral("day")).toString() == m_limitAlertDay) {
        for (const QJsonValue key : stored.value(QStringLiteral("keys")).toArray()) {
            if (key.isString())
                m_limitAlerts.insert(key.toString());
        }
    }
    // Both hooks capture a bare `this`, so the engine has to outlive any call to them.
    m_services.focus.setCompletionHook([this](const QDateTime& now) { restartBreakClock(now); });
    m_services.water.setGlassHook([this] { restartWaterClock(); });
}

void WellbeingEngine::start(AppState& state)
{
    // A second call does nothing, which keeps the signals from being connected twice.
    if (m_state)
        return;
    m_state = &state;
    // The session is restored before the first `tick`, which already checks it.
    m_services.focus.restore();
    if (m_services.refreshHistory)
        m_services.refreshHistory(m_services.clock.now());
    connect(&state, &AppState::activityChanged, this, [this] {
        if (m_state)
            tick(m_state->activity());
    });
    connect(&state, &AppState::nowChanged, this, [this] {
        if (m_state)
            minuteTick(m_state->now());
    });
    tick(state.activity());
    minuteTick(state.now());
}

void WellbeingEngine::tick(const ActivitySummary& activity)
{
    const QDateTime now = m_services.clock.now();
    // The first sample has no predecessor and gives a gap of 0, so it sets the starting point and
    // counts no time.
    const double gap = m_lastSample ? TimeSpan::seconds(*m_lastSample, now) : 0;
    m_lastSample = now;
    m_services.focus.check(now);
    // More than five minutes without a sample counts as a break taken, so that clock starts over.
    // The water clock keeps its sum.
    if (gap > 300) {
        m_activeSinceBreak = 0;
        m_idleRun = 0;
        return;
    }
    // Gaps of 30 to 300 seconds, or a clock that did not advance, add no time and run no checks: a
    // gap of 45 is dropped, one of 10 counts.
    if (!(gap > 0 && gap < 30))
        return;
    if (activity.isIdle) {
        // Idle time has to reach 300 seconds in one run to count as a break; an active sample in
        // between sets the run back to zero.
        m_idleRun += gap;
        if (m_idleRun >= 300)
            m_activeSinceBreak = 0;
    } else {
        m_idleRun = 0;
        m_activeSinceBreak += gap;
        m_activeSinceWater += gap;
    }
    // The break check goes first. If it posts, it sets `m_lastToastAt`, and a water reminder due
    // in the same tick then has to wait.
    checkBreak(now);
    checkWater(now);
    checkLimits();
}

void WellbeingEngine::minuteTick(const QDateTime& now)
{
    checkBedtime(now);
    if (m_services.refreshHistory)
        m_services.refreshHistory(now);
    const QString day = WBDay::key(now);
    // On a new day the alerts are cleared and stored empty, so each limit can be announced again.
    if (day != m_limitAlertDay) {
        m_limitAlertDay = day;
        m_limitAlerts.clear();
        saveAlerts();
    }
}

void WellbeingEngine::wakeUp()
{
    minuteTick(m_services.clock.now());
}

void WellbeingEngine::restartBreakClock(const QDateTime& now)
{
    m_activeSinceBreak = 0;
    // Treated like a toast, so other held reminders keep their distance from the end of a focus
    // session as well.
    m_lastToastAt = now;
}

void WellbeingEngine::checkBreak(const QDateTime& now)
{
    if (!m_services.settings.breaksEnabled())
        return;
    // The interval is at least 10 minutes, so a setting of 5 still means 600 active seconds.
    const double interval = std::max(m_services.settings.breakIntervalMinutes(), 10) * 60.0;
    if (m_activeSinceBreak < interval || shouldHold(now))
        return;
    m_activeSinceBreak = 0;
    m_lastToastAt = now;
    NotchToast::post(QStringLiteral("eye"), QStringLiteral("Look at something far away"),
        QStringLiteral("20 seconds, about 20 feet off. Your eyes will thank you."), QStringLiteral("#8CC8EC"));
    m_services.pet.post(PetCues::Cue::stretchBreak, now);
}

// The early returns differ in what they do to the counter. Some set it to zero, so a whole new
// interval must pass; the others leave it, so the reminder stays due and is tried again on the
// next tick.
void WellbeingEngine::checkWater(const QDateTime& now)
{
    WaterLog& water = m_services.water;
    const WellbeingSettings& settings = m_services.settings;
    if (!settings.waterReminders() || water.goalMet())
        return;
    if (m_activeSinceWater < std::max(settings.waterEveryMinutes(), 15) * 60.0)
        return;
    // With the widget off and no glass in the last seven days, the feature counts as not in use.
    if (m_services.prefs.placement(WidgetKind::water) == WidgetPlacement::off && !water.usedRecently()) {
        m_activeSinceWater = 0;
        return;
    }
    const int minute = WBDay::minutesOfDay(now);
    // The start minute is included and the end minute is not: with 480 and 1320, 8:00 passes and
    // 22:00 does not. Time gathered outside these hours is kept.
    if (minute < settings.wakeStartMinutes() || minute >= settings.wakeEndMinutes())
        return;
    // A glass within the last 20 minutes makes the reminder pointless, so the interval starts
    // over.
    if (water.lastLogged() && TimeSpan::seconds(*water.lastLogged(), now) < 1200) {
        m_activeSinceWater = 0;
        return;
    }
    if (shouldHold(now))
        return;
    m_activeSinceWater = 0;
    m_lastToastAt = now;
    NotchToast::post(QStringLiteral("drop"), QStringLiteral("A glass of water?"),
        water.progressText() + QStringLiteral(" so far today."), QStringLiteral("#6FC8F0"));
    m_services.pet.post(PetCues::Cue::drinkWater, now);
}

void WellbeingEngine::checkLimits()
{
    if (!m_state || m_services.settings.appLimits().isEmpty() || quietDesktop())
        return;
    const QList<AppUsage>& apps = m_state->rankedApps();
    for (const AppLimit& limit : m_services.settings.appLimits()) {
        const auto app = std::find_if(
            apps.begin(), apps.end(), [&limit](const AppUsage& usage) { return usage.bundleID == limit.bundleID; });
        // An app missing from the ranking has no usage to compare.
        if (app == apps.end())
            continue;
        const QString name = app->name.isEmpty() ? limit.name : app->name;
        const double allowed = limit.minutes * 60.0;
        const double used = app->seconds;
        const QString title = name + QStringLiteral(": ") + StatFraming::duration(used) + QStringLiteral(" of ")
            + StatFraming::shortDuration(limit.minutes);
        const QString over = limit.bundleID + QStringLiteral("|over");
        const QString near = limit.bundleID + QStringLiteral("|near");
        // For a limit of 60 minutes the near notice comes from 3060 seconds and the over notice
        // from 3600. The keys allow each once a day.
        if (used >= allowed && !m_limitAlerts.contains(over)) {
            m_limitAlerts.insert(over);
            // Passing the limit uses up the near notice too, so raising the limit later that day
            // does not bring it out.
            m_limitAlerts.insert(near);
            saveAlerts();
            NotchToast::post(QStringLiteral("hourglass"), title,
                QStringLiteral("That's the limit you set for today. Your call from here."), QStringLiteral("#FFB98A"));
        } else if (used >= 0.85 * allowed && used < allowed && !m_limitAlerts.contains(near)) {
            m_limitAlerts.insert(near);
            saveAlerts();
            NotchToast::post(QStringLiteral("hourglass"), title,
                QStringLiteral("A gentle heads-up, you're close to today's limit."), QStringLiteral("#FFD08A"));
        }
    }
}

void WellbeingEngine::checkBedtime(const QDateTime& now)
{
    if (!m_services.settings.bedtimeEnabled())
        return;
    const std::optional<QDateTime> bed = WindDown::bedtime(now, m_services.settings.bedtimeMinutes());
    if (!bed || now >= *bed || quietDesktop())
        return;
    // The key is the date of the bedtime, not of `now`. For a bedtime at 00:30, a check at 23:45
    // and one at 00:05 share a key, so the nudge is not repeated after midnight.
    const QString day = WBDay::key(*bed);
    Defaults& defaults = m_services.store.defaults();
    if (bedtimeToastRow.stored(defaults) == day)
        return;
    bedtimeToastRow.write(defaults, day);
    // From 50 minutes on the text speaks of an hour; below that it gives the number, and less than
    // a minute reads as 1.
    const qint64 minutes = now.secsTo(*bed) / 60;
    const QString detail = minutes > 49
        ? QStringLiteral("Bedtime's in an hour. No rush, just a nudge.")
        : QStringLiteral("Bedtime's in %1 min. No rush, just a nudge.").arg(std::max<qint64>(minutes, 1));
    NotchToast::post(
        QStringLiteral("moon.stars"), QStringLiteral("Time to wrap up"), detail, QStringLiteral("#FFB070"));
}

// Returns at the first reason to wait. The meeting test stands last because it may have to ask the
// calendar callback.
bool WellbeingEngine::shouldHold(const QDateTime& now)
{
    if (m_services.focus.isActive())
        return true;
    if (m_services.breathing && m_services.breathing())
        return true;
    if (TimeSpan::seconds(m_lastToastAt, now) < kHoldAfterToastSeconds)
        return true;
    if (quietDesktop())
        return true;
    return inMeeting(now);
}

bool WellbeingEngine::inMeeting(const QDateTime& now)
{
    // An answer, yes or no, is reused for 60 seconds, so a meeting that starts or ends may be
    // noticed up to a minute late.
    if (m_meetingCache && TimeSpan::seconds(m_meetingCache->first, now) < 60)
        return m_meetingCache->second;
    bool answer = false;
    // An event at most one minute away already counts as a meeting, and the callback is then not
    // asked.
    if (m_state && m_state->calendar().minutesUntilNext && *m_state->calendar().minutesUntilNext <= 1)
        answer = true;
    else if (m_services.busyEvent)
        answer = m_services.busyEvent(now);
    m_meetingCache = std::make_pair(now, answer);
    return answer;
}

bool WellbeingEngine::quietDesktop() const
{
    if (m_state && m_state->focus() == FocusState::on)
        return true;
    return m_services.coverage && !m_services.coverage->fullscreenWindows().isEmpty();
}

void WellbeingEngine::saveAlerts()
{
    QJsonArray keys;
    for (const QString& key : m_limitAlerts)
        keys.append(key);
    // The day is stored with the keys so that the constructor can tell whether they still apply.
    m_services.store.save(
        alertedRow, QJsonObject {{QStringLiteral("day"), m_limitAlertDay}, {QStringLiteral("keys"), keys}});
}
