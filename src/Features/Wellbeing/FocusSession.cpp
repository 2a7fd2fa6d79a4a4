/*
 * Keeps one timed focus session and the day's tally, and writes both to the store as they change.
 * The end time is the source of truth while running, and the stored remainder while paused; a
 * timer merely prompts check() to compare the end with the clock. The constructor only loads saved
 * state, so restore() must follow to arm the timer or complete an overdue session. State changes
 * go through changedState(), which saves, updates the pet and signals, in that order.
 */
#include "Features/Wellbeing/FocusSession.h"

#include "Core/DateCoding.h"
#include "Core/TimeSpan.h"
#include "Features/Wellbeing/WBDay.h"
#include "Features/Wellbeing/WBStore.h"
#include "Features/Wellbeing/WellbeingSettings.h"
#include "Platform/Clock.h"
#include "Platform/Scheduler.h"
#include "State/Analytics.h"
#include "State/NotchToast.h"
#include "State/PetCues.h"

#include <QJsonObject>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kAnnounceLateSeconds = 300;

// Gives nothing when a field is missing or of the wrong type, so the caller keeps its empty tally
// for today.
std::optional<FocusSession::DayTally> decodeTally(const QJsonValue& json)
{
    const QJsonObject object = json.toObject();
    const QJsonValue day = object.value(QStringLiteral("day"));
    const QJsonValue sessions = object.value(QStringLiteral("sessions"));
    const QJsonValue seconds = object.value(QStringLiteral("seconds"));
    if (!day.isString() || !sessions.isDouble() || !seconds.isDouble())
        return std::nullopt;
    return FocusSession::DayTally {day.toString(), sessions.toInt(), seconds.toDouble()};
}

QJsonObject encodeTally(const FocusSession::DayTally& tally)
{
    return {{QStringLiteral("day"), tally.day}, {QStringLiteral("sessions"), tally.sessions},
        {QStringLiteral("seconds"), tally.seconds}};
}

} // namespace

FocusSession::FocusSession(Services services, QObject* parent)
    : QObject(parent)
    , m_services(services)
{
    connect(&m_services.settings, &WellbeingSettings::calmWallpaperChanged, this, &FocusSession::changed);
    const QDateTime now = m_services.clock.now();
    m_today = DayTally {WBDay::key(now), 0, 0};
    // A stored tally of another day is ignored, which leaves the zeroes set above.
    if (const auto tally = decodeTally(m_services.store.load(todayRow)); tally && tally->day == m_today.day)
        m_today = *tally;

    const QJsonObject saved = m_services.store.load(sessionRow).toObject();
    const QJsonValue duration = saved.value(QStringLiteral("duration"));
    const QJsonValue remaining = saved.value(QStringLiteral("pausedRemaining"));
    const QJsonValue paused = saved.value(QStringLiteral("paused"));
    const QJsonValue end = saved.value(QStringLiteral("endDate"));
    // The end date may be absent, since a paused session is saved without one. Any other mismatch
    // leaves the session inactive.
    if (!duration.isDouble() || !remaining.isDouble() || !paused.isBool() || !(end.isUndefined() || end.isDouble()))
        return;
    m_duration = duration.toDouble();
    if (paused.toBool()) {
        // A paused session with nothing left is loaded as inactive.
        m_active = remaining.toDouble() > 0;
        m_paused = m_active;
        m_pausedRemaining = remaining.toDouble();
    } else if (end.isDouble()) {
        m_endDate = DateCoding::fromReferenceSeconds(end.toDouble());
        m_active = true;
    }
}

FocusSession::~FocusSession() = default;

void FocusSession::start(int minutes)
{
    const int clamped = std::clamp(minutes, 1, 240);
    m_duration = clamped * 60.0;
    // Milliseconds in 64 bits; the longest start, 240 minutes, is 14,400,000.
    m_endDate = m_services.clock.now().addMSecs(qint64(m_duration * 1000));
    m_pausedRemaining = 0;
    m_paused = false;
    m_active = true;
    scheduleEnd();
    changedState();
    m_services.analytics.track(
        QStringLiteral("focus_started"), {{QStringLiteral("minutes"), QString::number(clamped)}});
}

void FocusSession::pause()
{
    if (!m_active || m_paused)
        return;
    // Must be read before the end date is dropped, because remaining() derives it from that date.
    m_pausedRemaining = remaining(m_services.clock.now());
    m_endDate.reset();
    m_paused = true;
    m_endTimer.reset();
    changedState();
}

void FocusSession::resume()
{
    if (!m_active || !m_paused)
        return;
    m_endDate = m_services.clock.now().addMSecs(qint64(m_pausedRemaining * 1000));
    m_paused = false;
    scheduleEnd();
    changedState();
}

void FocusSession::extend(int minutes)
{
    if (!m_active)
        return;
    const double extra = minutes * 60.0;
    // The planned length grows along with the time left, so progress steps back: with 10 of 25
    // minutes left it is 0.6, and five more minutes make it 1 - 15/30 = 0.5.
    m_duration += extra;
    if (m_paused) {
        m_pausedRemaining += extra;
    } else {
        m_endDate = m_endDate.value_or(m_services.clock.now()).addMSecs(qint64(extra * 1000));
        scheduleEnd();
    }
    changedState();
}

