#include "Sampling/CalendarMonitor.h"

#include "Platform/CalendarPermissionBackend.h"
#include "Platform/CalendarSource.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"

#include <QTimer>
#include <algorithm>

namespace {

// At start the permission comes from a search of the calendar folders and
// the desktop's calendar service, which a loaded machine or a slow service
// makes outlast the first ask: while it is undecided, the monitor asks again
// this soon (a few times) rather than a slow tick, 45 s, later.
constexpr int kUndecidedRetryMs = 2000;
constexpr int kUndecidedRetries = 10;

} // namespace

CalendarMonitor::CalendarMonitor(
    CalendarSource& source, CalendarPermissionBackend& permission, Defaults& defaults, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_source(source)
    , m_permission(permission)
    , m_defaults(defaults)
    , m_clock(clock)
{
}

CalendarSummary CalendarMonitor::summarize(
    const QList<CalendarOccurrence>& occurrences, const QDateTime& now, bool titles)
{
    QList<CalendarOccurrence> timed;
    for (const CalendarOccurrence& occurrence : occurrences) {
        if (!occurrence.allDay)
            timed.append(occurrence);
    }
    std::stable_sort(timed.begin(), timed.end(),
        [](const CalendarOccurrence& a, const CalendarOccurrence& b) { return a.start < b.start; });
    CalendarSummary summary;
    summary.eventsToday = timed.size();
    // An event already running is never "next".
    const auto next = std::find_if(
        timed.cbegin(), timed.cend(), [&now](const CalendarOccurrence& occurrence) { return occurrence.start > now; });
    if (next != timed.cend()) {
        summary.nextEventStart = next->start;
        if (titles && !next->title.isEmpty())
            summary.nextEventTitle = next->title;
        summary.minutesUntilNext = now.secsTo(next->start) / 60;
    }
    return summary;
}

void CalendarMonitor::sample()
{
    const AuthorizationStatus status = m_permission.status(CalendarPermissionBackend::Entity::events);
    if (status == AuthorizationStatus::notDetermined && !m_decided) {
        if (!m_retryQueued && m_undecidedRetries < kUndecidedRetries) {
            ++m_undecidedRetries;
            m_retryQueued = true;
            QTimer::singleShot(kUndecidedRetryMs, this, [this] {
                m_retryQueued = false;
                sample();
            });
        }
        return;
    }
    m_decided = true;
    if (status != AuthorizationStatus::granted)
        return;
    m_includeTitles = includeTitlesSetting.read(m_defaults);
    const QDateTime now = m_clock.now();
    const QDate day = now.date();
    // Calendar arithmetic: a day with a clock change is 23 or 25 hours long.
    const QDateTime start = day.startOfDay(now.timeZone());
    const QDateTime end = day.addDays(1).startOfDay(now.timeZone());
    if (!start.isValid() || !end.isValid())
        return;
    if (m_day == day) {
        m_summary = summarize(m_today, now, m_includeTitles);
        Q_EMIT summaryChanged();
    }
    m_source.fetchEvents(start, end, this, [this, day](const CalendarFetch& fetch) {
        m_day = day;
        m_today = fetch.events;
        m_summary = summarize(m_today, m_clock.now(), m_includeTitles);
        Q_EMIT summaryChanged();
    });
}