void FocusSession::stop()
{
    if (!m_active)
        return;
    // Time spent paused is not counted, since the remainder stands still meanwhile. Stopping a
    // 25-minute session with 20 minutes left adds 300 s but no completed session.
    const double spent = m_duration - remaining(m_services.clock.now());
    if (spent >= 60) {
        DayTally tally = todayTally();
        tally.seconds += spent;
        m_today = tally;
        saveTally();
    }
    reset();
}

void FocusSession::restore()
{
    const QDateTime now = m_services.clock.now();
    if (m_active && !m_paused && m_endDate) {
        if (now < *m_endDate) {
            scheduleEnd();
            syncPet();
        } else {
            // An end 299 s ago is still announced; at 300 s the session is only added to the
            // tally.
            complete(TimeSpan::seconds(*m_endDate, now) < kAnnounceLateSeconds);
        }
        // Both branches have already updated the pet, the second by way of reset() and
        // changedState().
        return;
    }
    syncPet();
}

void FocusSession::check(const QDateTime& now)
{
    if (m_active && !m_paused && m_endDate && now >= *m_endDate)
        complete(true);
    if (m_today.day != WBDay::key(now)) {
        m_today = DayTally {WBDay::key(now), 0, 0};
        saveTally();
        Q_EMIT changed();
    }
}

void FocusSession::wakeUp()
{
    check(m_services.clock.now());
    // Still active here means the end lies ahead. The old timer is replaced by one for the time
    // that is really left.
    if (m_active && !m_paused)
        scheduleEnd();
}

double FocusSession::remaining(const QDateTime& at) const
{
    if (!m_active)
        return 0;
    if (m_paused)
        return m_pausedRemaining;
    // Never negative: a session past its end that has not yet been completed reports 0.
    return std::max(0.0, TimeSpan::seconds(at, m_endDate.value_or(at)));
}

double FocusSession::progress(const QDateTime& at) const
{
    if (!m_active || m_duration <= 0)
        return 0;
    // With 300 s left of 1500 this gives 1 - 0.2 = 0.8.
    return std::clamp(1.0 - remaining(at) / m_duration, 0.0, 1.0);
}

FocusSession::DayTally FocusSession::todayTally() const
{
    const QString day = WBDay::key(m_services.clock.now());
    return m_today.day == day ? m_today : DayTally {day, 0, 0};
}

bool FocusSession::calmWallpaper() const
{
    return m_active && m_services.settings.calmWallpaperWhileFocusing();
}

void FocusSession::complete(bool announce)
{
    // Copied because reset() sets m_duration to 0, and the toast still needs it.
    const double duration = m_duration;
    DayTally tally = todayTally();
    tally.sessions += 1;
    tally.seconds += duration;
    m_today = tally;
    saveTally();
    // Comes after the tally is stored, so listeners woken by the change signal already see the new
    // count. It also comes before the hook, which therefore finds no active session.
    reset();
    if (!announce)
        return;
    const QDateTime now = m_services.clock.now();
    const long minutes = std::lround(duration / 60.0);
    NotchToast::post(QStringLiteral("checkmark.circle"), QStringLiteral("Focus done"),
        QStringLiteral("%1 minutes, well spent. A short break would feel good.").arg(minutes),
        QStringLiteral("#7FD8B4"));
    m_services.pet.post(PetCues::Cue::celebrate, now);
    if (m_services.settings.focusSound() && m_services.chime)
        m_services.chime(0.35f);
    if (m_completionHook)
        m_completionHook(now);
}

void FocusSession::reset()
{
    m_endTimer.reset();
    m_active = false;
    m_paused = false;
    m_endDate.reset();
    m_pausedRemaining = 0;
    m_duration = 0;
    changedState();
}

void FocusSession::changedState()
{
    // An inactive session is stored as no row at all, so the next launch finds nothing to restore.
    if (m_active) {
        QJsonObject saved {{QStringLiteral("duration"), m_duration},
            {QStringLiteral("pausedRemaining"), m_pausedRemaining}, {QStringLiteral("paused"), m_paused}};
        if (m_endDate)
            saved.insert(QStringLiteral("endDate"), DateCoding::toReferenceSeconds(*m_endDate));
        m_services.store.save(sessionRow, saved);
    } else {
        m_services.store.remove(sessionRow);
    }
    syncPet();
    Q_EMIT changed();
}

void FocusSession::scheduleEnd()
{
    // Dropping the handle cancels the previous timer, so at most one waits for the end.
    m_endTimer.reset();
    if (!m_endDate)
        return;
    // An end already past gives a delay of 0, and completion then comes through the scheduler.
    const qint64 delay = std::max<qint64>(0, m_services.clock.now().msecsTo(*m_endDate));
    m_endTimer = m_services.scheduler.singleShot(std::chrono::milliseconds(delay), [this] {
        m_endTimer.reset();
        check(m_services.clock.now());
    });
}

void FocusSession::syncPet()
{
    // The nap lasts only while time is running; pausing ends it and resuming starts it again.
    m_services.pet.setFocusNap(m_active && !m_paused);
}

void FocusSession::saveTally()
{
    m_services.store.save(todayRow, encodeTally(m_today));
}
